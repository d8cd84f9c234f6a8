#include "link/DriveLink.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DrainEnd.h"

namespace zq {

const QStringList& SerialTextWindows() {
  static const QStringList names{
      QStringLiteral("KWLterm"),          QStringLiteral("ExecStatus"),
      QStringLiteral("ExecStatusDD"),     QStringLiteral("ExecStatusKOB"),
      QStringLiteral("ExecStatusNewKOB11"), QStringLiteral("ExecStatusFlexIO"),
      QStringLiteral("ExecStatusKEVA"),   QStringLiteral("Harmonizer"),
      QStringLiteral("SelfTest")};
  return names;
}

DriveLink::DriveLink(AppState& state, const PortProvider& ports, QObject* parent)
    : QObject(parent), state_(state), ports_(&ports), confirmCode_(ConfirmCode::Default()) {
  RxBufClear(serialRx_);
  rxClock_.start();
  arrivalHook_ = AddArrivalHook([this] { TakeArrived(); });
}

DriveLink::~DriveLink() { RemoveArrivalHook(arrivalHook_); }

// ---------------------------------------------------------------- sending

bool DriveLink::IsEthernet() const { return state_.lists && state_.lists->IsEthernet(); }

bool DriveLink::NoCommPort() const { return !port_ || !port_->IsOpen(); }

void DriveLink::SendKWL(const QString& text) {
  QByteArray bytes = text.toLatin1();
  if (IsEthernet()) {
    if (ethernet_) ethernet_->UDPSendKWL(bytes);
    return;
  }
  if (NoCommPort()) return;
  if (TakesAddressPrefix(bytes.toStdString()))
    bytes.prepend(QByteArray::fromStdString(state_.AddressPrefix));
  Put(bytes);
}

void DriveLink::SendACL(const QByteArray& text) {
  if (IsEthernet()) {
    if (!ethernet_ || text.isEmpty()) return;
    if (text == FactoryResetCommand(confirmCode_))
      ethernet_->UDP_ACLcommand(text, 0, reply_);
    else
      ethernet_->UDPSendACLpacket(static_cast<uint8_t>(text.at(0)));
    return;
  }
  Put(text);
}

void DriveLink::Write2Bytes(uint8_t b1, uint8_t b2) {
  const char bytes[2] = {static_cast<char>(b1), static_cast<char>(b2)};
  WriteRaw(QByteArray(bytes, 2));
}

void DriveLink::WriteByte(uint8_t b1) { WriteRaw(QByteArray(1, static_cast<char>(b1))); }

void DriveLink::WriteRaw(const QByteArray& bytes) { Put(bytes); }

void DriveLink::Put(const QByteArray& bytes) {
  if (NoCommPort()) return;
  if (writing_) {
    laterWrites_.push_back(bytes);
    return;
  }
  bool go = false;
  {
    const QScopedValueRollback<bool> writing(writing_, true);
    go = BeforeWrite();
  }
  if (go && !NoCommPort()) port_->Write(bytes);
  // Those made while this one waited, each as it would have gone by itself.
  while (!laterWrites_.empty() && !writing_) {
    const QByteArray next = laterWrites_.front();
    laterWrites_.pop_front();
    Put(next);
  }
}

void DriveLink::SendFactoryReset() { SendACL(FactoryResetCommand(confirmCode_)); }

void DriveLink::SendAutoOffset() {
  WriteRaw("O");
  WriteRaw(QByteArray("O") + confirmCode_);
}

void DriveLink::SendEngineeringTest() {
  WriteRaw("B");
  for (char digit : confirmCode_) WriteRaw(QByteArray(1, digit));
}

// ---------------------------------------------------------------- receiving

bool DriveLink::OpenPort(const QString& name, PortFailure* why) {
  if (!port_) {
    port_ = ports_->Create();
    if (!port_) {
      if (why) *why = PortFailure::Other;
      return false;
    }
    connect(port_.get(), &PortIo::readyRead, this, &DriveLink::OnReadyRead);
    connect(port_.get(), &PortIo::failed, this, &DriveLink::OnPortFailed);
  }
  const bool ok = port_->Open(name, why);
  openPortName_ = ok ? name : QString();
  if (ok) failureTold_ = false;
  return ok;
}

void DriveLink::SetPortProvider(const PortProvider& ports) {
  ClosePort();
  port_.reset();
  ports_ = &ports;
}

void DriveLink::ClosePort() {
  if (port_) port_->Close();
  drain_.on = false;  // what the line held is gone with it
  textAsk_.out = false;
  openPortName_.clear();
}

bool DriveLink::ReopenPort() {
  if (commIndex_ <= 0 || commPortName_.isEmpty()) return false;
  PortFailure why;
  return OpenPort(commPortName_, &why);
}

void DriveLink::SetRThreshold(int n) {
  threshold_ = n;
  // Bytes that waited while the threshold was raised are taken now.
  if (n > 0) QTimer::singleShot(0, this, &DriveLink::OnReadyRead);
}

qint64 DriveLink::InputCount() const { return NoCommPort() ? 0 : port_->BytesAvailable(); }

QByteArray DriveLink::ReadInput() {
  if (NoCommPort()) return QByteArray();
  QByteArray bytes = port_->ReadAll();
  if (!bytes.isEmpty()) lastRxMs_ = rxClock_.elapsed();
  return bytes;
}

void DriveLink::DiscardInput() { ReadInput(); }

void DriveLink::OnReadyRead() {
  if (NoCommPort()) return;
  DrainLeftText();
  if (threshold_ <= 0) {
    NotifyWaiters();  // a routine reading the port itself may be waiting
    return;
  }
  if (drain_.on && DropDrained()) {
    NotifyWaiters();  // a write waiting for the drain to settle
    return;
  }
  if (state_.guards.HostMode) {
    const QByteArray bytes = port_->ReadAll();
    if (bytes.isEmpty()) return;
    lastRxMs_ = rxClock_.elapsed();
    if (bytes.contains('\r')) TextAnswered();
    RxBufPutBytes(serialRx_, reinterpret_cast<const uint8_t*>(bytes.constData()),
                  static_cast<size_t>(bytes.size()));
    if (!deliverPosted_) {
      deliverPosted_ = true;
      QTimer::singleShot(0, this, &DriveLink::DeliverText);
    }
  } else {
    std::vector<DriveMessage> messages;
    bool any = false;
    while (port_->BytesAvailable() > 0 && port_->BytesAvailable() >= threshold_) {
      const QByteArray bytes = port_->ReadAll();
      lastRxMs_ = rxClock_.elapsed();
      FeedBinary(serialRx_, reinterpret_cast<const uint8_t*>(bytes.constData()),
                 static_cast<size_t>(bytes.size()), reply_, messages);
      any = true;
    }
    if (!any) {
      NotifyWaiters();
      return;
    }
    pending_.insert(pending_.end(), messages.begin(), messages.end());
    if (!pending_.empty() && !pendingPosted_) {
      pendingPosted_ = true;
      QTimer::singleShot(0, this, &DriveLink::HandlePending);
    }
  }
  emit received();
  NotifyWaiters();
}

quint64 DriveLink::NewAsker() {
  static quint64 last = 0;
  return ++last;
}

void DriveLink::DrainReply(int outstanding, int timeLeftMs, bool begun) {
  ArmDrain(outstanding, false, rxClock_.elapsed() + std::max(0, timeLeftMs), Conversation::Current(), asker_);
  drain_.begun = begun;
}

void DriveLink::ArmDrain(int outstanding, bool line, qint64 deadlineMs, QObject* talk, quint64 asker) {
  drain_.on = true;
  drain_.left = outstanding;
  drain_.line = line;
  drain_.deadlineMs = deadlineMs;
  drain_.lastMs = -1;
  drain_.begun = false;
  drain_.blockMs = rxClock_.elapsed();
  drain_.talk = talk;
  drain_.asker = asker;
  // A message begun before the request has lost its tail to the drain.
  RxBufClear(serialRx_);
}

void DriveLink::TextAsked(int timeMs) {
  if (IsEthernet()) return;
  textAsk_.out = true;
  textAsk_.dueMs = rxClock_.elapsed() + std::max(0, timeMs);
  textAsk_.talk = Conversation::Current();
  textAsk_.asker = asker_;
}

void DriveLink::DrainLeftText() {
  if (!textAsk_.out) return;
  if (state_.guards.HostMode) return;
  const qint64 now = rxClock_.elapsed();
  textAsk_.out = false;
  // Unanswered when the session ended, whether its time ran out inside the
  // session (which read a late line by its key) or the end cut it short: its
  // answer may still come, as a late binary reply may, until the hold past
  // its time is up. One that old has long lapsed and holds nothing up.
  if (now - textAsk_.dueMs >= timings_.drainHoldMs) return;
  ArmDrain(1, true, textAsk_.dueMs, textAsk_.talk.data(), textAsk_.asker);
}

bool DriveLink::ReadsAsGreeting(uint8_t model) const {
  return IsKnownModel(model) || selector_->EthernetIndexOfModel(model) >= 0;
}

QString DriveLink::DrivePlace() const {
  if (IsEthernet()) return ethernet_ ? ethernet_->DriveAddressText() : QString();
  return openPortName_;
}

void DriveLink::NoteIdentity(uint8_t fwCode, uint8_t model) {
  Identity& id = identity_[IsEthernet() ? 1 : 0];
  id.known = true;
  id.fwCode = fwCode;
  id.model = model;
  id.place = DrivePlace();
}

bool DriveLink::IsOwnGreeting(uint8_t fwCode, uint8_t model) const {
  const Identity& id = identity_[IsEthernet() ? 1 : 0];
  // Another port or address reaches another drive, not yet identified there.
  if (id.known && id.place == DrivePlace()) return fwCode == id.fwCode && model == id.model;
  return model != 0 && model == state_.sel.ModelNumber;
}

bool DriveLink::DrainOver(qint64 now) const {
  // Only what came since the drain began belongs to the dropped reply.
  const bool any = drain_.lastMs >= 0;
  if (drain_.left <= 0) return !any || now - drain_.lastMs >= timings_.drainQuietMs;
  return now - std::max(drain_.lastMs, drain_.deadlineMs) >= timings_.drainHoldMs;
}

bool DriveLink::DropDrained() {
  const qint64 now = rxClock_.elapsed();
  if (DrainOver(now)) {
    drain_.on = false;
    return false;
  }
  const QByteArray bytes = port_->ReadAll();
  if (!bytes.isEmpty()) {
    lastRxMs_ = drain_.lastMs = now;
    if (drain_.left > 0) drain_.blockMs = now;
    if (drain_.line) drain_.left = drain_.left > 0 && !bytes.contains('\r') ? 1 : 0;
    else drain_.left -= static_cast<int>(bytes.size());
  }
  return true;
}

qint64 DriveLink::DrainSettlesAt() const {
  return zq::DrainSettlesAt(drain_.left, drain_.deadlineMs, drain_.lastMs, drain_.blockMs, timings_.drainQuietMs,
                            timings_.drainHoldMs);
}

bool DriveLink::BeforeWrite() {
  DrainLeftText();
  QObject* talk = Conversation::Current();
  if (talk && talk == silenced_.data()) return false;
  if (!drain_.on) return true;
  // The exchange that asked may still send as it winds up (the factory reset's
  // closing "C"), and so may the window that asked outside any exchange.
  if (talk && talk == drain_.talk.data()) return true;
  if (asker_ != 0 && asker_ == drain_.asker) return true;
  // Another exchange: the rest of the old reply would be scanned as drive
  // messages or taken for the new request's reply, so the write waits for it.
  // Waits begun after a Cancel run as usual (the cancelled exchange winds up):
  // only a Cancel during this wait stops the write.
  const bool cancelledBefore = Conversation::CurrentCancelled();
  const auto cancelled = [cancelledBefore] { return !cancelledBefore && Conversation::CurrentCancelled(); };
  // Outside any exchange (the terminal's "HR" right after a Cancel) the user
  // would act meanwhile, and what that writes would reach the drive first:
  // the wait holds the input as an exchange does, and the write goes at its end.
  std::optional<Conversation> hold;
  // Nothing of this write's exchange has gone yet: the wait window says what it waits for.
  std::optional<Conversation::EarlierAnswerWait> earlier;
  for (;;) {
    // Bytes held at the port for a routine that reads them itself are the old reply's too.
    if (drain_.on && !NoCommPort() && port_->BytesAvailable() > 0) DropDrained();
    if (!drain_.on || cancelled() || WaitsAborted()) break;
    const qint64 left = DrainSettlesAt() - rxClock_.elapsed();
    if (left <= 0) break;
    if (!talk && !hold) {
      QWidget* window = FormRegistry::instance().ActiveOwner();
      hold.emplace(window ? window->windowTitle() : QString());
      // What the user did has been done: only its write waits.
      hold->GoOnToTheEnd();
    }
    // Whether anything of the earlier answer has come yet.
    const bool arriving = drain_.begun || drain_.lastMs >= 0;
    if (!earlier) earlier.emplace(arriving);
    earlier->Arriving(arriving);
    // Bytes that come move the moment: the wait ends to take the new one.
    const qint64 seen = drain_.lastMs;
    WaitUntil([this, &cancelled, seen] { return !drain_.on || cancelled() || drain_.lastMs != seen || NoCommPort(); },
              static_cast<int>(left));
    if (NoCommPort()) break;
  }
  if (cancelled()) {
    silenced_ = talk;
    return false;
  }
  GiveUpDrainedReply();
  return true;
}

void DriveLink::GiveUpDrainedReply() {
  if (!drain_.on) return;
  // The old reply is no longer waited for; what is on its way still drains,
  // up to the first quiet moment.
  drain_.left = 0;
  if (DrainOver(rxClock_.elapsed())) drain_.on = false;
}

void DriveLink::TakeArrived() {
  if (NoCommPort()) return;
  port_->TakeWaiting();
  // Inside our own readyRead slot the port does not signal again: what it
  // holds now is taken here, as the slot would.
  if (threshold_ > 0 && port_->BytesAvailable() >= threshold_) OnReadyRead();
  // Text bytes reach the window before the wait decides, not after it.
  if (deliverPosted_) DeliverText();
}

void DriveLink::DeliverText() {
  deliverPosted_ = false;
  auto& forms = FormRegistry::instance();
  while (RxBufCount(serialRx_) > 0) {
    if (!SerialTextWindows().contains(forms.ActiveName())) return;
    CharSink* sink = forms.ActiveSink();
    if (!sink) return;
    sink->ProcessChar(RxBufGetByte(serialRx_));
  }
}

void DriveLink::HandlePending() {
  pendingPosted_ = false;
  while (!pending_.empty()) {
    const DriveMessage m = pending_.front();
    pending_.pop_front();
    HandleMsg(m.header, m.data1, m.data2);
  }
}

void DriveLink::OnPortFailed(PortFailure why) {
  if (port_) port_->Close();
  if (failureTold_) return;
  failureTold_ = true;
  const QString name = commPortName_;
  // The link's word, not the exchange's: said once the exchange that runs has
  // ended, whether the user cancelled it or not.
  Conversation::AfterCurrent(this, [name, why] {
    Prompt::Message(QStringLiteral("The connection on port %1 was lost and the port has been closed. ")
                            .arg(name) +
                        PortFailureText(why) +
                        QStringLiteral(" Check the cable, then press Reconnect."),
                    QStringLiteral("COM Error"), PromptButtons::Ok, PromptIcon::Warning);
  });
  NotifyWaiters();
}

bool DriveLink::WaitStopped() const { return Conversation::CurrentCancelled(); }

bool DriveLink::WaitForReply(int count, int timeoutMs, QWidget* owner, const std::function<bool()>& ended) {
  // A request of its own, even from the exchange whose reply drains.
  GiveUpDrainedReply();
  QElapsedTimer clock;
  clock.start();
  WaitUntil([&] { return reply_.Count() >= count || WaitStopped() || (ended && ended()); }, timeoutMs, owner);
  const bool answered = reply_.Count() >= count && !WaitStopped();
  if (reply_.Count() < count)
    DrainReply(count - reply_.Count(), static_cast<int>(timeoutMs - clock.elapsed()), reply_.Count() > 0);
  return answered;
}

bool DriveLink::WaitForInput(int count, int timeoutMs, const std::function<bool()>& ended, QWidget* owner) {
  QElapsedTimer clock;
  clock.start();
  WaitUntil([&] { return InputCount() >= count || (ended && ended()); }, timeoutMs, owner);
  const qint64 have = InputCount();
  if (have < count) DrainReply(static_cast<int>(count - have), static_cast<int>(timeoutMs - clock.elapsed()));
  return have >= count;
}

void DriveLink::EnterBinaryMode() {
  if (IsEthernet()) return;
  const auto stopped = [this] { return WaitStopped(); };
  SendKWL(QStringLiteral("QT\r"));
  WaitUntil(stopped, timings_.modeSwitchMs);
  SendKWL(QStringLiteral("HM\r"));
  WaitUntil(stopped, timings_.modeSwitchMs);
  reply_.Renew();
  state_.guards.HostMode = false;
}

void DriveLink::LeaveTextSession() {
  if (IsEthernet() || !state_.guards.HostMode) return;
  // From now on no poll of the session goes, and what its queries still bring
  // is no text for a window.
  state_.guards.HostMode = false;
  EnterBinaryMode();
  RxBufClear(serialRx_);
  reply_.Renew();
}

}  // namespace zq
