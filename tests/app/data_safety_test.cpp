// The program against the simulated drive, with the shipped catalogue: the
// records go only into the drive selected, a power-up greeting does not offer to
// overwrite them after a download, and what an upload brings back is held to the
// motor's and the drive's limits.
#include <gtest/gtest.h>

#include <QComboBox>

#include "catalogue/ModelSelection.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "support/user_input.h"
#include "model/ParameterImage.h"
#include "support/told_texts.h"

using namespace zq;
using namespace zq::test;

namespace {

const char* const kUploadOffer = " Drive connected.Do you want to upload data from drive?";

QString OtherDrive(const QString& connected, const QString& selected) {
  return QStringLiteral("The drive that answered is %1, not the selected %2.  Nothing was sent to the drive.")
      .arg(connected, selected);
}

class DataSafety : public DriveRig {
 protected:
  QComboBox* List() {
    Ui::MainForm& ui = run->ui();
    return ui.optEthernet->isChecked() ? ui.eModelList : ui.ModelList;
  }
  // The user picks a model (and, when given, a sub-model) in the lists.
  void Select(const QString& model, const QString& subModel = QString()) {
    Ui::MainForm& ui = run->ui();
    const bool ethernet = ui.optEthernet->isChecked();
    const int index = List()->findText(model);
    ASSERT_GE(index, 0) << model.toStdString();
    MainForm::SelectEntry(List(), index,
                          ethernet ? run->form().hooks.eModelListClick : run->form().hooks.modelListClick);
    if (!subModel.isEmpty()) {
      const int sub = ui.SubModelList->findText(subModel);
      ASSERT_GE(sub, 0) << subModel.toStdString();
      MainForm::SelectEntry(ui.SubModelList, sub, run->form().hooks.subModelListClick);
    }
    prompt.Clear();
  }
  // The image the drive holds: the current record as the encoder sends it, edited.
  QByteArray ImageOf(const std::function<void(DriveConfig&)>& edit) {
    DriveConfig rec = run->state().doc.Current();
    edit(rec);
    return RecordImage(run->state(), rec);
  }
  bool SerialImageSent() const {
    for (const QByteArray& c : serialDrive.Commands())
      if (c.startsWith('d')) return true;
    return false;
  }
};

// ---- the download goes only into the drive selected ----

struct TargetCase {
  const char* what;
  const char* selected;
  const char* subModel;  // of the selection, "" for none
  int connected;         // the model number the drive answers
  int connectedSub;      // the sub-model it reports
  bool eip;              // UDP: the drive says it is an EtherNet/IP drive
  const char* answered;  // the drive named when nothing is sent; "" when the records go out
  const char* subAfter = "";  // the sub-model selected afterwards, when it matters
  // The drive the identification selected in the selected one's place,
  // records kept (an integrated model's, while Downloading): the message names
  // the model as it then stands.
  const char* found = "";
};

TEST_F(DataSafety, SerialDownloadGoesOnlyIntoTheSelectedModel) {
  const TargetCase table[] = {
      {"the selected plain drive", "ZQ2-24S", "", 20, 1, false, ""},
      {"another plain drive", "ZQ2-24S", "", 21, 1, false, "ZQ3-48S"},
      {"a drive of the others group", "ZQ2-24S", "", 34, 1, false, "PEX2-24"},
      {"a KEVA6 drive for a ZQ selection", "ZQ2-24S", "", 74, 1, false, "KEVA6-Z-220"},
      {"a ZQ drive for a KEVA6 selection", "KEVA6-Q-220", "", 20, 1, false, "ZQ2-24S"},
      {"another KEVA6 model: refined after the download", "KEVA6-Q-220", "", 74, 1, false, ""},
      {"another integrated drive", "KOB1711", "00", 49, 1, false, "KOB2311", "", "KOB2311-00"},
      {"the selected integrated drive, another sub-model", "KOB1711", "00", 55, 2, false, "", "01"},
      {"a KOB drive for a DAV selection", "DAV2411", "00", 170, 1, false, "KOB1101", "", "KOB1101-00"},
      {"another KEVA5CN drive", "KEVA5CN24", "SA", 87, 1, false, "KEVA5CN48", "", "KEVA5CN48-SA"},
      {"a model the catalogue does not list", "ZQ2-24S", "", 99, 1, false, "model number 99"},
  };
  AppRun& r = StartSerial();
  for (const TargetCase& c : table) {
    SCOPED_TRACE(c.what);
    r.state().doc.DataChanged = false;  // the drive chosen with nothing unsaved
    Select(QString::fromLatin1(c.selected), QString::fromLatin1(c.subModel));
    const QString selected = List()->currentText();
    serialDrive.id.model = c.connected;
    serialDrive.id.subModel = c.connectedSub;
    serialDrive.ClearLog();
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = true;
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Cancel;  // records kept if a reset is asked

    r.ui().Download->click();
    Settle();

    const bool sent = QByteArray(c.answered).isEmpty();
    EXPECT_EQ(SerialImageSent(), sent);
    EXPECT_EQ(r.state().doc.DataChanged, !sent);
    if (sent) {
      EXPECT_TRUE(prompt.Texts().contains(kSerialDownloadNote)) << prompt.Texts().join(" | ").toStdString();
    } else {
      ASSERT_FALSE(prompt.Texts().isEmpty());
      const QString told = *c.found ? ModelSelection::FoundDriveText(QString::fromLatin1(c.found), QString(),
                                                                     RecordsReset::None, true)
                                    : OtherDrive(QString::fromLatin1(c.answered), selected);
      EXPECT_TRUE(prompt.Texts().contains(told)) << prompt.Texts().join(" | ").toStdString();
      if (*c.found) {
        EXPECT_EQ(List()->currentText(), QString::fromLatin1(c.answered));
      }
      EXPECT_FALSE(prompt.Texts().contains(kSerialDownloadNote));
    }
    if (*c.subAfter) {
      EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subAfter));
    }
  }
}

