// The custom motor's name is the one name the drive gives back: what the
// editor takes comes back unchanged from a Download and an Upload.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/FormRegistry.h"
#include "files/ConfigFile.h"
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

// A name read from a file with a character the drive does not give back: a
// Download says so before anything goes to the drive, naming the
// configuration and the character.
TEST_F(CustomMotorName, ANameTheDriveWouldChangeIsReportedBeforeTheDownload) {
  serialDrive.id.model = 25;  // ZQ5-48-Z
  AppRun& r = StartSerial();
  PerformAll(Main(), QString(), {Choose("", "ModelList", "ZQ5-48-Z")});
  if (HasFatalFailure()) return;
  r.state().InertiaSet = true;
  const struct {
    const char* name;
    const char* character;
  } cases[] = {
      {"Mot\u00f6r-1", "the character \"\u00f6\""},
      {"Tab\tmotor", "the control character of code 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppState st = r.state();
    for (DriveConfig& k : st.doc.Configs) k.Unconfigured = false;
    st.doc.Configs[10].Custom.partNo = c.name;
    cfgfile::SaveHeader h;
    h.version = r.state().VersionString;
    h.modelIndex = r.ui().ModelList->currentIndex();
    h.multipleConfigs = true;
    const std::string bytes = cfgfile::WriteConfigFile(h, st.doc.Configs);
    const QString path = dir.filePath(QStringLiteral("names.zq"));
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    prompt.PushText(path);
    ActivateWindowOf(Main());
    r.ui().MenuOpen->trigger();
    QApplication::processEvents();
    ActivateWindowOf(Main());
    QTest::mouseClick(r.form().configButton(10), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(r.state().doc.CurrentConfigIndex, 10);
    ASSERT_EQ(r.state().doc.Current().Custom.partNo, c.name);

    prompt.Clear();
    ActivateWindowOf(Main());
    Click(r.ui().Download);
    QApplication::processEvents();
    EXPECT_TRUE(serialDrive.LastDownload().isEmpty()) << "the image went to the drive";
    EXPECT_TRUE(prompt.Texts().contains(
        QString::fromUtf8("The custom motor name \"%1\" of configuration A holds %2, which the drive does not keep in "
                          "a motor name (only the characters 32 to 126 of ASCII), so nothing was sent to the drive.  "
                          "Please change the name in the Motor window and download again.")
            .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.character))))
        << prompt.Texts().join(" | ").toStdString();
  }
}

}  // namespace
}  // namespace zq::test
