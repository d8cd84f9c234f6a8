#include "monitor/MonitorEngine.h"

#include <algorithm>
#include <cmath>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/ReplyText.h"
#include "link/SessionLink.h"
#include "model/DriveFamilies.h"

namespace zq {

// Counts the window's code that is running (and may wait); the last one out
// runs a close that was asked for meanwhile.
MonitorEngine::MonitorEngine(const MonitorProfile& profile, SessionLink& link, MonitorView& view, QObject* parent)
    : QObject(parent), profile_(profile), link_(link), view_(view), session_(link, profile.rules) {
  Timer1.setInterval(profile_.pollIntervalMs);
  // Ticks at exact steps, so a cycle starts with the first tick after its pause.
  Timer1.setTimerType(Qt::PreciseTimer);
  Timer2.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, &MonitorEngine::Timer1_Timer);
  connect(&Timer2, &QTimer::timeout, this, &MonitorEngine::Timer2_Timer);
}

MonitorEngine::~MonitorEngine() {
  Timer1.stop();
  Timer2.stop();
}

QString MonitorEngine::SilentDriveText() {
  return QStringLiteral(
      "The drive has stopped answering, so the status monitor has closed. Check the cable and the drive's "
      "power, then open the status monitor again.");
}

QString MonitorEngine::NotAnsweringText(bool udp) {
  return udp ? QStringLiteral(
                   "The drive does not answer the status monitor. Check the drive's IP address, its network cable "
                   "and its power, then open the status monitor again.")
             : QStringLiteral(
                   "The drive does not answer the status monitor. Check that it is connected to the chosen port "
                   "and turned on, then open the status monitor again.");
}

QString MonitorEngine::NoLinkText(bool udp) {
  return udp ? QStringLiteral(
                   "There is no link to the drive: the network link is not open. Check the network settings, then "
                   "open the status monitor again.")
             : QStringLiteral(
                   "There is no link to the drive: the serial port is not open. Choose the drive's port, then open "
                   "the status monitor again.");
}

QString MonitorEngine::CannotSendText(const QString& address) {
  return QStringLiteral(
             "This PC could not send to the drive at %1, so the status monitor has closed. Check this PC's network "
             "connection and its IP address, then open the status monitor again.")
      .arg(address);
}

QString MonitorEngine::UnreadSettingsText(const QStringList& settings) {
  if (settings.size() == 1)
    return QStringLiteral("The drive did not report its %1 setting, so closing could not put it back.")
        .arg(settings.first());
  QStringList head = settings;
  const QString last = head.takeLast();
  return QStringLiteral("The drive did not report its %1 and %2 settings, so closing could not put them back.")
      .arg(head.join(QStringLiteral(", ")), last);
}

int MonitorEngine::Ms(int ms) const { return ms <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(ms * scale_))); }

// ---------------------------------------------------------------- session start

void MonitorEngine::Load() {
  // Without a link the session start says so; nothing is asked before.
  if (!profile_.eipLockout || closeRequested_ || !link_.Usable()) return;
  BusyScope busy(busy_);
  if (link_.QueryEIP([this] { return closeRequested_; }) && !closeRequested_) view_.SetLockableButtonsEnabled(false);
}

void MonitorEngine::SendHostReady() {
  // Its pause counts from when it went out (a click's command may go first).
  session_.WaitSent(session_.Send("HR", profile_.queries));
  if (profile_.hostReadyPauseMs > 0) {
    session_.Pause(Ms(profile_.hostReadyPauseMs));
    if (Cut()) return;
    link_.RenewReplyBytes();
  }
  // An exchange meanwhile may have left text mode: the session stays out of it.
  if (Cut()) return;
  link_.SetHostMode(true);
}

bool MonitorEngine::Cut() const {
  if (Conversation::TakenCount() != talksAtStart_) return true;
  return !starting_ && tickBusy_ && cycleStarts_ != starts_;
}

void MonitorEngine::Suspend() {
  Timer1.stop();
  // A window that was left starts again when it comes back (Activate).
  if (closeRequested_ || !inFront_) return;
  Conversation::AfterCurrent(this, [this] {
    if (Cut() && inFront_) Activate();
  });
}

