// The serial port list, opening ports and reconnecting to a drive.
#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"

namespace zq {

namespace {

QString ReconnectFailedText() {
  return QStringLiteral(
      "Failed to reconnect. If you are trying to reconnect to a CANOpen drive, ensure that it is in "
      "\"non-operational\" CANOpen mode or it will not communicate over RS-232. "
      "If necessary, cycling power will typically restore serial communication with a drive.");
}

QString NotAvailableText(const QString& entry, PortFailure why) {
  QString text = QStringLiteral("Port %1 is not available.").arg(entry);
  const QString reason = PortFailureText(why);
  if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
  return text;
}

}  // namespace

void DriveLink::LoadCommList() {
  commList_ = QStringList{QStringLiteral("NONE")} + ports_->PortNames();
  host_->SetPortEntries(commList_);
}

void DriveLink::StartComm() {
  // Each port is opened once: the first that opens stays open and is chosen as
  // it is (CommList_Click keeps it), so no other program can take it between a
  // probe and a second opening.
  for (int i = 1; i < commList_.size() && NoCommPort(); ++i) {
    PortFailure why;
    if (!OpenPort(commList_.at(i), &why)) continue;  // skipped silently
    CommList_Click(i);
  }
  if (NoCommPort()) {
    host_->ChooseEthernetInterface();
    return;
  }
  host_->ShowPortChosen(commIndex_);
}

void DriveLink::CommList_Click(int index) {
  if (index < 0 || index >= commList_.size()) return;
  host_->SetReconnectEnabled(true);
  if (index == 0) {
    commIndex_ = 0;
    host_->ShowPortChosen(0);
    host_->SetReconnectEnabled(false);
    host_->ShowSerialTitleBar(QStringLiteral("NONE"));
    ClosePort();
    return;
  }
  const QString entry = commList_.at(index);
  host_->ShowSerialTitleBar(entry);
  const QString previous = commPortName_;
  commPortName_ = entry;
  PortFailure why = PortFailure::Other;
  // The entry's port is open already (start-up, or the serial interface chosen
  // again): it stays open rather than being let go and taken again.
  const bool alreadyOpen = !NoCommPort() && openPortName_ == entry;
  if (!alreadyOpen) ClosePort();
  if (alreadyOpen || OpenPort(entry, &why)) {
    commIndex_ = index;
    host_->ShowPortChosen(index);
    WriteRaw(cmd::PortOpened);
    host_->ClearMotorSummary();
    return;
  }
  Prompt::Message(NotAvailableText(entry, why), QStringLiteral("COM Error"), PromptButtons::Ok,
                  PromptIcon::Warning);
  // The list falls back to "NONE" with the port closed; the name is kept for
  // Reconnect as before.
  commPortName_ = previous;
  CommList_Click(0);
}

bool DriveLink::ReconnectExchange(const QByteArray& first, const QByteArray& second, int pauseMs,
                                  bool renewBeforeIdentify) {
  SendKWL(QString::fromLatin1(first));
  DelayMs(pauseMs);
  SendKWL(QString::fromLatin1(second));
  DelayMs(pauseMs);
  // Bytes left from before must not pass for the drive's answer.
  if (renewBeforeIdentify) reply_.Renew();
  SendACL(cmd::Identify);
  return WaitForReply(2, timings_.replyMs);
}

void DriveLink::Reconnect_Click() {
  DriveAnswer id;
  {
    // Until the drive has answered, one conversation; the upload offered
    // afterwards holds its own.
    Conversation talk(QStringLiteral("Reconnect"));
    if (!talk.Taken()) return;
    ClosePort();
    auto noLongerAvailable = [this] {
      Prompt::Message(QStringLiteral("Comm port %1 is no longer available.").arg(commPortName_),
                      QString(), PromptButtons::Ok);
    };
    if (commPortName_.isEmpty() || !ports_->Exists(commPortName_)) {
      noLongerAvailable();
      return;
    }
    PortFailure why;
    if (!OpenPort(commPortName_, &why)) {
      if (why == PortFailure::NoSuchPort)
        noLongerAvailable();
      else
        Prompt::Message(NotAvailableText(commPortName_, why), QStringLiteral("COM Error"),
                        PromptButtons::Ok, PromptIcon::Warning);
      return;
    }
    ReconnectExchange("QT\r", "HM\r", timings_.reconnectPauseMs, true);
    DelayMs(timings_.reconnectSettleMs);
    {
      // Both identifications may select a model: one question about the records.
      ProgramChangeScope change(*selector_);
      bool answered = false;
      if (reply_.Count() >= 2) {
        state_.guards.HostMode = false;
        answered = SilentCheckDrive(selector_->DriveIsKEVA6()).Answered();
      }
      DelayMs(timings_.reconnectSettleMs);
      if (answered) id = CheckDrive(true, false, false);
    }
    // The user who cancelled is told nothing.
    if (talk.Cancelled()) return;
    if (id.Answered()) {
      state_.fw.FirmwareVersion = FirmwareVersionOf(id.items[0]);
      ReconnectedModel = id.items[1];
      SendACL(cmd::Start);
    }
  }
  if (id.Answered()) {
    if (Prompt::Message(QStringLiteral(" Drive connected.Do you want to upload data from drive?"),
                        QStringLiteral("Upload"), PromptButtons::OkCancel) == PromptAnswer::Ok)
      host_->UploadClick();
    return;
  }
  // A drive that answered as a model the catalogue lacks has been named already.
  if (!id.told) Prompt::Message(ReconnectFailedText(), QString(), PromptButtons::Ok);
}

bool DriveLink::ReconnectSerial(bool showMsgs, bool* told) {
  ClosePort();
  PortFailure why = PortFailure::NoSuchPort;
  if (commPortName_.isEmpty() || !ports_->Exists(commPortName_) || !OpenPort(commPortName_, &why)) {
    if (showMsgs) {
      if (why == PortFailure::NoSuchPort)
        Prompt::Message(QStringLiteral("Comm port %1 is no longer available.").arg(commPortName_),
                        QString(), PromptButtons::Ok);
      else
        Prompt::Message(NotAvailableText(commPortName_, why), QStringLiteral("COM Error"),
                        PromptButtons::Ok, PromptIcon::Warning);
    }
    return false;
  }
  ReconnectExchange("HM\r", "QT\r", timings_.uploadReconnectPauseMs, true);
  ProgramChangeScope change(*selector_);
  bool answered = false;
  if (reply_.Count() >= 2) {
    state_.guards.HostMode = false;
    answered = SilentCheckDrive(true).Answered();
  }
  DriveAnswer id;
  if (answered) {
    const bool keva6 = selector_->DriveIsKEVA6();
    id = CheckDrive(!keva6, false, false);
    if (id.Answered()) {
      state_.fw.FirmwareVersion = FirmwareVersionOf(id.items[0]);
      ReconnectedModel = id.items[1];
      if (keva6) SelectFoundSerialModel(ReconnectedModel);
      SendACL(cmd::Start);
      if (showMsgs) Prompt::Message(QStringLiteral("     Drive connected."), QString(), PromptButtons::Ok);
      return true;
    }
  }
  if (told) *told = id.told;
  if (showMsgs && !id.told) Prompt::Message(ReconnectFailedText(), QString(), PromptButtons::Ok);
  return false;
}

}  // namespace zq
