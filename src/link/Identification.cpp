// Asking the drive who it is: firmware, revision, model, sub-model and the
// RS-485 address character.
#include <QCoreApplication>
#include <QElapsedTimer>

#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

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

namespace {

bool IsHexDigit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool DriveLink::HasForm(int count, ReplyForm form) const {
  if (reply_.Count() < count) return false;
  if (form == ReplyForm::HexWord)
    for (int i = 1; i <= count; ++i)
      if (!IsHexDigit(reply_.Item(i))) return false;
  return true;
}

bool DriveLink::WaitForQuiet() {
  const int gapMs = timings_.replyQuietMs;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // Bytes that came due while the program was held up count as just come.
    QCoreApplication::processEvents();
    TakeWhatHasArrived();
    if (WaitsAborted() || NoCommPort() || WaitStopped()) return false;
    const qint64 quietMs = rxClock_.elapsed() - lastRxMs_;
    if (quietMs >= gapMs) return true;
    // A line that never falls quiet carries no reply that can be trusted.
    if (clock.elapsed() > timings_.replyMs) return false;
    DelayMs(static_cast<int>(gapMs - quietMs));
  }
}

bool DriveLink::IsKnownModel(int model) const {
  return SerialModelGroup(model) != ModelGroup::Other || selector_->SerialIndexOfModel(model) >= 0;
}

bool DriveLink::ExtraIsBehind(int count, ReplyForm form) const {
  const uint8_t next = reply_.Item(count + 1);
  if (form == ReplyForm::HexWord) return !IsHexDigit(next);
  // A byte in front would shift the firmware code into the model's place and
  // the model behind it: a firmware code is seldom a model number.
  return IsKnownModel(reply_.Item(2)) && !IsKnownModel(next);
}

bool DriveLink::Ask(const QByteArray& query, int count, ReplyForm form) {
  // What waits from before is not the reply.
  reply_.Renew();
  if (WaitStopped()) return false;
  DiscardInput();
  WriteRaw(query);
  // A byte in front of or inside the reply, or one the drive adds behind it,
  // arrives within a few byte times of the rest.
  bool ok = WaitForReply(count, timings_.replyMs) && WaitForQuiet() && HasForm(count, form);
  // More items than the reply has: the first ones are the reply only when the
  // extra ones are plainly behind it.
  if (ok && reply_.Count() > count) ok = ExtraIsBehind(count, form);
  if (!ok) {
    reply_.Renew();
    return false;
  }
  const std::vector<uint8_t> head(reply_.Items().begin(), reply_.Items().begin() + count);
  reply_.Renew();
  for (uint8_t b : head) reply_.Add(b);
  return true;
}

bool DriveLink::AskByte2(uint8_t b1, uint8_t b2, int count, ReplyForm form) {
  QByteArray q;
  q.append(static_cast<char>(b1));
  q.append(static_cast<char>(b2));
  return Ask(q, count, form);
}