void MonitorEngine::Activate() {
  if (closeRequested_) return;
  if (starting_) {
    // In front again while a start waits: one that another window's exchange
    // cut meanwhile starts again once it has returned (Suspend).
    inFront_ = true;
    return;
  }
  BusyScope busy(busy_);
  starting_ = true;
  inFront_ = true;
  ++starts_;
  talksAtStart_ = Conversation::TakenCount();
  routedThroughCycle_ = false;
  const bool first = !everStarted_;
  if (!everStarted_) {
    // The UDP link's "cannot reach the drive" may speak once in this session.
    link_.ResetLinkFailureTold();
    everStarted_ = true;
  }
  linkWasUsable_ = link_.Usable();
  if (!linkWasUsable_) {
    // Nothing can be asked or sent. A link lost while another window was in
    // front has told the user itself.
    starting_ = false;
    EndSession(first ? End::NoLink : End::LinkLost);
    return;
  }
  const quint64 heardBefore = session_.Received();
  if (profile_.beforeStart) profile_.beforeStart(*this);
  session_.SetCapturingPowerUp(false);
  // Each step asks nothing once another window's exchange has cut the start.
  SendHostReady();
  if (profile_.sendIFD && !Cut()) session_.Send("IFD", profile_.queries);
  if (!Cut()) DriveModelNum = profile_.modelQuery ? profile_.modelQuery(*this) : GetModelNum();
  if (!Cut()) RecordOutSettings();
  ShowHeldButtons();
  if (session_.Going() && !Cut() && profile_.afterRecord) profile_.afterRecord(*this);
  view_.ShowEnabled(true);
  if (Cut()) {
    starting_ = false;
    Suspend();
    return;
  }
  if (session_.Going()) {
    const bool udp = link_.IsEthernet();
    bool poll = true;
    switch (profile_.pollWhen) {
      case PollWhen::UdpOrModel: poll = udp || DriveModelNum > 0; break;
      case PollWhen::ModelOnly: poll = DriveModelNum > 0; break;
      case PollWhen::Always: poll = true; break;
    }
    if (poll && !Timer1.isActive()) {
      Timer1.start(profile_.pollIntervalMs);
      pollStarted_ = true;
    }
    if (udp && profile_.eipLockout && !Timer2.isActive()) Timer2.start(1000);
  }
  starting_ = false;
  if (session_.LinkLost()) {
    EndSession(End::LinkLost);
  } else if (session_.Going() && session_.Received() == heardBefore &&
             FormRegistry::instance().ActiveName() == profile_.name) {
    // Not a byte came back to the whole session start: no drive answers.
    EndSilent();
  }
}

void MonitorEngine::Deactivated() {
  routedThroughCycle_ = false;
  inFront_ = false;
}

std::optional<TextSession::Reply> MonitorEngine::AskModelNumber(const TextSession::Complete& answered) {
  BusyScope busy(busy_);
  if (!session_.Pause(Ms(profile_.modelQueryPauseMs)) || Cut()) return std::nullopt;
  session_.Renew();
  if (profile_.modelQueryHR) {
    SendHostReady();
    if (!session_.Pause(Ms(profile_.modelQueryPauseMs)) || Cut()) return std::nullopt;
    session_.Renew();
  }
  return session_.Query("MN", answered, Ms(profile_.modelTimeoutMs), profile_.queries, false);
}

int MonitorEngine::GetModelNum() {
  // The first byte names the model as it stands; only the KEVA window refines
  // a selection, and only by the KEVA6 answers.
  const std::optional<TextSession::Reply> r = AskModelNumber(TextSession::AnyByteRule());
  return !r || r->text.isEmpty() ? 0 : ModelNumberOfMNReply(static_cast<uint8_t>(r->text.at(0)));
}