TEST_F(DataSafety, UdpDownloadGoesOnlyIntoTheSelectedModel) {
  const TargetCase table[] = {
      {"the selected plain drive", "ZQ5-48-IE", "", 16, 5, false, ""},
      {"another plain drive", "ZQ5-48-IE", "", 18, 5, false, "ZQ7-80-ZE"},
      {"an EtherNet/IP drive under its listed twin", "ZQ5-48-IIP", "", 17, 5, true, ""},
      {"another integrated drive", "KOB2311", "1E", 55, 5, false, "KOB1711"},
      {"the selected integrated drive, another sub-model", "KOB2311", "1E", 49, 6, false, "", "2E"},
      {"a serial-only model number", "ZQ5-48-IE", "", 20, 5, false, "model number 20"},
  };
  AppRun& r = StartEthernet();
  for (const TargetCase& c : table) {
    SCOPED_TRACE(c.what);
    r.state().doc.DataChanged = false;  // the drive chosen with nothing unsaved
    Select(QString::fromLatin1(c.selected), QString::fromLatin1(c.subModel));
    const QString selected = List()->currentText();
    udpDrive.modelNumber = static_cast<uint8_t>(c.connected);
    udpDrive.yValues[0x90] = static_cast<uint16_t>(c.connectedSub);
    udpDrive.eipText = c.eip ? "EIP" : "none";
    udpDrive.ClearLog();
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = true;
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Cancel;

    r.ui().Download->click();

    const bool sent = QByteArray(c.answered).isEmpty();
    EXPECT_EQ(udpDrive.ReceivedWith(UdpOpDownloadImage).size(), sent ? 1 : 0);
    EXPECT_EQ(r.state().doc.DataChanged, !sent);
    EXPECT_EQ(List()->currentText(), selected);  // the download selects nothing
    if (sent) {
      EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    } else {
      EXPECT_EQ(prompt.Texts(), QStringList{OtherDrive(QString::fromLatin1(c.answered), selected)});
    }
    // The drive's sub-model is taken, as the serial download's identification does.
    if (*c.subAfter) {
      EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subAfter));
    }
  }
}

