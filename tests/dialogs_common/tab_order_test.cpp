// Tab and Shift+Tab on a form of the kit whose controls were made in another
// order than they stand: the focus reads the form as shown, a group's
// controls together, a group of options as one stop at its chosen option,
// and a control shown later at its own place; a column is read whole before
// the one beside it, a grid of buttons row by row.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "dialogs_common/kit_fixture.h"

namespace zq::test {
namespace {

// Two columns and a row of buttons, made bottom first and right to left.
class PlacedForm : public SettingsForm {
 public:
  explicit PlacedForm(DialogHost& host) : SettingsForm(host, QStringLiteral("EncoderDialog"), CancelRule::Hide) {
    resize(400, 300);
    ok = Make<QPushButton>(this, "OK", {300, 260, 80, 26});
    cancel = Make<QPushButton>(this, "Cancel", {210, 260, 80, 26});
    auto* right = Make<QGroupBox>(this, "Right", {210, 10, 180, 200});
    lower = Make<QLineEdit>(right, "Lower", {10, 80, 100, 22});
    upper = Make<QLineEdit>(right, "Upper", {10, 30, 100, 22});
    late = Make<QLineEdit>(this, "Late", {10, 180, 100, 22});
    late->hide();
    reveal = Make<QCheckBox>(this, "Reveal", {10, 150, 180, 20});
    auto* options = Make<QGroupBox>(this, "Options", {10, 10, 180, 120});
    third = Make<QRadioButton>(options, "Third", {10, 80, 150, 20});
    second = Make<QRadioButton>(options, "Second", {10, 50, 150, 20});
    first = Make<QRadioButton>(options, "First", {10, 20, 150, 20});
    second->setChecked(true);
    connect(reveal, &QCheckBox::toggled, late, &QWidget::setVisible);
    WireButtons(ok, cancel);
  }

  QPushButton *ok, *cancel;
  QLineEdit *upper, *lower, *late;
  QCheckBox* reveal;
  QRadioButton *first, *second, *third;

 private:
  template <class T>
  static T* Make(QWidget* parent, const char* name, QRect place) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    return w;
  }
};

class KitTabOrder : public KitTest {
 protected:
  KitTabOrder() : form(new PlacedForm(host)) {}
  ~KitTabOrder() override { delete form; }

  void Open() {
    form->ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 5000));
    QApplication::processEvents();
  }
  // Where the focus goes at each of `presses` (Tab, or Shift+Tab when `back`).
  std::vector<std::string> Walk(int presses, bool back = false) {
    std::vector<std::string> seen;
    for (int i = 0; i < presses; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      QApplication::processEvents();
      QWidget* f = QApplication::focusWidget();
      seen.push_back(f ? f->objectName().toStdString() : "(none)");
    }
    return seen;
  }
  std::string Focused() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : "(none)";
  }

  PlacedForm* form;
};

using Names = std::vector<std::string>;

TEST_F(KitTabOrder, TabReadsTheFormAsShownFromItsFirstControl) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  // The chosen option is the options' one stop; the left column is read
  // down before the group beside it, the buttons left to right.
  EXPECT_EQ(Focused(), "Second");
  EXPECT_EQ(Walk(6), (Names{"Reveal", "Upper", "Lower", "Cancel", "OK", "Second"}));
  EXPECT_EQ(Walk(6, /*back=*/true), (Names{"OK", "Cancel", "Lower", "Upper", "Reveal", "Second"}));
}

TEST_F(KitTabOrder, AControlShownLaterTakesItsPlaceAndAnotherChoiceTakesTheStop) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  Click(form->reveal);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(form->late->isVisible());
  EXPECT_EQ(Walk(2), (Names{"Late", "Upper"}));
  Click(form->third);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Walk(2), (Names{"Reveal", "Late"}));
  EXPECT_EQ(Walk(3, /*back=*/true), (Names{"Reveal", "Third", "OK"}));
}

// A form of the kit laid out by a case, its controls made where the case puts them.
class ShapedForm : public SettingsForm {
 public:
  explicit ShapedForm(DialogHost& host) : SettingsForm(host, QStringLiteral("EncoderDialog"), CancelRule::Hide) {
    resize(400, 300);
  }
  template <class T>
  T* Add(const char* name, QRect place, QWidget* parent = nullptr) {
    auto* w = new T(parent ? parent : this);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    return w;
  }
};

