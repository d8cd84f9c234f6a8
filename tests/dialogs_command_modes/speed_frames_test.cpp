// The speed, acceleration and deceleration frames of the two configurable-I/O
// forms that keep them beside the direction-input panel (the KOB11 text-command
// form and the Modbus form): shown in every command mode, never covered, and
// what they show when OK is pressed is what the record holds, in every mode.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/command_modes/ModbusDialogFlexIO.h"
#include "modes_fixture.h"

namespace zq::test {
namespace {

const Drive kKob11Points{"KOB1101", DriveFamilyCode::KOB, 170, "00", "", true, false, 0, true, false};
const Drive kKobPoints{"KOB23-F", DriveFamilyCode::KOB, 49, "Q2", "", true, false, 0, true, false};

struct FormCase {
  const char* form;
  const Drive* drive;
  const char* menuButton;
  int opMode;  // what the records hold before the form opens
};
const FormCase kPointForms[] = {
    {"KWLdialogFlexIOKOB11", &kKob11Points, "Z_KWLmode", OpModeCode::KwlMode},
    {"ModbusDialogFlexIO", &kKobPoints, "ModbusMode", OpModeCode::ModbusMode},
};

class SpeedFramesTest : public ModesTest {
 protected:
  SpeedFramesTest() {
    RegisterKWLdialogFlexIO(dialogs);
    RegisterModbusDialogFlexIO(dialogs);
  }

  ModeDialog* Open(const FormCase& fc) {
    Select(*fc.drive);
    if (ModeDialog* open = dialogs.Loaded(QString::fromLatin1(fc.form))) open->hide();
    menu.show();
    Click(&menu, fc.menuButton);
    ModeDialog* f = dialogs.Loaded(QString::fromLatin1(fc.form));
    EXPECT_TRUE(f && f->isVisible()) << fc.form;
    return f;
  }

  // The list opened from the keyboard: Home, then Down to the entry.
  static void PickByKeys(QComboBox* list, int index) {
    list->window()->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->currentIndex(), index);
  }

  // A click into the box at its place (a covered or hidden box fails), the
  // text typed over what it held, then Tab.
  static void TypeByKeys(QLineEdit* box, const QString& text) {
    ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
    ASSERT_TRUE(ClickReaches(*box));
    QWidget* top = box->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, box->mapTo(top, ClickPoint(*box)));
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
  }
};

TEST_F(SpeedFramesTest, ShownAndStoredInEveryMode) {
  for (const FormCase& fc : kPointForms) {
    // Every entry of the form's command-mode list, as the user picks it.
    std::vector<int> modes;
    {
      ModeDialog* f = Open(fc);
      ASSERT_NE(f, nullptr);
      auto* list = C<QComboBox>(f, "ListCM");
      for (int i = 0; i < list->count(); ++i) modes.push_back(list->itemData(i).toInt());
      f->hide();
    }
    ASSERT_GE(modes.size(), 11u);
    for (int mode : modes) {
      SCOPED_TRACE(std::string(fc.form) + " mode " + std::to_string(mode));
      InitVars(app);
      DriveConfig& r = record();
      r.OpMode = fc.opMode;
      r.CommandMode = r.ControlClass = ControlMode::PointToPoint;
      r.Speed = 33;
      r.Accel = 44;
      r.Decel = 55;
      ModeDialog* f = Open(fc);
      ASSERT_NE(f, nullptr);
      auto* list = C<QComboBox>(f, "ListCM");
      PickByKeys(list, list->findData(mode));

      const bool velocity = mode >= 11 && mode <= 18;
      const bool analog = mode >= 11 && mode <= 14;
      for (const char* n : {"FrameSpeed", "frameAccel", "frameDecel", "txtSpeed", "txtAccel", "txtDecel"})
        EXPECT_TRUE(C<QWidget>(f, n)->isVisible()) << n;
      EXPECT_EQ(C<QWidget>(f, "pic_DirInputControl")->isVisible(), velocity);
      EXPECT_EQ(C<QWidget>(f, "txtSpeed")->isEnabled(), !analog);
      EXPECT_TRUE(FormLooksRight(*f));

      if (!analog) TypeByKeys(C<QLineEdit>(f, "txtSpeed"), QStringLiteral("7.5"));
      TypeByKeys(C<QLineEdit>(f, "txtAccel"), QStringLiteral("120"));
      TypeByKeys(C<QLineEdit>(f, "txtDecel"), QStringLiteral("130.5"));
      Click(f, "OK");
      ASSERT_FALSE(f->isVisible());
      EXPECT_EQ(r.CommandMode, mode);
      EXPECT_DOUBLE_EQ(r.Speed, analog ? 33 : 7.5);
      EXPECT_DOUBLE_EQ(r.Accel, 120);
      EXPECT_DOUBLE_EQ(r.Decel, 130.5);
    }
  }
}

}  // namespace
}  // namespace zq::test