// A drive reporting a sub-model that its model's list does not offer on the
// serial link (a KEVA5CN or integrated drive's Ethernet sub-model): the user is
// told its numbers, the selection stays as it was, and nothing is sent.

TEST_F(DataSafety, SubModelTheSerialListLacksIsNamedAndNothingIsSent) {
  struct {
    const char* what;
    const char* selected;
    const char* subModel;
    int connected;
    int connectedSub;
  } const table[] = {
      {"KEVA5CN, the selected model", "KEVA5CN48", "SA", 87, 11},
      {"KEVA5CN, another model", "KEVA5CN24", "SA", 87, 7},
      {"integrated drive", "KOB2311", "00", 49, 5},
  };
  AppRun& r = StartSerial();
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Select(QString::fromLatin1(c.selected), QString::fromLatin1(c.subModel));
    const int subModelId = r.state().sel.SubModelID;
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = true;
    prompt.fallback.answer = PromptAnswer::Ok;  // a reset, were it asked, would go ahead
    serialDrive.id.model = c.connected;
    serialDrive.id.subModel = c.connectedSub;
    serialDrive.ClearLog();

    ClickAt(r.ui().Download);
    Settle();

    EXPECT_FALSE(SerialImageSent());
    EXPECT_EQ(prompt.Texts(), QStringList{NotListedText(c.connected, c.connectedSub)});
    // Nothing was selected in the drive's place.
    EXPECT_EQ(List()->currentText(), QString::fromLatin1(c.selected));
    EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subModel));
    EXPECT_EQ(r.state().sel.SubModelID, subModelId);
    EXPECT_TRUE(r.state().doc.DataChanged);
  }
}

TEST_F(DataSafety, StrayByteBeforeTheIdentityStopsTheSerialDownload) {
  AppRun& r = StartSerial();
  Select(QStringLiteral("ZQ2-24S"));
  serialDrive.id.model = 20;
  serialDrive.AddStray("C", 0, 7);  // read as firmware 1.07 and model 7 before
  r.state().InertiaSet = true;
  r.state().doc.DataChanged = true;
  r.ui().Download->click();
  Settle();
  EXPECT_FALSE(SerialImageSent());
  EXPECT_TRUE(r.state().doc.DataChanged);
  EXPECT_TRUE(prompt.Texts().contains("The drive is not responding.  Is it connected to the right port and turned on?"))
      << prompt.Texts().join(" | ").toStdString();
}

// ---- the power-up greeting after a download ----

TEST_F(DataSafety, PowerUpGreetingOffersNoUploadOnceDownloadWasPressed) {
  AppRun& r = StartSerial();
  Select(QStringLiteral("ZQ2-24S"));
  serialDrive.id.model = 20;
  r.state().InertiaSet = true;
  r.ui().Download->click();
  Settle();
  ASSERT_TRUE(SerialImageSent());
  const DriveConfig downloaded = r.state().doc.Current();

  // The drive is switched off and on: its greeting selects and identifies only.
  serialDrive.id.image = ImageOf([](DriveConfig& rec) { rec.RunCurrent = 0.5; });
  serialDrive.ClearLog();
  prompt.Clear();
  serialDrive.SendMessage(255, 7, 20);
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("C"); }, 2000));
  Settle(100);
  EXPECT_EQ(link().HelloCount, 1);
  EXPECT_FALSE(prompt.Texts().contains(kUploadOffer)) << prompt.Texts().join(" | ").toStdString();
  EXPECT_FALSE(serialDrive.Commands().contains("u"));
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, downloaded.RunCurrent);
}

// ---- the power-up greeting's upload ----

struct GreetingCase {
  const char* what;
  const char* model;
  const char* subModel;  // "" for a drive without sub-models
  int modelNumber;
  int subModelId;
};

