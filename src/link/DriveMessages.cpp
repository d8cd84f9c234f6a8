// The drive's own messages in binary host mode, and its power-up greeting.
#include <QScopedValueRollback>

#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"

namespace zq {

namespace {
const char* const kSupportPhone = "+1 555 014 2200";
// The wait window's title while a greeting is handled.
const QString kGreetingTitle = QStringLiteral("Drive Connected");

// What the drive says for itself is no part of the exchange that runs: it is
// said once that exchange has ended, whether the user cancelled it or not.
void SayForTheDrive(QObject* context, const QString& text, const QString& title) {
  Conversation::AfterCurrent(context, [text, title] {
    Prompt::Message(text, title, PromptButtons::Ok, PromptIcon::Critical);
  });
}
}  // namespace

void DriveLink::HandleMsg(uint8_t header, uint8_t data1, uint8_t data2) {
  switch (header) {
    case MsgFaultHigh:
      FaultWordA[0] = data1 * 16384;
      FaultWordB[0] = data2 * 16384;
      return;
    case MsgFaultLow:
      if (IsEthernet() || state_.guards.ClearingFault) return;
      FaultWordA[1] = data1 * 128 + data2;
      faults_->ServoError152(FaultWordA, FaultWordB);
      return;
    case 247: case 248: case 249: case 244: case 243:
      return;
    case MsgFirmwareVersion: {
      state_.fw.FirmwareVersion = FirmwareVersionOf(data1);
      state_.fw.FirmwareRevision = std::string(1, static_cast<char>(data2));
      host_->SetDriveVersionText(QString::fromStdString(FirmwareVersionText(data1)) +
                                 QLatin1Char(' ') + QLatin1Char(static_cast<char>(data2)));
      if (selector_->DriveIsKOB() || selector_->DriveIsDAV()) CheckSubModel(false);
      return;
    }
    case MsgReflashWaiting:
      ShowReflashMessage(QStringLiteral("DSP"), QStringLiteral("DSP Firmware Downloader"));
      return;
    case MsgFirmwareMismatch:
      if (data1 == 1)
        SayForTheDrive(this,
                       QStringLiteral("This version of the I firmware requires DSP firmware 1.52 or later.  "
                                      "You must upgrade your DSP firmware before running an Pel Program."),
                       QStringLiteral("Firmware mismatch"));
      else
        ShowReflashMessage(QStringLiteral("I chip"), QStringLiteral("I Firmware Downloader"));
      return;
    case MsgFaultLow2:
      FaultWordB[1] = data1 * 128 + data2;
      return;
    case MsgPowerUp:
      if (ReadsAsGreeting(data2)) PowerUp(data1, data2);
      return;
    default:
      // The scanner threw away what followed an unknown header when it found
      // it; bytes that came since are kept.
      return;
  }
}

void DriveLink::ShowReflashMessage(const QString& chip, const QString& tool) {
  SayForTheDrive(
      this,
      QStringLiteral("If power was just applied, the drive is waiting for a firmware reflash of the %1. "
                     "Close this application, switch the drive off, start the %2 and then power the "
                     "drive up again.\n\nIf this means nothing to you, please call technical support "
                     "at %3.\n\nIf the drive has been operating normally, ignore this message.")
          .arg(chip, tool, QString::fromLatin1(kSupportPhone)),
      QStringLiteral("Firmware reflash"));
}

void DriveLink::PowerUp(uint8_t fwCode, uint8_t model) {
  // The greeting is an exchange of its own: one that comes while another
  // exchange runs is handled after it, and nothing of it goes out inside it.
  if (greetingRuns_) {
    heldGreetings_.push_back({fwCode, model});
    return;
  }
  std::optional<Conversation> talk(std::in_place, kGreetingTitle);
  if (!talk->Taken()) {
    talk.reset();
    Conversation::AfterCurrent(this, [this, fwCode, model] {
      // A window took the link into text mode meanwhile (a status monitor):
      // the greeting's "QT" would end its session, and a greeting that came
      // now would be that window's text.
      if (state_.guards.HostMode) return;
      PowerUp(fwCode, model);
    });
    return;
  }
  {
    const QScopedValueRollback<bool> running(greetingRuns_, true);
    Greet(talk, fwCode, model);
    talk.reset();
  }
  // Greetings that came meanwhile, each an exchange of its own in turn.
  while (!heldGreetings_.empty()) {
    const HeldGreeting g = heldGreetings_.front();
    heldGreetings_.pop_front();
    Conversation::AfterCurrent(this, [this, g] { PowerUp(g.fwCode, g.model); });
  }
}

void DriveLink::Greet(std::optional<Conversation>& talk, uint8_t fwCode, uint8_t model) {
  // The greeting selects the model and then identifies the drive, which may
  // select it again with its sub-model: all of it is one change, asked about once.
  ProgramChangeScope change(*selector_);
  ++HelloCount;
  host_->ChooseSerialInterface();
  SetRThreshold(1);
  NoteIdentity(fwCode, model);
  state_.fw.FirmwareVersion = FirmwareVersionOf(fwCode);
  const int modelBefore = state_.sel.ModelNumber;
  state_.sel.ModelNumber = model;

  const QString version = QString::fromStdString(FirmwareVersionText(fwCode));
  if (selector_->DriveIsKOB() || selector_->DriveIsKEVA5CN() || selector_->DriveIsDAV()) {
    WriteRaw(cmd::HostModeNoCr);
    host_->Beep();
    DelayMs(timings_.powerUpAnswerMs);
    host_->SetDriveVersionText(version);
  } else if (selector_->DriveIsZQ() || selector_->DriveIsKEVA6()) {
    WriteRaw("QT\r");
    host_->Beep();
    host_->SetDriveVersionText(version);
    if (selector_->DriveIsKEVA6()) {
      SilentCheckDrive(false);
      if (!talk->Cancelled()) selector_->GetModelNumMN();
    }
  } else {
    host_->SetDriveVersionText(QString());
  }
  // The user who cancelled the wait is asked nothing more.
  if (talk->Cancelled()) return;

  // A model the catalogue does not know selects nothing; one with sub-models
  // is selected by the identification below, with its sub-model.
  SelectFoundSerialModel(state_.sel.ModelNumber);
  // The selection asks the drive too: a Cancel there ends the greeting, and
  // what the selection did stays.
  if (talk->Cancelled()) return;

  // The identification selects the model and sub-model of an integrated drive
  // once more. It comes before the offer to upload: the drive it finds (and
  // the reset to that drive's defaults, when it differs from the records'
  // only in its sub-model) is told before the user is asked.
  WaitSeconds(timings_.powerUpIdentifyMs / 1000.0);
  if (talk->Cancelled()) return;
  const DriveAnswer id = CheckDrive(true, false, false);
  if (talk->Cancelled()) return;
  // A sub-model the catalogue does not list has been named, and nothing was
  // selected for it: the selection keeps its model, and no upload could
  // take the drive's records under it.
  if (id.told) {
    state_.sel.ModelNumber = modelBefore;
    return;
  }

  // Once the Download button was pressed the drive holds the user's records:
  // an upload would overwrite them with what it had.
  if (HelloCount == 1 && state_.OfferUploadOnHello) {
    // The upload the offer starts holds a conversation of its own: this one
    // gives way to it.
    talk.reset();
    if (Prompt::Message(QStringLiteral(" Drive connected.Do you want to upload data from drive?"),
                        QStringLiteral("Upload"), PromptButtons::OkCancel) == PromptAnswer::Ok)
      host_->UploadClick();
  }
}

}  // namespace zq