struct Layout {
  const char* name;
  std::function<void(ShapedForm&)> build;
  std::string opening;  // the control the opening gives the focus
  Names tab;            // where each Tab from there goes, round to the opening control
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

std::vector<Layout> Layouts() {
  return {
      // Three check boxes stacked on the left; a group box beside the first
      // two ends where the third begins; OK and Cancel under the group box.
      {"StackBesideAShorterGroup",
       [](ShapedForm& f) {
         f.Add<QPushButton>("Cancel", {300, 100, 80, 26});
         f.Add<QPushButton>("OK", {210, 100, 80, 26});
         auto* right = f.Add<QGroupBox>("Right", {210, 10, 180, 48});
         f.Add<QLineEdit>("Upper", {10, 20, 100, 22}, right);
         f.Add<QCheckBox>("Third", {10, 58, 180, 20});
         f.Add<QCheckBox>("Second", {10, 34, 180, 20});
         f.Add<QCheckBox>("First", {10, 10, 180, 20});
       },
       "First",
       {"Second", "Third", "Upper", "OK", "Cancel", "First"}},
      // A box across the top; two group boxes stacked on the left; OK,
      // Cancel and Help stacked beside them, Help level with the lower group.
      {"ButtonColumnBesideTwoGroups",
       [](ShapedForm& f) {
         f.Add<QPushButton>("Help", {300, 102, 80, 24});
         f.Add<QPushButton>("Cancel", {300, 78, 80, 24});
         f.Add<QPushButton>("OK", {300, 50, 80, 24});
         auto* lower = f.Add<QGroupBox>("Lower", {10, 104, 180, 40});
         f.Add<QLineEdit>("LowerBox", {10, 14, 100, 22}, lower);
         auto* upper = f.Add<QGroupBox>("Upper", {10, 40, 180, 60});
         f.Add<QLineEdit>("UpperBox", {10, 20, 100, 22}, upper);
         f.Add<QLineEdit>("Top", {10, 10, 380, 20});
       },
       "Top",
       {"UpperBox", "LowerBox", "OK", "Cancel", "Help", "Top"}},
      // Two rows of four buttons beside a label as tall as both, a box under
      // them: the rows in turn; the opening passes the buttons for the box,
      // though they come first in the order they were made, too.
      {"GridOfButtonsBesideItsLabel",
       [](ShapedForm& f) {
         for (int i = 7; i >= 0; --i) {
           const std::string name = "B" + std::to_string(i);
           f.Add<QPushButton>(name.c_str(), {50 + 22 * (i % 4), i < 4 ? 10 : 32, 22, 22})->setFocusPolicy(Qt::TabFocus);
         }
         f.Add<QLineEdit>("Delay", {10, 64, 60, 20});
         f.Add<QLabel>("Shown", {10, 10, 36, 44});
       },
       "Delay",
       {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "Delay"}},
  };
}

class KitReadingOrder : public KitTest, public ::testing::WithParamInterface<Layout> {
 protected:
  KitReadingOrder() : form(new ShapedForm(host)) { GetParam().build(*form); }
  ~KitReadingOrder() override { delete form; }

  ShapedForm* form;
};

TEST_P(KitReadingOrder, TabReadsColumnsWholeAndGridsByRows) {
  const Layout& layout = GetParam();
  form->ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form, 5000));
  QApplication::processEvents();
  auto named = [](QWidget* w) { return w ? w->objectName().toStdString() : std::string("(none)"); };
  EXPECT_EQ(named(QApplication::focusWidget()), layout.opening);
  Names seen;
  for (size_t i = 0; i < layout.tab.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.push_back(named(QApplication::focusWidget()));
  }
  EXPECT_EQ(seen, layout.tab);
  // Shift+Tab goes the same way back.
  Names back(layout.tab.rbegin() + 1, layout.tab.rend());
  back.push_back(layout.opening);
  seen.clear();
  for (size_t i = 0; i < back.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    seen.push_back(named(QApplication::focusWidget()));
  }
  EXPECT_EQ(seen, back);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KitReadingOrder, ::testing::ValuesIn(Layouts()),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