// The greeting selects the model, offers the upload and then identifies the
// drive, which selects the model and sub-model once more: the records the user
// just took from the drive stay.
TEST_F(DataSafety, PowerUpGreetingUploadKeepsTheDrivesRecords) {
  const GreetingCase table[] = {
      {"KOB", "KOB1711", "01", 55, 2},
      {"KOB11", "KOB1101", "Q0", 170, 3},
      {"DAV", "DAV2411", "01", 144, 2},
      {"configurable I/O", "KOB2321", "01", 50, 2},
      {"plain drive", "ZQ2-24S", "", 20, 1},
  };
  AppRun& r = StartSerial();
  for (const GreetingCase& c : table) {
    SCOPED_TRACE(c.what);
    link().HelloCount = 0;  // each drive's greeting is the first since start-up
    Select(QString::fromLatin1(c.model), QString::fromLatin1(c.subModel));
    serialDrive.id.model = c.modelNumber;
    serialDrive.id.subModel = c.subModelId;
    // Values no limit touches, none of them a default.
    const QByteArray held = ImageOf([](DriveConfig& rec) {
      rec.StepsPerRev = 12800;
      rec.Accel = 55;
      rec.Decel = 45;
      rec.HardStopTime = 321;
    });
    serialDrive.id.image = held;
    if (c.modelNumber == 170) serialDrive.id.imageLength = held.size();
    r.state().doc.DataChanged = false;  // nothing to ask about: the loss was silent
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    serialDrive.ClearLog();

    serialDrive.SendMessage(255, 7, static_cast<uint8_t>(c.modelNumber));
    // The greeting's own identification, which ends with the address query,
    // then the upload it offers.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const QList<QByteArray> cmds = serialDrive.Commands();
          const int u = cmds.indexOf("u");
          return u > 0 && cmds.lastIndexOf("y\x92", u) >= 0 && !Conversation::Running();
        },
        5000))
        << prompt.Texts().join(" | ").toStdString();
    Settle(100);

    EXPECT_TRUE(prompt.Texts().contains(kUploadOffer)) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done);
    const DriveConfig& now = r.state().doc.Current();
    EXPECT_EQ(now.StepsPerRev, 12800);
    EXPECT_NEAR(now.Accel, 55, 0.2);
    EXPECT_NEAR(now.Decel, 45, 0.2);
    EXPECT_EQ(now.HardStopTime, 321);
    EXPECT_FALSE(r.state().doc.DataChanged);
    EXPECT_FALSE(r.state().guards.Busy);
    EXPECT_EQ(r.ui().ModelList->currentText(), QString::fromLatin1(c.model));
    if (*c.subModel) {
      EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subModel));
    }
  }
}

// ---- currents after an upload ----

struct CurrentLimitCase {
  const char* what;
  const char* motor;   // catalogue motor in the image (not a "CV" motor: peak 1.5 x its current)
  double motorCurrent;
  double imageCurrent;
  double expected;     // on a drive of 5 A at most
};

const CurrentLimitCase kLimitCases[] = {
    {"above the motor's peak", "HT23-397", 2.0, 4.5, 3.0},
    {"above the drive's maximum", "HT23-401", 5.6, 5.5, 5.0},
    {"within both", "HT23-397", 2.0, 2.5, 2.5},
};

enum class UploadWay { Button, FactoryRestore };