void MonitorEngine::RecordOutSettings() {
  BusyScope busy(busy_);
  struct Setting {
    const char* command;
    QByteArray* saved;
  };
  for (const Setting& s : {Setting{"MO", &SavedMO}, Setting{"AO", &SavedAO}, Setting{"BO", &SavedBO}}) {
    if (!session_.Going() || Cut()) return;
    // Recorded once per opening: an output button's "MO3" must not pass for
    // the setting that closing puts back.
    if (!s.saved->isEmpty()) continue;
    const QByteArray command(s.command);
    const QByteArray key = command + '=';
    // Each waits for its own whole reply: a wait that ended at the key, or at
    // a CR left of the reply before, read the rest into the next query, and
    // closing then put back the wrong settings or none.
    const TextSession::Reply r = session_.Query(command, TextSession::KeyAndCRRule(key),
                                                Ms(profile_.queryTimeoutMs), profile_.queries);
    *s.saved = CharsAfterKey(r.text, key, 0, profile_.savedChars);
  }
}

void MonitorEngine::RestoreOutSettings() {
  // Queued behind every command clicked before; the pause follows each, sent or not.
  for (const auto& [command, saved] : {std::pair<const char*, QByteArray*>{"MO", &SavedMO},
                                       std::pair<const char*, QByteArray*>{"BO", &SavedBO},
                                       std::pair<const char*, QByteArray*>{"AO", &SavedAO}}) {
    TextSession::Outgoing o;
    if (!saved->isEmpty()) o.text = QByteArray(command) + *saved + '\r';
    o.path = profile_.queries;
    o.gapMs = Ms(profile_.restorePauseMs);
    if (!o.text.isEmpty() || o.gapMs > 0) session_.Enqueue(std::move(o));
  }
}

// ---------------------------------------------------------------- poll cycle

std::optional<TextSession::Reply> MonitorEngine::CycleQuery(const QByteArray& command, const QByteArray& key,
                                                            int timeoutMs, bool renewBefore) {
  // Every query of the cycle does nothing at all while no window holds the
  // link in text mode, nor after another window's exchange.
  if (!link_.HostMode() || !session_.Going() || Cut()) return std::nullopt;
  ++asked_;
  TextSession::Reply r =
      session_.Query(command, TextSession::KeyAndCRRule(key), timeoutMs, profile_.queries, renewBefore);
  if (r.complete) ++answered_;
  return r;
}

void MonitorEngine::Timer1_Timer() {
  // Cycles never overlap, their closing pause included; none runs while the
  // session starts or after a close was asked for.
  if (tickBusy_ || starting_ || closeRequested_) return;
  // An exchange of another window holds the drive (the drive-error window's
  // Clear Fault): no poll goes in the middle of it.
  if (Conversation::Running()) return;
  if (Cut()) {
    // One ran between two cycles: the session starts again before any poll.
    Suspend();
    return;
  }
  BusyScope busy(busy_);
  tickBusy_ = true;
  cycleStarts_ = starts_;
  ticked_ = true;
  CycleRunning = true;
  asked_ = answered_ = 0;
  reading_ = profile_.decimalAlways ? Reading::Decimal : Reading::None;
  // Silence counts only while the link's replies come to this window.
  routedThroughCycle_ = FormRegistry::instance().ActiveName() == profile_.name;
  for (const CycleStep& step : profile_.cycle)
    if (!RunStep(step)) break;
  CycleRunning = false;
  if (linkWasUsable_ && session_.LinkLost()) {
    EndSession(End::LinkLost);
  } else if (Cut()) {
    // Cut by another window's exchange: silence meanwhile says nothing about
    // the drive. A session start that came meanwhile polls on its own.
    if (cycleStarts_ == starts_) Suspend();
  } else if (session_.Going() && asked_ > 0 && answered_ == 0 && routedThroughCycle_) {
    EndSilent();
  } else {
    session_.Pause(Ms(profile_.cyclePauseMs));
    session_.Renew();
  }
  tickBusy_ = false;
}