QString DriveLink::GetMinorRev() {
  bool answered = false;
  if (IsEthernet()) {
    reply_.Renew();
    if (ethernet_)
      ethernet_->UDP_ACLcommandBuf(QByteArray("y") + char(cmd::kRevisionLetter), 4, reply_);
    // Over UDP the exchange gives the whole reply or nothing.
    answered = reply_.Count() == 4;
  } else {
    answered = AskByte2(cmd::kQuery, cmd::kRevisionLetter, 4, ReplyForm::HexWord);
  }
  if (!answered) {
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
  NoteIdentity(result.items[0], result.items[1]);
  state_.fw.FirmwareVersion = FirmwareVersionOf(result.items[0]);
  IdentifiedModel = result.items[1];
  const std::string text = FirmwareVersionText(result.items[0]) + GetMinorRev().toStdString();
  host_->SetDriveVersionText(QString::fromStdString(text));
  ApplyFirmwareText(text, serial);
}

DriveLink::ListChoice DriveLink::SelectedEntry(bool ethernet) const {
  ListChoice c;
  c.index = ethernet ? selector_->SelectedEthernetIndex() : selector_->SelectedSerialIndex();
  c.name = ethernet ? selector_->EthernetNameOfIndex(c.index) : selector_->SerialNameOfIndex(c.index);
  c.keva6 = selector_->DriveIsKEVA6();
  if (selector_->SubModelListVisible()) c.subModel = selector_->SelectedSubModel();
  return c;
}

bool DriveLink::IsSelectedDrive(const ListChoice& selected, int index, int subModel) {
  return index >= 0 && index == selected.index && selected.subModel >= 0 && subModel == selected.subModel;
}

void DriveLink::SelectFoundSerialModel(int model) {
  const ModelGroup group = SerialModelGroup(model);
  if (group == ModelGroup::Keva5CN || group == ModelGroup::Integrated) return;
  const int index = selector_->SerialIndexOfModel(model);
  if (index >= 0 && index != selector_->SelectedSerialIndex()) selector_->SelectSerialIndex(index);
}

void DriveLink::CompareWithSelection(DriveAnswer& result, const ListChoice& selected, int connectedIndex,
                                     bool ethernet) const {
  result.selectedName = selected.name;
  if (connectedIndex >= 0)
    result.connectedName = ethernet ? selector_->EthernetNameOfIndex(connectedIndex)
                                    : selector_->SerialNameOfIndex(connectedIndex);
  if (result.connectedName.empty()) result.connectedName = "model number " + std::to_string(IdentifiedModel);
  if (selected.keva6)
    result.otherModel = !IsKeva6Model(IdentifiedModel);
  else
    result.otherModel = connectedIndex < 0 || connectedIndex != selected.index;
}

DriveAnswer DriveLink::CheckDrive(bool checkSelectDriveList, bool showMessages, bool silentCheck) {
  // The model and then its sub-model may be selected: one question about the records.
  ProgramChangeScope change(*selector_);
  if (IsEthernet()) return CheckDriveEthernet(checkSelectDriveList, showMessages, true);

  DriveAnswer result;
  if (NoCommPort()) return result;
  if (silentCheck) SilentCheckDrive(false);
  const ListChoice selected = SelectedEntry(false);

  if (!Ask(cmd::Identify, 2, ReplyForm::Identity)) {
    if (showMessages && !WaitStopped())
      Prompt::Message(QStringLiteral("The drive is not responding.  Is it connected to the right port and turned on?"),
                      QStringLiteral("CheckDrive 0"), PromptButtons::Ok, PromptIcon::Question);
    result.silent = true;
    return result;
  }
  TakeIdentity(result, true);
  if (WaitStopped()) return DriveAnswer{};

  // What a selection here does (a reset, a file left, nothing sent) is told
  // once, by whoever asked, naming the model as it then stands.
  int connected = selector_->SerialIndexOfModel(IdentifiedModel);
  switch (SerialModelGroup(IdentifiedModel)) {
    case ModelGroup::Plain:
    case ModelGroup::Other:
      // A drive the serial list holds is selected, whatever its group: its
      // records are never taken under another model.
      if (connected >= 0 && selected.index != connected && checkSelectDriveList)
        selector_->SelectSerialIndex(connected);
      break;
    case ModelGroup::Keva5CN:
    case ModelGroup::Integrated: {
      bool stop = false;
      const int byName = IdentifySubModelSerial(result, SerialModelGroup(IdentifiedModel) == ModelGroup::Keva5CN,
                                                checkSelectDriveList, showMessages, selected, &stop);
      if (stop) {
        DriveAnswer none;
        none.told = result.told;
        return none;
      }
      if (byName >= 0) connected = byName;
      break;
    }
  }
  if (WaitStopped()) return DriveAnswer{};
  CompareWithSelection(result, selected, connected, false);

  state_.AddressPrefix = CheckRS485Address();
  return result;
}

void DriveLink::ShowNotFound(int model, int subModel) {
  SayOk(QStringLiteral("This drive model was not found in the database.  Drive model = %1, sub model = %2."
                       "  You may need a software update.")
            .arg(model)
            .arg(subModel));
}

int DriveLink::IdentifySubModelSerial(DriveAnswer& result, bool keva5cn, bool checkSelectDriveList,
                                      bool showMessages, const ListChoice& selected, bool* stop) {
  const int subModelBefore = state_.sel.SubModelID;
  QByteArray query;
  if (keva5cn) {
    EnterBinaryMode();
  } else {
    query = cmd::HostModeNoCr;
  }
  query.append(static_cast<char>(cmd::kQuery));
  query.append(static_cast<char>(cmd::kSubModel));
  const bool answered = Ask(query, 4, ReplyForm::HexWord);
  if (WaitStopped()) {
    *stop = true;
    return -1;
  }
  const auto value = answered ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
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
  // A sub-model the catalogue lacks, or one that the model's list cannot
  // show: nothing stands in for it, and the selection keeps its own sub-model.
  if (partNo.empty() || !selector_->SubModelListOffers(partNo, keva5cn, false)) {
    state_.sel.SubModelID = subModelBefore;
    ShowNotFound(IdentifiedModel, sub);
    result.told = true;
    *stop = true;
    return -1;
  }
  result.connectedName = ListNameOfPartNo(partNo);
  const int index = selector_->SerialIndexOfName(result.connectedName);
  if (IsSelectedDrive(selected, index, sub)) return index;
  const bool other = index >= 0 && index != selected.index;
  if (other && checkSelectDriveList) {
    selector_->SelectSerialIndex(index);
    if (keva5cn) return index;  // the connected model is chosen without its sub-model
  } else if (index >= 0) {
    selector_->SelectSerialIndex(index);
  }
  if (selector_->SubModelListVisible()) selector_->SelectSubModel(sub);
  return index;
}

DriveAnswer DriveLink::IdentifiedAgainstSelection() const {
  DriveAnswer now;
  const bool ethernet = IsEthernet();
  const int connected = ethernet ? selector_->EthernetIndexOfModel(IdentifiedModel)
                                 : selector_->SerialIndexOfModel(IdentifiedModel);
  CompareWithSelection(now, SelectedEntry(ethernet), connected, ethernet);
  return now;
}

DriveAnswer DriveLink::CheckDriveBeforeDownload() {
  if (!IsEthernet()) return DriveAnswer{};
  ProgramChangeScope change(*selector_);
  return CheckDriveEthernet(false, true, false);
}

DriveAnswer DriveLink::CheckDriveEthernet(bool checkSelectDriveList, bool showMessages, bool selectLists) {
  DriveAnswer result;
  if (!ethernet_) return result;
  const ListChoice selected = SelectedEntry(true);
  const bool eip = ethernet_->QueryEIP();
  if (WaitStopped()) return result;
  reply_.Renew();
  // An address whose drive does not answer is no identified one.
  const QString address = ethernet_->DriveAddressText();
  IdentifiedAddress.clear();
  ethernet_->UDP_ACLcommand(cmd::Identify, 2, reply_);
  if (WaitStopped()) return DriveAnswer{};
  // Over UDP the exchange gives the whole reply or nothing.
  if (reply_.Count() != 2) {
    if (showMessages) SayOk(QStringLiteral("The drive is not responding.  Is the IP address correct?"));
    result.silent = true;
    return result;
  }
  IdentifiedAddress = address;
  TakeIdentity(result, false);
  if (WaitStopped()) return DriveAnswer{};
  if (eip) IdentifiedModel = selector_->EIPmodel(IdentifiedModel);

  const int connected = selector_->EthernetIndexOfModel(IdentifiedModel);
  const bool hasSubModel = EthernetHasSubModel(IdentifiedModel);
  // The sub-model is read before anything is selected: one that the
  // catalogue lacks, or that the model's list cannot show, gets nothing
  // selected in its place.
  int sub = 0;
  std::optional<int> value;
  std::string partNo;
  if (hasSubModel) {
    reply_.Renew();
    ethernet_->UDP_ACLcommandBuf(QByteArray("y") + char(cmd::kSubModel), 4, reply_);
    if (WaitStopped()) return DriveAnswer{};
    value = reply_.Count() == 4 ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
    if (value) sub = *value;
    partNo = selector_->KobPartNo(IdentifiedModel, sub);
  }
  if (hasSubModel) {
    if (!value) SayOk(QStringLiteral("Failed to read Sub Model ID."));
    else if ((sub < 1 || sub > 12) && showMessages)
      SayOk(QStringLiteral("Sub Model ID read from KOB is not correct[%1].").arg(sub));
    if (partNo.empty() || !selector_->SubModelListOffers(partNo, false, true)) {
      ShowNotFound(IdentifiedModel, sub);
      DriveAnswer none;
      none.told = true;
      return none;
    }
  }
  // The model selected already is selected again (with the drive's sub-model)
  // only once the sub-model shows another drive.
  if (checkSelectDriveList && selectLists && connected >= 0 && connected != selected.index)
    selector_->SelectEthernetIndex(connected);
  if (!hasSubModel) {
    CompareWithSelection(result, selected, connected, true);
    return result;
  }
  result.connectedName = ListNameOfPartNo(partNo);
  const int index = selector_->EthernetIndexOfName(result.connectedName);
  CompareWithSelection(result, selected, index >= 0 ? index : connected, true);
  if (index < 0 || IsSelectedDrive(selected, index, sub)) return result;
  if (!selectLists) {
    // Before a download: the model stays as chosen; the sub-model is the drive's.
    if (!result.otherModel && selector_->SubModelListVisible()) selector_->SelectSubModel(sub);
    return result;
  }
  if (index != selector_->SelectedEthernetIndex() && checkSelectDriveList) {
    selector_->SelectEthernetIndex(index);
    return DriveAnswer{};
  }
  selector_->SelectEthernetIndex(index);
  if (checkSelectDriveList && selector_->SubModelListVisible()) selector_->SelectSubModel(sub);
  return result;
}

DriveAnswer DriveLink::SilentCheckDrive(bool setindex) {
  ProgramChangeScope change(*selector_);
  DriveAnswer result;
  if (state_.guards.HostMode) EnterBinaryMode();
  if (!Ask(cmd::Identify, 2, ReplyForm::Identity)) return result;
  result.items = {reply_.Item(1), reply_.Item(2)};
  reply_.RemoveFirst(2);
  NoteIdentity(result.items[0], result.items[1]);
  state_.fw.FirmwareVersion = FirmwareVersionOf(result.items[0]);
  IdentifiedModel = result.items[1];
  if (setindex && SilentCheckSelects(IdentifiedModel)) SelectFoundSerialModel(IdentifiedModel);
  return result;
}

void DriveLink::CheckSubModel(bool showMsgs) {
  const auto value =
      AskByte2(cmd::kQuery, cmd::kSubModel, 4, ReplyForm::HexWord) ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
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

  const auto word = AskByte2(cmd::kQuery, cmd::kProtocolWord, 4, ReplyForm::HexWord)
                        ? ParseHexWord(reply_.Text(1, 4))
                        : std::nullopt;
  if (!word || (*word & 2) == 0) return {};

  const uint8_t selector = selector_->DriveIsKOB11() ? cmd::kAddressCharKob11 : cmd::kAddressChar;
  const auto code =
      AskByte2(cmd::kQuery, selector, 4, ReplyForm::HexWord) ? ParseHexWord(reply_.Text(1, 4)) : std::nullopt;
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
  auto arrived = [&] { return (serialRx_.Tail - tail + RxRing::kSize) % RxRing::kSize; };
  // Only a byte that came in answer counts; an old one at the write position does not.
  if (!WaitUntil([&] { return arrived() > 0; }, timings_.replyMs)) {
    DrainReply(1, 0);  // a late answer is no later request's reply
    return 0;
  }
  // The answer is one byte: with a stray one before or after it, neither is the model code.
  WaitForQuiet();
  const int n = arrived();
  const uint8_t reply = serialRx_.Data[serialRx_.Tail];
  if (n == 1 && reply == 0) return 0;
  // The answer (and a stray byte) leaves the ring, unless a window took them already.
  if (RxBufCount(serialRx_) >= n)
    serialRx_.Tail = static_cast<int16_t>((serialRx_.Tail + RxRing::kSize - n) % RxRing::kSize);
  return n == 1 ? reply : 0;
}

void DriveLink::EndModelNumberQuery() {
  SendKWL(QStringLiteral("QT\r"));
  state_.guards.HostMode = false;
}

}  // namespace zq
