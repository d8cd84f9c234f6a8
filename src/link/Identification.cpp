// Asking the drive who it is: firmware, revision, model, sub-model and the
// RS-485 address character.
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"

namespace zq {

namespace {

const QString kMismatch =
    QStringLiteral("The selected drive does not match the drive that is connected, resetting.");

void SayOk(const QString& text) { Prompt::Message(text, QString(), PromptButtons::Ok); }

}  // namespace

void DriveLink::ApplyFirmwareText(const std::string& text, bool serial) {
  auto& fw = state_.fw;
  // Compared character by character; a flag, once set, stays set.
  if (text >= "1.06B") fw.Fw106B = true;
  if (text >= "1.06D") fw.Fw106D = true;
  if (text >= "1.06K") fw.Fw106K = true;
  if (text >= "1.07A") fw.Fw107A = true;
  if (serial && text >= "1.20N") fw.Fw120N = true;
}

QString DriveLink::GetMinorRev() {
  reply_.Renew();
  if (IsEthernet()) {
    if (ethernet_)
      ethernet_->UDP_ACLcommandBuf(QByteArray("y") + char(cmd::kRevisionLetter), 4, reply_);
  } else {
    Write2Bytes(cmd::kQuery, cmd::kRevisionLetter);
  }
  WaitForReply(4, timings_.replyMs);
  if (reply_.Count() < 4) {
    reply_.Renew();
    return QString();
  }
  const auto code = ParseHexWord("00" + reply_.Text(3, 2));
  reply_.RemoveFirst(4);
  // A garbled letter is no letter.
  if (!code || *code < 32 || *code > 126) return QString();
  state_.fw.FirmwareRevision = std::string(1, static_cast<char>(*code));
  return QString(QLatin1Char(static_cast<char>(*code)));
}

void DriveLink::TakeIdentity(DriveAnswer& result, bool serial) {
  result.items = {reply_.Item(1), reply_.Item(2)};
  reply_.RemoveFirst(2);
  state_.fw.FirmwareVersion = FirmwareVersionOf(result.items[0]);
  IdentifiedModel = result.items[1];
  const std::string text = FirmwareVersionText(result.items[0]) + GetMinorRev().toStdString();
  host_->SetDriveVersionText(QString::fromStdString(text));
  ApplyFirmwareText(text, serial);
}

DriveAnswer DriveLink::CheckDrive(bool checkSelectDriveList, bool showMessages, bool silentCheck) {
  if (IsEthernet()) return CheckDriveEthernet(checkSelectDriveList, showMessages);

  DriveAnswer result;
  if (NoCommPort()) return result;
  if (silentCheck) SilentCheckDrive(false);

  reply_.Renew();
  WriteRaw(cmd::Identify);
  WaitForReply(2, timings_.replyMs);
  if (reply_.Count() < 2) {
    if (showMessages)
      Prompt::Message(QStringLiteral("The drive is not responding.  Is it connected to the right port and turned on?"),
                      QStringLiteral("CheckDrive 0"), PromptButtons::Ok, PromptIcon::Question);
    return result;
  }
  TakeIdentity(result, true);

  switch (SerialModelGroup(IdentifiedModel)) {
    case ModelGroup::Plain: {
      const int index = selector_->SerialIndexOfModel(IdentifiedModel);
      if (index >= 0 && selector_->SelectedSerialIndex() != index && checkSelectDriveList) {
        if (showMessages) SayOk(kMismatch);
        result.otherModel = true;
        selector_->SelectSerialIndex(index);
      }
      break;
    }
    case ModelGroup::Keva5CN:
    case ModelGroup::Integrated: {
      bool stop = false;
      IdentifySubModelSerial(result, SerialModelGroup(IdentifiedModel) == ModelGroup::Keva5CN,
                             checkSelectDriveList, showMessages, &stop);
      if (stop) return DriveAnswer{};
      break;
    }
    case ModelGroup::Other:
      break;
  }

  state_.AddressPrefix = CheckRS485Address();
  return result;
}

void DriveLink::ShowNotFound(int model, int subModel) {
  SayOk(QStringLiteral("This drive model was not found in the database.  Drive model = %1, sub model = %2."
                       "  You may need a software update.")
            .arg(model)
            .arg(subModel));
}

void DriveLink::IdentifySubModelSerial(DriveAnswer& result, bool keva5cn, bool checkSelectDriveList,
                                       bool showMessages, bool* stop) {
  reply_.Renew();
  if (keva5cn) {
    EnterBinaryMode();
  } else {
    WriteRaw(cmd::HostModeNoCr);
  }
  Write2Bytes(cmd::kQuery, cmd::kSubModel);
  WaitForReply(4, timings_.replyMs);
  const auto value = reply_.Count() >= 4 ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
  if (value) {
    state_.sel.SubModelID = *value;
    const int limit = keva5cn ? 18 : 48;
    if ((*value < 1 || *value > limit) && showMessages)
      SayOk(QStringLiteral("Sub Model ID read from KOB is not correct[%1].").arg(*value));
  } else {
    // Not read (or garbled): the previous sub-model stays.
    SayOk(QStringLiteral("Fail to read Sub Model ID."));
  }

  const int sub = state_.sel.SubModelID;
  const std::string partNo =
      keva5cn ? selector_->Keva5PartNo(IdentifiedModel, sub) : selector_->KobPartNo(IdentifiedModel, sub);
  if (partNo.empty()) {
    ShowNotFound(IdentifiedModel, sub);
    *stop = true;
    return;
  }
  const int index = selector_->SerialIndexOfName(ListNameOfPartNo(partNo));
  const bool other = index >= 0 && index != selector_->SelectedSerialIndex();
  if (other && checkSelectDriveList) {
    if (showMessages) SayOk(kMismatch);
    result.otherModel = true;
    selector_->SelectSerialIndex(index);
    if (keva5cn) return;  // the connected model is chosen without its sub-model
  } else if (index >= 0) {
    selector_->SelectSerialIndex(index);
  }
  if (selector_->SubModelListVisible()) selector_->SelectSubModel(sub);
}

DriveAnswer DriveLink::CheckDriveEthernet(bool checkSelectDriveList, bool showMessages) {
  DriveAnswer result;
  if (!ethernet_) return result;
  const bool eip = ethernet_->QueryEIP();
  reply_.Renew();
  ethernet_->UDP_ACLcommand(cmd::Identify, 2, reply_);
  if (reply_.Count() < 2) {
    if (showMessages) SayOk(QStringLiteral("The drive is not responding.  Is the IP address correct?"));
    return result;
  }
  TakeIdentity(result, false);
  if (eip) IdentifiedModel = selector_->EIPmodel(IdentifiedModel);

  if (checkSelectDriveList) {
    const int index = selector_->EthernetIndexOfModel(IdentifiedModel);
    if (index >= 0) selector_->SelectEthernetIndex(index);
  }
  if (!EthernetHasSubModel(IdentifiedModel)) return result;

  reply_.Renew();
  ethernet_->UDP_ACLcommandBuf(QByteArray("y") + char(cmd::kSubModel), 4, reply_);
  int sub = 0;
  const auto value = reply_.Count() >= 4 ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
  if (value) {
    sub = *value;
    if ((sub < 1 || sub > 12) && showMessages)
      SayOk(QStringLiteral("Sub Model ID read from KOB is not correct[%1].").arg(sub));
  } else {
    SayOk(QStringLiteral("Failed to read Sub Model ID."));
  }
  const std::string partNo = selector_->KobPartNo(IdentifiedModel, sub);
  if (partNo.empty()) {
    ShowNotFound(IdentifiedModel, sub);
    return DriveAnswer{};
  }
  const int index = selector_->EthernetIndexOfName(ListNameOfPartNo(partNo));
  if (index < 0) return result;
  if (index != selector_->SelectedEthernetIndex() && checkSelectDriveList) {
    if (showMessages) SayOk(kMismatch);
    selector_->SelectEthernetIndex(index);
    return DriveAnswer{};
  }
  selector_->SelectEthernetIndex(index);
  if (checkSelectDriveList && selector_->SubModelListVisible()) selector_->SelectSubModel(sub);
  return result;
}

DriveAnswer DriveLink::SilentCheckDrive(bool setindex) {
  DriveAnswer result;
  if (state_.guards.HostMode) EnterBinaryMode();
  reply_.Renew();
  DiscardInput();
  WriteRaw(cmd::Identify);
  WaitForReply(2, timings_.replyMs);
  if (reply_.Count() < 2) return result;
  result.items = {reply_.Item(1), reply_.Item(2)};
  reply_.RemoveFirst(2);
  state_.fw.FirmwareVersion = FirmwareVersionOf(result.items[0]);
  IdentifiedModel = result.items[1];
  if (setindex && SilentCheckSelects(IdentifiedModel)) {
    const int index = selector_->SerialIndexOfModel(IdentifiedModel);
    if (index >= 0) selector_->SelectSerialIndex(index);
  }
  return result;
}

void DriveLink::CheckSubModel(bool showMsgs) {
  reply_.Renew();
  DiscardInput();
  Write2Bytes(cmd::kQuery, cmd::kSubModel);
  WaitForReply(4, timings_.replyMs);
  const auto value = reply_.Count() >= 4 ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
  if (value) {
    state_.sel.SubModelID = *value;
    if ((*value < 1 || *value > 12) && showMsgs)
      SayOk(QStringLiteral("Sub Model ID from KOB drive on bootup was invalid[%1].").arg(*value));
  } else if (showMsgs) {
    SayOk(QStringLiteral("Fail to read Sub Model ID."));
  }
}

std::string DriveLink::CheckRS485Address() {
  if (state_.guards.HostMode) EnterBinaryMode();
  state_.guards.HostMode = false;

  reply_.Renew();
  DiscardInput();
  Write2Bytes(cmd::kQuery, cmd::kProtocolWord);
  WaitForReply(4, timings_.replyMs);
  const auto word = reply_.Count() >= 4 ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
  if (!word || (*word & 2) == 0) return {};

  reply_.Renew();
  DiscardInput();
  Write2Bytes(cmd::kQuery, selector_->DriveIsKOB11() ? cmd::kAddressCharKob11 : cmd::kAddressChar);
  WaitForReply(4, timings_.replyMs);
  const auto code = reply_.Count() >= 4 ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
  // Only the characters of bus addresses 1 to 32 can stand before a command.
  if (!code || *code < '!' || *code > '@') return {};
  return std::string(1, static_cast<char>(*code));
}

int DriveLink::BeginModelNumberQuery() {
  DelayMs(timings_.modelQueryPauseMs);
  SendKWL(QStringLiteral("HR\r"));
  state_.guards.HostMode = true;
  DelayMs(timings_.modelQueryPauseMs);
  SendKWL(QStringLiteral("MN\r"));
  const int16_t tail = serialRx_.Tail;
  // Only a byte that came in answer counts; an old one at the write position does not.
  if (!WaitUntil([&] { return serialRx_.Tail != tail; }, timings_.replyMs)) return 0;
  const uint8_t reply = serialRx_.Data[serialRx_.Tail];
  if (reply == 0) return 0;
  serialRx_.Tail = static_cast<int16_t>((serialRx_.Tail + RxRing::kSize - 1) % RxRing::kSize);
  return reply;
}

void DriveLink::EndModelNumberQuery() {
  SendKWL(QStringLiteral("QT\r"));
  state_.guards.HostMode = false;
}

}  // namespace zq
