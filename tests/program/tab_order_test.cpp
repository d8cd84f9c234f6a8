// Tab through every record window on every kind of drive, each opened as the
// user opens it: one cycle of real Tab presses reaches each shown, usable
// control once and no hidden one, and reads the window as it stands on
// screen: down a column, left to right along a row, the controls of one
// group together.
//
// The places are the controls' own on the window as shown; the order is
// checked against them pair by pair, not against a list of names.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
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

// Why `a` may not come before `b` in reading order ("" when it may): `b`
// stands above `a` in the same column, or left of it in the same row.
std::string Misread(QWidget* a, QWidget* b) {
  const QRect pa = PlaceOf(a), pb = PlaceOf(b);
  const bool sameColumn = pa.left() < pb.left() + pb.width() && pb.left() < pa.left() + pa.width();
  const bool sameRow = pa.top() < pb.top() + pb.height() && pb.top() < pa.top() + pa.height();
  if (sameColumn && pb.top() + pb.height() <= pa.top() + kSlack) return Named(b) + " above " + Named(a);
  if (sameRow && pb.left() + pb.width() <= pa.left() + kSlack) return Named(b) + " left of " + Named(a);
  return {};
}

// What is misread in the cycle taken from `start` on.
std::vector<std::string> Misreadings(const std::vector<QWidget*>& cycle, size_t start) {
  std::vector<std::string> found;
  const size_t n = cycle.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (std::string why = Misread(cycle[(start + i) % n], cycle[(start + j) % n]); !why.empty())
        found.push_back(Named(cycle[(start + i) % n]) + " before " + Named(cycle[(start + j) % n]) + ": " + why);
  // A group's controls follow each other.
  std::set<QGroupBox*> groups;
  for (QWidget* w : cycle)
    for (QWidget* p = w->parentWidget(); p && p != w->window(); p = p->parentWidget())
      if (auto* g = qobject_cast<QGroupBox*>(p)) groups.insert(g);
  for (QGroupBox* g : groups) {
    int runs = 0;
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
      const bool in = g->isAncestorOf(cycle[(start + i) % n]);
      if (in && !inside) ++runs;
      inside = in;
    }
    if (runs > 1)
      found.push_back("the controls of group " + ControlName(*g).toStdString() + " come in " + std::to_string(runs) +
                      " runs");
  }
  return found;
}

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
    std::vector<std::string> best;
    size_t bestStart = 0;
    for (size_t start = 0; start < cycle.size(); ++start) {
      std::vector<std::string> m = Misreadings(cycle, start);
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
      Way w = form == QLatin1String("MotionMenu") ? Way{{Click("", "Motion")}, {}, {}} : WayTo(form);
      if (Offered(form, w)) Check(form);
      CloseAll(form);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(checked_, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TabOrder, ::testing::ValuesIn(CatalogueDriveKinds()),
                         [](const ::testing::TestParamInfo<DriveKind>& info) { return info.param.name; });

}  // namespace
}  // namespace zq::test