bool MonitorEngine::RunStep(const CycleStep& step) {
  if (!session_.Going() || Cut()) return false;
  switch (step.kind) {
    case CycleStep::HostReady: SendHostReady(); break;
    case CycleStep::Io:
      if (step.arg >= 0 && step.arg < static_cast<int>(profile_.io.size())) {
        const IoGroup& g = profile_.io[static_cast<size_t>(step.arg)];
        if (!g.when || g.when(*this)) RunIo(g);
      }
      break;
    case CycleStep::ShowEnable: RunShowEnable(); break;
    case CycleStep::MonitorStatus: RunWord(true); break;
    case CycleStep::MonitorAlarms: RunWord(false); break;
    case CycleStep::Format: RunFormat(); break;
    case CycleStep::Value:
      if (reading_ != Reading::None && step.arg >= 0 && step.arg < static_cast<int>(profile_.values.size()))
        RunValue(profile_.values[static_cast<size_t>(step.arg)]);
      break;
    case CycleStep::Custom:
      if (step.arg >= 0 && step.arg < static_cast<int>(profile_.customSteps.size()) &&
          profile_.customSteps[static_cast<size_t>(step.arg)])
        profile_.customSteps[static_cast<size_t>(step.arg)](*this);
      break;
  }
  return session_.Going() && !Cut();
}

void MonitorEngine::RunIo(const IoGroup& group) {
  bool first = true;
  for (const IoQuery& q : group.queries) {
    if (!first) {
      session_.Renew();
      if (!link_.HostMode()) return;
    }
    first = false;
    const auto r = CycleQuery(q.command, q.key, Ms(profile_.queryTimeoutMs));
    if (!r) return;
    if (KeyAt(r->text, q.key) < 0) continue;
    const QByteArray chars = CharsAfterKey(r->text, q.key, q.skip, static_cast<int>(q.targets.size()));
    for (size_t n = 0; n < q.targets.size(); ++n) {
      if (q.targets[n] < 0) continue;
      const bool dark = static_cast<int>(n) < chars.size() && chars.at(static_cast<int>(n)) == q.darkChar;
      view_.ShowIndicator(q.group, q.targets[n], dark);
    }
  }
}

void MonitorEngine::RunShowEnable() {
  const auto r = CycleQuery("SC", "SC=", Ms(profile_.queryTimeoutMs));
  if (!r) return;
  const auto text = ValueUpToCR(r->text, "SC=");
  if (!text) return;
  const auto word = ReadHex(*text);
  if (word) view_.ShowEnabled((*word & 1) != 0);
}

void MonitorEngine::RunWord(bool status) {
  // These two rely on the query before them having renewed the buffer.
  const QByteArray key = status ? "SC=" : "AL=";
  const auto r = CycleQuery(key.left(2), key, Ms(profile_.queryTimeoutMs), false);
  if (!r || KeyAt(r->text, key) < 0) return;
  const auto word = ReadHex(CharsAfterKey(r->text, key, 0, 4));
  if (!word) return;
  if (status) view_.ShowStatusWord(*word);
  else view_.ShowAlarmWord(*word);
}

void MonitorEngine::RunFormat() {
  const auto r = CycleQuery("IF", "IF=", Ms(profile_.formatTimeoutMs));
  if (!r) return;
  if (r->text.size() < 4) {
    reading_ = Reading::None;
    if (profile_.slowIntervalMs > 0) Timer1.setInterval(profile_.slowIntervalMs);
    return;
  }
  if (profile_.slowIntervalMs > 0) Timer1.setInterval(profile_.pollIntervalMs);
  const QByteArray c = CharsAfterKey(r->text, "IF=", 0, 1);
  if (KeyAt(r->text, "IF=") < 0) reading_ = Reading::None;
  else if (c == "H") reading_ = Reading::Hex;
  else if (c == "D") reading_ = Reading::Decimal;
  else reading_ = Reading::None;
}

void MonitorEngine::RunValue(const ValueQuery& v) {
  const auto r = CycleQuery(v.command, v.key, Ms(profile_.queryTimeoutMs));
  if (!r) return;
  const auto text = v.byCount ? ValueByCount(r->text, v.key) : ValueUpToCR(r->text, v.key);
  // A value text cut off right after its key shows nothing.
  if (!text || text->isEmpty()) return;
  const bool hex = reading_ == Reading::Hex;
  double value;
  if (hex) {
    const auto h = ReadHex(*text);
    if (!h) return;
    value = *h;
  } else {
    value = ReadDecimal(*text);
  }
  QString shown;
  switch (v.which) {
    case MonitorValue::Speed: shown = Format00Padded(value / 60.0, value < 600); break;
    case MonitorValue::Volts: {
      const double volts = hex && profile_.scaleHexVolts ? value * 5.0 / 16384.0 : value;
      shown = Format00Padded(volts, volts < 10);
      break;
    }
    case MonitorValue::Encoder: shown = QString::number(value, 'g', 15); break;
    case MonitorValue::Temperature: shown = Format00Padded(value / 10.0, value / 10.0 < 10); break;
  }
  view_.ShowValue(v.which, shown);
}

