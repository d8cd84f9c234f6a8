// Tab through every record window on every kind of drive, each opened as the
// user opens it: one cycle of real Tab presses reaches each shown, usable
// control once and no hidden one, and reads the window as a person reads
// it: a column whole, top to bottom, before the column beside it (a stack
// of boxes, a group box, the column of OK, Cancel and Help), columns left
// to right, a row along, a grid of buttons row by row, the controls of one
// group together.
//
// The places are the controls' own on the window as shown; the order is
// checked against them, pair by pair and column by column, not against a
// list of names.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/drive_kinds.h"
#include "program/record_window_ways.h"

namespace zq::test {
namespace {

// A control as the Tab cycle meets it: the spin box or list, not the text
// box inside it.
QWidget* ControlOf(QWidget* w) {
  while (w && w->parentWidget() &&
         (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
    w = w->parentWidget();
  return w;
}

// The controls a Tab cycle of `form` must reach: shown, usable, taking Tab;
// of a group of options, the one chosen (the arrows move within it).
std::set<QWidget*> TabStops(QWidget* form) {
  std::set<QWidget*> stops;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (ControlOf(w) != w || w->focusProxy() || !w->isVisible() || !w->isEnabled()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
    if (auto* option = qobject_cast<QRadioButton*>(w); option && !option->isChecked()) {
      QList<QAbstractButton*> group;
      if (option->group()) group = option->group()->buttons();
      else if (option->autoExclusive())
        for (auto* other : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
          if (other->autoExclusive() && !other->group()) group << other;
      if (std::any_of(group.begin(), group.end(), [](QAbstractButton* o) { return o->isChecked(); })) continue;
    }
    stops.insert(w);
  }
  return stops;
}

// Where a control stands on its window.
QRect PlaceOf(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

std::string Named(QWidget* w) {
  const QRect r = PlaceOf(w);
  return ControlName(*w).toStdString() + " (" + std::to_string(r.x()) + "," + std::to_string(r.y()) + ")";
}

// A control whose edge reaches a pixel or two past another's still stands
// beside it or below it.
constexpr int kSlack = 2;
// Two pieces stand on one line (a row read along: a label, its box and its
// slider; a row of group boxes or of buttons) when their tops, and their
// bottoms, are this close.
constexpr int kLine = 6;

int Bottom(const QRect& r) { return r.top() + r.height(); }
int Right(const QRect& r) { return r.left() + r.width(); }
bool OverlapX(const QRect& a, const QRect& b) { return a.left() < Right(b) - kSlack && b.left() < Right(a) - kSlack; }
bool OnOneLine(const QRect& a, const QRect& b) {
  return std::abs(a.top() - b.top()) <= kLine && std::abs(Bottom(a) - Bottom(b)) <= kLine;
}

// Push buttons of one size standing in two rows or more and two columns or
// more in one container, as the 32 address buttons: a grid, read row by row.
bool GridCell(QWidget* w) {
  auto* b = qobject_cast<QPushButton*>(w);
  if (!b || !b->parentWidget()) return false;
  std::set<int> tops, lefts;
  for (QPushButton* o : b->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (o->isVisible() && o->size() == b->size()) tops.insert(o->y()), lefts.insert(o->x());
  return tops.size() > 1 && lefts.size() > 1;
}

// Why `a` may not come before `b` in reading order ("" when it may): `b`
// stands above `a` in the same column, or left of it in the same row, or
// in a row above it in a grid of buttons.
std::string Misread(QWidget* a, QWidget* b) {
  const QRect pa = PlaceOf(a), pb = PlaceOf(b);
  const bool sameColumn = pa.left() < Right(pb) && pb.left() < Right(pa);
  const bool sameRow = pa.top() < Bottom(pb) && pb.top() < Bottom(pa);
  if (sameColumn && Bottom(pb) <= pa.top() + kSlack) return Named(b) + " above " + Named(a);
  if (sameRow && Right(pb) <= pa.left() + kSlack) return Named(b) + " left of " + Named(a);
  if (a->parentWidget() == b->parentWidget() && a->size() == b->size() && Bottom(pb) <= pa.top() + kSlack &&
      GridCell(a))
    return Named(b) + " in a row of the grid above " + Named(a);
  return {};
}

// The child of `container` that holds `w`.
QWidget* PieceIn(QWidget* container, QWidget* w) {
  while (w && w->parentWidget() != container) w = w->parentWidget();
  return w;
}

// Why reading `a`, then `b`, then `c` misreads ("" when it does not): in
// the nearest container of the three, `a` and `c` stand in one column, `c`
// below, and `b` in another column beside them: the column is left before
// it is read whole. Unless a row explains the step: `b` is on one line with
// a piece of that column between `a` and `c` (a row read along, as a
// grid's), or a row spans both columns from the line of `a` to the line of
// `c` (the column beside begins below it or ends above it).
struct Column {
  QWidget* around = nullptr;  // the nearest container of `a` and `c`
  QRect a, c;                 // their pieces' places in it

  // `a` and `c` in one column of `around`, `c` below.
  static bool Of(QWidget* a, QWidget* c, Column& column) {
    QWidget* around = a->parentWidget();
    while (around && !around->isAncestorOf(c)) around = around->parentWidget();
    if (!around) return false;
    QWidget *pa = PieceIn(around, a), *pc = PieceIn(around, c);
    column = {around, pa->geometry(), pc->geometry()};
    return pa != pc && OverlapX(column.a, column.c) && column.c.top() >= Bottom(column.a) - kSlack;
  }

  std::string Beside(QWidget* b) const {
    if (!around->isAncestorOf(b)) return {};
    const QRect rb = PieceIn(around, b)->geometry();
    if (OverlapX(rb, a) || OverlapX(rb, c)) return {};
    std::vector<QRect> pieces;
    for (QObject* o : around->children())
      if (auto* x = qobject_cast<QWidget*>(o); x && !x->isWindow() && x->isVisible() && !x->geometry().isEmpty())
        pieces.push_back(x->geometry());
    auto inColumn = [&](const QRect& x) { return OverlapX(x, a) || OverlapX(x, c); };
    for (const QRect& x : pieces) {
      if (OnOneLine(x, rb) && inColumn(x) && x.top() >= a.top() - kSlack && Bottom(x) <= Bottom(c) + kSlack) return {};
      // A row across both: on the line of `a` or of `c`, or between them.
      if (!OverlapX(x, rb)) continue;
      if (OnOneLine(x, a) || OnOneLine(x, c)) return {};
      if (x.top() >= Bottom(a) - kSlack && Bottom(x) <= c.top() + kSlack)
        for (const QRect& y : pieces)
          if ((y == x || OnOneLine(y, x)) && inColumn(y)) return {};
    }
    return Named(b) + " beside the column";
  }
};

// The misreadings of a Tab cycle read from its `start`-th control on.
class Reading {
 public:
  explicit Reading(const std::vector<QWidget*>& cycle) : cycle_(cycle) {
    const size_t n = cycle.size();
    Column column;
    for (size_t a = 0; a < n; ++a)
      for (size_t c = 0; c < n; ++c)
        if (a != c && Column::Of(cycle[a], cycle[c], column))
          for (size_t b = 0; b < n; ++b)
            if (b != a && b != c)
              if (std::string why = column.Beside(cycle[b]); !why.empty()) zigzags_.push_back({a, b, c, why});
  }

  std::vector<std::string> Misreadings(size_t start) const {
    std::vector<std::string> found;
    const size_t n = cycle_.size();
    auto at = [&](size_t i) { return cycle_[(start + i) % n]; };
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j)
        if (std::string why = Misread(at(i), at(j)); !why.empty())
          found.push_back(Named(at(i)) + " before " + Named(at(j)) + ": " + why);
    // A column read whole before the next.
    auto pos = [&](size_t k) { return (k + n - start) % n; };
    for (const Zigzag3& z : zigzags_)
      if (pos(z.a) < pos(z.b) && pos(z.b) < pos(z.c))
        found.push_back(Named(cycle_[z.a]) + ", " + Named(cycle_[z.b]) + ", " + Named(cycle_[z.c]) + ": " + z.why +
                        " of " + Named(cycle_[z.a]) + " and " + Named(cycle_[z.c]));
    // A group's controls follow each other.
    std::set<QGroupBox*> groups;
    for (QWidget* w : cycle_)
      for (QWidget* p = w->parentWidget(); p && p != w->window(); p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p)) groups.insert(g);
    for (QGroupBox* g : groups) {
      int runs = 0;
      bool inside = false;
      for (size_t i = 0; i < n; ++i) {
        const bool in = g->isAncestorOf(at(i));
        if (in && !inside) ++runs;
        inside = in;
      }
      if (runs > 1)
        found.push_back("the controls of group " + ControlName(*g).toStdString() + " come in " + std::to_string(runs) +
                        " runs");
    }
    return found;
  }

 private:
  struct Zigzag3 {
    size_t a, b, c;
    std::string why;
  };
  const std::vector<QWidget*>& cycle_;
  std::vector<Zigzag3> zigzags_;
};

class TabOrder : public RecordWindowRig, public ::testing::WithParamInterface<DriveKind> {
 protected:
  const DriveKind& TheKind() const override { return GetParam(); }

  // One Tab cycle from the control that has the focus at the opening; empty
  // when it failed.
  std::vector<QWidget*> Cycle(QWidget* form) {
    ActivateWindowOf(form);
    QApplication::processEvents();
    std::vector<QWidget*> cycle;
    QWidget* first = nullptr;
    if (QWidget* f = QApplication::focusWidget(); f && form->isAncestorOf(f)) first = ControlOf(f);
    if (!first) {  // nothing focused: the first Tab gives the focus
      QTest::keyClick(form, Qt::Key_Tab);
      QApplication::processEvents();
      first = ControlOf(QApplication::focusWidget());
    }
    if (!first || !form->isAncestorOf(first)) {
      ADD_FAILURE() << "Tab gives no control of the window the focus";
      return {};
    }
    cycle.push_back(first);
    for (int press = 0; press < 200; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QApplication::processEvents();
      QWidget* now = ControlOf(QApplication::focusWidget());
      if (!now || !form->isAncestorOf(now)) {
        ADD_FAILURE() << "Tab after " << Named(cycle.back()) << " left the window";
        return {};
      }
      if (now == first) return cycle;
      if (std::find(cycle.begin(), cycle.end(), now) != cycle.end()) {
        ADD_FAILURE() << "Tab came back to " << Named(now) << " before " << Named(first);
        return {};
      }
      cycle.push_back(now);
    }
    ADD_FAILURE() << "200 Tab presses did not come back to " << Named(first);
    return {};
  }

  void Check(const QString& name) {
    SCOPED_TRACE(name.toStdString());
    QWidget* form = Window(Main(), name);
    const std::vector<QWidget*> cycle = Cycle(form);
    if (cycle.empty()) return;
    // Each control once, none hidden or unusable.
    const std::set<QWidget*> stops = TabStops(form);
    std::string missed, extra;
    for (QWidget* w : stops)
      if (std::find(cycle.begin(), cycle.end(), w) == cycle.end()) missed += Named(w) + " ";
    for (QWidget* w : cycle)
      if (!stops.count(w)) extra += Named(w) + (w->isVisible() ? " " : " (hidden) ");
    EXPECT_EQ(missed, "") << "controls Tab does not reach";
    EXPECT_EQ(extra, "") << "Tab stops that are no usable shown control";
    // Read from where it starts on screen: the rotation that misreads least.
    const Reading reading(cycle);
    std::vector<std::string> best;
    size_t bestStart = 0;
    for (size_t start = 0; start < cycle.size(); ++start) {
      std::vector<std::string> m = reading.Misreadings(start);
      if (start == 0 || m.size() < best.size()) best = std::move(m), bestStart = start;
      if (best.empty()) break;
    }
    std::string order, why;
    for (size_t i = 0; i < cycle.size(); ++i) order += Named(cycle[(bestStart + i) % cycle.size()]) + " ";
    for (size_t i = 0; i < best.size() && i < 8; ++i) why += "\n  " + best[i];
    EXPECT_TRUE(best.empty()) << "Tab order: " << order << "\nmisread (" << best.size() << "):" << why;
    ++checked_;
  }

  int checked_ = 0;
};

TEST_P(TabOrder, EveryRecordWindowReadsInOrder) {
  ASSERT_TRUE(kProgramInstalled);
  QStringList subModels;
  if (!StartOnTheDrive(subModels)) GTEST_SKIP() << GetParam().model << " is not on the model list of this version";
  ASSERT_FALSE(HasFatalFailure());
  for (const QString& sub : subModels) {
    SCOPED_TRACE(GetParam().model + " " + sub.toStdString());
    PickSubModel(sub);
    ASSERT_FALSE(HasFatalFailure());
    // The control-mode menu first, then the windows it and the main window open.
    std::vector<QString> forms{QStringLiteral("MotionMenu")};
    for (const QString& f : WindowsOfTheDrive()) forms.push_back(f);
    for (const QString& form : forms) {
      RecordWindowWay w = form == QLatin1String("MotionMenu") ? RecordWindowWay{{Click("", "Motion")}, {}, {}} : WayTo(form);
      if (Offered(form, w)) Check(form);
      CloseAll(form);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(checked_, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TabOrder, ::testing::ValuesIn(CatalogueDriveKinds()),
                         [](const ::testing::TestParamInfo<DriveKind>& info) { return info.param.name; });

// ---- chosen windows, key by key ----

// The control's path of names inside its window ("frm_IO1_2/UCFlexIOForKOB11_2/cmb_IODirection").
std::string PathOf(QWidget* w) {
  std::string path;
  for (w = ControlOf(w); w && !w->isWindow(); w = w->parentWidget())
    path = w->objectName().toStdString() + (path.empty() ? "" : "/" + path);
  return path;
}

std::vector<std::string> AddressButtons() {
  std::vector<std::string> names;
  for (int i = 0; i < 32; ++i) names.push_back("FrameRS485Addr/RSchar_" + std::to_string(i));
  return names;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Walk {
  const char* name;
  Drive drive;
  const char* form;
  std::vector<Step> open;
  std::string opening;            // the control the opening focuses
  std::vector<std::string> tab;  // each Tab's stop from there, round to it
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

std::vector<Walk> Walks() {
  const std::vector<Step> kwl = {Click("", "Motion"), Click("MotionMenu", "KWLmode")};
  auto io = [](int point) {
    const std::string frame = "frm_IO1_" + std::to_string(point) + "/UCFlexIOForKOB11_" + std::to_string(point);
    return std::vector<std::string>{frame + "/cmb_IODirection", frame + "/cmb_IOFunction"};
  };
  return {
      // The three check boxes under the motor list, then the column of
      // currents and inertia beside them, then the buttons under it.
      {"MotorOfZQ5_48_Z", Identified(Serial("ZQ5-48-Z"), Fw107A), "MotorDialog", {Click("", "Motor")}, "optStandard",
       {"MotorList", "chkSmoothingOff", "chkDampingOff", "chk_ReverseMotor", "FrameCurrent/txtDriveCurrent",
        "FrameCurrent/SliderMaxCurrent", "Frame1/txtIdlePercent", "Frame1/SliderIdleCurrent",
        "FrameIdleDelay/IdleDelayTime", "FrameIdleDelay/SliderIdleDelay", "Frame2/optRatio", "Frame2/txtInertiaRatio",
        "Frame2/SliderInertiaRatio", "OK", "Cancel", "Help", "Wiring", "optStandard"}},
      // The opening passes the address buttons for the delay box; the left
      // column down to the command mode, the bit rate and OK, Cancel and
      // Help beside it, then the address buttons row by row.
      {"KwlOfKOB2311", Serial("KOB2311", "00"), "KWLdialogKOB", kwl, "FrameRS485Addr/txtTxDelay",
       Join({"Frame1/chkAddress", "Frame1/chkAckNak", "Frame1/chkRedLion", "Frame3/ListCM", "Frame2/LstBitRate", "OK",
             "Cancel", "Help"},
            Join(AddressButtons(), {"FrameRS485Addr/txtTxDelay"}))},
      // The left column down to OK, Cancel and Help under it, then the
      // column of configurable points (the first two inputs only).
      {"PulseAndDirectionOfEthernetKOB1101", Ethernet("KOB1101", "1E"), "PulseDirDialogFlexIOKOB11",
       {Click("", "Motion"), Click("MotionMenu", "PulseDirMode")}, "FramePulseType/ListPulseType",
       Join({"FrameSPR/SPR", "FrameStepFilter/chk_StepSmoothingFilterNotUsed", "FrameStepFilter/txtStepFilterFreq",
             "Frame1/txtNoiseFilter", "OK", "Cancel", "Help", "frm_IO1_0/chk_TriggerEdge"},
            Join(io(2), Join(io(3), {"FramePulseType/ListPulseType"})))},
  };
}

class TabKeys : public ProgramRig, public ::testing::WithParamInterface<Walk> {
 protected:
  // The window opened the user's way, active.
  QWidget* Open(AppRun& r, const char* name, const std::vector<Step>& way) {
    PerformAll(&r.form(), QString::fromLatin1(name), way);
    QWidget* form = Window(&r.form(), QString::fromLatin1(name));
    EXPECT_TRUE(form && form->isVisible()) << name << " is not shown";
    if (!form || !form->isVisible()) return nullptr;
    ActivateWindowOf(form);
    QApplication::processEvents();
    return form;
  }
  static std::string Focused() {
    QWidget* f = QApplication::focusWidget();
    return f ? PathOf(f) : std::string("(none)");
  }
  static std::vector<std::string> Press(size_t times, Qt::KeyboardModifiers modifiers) {
    std::vector<std::string> seen;
    for (size_t i = 0; i < times; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      QApplication::processEvents();
      seen.push_back(Focused());
    }
    return seen;
  }
};

TEST_P(TabKeys, TabReadsTheWindowByColumnsAndShiftTabGoesBack) {
  const Walk& w = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = w.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, w.drive);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* form = Open(r, w.form, w.open);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Focused(), w.opening);
  EXPECT_EQ(Press(w.tab.size(), Qt::NoModifier), w.tab);
  std::vector<std::string> back(w.tab.rbegin() + 1, w.tab.rend());
  back.push_back(w.opening);
  EXPECT_EQ(Press(back.size(), Qt::ShiftModifier), back);
  NoPrompts("Tab");
}

INSTANTIATE_TEST_SUITE_P(Windows, TabKeys, ::testing::ValuesIn(Walks()),
                         [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// A window whose first control is a button (the 32 address buttons come
// first) opens with the focus on its first control that is no button: Enter
// at once is its OK, and stores no address the user did not pick.
struct ButtonFirst {
  const char* name;
  Drive drive;
  const char* form;
};

class OpeningFocus : public TabKeys {};

TEST_F(OpeningFocus, PassesTheButtonsThatComeFirst) {
  const ButtonFirst rows[] = {
      {"KWL of the KOB2311", Serial("KOB2311", "00"), "KWLdialogKOB"},
      {"KWL of the KOB2321", Serial("KOB2321", "00"), "KWLdialogFlexIO"},
      {"KWL of the KOB1101", Serial("KOB1101", "00"), "KWLdialogForNewKOB11"},
      {"KWL of the KEVA5CN24", Serial("KEVA5CN24", "QA"), "KWLdialog"},
  };
  ASSERT_TRUE(kProgramInstalled);
  for (const ButtonFirst& row : rows) {
    SCOPED_TRACE(row.name);
    AppRun& r = StartSerial(false);
    SelectDrive(r, row.drive);
    ASSERT_FALSE(HasFatalFailure());
    const int record = r.state().doc.CurrentConfigIndex;
    const std::string address = r.state().doc.Configs.at(static_cast<size_t>(record)).RS485Address;
    const std::vector<Step> way = {Click("", "Motion"), Click("MotionMenu", "KWLmode")};
    QWidget* form = Open(r, row.form, way);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Focused(), "FrameRS485Addr/txtTxDelay");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "Enter did not close the window as its OK";
    EXPECT_EQ(r.state().doc.Configs.at(static_cast<size_t>(record)).RS485Address, address);
    // The address buttons come before that box, the last just before it.
    form = Open(r, row.form, way);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(form, nullptr);
    QWidget* first = Control(form, "FrameRS485Addr/RSchar_0");
    EXPECT_TRUE(first && first->isVisible() && first->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), "FrameRS485Addr/RSchar_31");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    NoPrompts("Enter and Esc");
  }
}

}  // namespace
}  // namespace zq::test