class UploadLimits : public DataSafety {
 protected:
  void RunCase(const CurrentLimitCase& c, bool ethernet, UploadWay way) {
    SCOPED_TRACE(std::string(c.what) + (ethernet ? ", UDP" : ", serial") +
                 (way == UploadWay::Button ? ", upload button" : ", factory restore"));
    AppRun& r = *run;
    const QByteArray image = ImageOf([&c](DriveConfig& rec) {
      rec.UseCustomMotor = false;
      rec.Motor.partNo = rec.Motor.PartNoX = c.motor;
      rec.Motor.Current = c.motorCurrent;
      rec.RunCurrent = c.imageCurrent;
    });
    if (ethernet)
      udpDrive.image = image;
    else
      serialDrive.id.image = image;
    r.state().doc.Current().RunCurrent = 1.0;
    r.state().doc.DataChanged = false;
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    if (way == UploadWay::Button) {
      r.ui().Upload->click();
    } else {
      r.ui().MenuRestore->setEnabled(true);
      r.ui().MenuRestore->trigger();
    }
    Settle();
    ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
        << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(r.state().doc.Current().Motor.PartNoX, c.motor);
    EXPECT_NEAR(r.state().doc.Current().RunCurrent, c.expected, 1e-6);
  }
};

TEST_F(UploadLimits, SerialUploadAndFactoryRestore) {
  StartSerial();
  Select(QStringLiteral("ZQ5-48-Z"));
  serialDrive.id.model = 25;
  for (const CurrentLimitCase& c : kLimitCases) {
    RunCase(c, false, UploadWay::Button);
    RunCase(c, false, UploadWay::FactoryRestore);
  }
}

TEST_F(UploadLimits, UdpUploadAndFactoryRestore) {
  StartEthernet();
  Select(QStringLiteral("ZQ5-48-IE"));
  udpDrive.modelNumber = 16;
  udpDrive.eipText = "none";
  for (const CurrentLimitCase& c : kLimitCases) {
    RunCase(c, true, UploadWay::Button);
    RunCase(c, true, UploadWay::FactoryRestore);
  }
}

// ---- an integrated drive's image built with a custom motor ----

// Its lead angle stands where other images of the family carry the sub-model and
// the accel/decel current; the upload keeps the record's own.
class CustomMotorImage : public DataSafety {
 protected:
  void UploadFrom(const char* model, const char* subModel, int modelNumber, int subModelNumber,
                  const char* motorName) {
    AppRun& r = *run;
    const bool ethernet = r.ui().optEthernet->isChecked();
    Select(QString::fromLatin1(model), QString::fromLatin1(subModel));
    ASSERT_EQ(r.state().sel.SubModelID, subModelNumber);
    r.state().doc.Current().AccelDecelCurrent = 1.25;
    const QByteArray image = ImageOf([](DriveConfig& rec) {
      rec.UseCustomMotor = true;
      rec.Custom.LeadangleRps = 5;  // 1200: its low byte 176 once read as the sub-model
      rec.Custom.LeadangleDeg = 3;  // once read as 0.03 A
      rec.AccelDecelCurrent = 0.75;
    });
    ASSERT_EQ(static_cast<uint8_t>(image[25]), 176);
    if (ethernet) {
      udpDrive.image = image;
      udpDrive.modelNumber = static_cast<uint8_t>(modelNumber);
      udpDrive.yValues[0x90] = static_cast<uint16_t>(subModelNumber);
      udpDrive.eipText = "none";
    } else {
      serialDrive.id.image = image;
      serialDrive.id.model = modelNumber;
      serialDrive.id.subModel = subModelNumber;
    }
    r.state().doc.DataChanged = false;
    r.ui().Upload->click();
    Settle();
    ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
        << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(r.state().sel.SubModelID, subModelNumber);
    EXPECT_DOUBLE_EQ(r.state().doc.Current().AccelDecelCurrent, 1.25);
    EXPECT_EQ(r.state().doc.Current().Motor.PartNoX, motorName);
    EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(subModel));
  }
};

TEST_F(CustomMotorImage, SerialUploadKeepsSubModelAndAccelCurrent) {
  StartSerial();
  UploadFrom("KOB1711", "01", 55, 2, "KOB1711-01");
}

TEST_F(CustomMotorImage, UdpUploadKeepsSubModelAndAccelCurrent) {
  StartEthernet();
  UploadFrom("KOB2311", "2E", 49, 6, "KOB2311-2E");
}

}  // namespace