// ---------------------------------------------------------------- EtherNet/IP lock-out

void MonitorEngine::Timer2_Timer() {
  // Its queries go out past the session's queue: while a command waits
  // there, they wait for the next tick.
  if (eipBusy_ || closeRequested_ || session_.Queued()) return;
  BusyScope busy(busy_);
  eipBusy_ = true;
  const auto closing = [this] { return closeRequested_; };
  if (link_.QueryEIP(closing) && !closeRequested_) {
    const bool connected = link_.QueryEIPState(closing);
    if (!closeRequested_) view_.SetLockableButtonsEnabled(!connected);
  }
  // A packet this PC cannot send: the polls cannot go either, so the session
  // ends with the one message that says why.
  if (link_.LastUdpSendFailed()) EndSession(End::CannotSend);
  eipBusy_ = false;
}

// ---------------------------------------------------------------- buttons

bool MonitorEngine::ModelListed() const {
  return std::find(profile_.listedModels.begin(), profile_.listedModels.end(), DriveModelNum) !=
         profile_.listedModels.end();
}

void MonitorEngine::SendButton(const QByteArray& text) {
  if (closeRequested_) return;
  // Nothing here waits: the commands are queued in click order and go out
  // with their pauses, before anything a later click or poll sends.
  const bool holdTimer = profile_.buttonTimerPauseMs > 0;
  if (holdTimer) {
    Timer1.stop();
    ++timerHeld_;
  }
  if (profile_.buttonHostReady) {
    TextSession::Outgoing hr;
    hr.text = "HR\r";
    hr.path = profile_.queries;
    hr.gapMs = Ms(profile_.hostReadyPauseMs);
    hr.after = [this] {
      link_.RenewReplyBytes();
      link_.SetHostMode(true);
    };
    session_.Enqueue(std::move(hr));
  }
  TextSession::Outgoing o;
  o.text = text;
  o.path = profile_.queries;
  o.delayMs = holdTimer ? Ms(profile_.buttonTimerPauseMs) : 0;
  o.gapMs = Ms(profile_.buttonWaitMs);
  if (holdTimer) {
    o.after = [this] {
      // The last of the clicks that held the timer starts it again.
      if (--timerHeld_ == 0 && !closeRequested_) Timer1.start(profile_.pollIntervalMs);
    };
  }
  session_.Enqueue(std::move(o));
}

QByteArray MonitorEngine::ButtonText(bool hi, int index) const {
  if (index < 0 || index >= static_cast<int>(profile_.buttons.size())) return {};
  const OutputButton& b = profile_.buttons[static_cast<size_t>(index)];
  if (hi) return b.hi;
  return b.loListedSet && ModelListed() ? b.loListed : b.lo;
}

QStringList MonitorEngine::UnreadSettingsOf(bool hi, int index) const {
  QStringList unread;
  const QList<QByteArray> lines = ButtonText(hi, index).split('\r');
  for (const auto& [command, saved] : {std::pair<const char*, const QByteArray*>{"MO", &SavedMO},
                                       std::pair<const char*, const QByteArray*>{"AO", &SavedAO},
                                       std::pair<const char*, const QByteArray*>{"BO", &SavedBO}}) {
    // "MO3" sets "MO"; "MO" alone would only ask.
    const bool changes = std::any_of(lines.begin(), lines.end(), [command = command](const QByteArray& l) {
      return l.size() > 2 && l.startsWith(command);
    });
    if (changes && saved->isEmpty()) unread << QString::fromLatin1(command);
  }
  return unread;
}

void MonitorEngine::ShowHeldButtons() {
  for (int i = 0; i < static_cast<int>(profile_.buttons.size()); ++i) {
    for (bool hi : {true, false}) {
      const QStringList unread = UnreadSettingsOf(hi, i);
      view_.HoldOutputButton(hi, i, unread.isEmpty() ? QString() : UnreadSettingsText(unread));
    }
  }
}

