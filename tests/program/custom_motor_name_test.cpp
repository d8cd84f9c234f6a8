// The custom motor's name is the one name the drive gives back: what the
// editor takes comes back unchanged from a Download and an Upload.
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kNameMotorWindow = "MotorDialog";
const char* const kNameEditor = "EditMotor";

class CustomMotorName : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
  // The editor opened from the Motor window, `name` typed and OK clicked.
  void NameTheMotor(const char* name) {
    PerformAll(Main(), QString(),
               {Click("", "Motor"), Click(kNameMotorWindow, "optCustom"), Click(kNameMotorWindow, "DefineNewMotor"),
                Type(kNameEditor, "txtMotorName", name), Click(kNameEditor, "OK"), Click(kNameMotorWindow, "OK")});
  }
};

TEST_F(CustomMotorName, APlainNameComesBackFromTheDriveUnchanged) {
  AppRun& r = StartEthernet();
  PerformAll(Main(), QString(), {Choose("", "eModelList", "ZQ5-48-IE")});
  if (HasFatalFailure()) return;
  udpDrive.modelNumber = static_cast<uint8_t>(r.state().sel.ModelNumber);
  udpDrive.eipText = "none";
  r.state().InertiaSet = true;  // no question about the load inertia before the download

  // An accented name is refused as the box is left, and stays in the box.
  PerformAll(Main(), QString(),
             {Click("", "Motor"), Click(kNameMotorWindow, "optCustom"), Click(kNameMotorWindow, "DefineNewMotor")});
  if (HasFatalFailure()) return;
  prompt.Clear();
  PerformAll(Main(), QString(), {Type(kNameEditor, "txtMotorName", "Mot\u00f6r-1 \u00e9t\u00e9")});
  if (HasFatalFailure()) return;
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts().at(0).startsWith(QString::fromUtf8("The motor name cannot contain the character \"\u00f6\"")))
      << prompt.Texts().at(0).toStdString();
  auto* box = FormRegistry::instance().Loaded(QString::fromLatin1(kNameEditor))->findChild<QLineEdit*>("txtMotorName");
  EXPECT_EQ(box->text(), QString::fromUtf8("Mot\u00f6r-1 \u00e9t\u00e9"));
  PerformAll(Main(), QString(), {Click(kNameEditor, "Cancel"), Click(kNameMotorWindow, "Cancel")});
  if (HasFatalFailure()) return;

  NameTheMotor("Motor-1 ete");
  if (HasFatalFailure()) return;
  ASSERT_EQ(r.state().doc.Current().Custom.partNo, "Motor-1 ete");
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  udpDrive.image.clear();
  ActivateWindowOf(Main());
  Click(r.ui().Download);
  QApplication::processEvents();
  ASSERT_FALSE(udpDrive.image.isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(udpDrive.image.contains("Motor-1 ete"));

  // Another name here, then the drive's record.
  NameTheMotor("Other");
  if (HasFatalFailure()) return;
  ASSERT_EQ(r.state().doc.Current().Custom.partNo, "Other");
  prompt.Clear();
  ActivateWindowOf(Main());
  Click(r.ui().Upload);
  QApplication::processEvents();
  EXPECT_EQ(r.state().doc.Current().Custom.partNo, "Motor-1 ete") << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(r.state().doc.Current().UseCustomMotor);
}

}  // namespace
}  // namespace zq::test
