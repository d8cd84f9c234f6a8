// Tab and Shift+Tab on a form of the kit whose controls were made in another
// order than they stand: the focus reads the form as shown, a group's
// controls together, a group of options as one stop at its chosen option,
// and a control shown later at its own place.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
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

}  // namespace
}  // namespace zq::test