void MonitorEngine::Click(bool hi, int index) {
  if (index < 0 || index >= static_cast<int>(profile_.buttons.size())) return;
  // A setting the opening could not read is never changed: nothing could put it back.
  if (!UnreadSettingsOf(hi, index).isEmpty()) return;
  SendButton(ButtonText(hi, index));
}

void MonitorEngine::HI_Click(int index) { Click(true, index); }

void MonitorEngine::LO_Click(int index) { Click(false, index); }

void MonitorEngine::SendMotorCommand(const QByteArray& command) {
  if (closeRequested_) return;
  TextSession::Outgoing o;
  o.text = command + '\r';
  o.path = SendPath::Kwl;
  o.delayMs = Ms(profile_.enableWaitMs);
  o.gapMs = Ms(profile_.enableWaitMs);
  session_.Enqueue(std::move(o));
}

void MonitorEngine::Play_Click() { SendMotorCommand("ME"); }

void MonitorEngine::Pause_Click() { SendMotorCommand("MD"); }

// ---------------------------------------------------------------- closing

void MonitorEngine::EndSession(End why) {
  if (closeRequested_) return;
  endReason_ = why;
  RequestClose();
}

void MonitorEngine::EndSilent() {
  // Nothing came back because nothing could go out: not the drive's silence.
  if (link_.IsEthernet() && link_.LastUdpSendFailed()) {
    EndSession(End::CannotSend);
    return;
  }
  EndSession(session_.Received() == 0 ? End::NoAnswer : End::DriveSilent);
}

void MonitorEngine::RequestClose() {
  if (closeRequested_) return;
  closeRequested_ = true;
  Timer1.stop();
  Timer2.stop();
  // Every wait of the window ends now; the code below them returns.
  session_.Stop();
  if (!busy_.Busy()) AfterBusy();
}

void MonitorEngine::AfterBusy() {
  if (!closeRequested_ || closing_ || closePosted_) return;
  closePosted_ = true;
  // Out of every handler first: the closing steps wait too.
  QTimer::singleShot(0, this, &MonitorEngine::FinishClose);
}

void MonitorEngine::SendQuit() {
  if (link_.IsEthernet()) return;  // over UDP nothing is sent and HostMode stays set
  TextSession::Outgoing o;
  o.text = profile_.quitCommand + '\r';
  o.path = SendPath::Kwl;
  o.gapMs = Ms(profile_.quitPauseMs);
  session_.Enqueue(std::move(o));
  session_.Flush();
  link_.RenewReplyBytes();
  link_.SetHostMode(false);
}

void MonitorEngine::FinishClose() {
  if (closing_) return;
  closing_ = true;
  if (profile_.closeWaitBeforeFirstTickMs > 0 && pollStarted_ && !ticked_)
    DelayMs(Ms(profile_.closeWaitBeforeFirstTickMs));
  const End why = endReason_;
  // Without a link the session never began: nothing to put back or end.
  if (why != End::NoLink) {
    RestoreOutSettings();
    SendQuit();
    // Every command clicked or queued so far goes out before the window goes.
    session_.Flush();
    DelayMs(Ms(profile_.closingPauseMs));
  }
  session_.Renew();
  finished_ = true;
  const bool told = link_.LinkFailureTold();
  // Said once the window is gone; a link that already told the user says it all.
  if ((why == End::DriveSilent || why == End::NoAnswer) && !told) {
    const QString text = why == End::DriveSilent ? SilentDriveText() : NotAnsweringText(link_.IsEthernet());
    QTimer::singleShot(0, [text] { Prompt::Message(text, QString(), PromptButtons::Ok); });
  }
  if (why == End::NoLink) {
    const QString text = NoLinkText(link_.IsEthernet());
    QTimer::singleShot(0, [text] { Prompt::Message(text, QString(), PromptButtons::Ok); });
  }
  if (why == End::CannotSend) {
    const QString text = CannotSendText(link_.UdpAddressText());
    QTimer::singleShot(0, [text] { Prompt::Message(text, QString(), PromptButtons::Ok); });
  }
  emit finished();
}

}  // namespace zq
