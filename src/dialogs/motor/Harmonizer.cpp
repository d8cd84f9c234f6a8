#include "dialogs/motor/Harmonizer.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Version.h"
#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "dialogs/motor/SmoothingSliders.h"
#include "dialogs/motor/WizardTexts.h"
#include "link/ReplyText.h"
#include "link/SessionLink.h"
#include "ui_Harmonizer.h"

namespace zq {

namespace {

const QString kFirstText = QStringLiteral(
    "This wizard will help you adjust the harmonic gain and phase so that the motor runs smoothly at low speeds.  "
    "Make sure the running current has been specified correctly in the motor dialog.  Be sure that the motor "
    "shaft is free to turn continuously, then press START.");
const QString kSpeedText = QStringLiteral(
    "Move the slider until you find the speed where the motor makes the most noise or vibration.  Usually this is "
    "around 1 rev/sec.  It helps to have to motor resting on a table top as that will amplify the sound.  Press "
    "NEXT when you find the loudest speed.");
const QString kGainText = QStringLiteral(
    "Find the harmonic gain setting where the motor produces the least noise or vibration, then press NEXT.");
const QString kPhaseText = QStringLiteral(
    "Find the phase setting where the motor produces the least noise or vibration, then press DONE.");
const QString kDoneText =
    QStringLiteral("Don't forget to download the new settings to the drive to make them permanent.");
const QString kWizardWhat = QStringLiteral("the Waveform Smoothing Wizard");

// The jog speed in rev/sec, as the label shows it and the drive gets it.
QString SpeedText(int hundredths) { return QString::number(hundredths / 100.0, 'f', 2); }

// A running current the drive may get: a plain decimal number.
bool PlainCurrent(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\d{1,3}(\\.\\d{1,3})?$"));
  return re.match(text).hasMatch();
}

}  // namespace

std::optional<int> WizardReplyValue(const QByteArray& reply) {
  const int eq = static_cast<int>(reply.indexOf('='));
  if (eq < 0) return std::nullopt;
  const int cr = static_cast<int>(reply.indexOf('\r', eq + 1));
  if (cr < 0) return std::nullopt;
  const double v = std::nearbyint(ReadDecimal(reply.mid(eq + 1, cr - eq - 1)));
  // A number no register holds counts as none.
  if (!std::isfinite(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int>(v);
}

// Counts the window's code that runs (and may wait); the last one out lets a
// way out that was asked for meanwhile go on.
Harmonizer::Harmonizer(DialogHost& host, SessionLink& link, SmoothingHooks hooks, QWidget* parent)
    : SettingsForm(host, QStringLiteral("Harmonizer"), CancelRule::Hide, parent),
      ui_(std::make_unique<Ui::Harmonizer>()),
      link_(link),
      hooks_(std::move(hooks)),
      session_(link, SessionRules{126, true, PowerUpAnswer::KwlNoCr}) {
  ui_->setupUi(this);
  setModal(true);
  connect(ui_->Start, &QPushButton::clicked, this, [this] { Start_Click(); });
  connect(ui_->NextDone, &QPushButton::clicked, this, [this] { NextDone_Click(); });
  connect(ui_->Cancel, &QPushButton::clicked, this, [this] { LeaveBy(Exit::Cancel); });
  // With tracking on, the position changes while the thumb moves: this one
  // notification covers both of the slider's.
  connect(ui_->ParamSlider, &QSlider::valueChanged, this, [this](int v) { Slider_Change(v); });
  watch_.setInterval(100);
  connect(&watch_, &QTimer::timeout, this, [this] { WatchLink(); });
  session_.restarted = [this] { DriveRestarted(); };
}

Harmonizer::~Harmonizer() = default;

int Harmonizer::Ms(int ms) const {
  return ms <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(ms * scale_)));
}

bool Harmonizer::Ready() const { return ui_->Start->isEnabled() && !leaving_; }

void Harmonizer::Send(const QByteArray& command) {
  // Code of a run that a restart ended sends nothing more; a way out still does.
  if (restarted_ && !leaving_) return;
  session_.Send(command, SendPath::Kwl);
}

bool Harmonizer::Pause(int ms) {
  if (!Going()) return false;
  session_.Pause(Ms(ms));
  return Going();
}

bool Harmonizer::Delay(double seconds) { return Pause(static_cast<int>(std::lround(seconds * 1000.0))); }

// ---------------------------------------------------------------- receiving

void Harmonizer::ProcessChar(uint8_t c) { session_.ProcessChar(c); }

void Harmonizer::DoPowerUp(const std::vector<uint8_t>& msg) { session_.DoPowerUp(msg); }

// ---------------------------------------------------------------- queries

std::optional<QByteArray> Harmonizer::Ask(const QByteArray& command, const TextSession::Complete& complete) {
  // Code of a run that ended asks nothing more.
  if (!Going()) return std::nullopt;
  link_.Flush();
  // Its answer is due by the end of the pause and the wait that follow.
  session_.Ask(command, SendPath::Kwl, Ms(150) + Ms(1000));
  if (!Pause(150)) return std::nullopt;
  QByteArray reply;
  session_.WaitFor(complete, Ms(1000), &reply);
  if (!Going()) return std::nullopt;
  if (!reply.isEmpty()) heard_ = true;
  return reply;
}

void Harmonizer::ReadHGHP() {
  BusyScope busy(busy_);
  // The whole reply: a key whose value is still on its way is no answer yet.
  const auto gain = Ask("HG", TextSession::KeyAndCRRule("HG="));
  if (!gain) return;
  if (const auto v = WizardReplyValue(*gain)) GainValue = *v;
  const auto phase = Ask("HP", TextSession::KeyAndCRRule("HP="));
  if (!phase) return;
  if (const auto v = WizardReplyValue(*phase)) PhaseValue = *v;
}

void Harmonizer::SaveCM() {
  BusyScope busy(busy_);
  const auto r = Ask("CM", TextSession::KeyAndCRRule("CM="));
  if (!r) return;
  const auto v = WizardReplyValue(*r);
  SavedCM = v && *v >= std::numeric_limits<int16_t>::min() && *v <= std::numeric_limits<int16_t>::max()
                ? static_cast<int16_t>(*v)
                : int16_t{21};
  // A drive that answered nothing so far is not told to change its mode.
  if (!heard_) return;
  Send("CM7");
  modeChanged_ = true;
  Pause(150);
}

void Harmonizer::RestoreCM() {
  Send("CM" + QByteArray::number(SavedCM));
  modeChanged_ = false;
  DelayMs(Ms(150));
}

int Harmonizer::GetSR40() {
  BusyScope busy(busy_);
  if (!Going()) return 1;
  link_.Flush();
  session_.Renew();
  Send("SR40");
  if (!Pause(150)) return 1;
  session_.Ask("SV", SendPath::Kwl, Ms(150) + Ms(1000));
  if (!Pause(150)) return 1;
  QByteArray reply;
  session_.WaitFor(TextSession::AnyCRRule(), Ms(1000), &reply);
  return WizardReplyValue(reply).value_or(1);
}

// ---------------------------------------------------------------- activation

void Harmonizer::Activate() {
  ++showing_;
  leaving_ = false;
  finishPosted_ = false;
  setUp_ = false;
  linkWasUsable_ = false;
  session_.Resume();
  // Nothing of an earlier run stays: the speed step's range at rest (Start
  // moves it to its first speed, which goes to the drive), the record's values.
  ShowAtRest(kFirstText);
  PinCurrentRecord();
  TakeRecordValues();
  restarted_ = false;
  moving_ = false;
  ui_->lblParam->setEnabled(false);
  ui_->Start->setEnabled(false);
  ui_->Cancel->setEnabled(true);
  session_.SetCapturingPowerUp(false);
  SpeedStage = GainStage = PhaseStage = false;
  // Out of the show event first: the activation waits for the drive.
  QTimer::singleShot(0, this, [this, showing = showing_] { RunActivation(showing); });
}

void Harmonizer::TakeRecordValues() {
  const DriveConfig& rec = Record();
  GainValue = rec.UseCustomMotor ? rec.Custom.HarmonicGain : rec.Motor.HarmonicGain;
  PhaseValue = rec.UseCustomMotor ? rec.Custom.Harmonicphase : rec.Motor.Harmonicphase;
}

void Harmonizer::RunActivation(int showing) {
  if (showing != showing_ || leaving_ || !isVisible()) return;
  BusyScope busy(busy_);
  // Reading the drive is a conversation of this window's own.
  Conversation talk(windowTitle(), this);
  const QScopedValueRollback<Conversation*> starting(talk_, &talk);
  if (talk.Taken() && SetUpDrive() == SetUp::Aborted) return;
  // After a failure too: Start tries the drive again.
  ui_->Start->setEnabled(true);
}

Harmonizer::SetUp Harmonizer::SetUpDrive() {
  BusyScope busy(busy_);
  if (SayWhenNoLink(link_, kWizardWhat, this)) return SetUp::NoLink;
  // The link may tell once in this attempt that it cannot reach the drive.
  link_.ResetLinkFailureTold();
  sessionOpen_ = true;
  enableAtStart_ = false;
  heard_ = false;
  linkWasUsable_ = true;
  if (!link_.IsEthernet()) {
    link_.SendACL(QByteArrayLiteral("HR\r"));
    link_.SetHostMode(true);
    hostModeSet_ = true;
  }
  watch_.start();
  if (!Delay(0.5)) return SetUp::Aborted;
  ReadHGHP();
  if (!Delay(0.05)) return SetUp::Aborted;
  SaveCM();
  if (!Going()) return SetUp::Aborted;
  if (!heard_) {
    SayNotResponding(link_, this);
    return Going() ? SetUp::Silent : SetUp::Aborted;
  }
  if (!Delay(0.05)) return SetUp::Aborted;
  const qint64 v = GetSR40();
  if (!Going()) return SetUp::Aborted;
  if ((v & 2) == 0) {
    Send("SV" + QByteArray::number(v + 2));
    // The register takes effect when the motor is disabled and enabled again;
    // that waits for Start, so the motor is energised only when the user starts.
    enableAtStart_ = true;
  }
  if (hooks_.clearSmoothingOff) hooks_.clearSmoothingOff();
  setUp_ = true;
  return SetUp::Ready;
}

// ---------------------------------------------------------------- steps

void Harmonizer::ShowAtRest(const QString& instructions) {
  Ui::Harmonizer& u = *ui_;
  u.Instructions->setText(instructions);
  u.NextDone->setEnabled(false);
  u.NextDone->setText(QStringLiteral("Next"));
  u.lblParam->setText(QString());
  u.RPSlabel->setVisible(false);
  u.SliderFrame->setEnabled(false);
  u.SliderFrame->setTitle(QStringLiteral("Motor Speed"));
  u.ParamSlider->setEnabled(false);
  SetRangeQuietly(0, 500, 25, 1, 100);
  QSignalBlocker quiet(u.ParamSlider);
  u.ParamSlider->setValue(0);
}

void Harmonizer::SetRangeQuietly(int lowest, int highest, int largeStep, int smallStep, int tick) {
  QSignalBlocker quiet(ui_->ParamSlider);
  ui_->ParamSlider->setRange(lowest, highest);
  ui_->ParamSlider->setPageStep(largeStep);
  ui_->ParamSlider->setTickInterval(tick);
  ui_->ParamSlider->setSingleStep(smallStep);
}

void Harmonizer::MoveSlider(int position) {
  QSlider* s = ui_->ParamSlider;
  if (position >= s->minimum() && position <= s->maximum()) {
    s->setValue(position);
    return;
  }
  QSignalBlocker quiet(s);
  s->setValue(position);
}

void Harmonizer::Start_Click() {
  if (leaving_ || !ui_->Start->isEnabled()) return;
  BusyScope busy(busy_);
  const QString current = hooks_.runningCurrent ? hooks_.runningCurrent() : QString();
  // What goes to the drive is a checked number; anything else starts nothing.
  if (!PlainCurrent(current)) return;
  Conversation talk(windowTitle(), this);
  if (!talk.Taken()) return;
  const QScopedValueRollback<Conversation*> starting(talk_, &talk);
  Ui::Harmonizer& u = *ui_;
  u.Start->setEnabled(false);
  if (!setUp_) {
    // The activation could not reach the drive: try again, and jog only when it answers.
    const SetUp r = SetUpDrive();
    if (r == SetUp::Aborted) return;
    if (r != SetUp::Ready) {
      u.Start->setEnabled(true);
      return;
    }
  }
  // From the first speed on, a way out or a restart stops the jog.
  moving_ = true;
  SpeedStage = true;
  u.RPSlabel->setVisible(true);
  u.SliderFrame->setEnabled(true);
  u.lblParam->setEnabled(true);
  SetRangeQuietly(0, 500, 25, 1, 100);
  u.ParamSlider->setEnabled(true);
  MoveSlider(100);
  if (!Going()) return;
  u.lblParam->setText(SpeedText(u.ParamSlider->value()));
  if (enableAtStart_) {
    Send("MD");
    Send("ME");
    enableAtStart_ = false;
  }
  Send("CC" + current.toLatin1());
  if (!Pause(200)) return;
  Send("JS" + u.lblParam->text().toLatin1());
  if (!Pause(200)) return;
  Send("CJ");
  if (!Pause(200)) return;
  u.Instructions->setText(kSpeedText);
  u.NextDone->setEnabled(true);
}

void Harmonizer::NextDone_Click() {
  if (Ended()) return;
  BusyScope busy(busy_);
  Ui::Harmonizer& u = *ui_;
  if (SpeedStage) {
    SpeedStage = false;
    GainStage = true;
    u.SliderFrame->setTitle(QStringLiteral("Harmonic Gain"));
    SetRangeQuietly(0, 3000, 100, 10, 100);
    MoveSlider(GainValue);
    if (Ended()) return;
    u.lblParam->setText(QString::number(GainValue));
    u.RPSlabel->setVisible(false);
    u.Instructions->setText(kGainText);
  } else if (GainStage) {
    GainStage = false;
    PhaseStage = true;
    u.SliderFrame->setTitle(QStringLiteral("Harmonic Phase"));
    SetRangeQuietly(-128, 128, 10, 1, 16);
    MoveSlider(PhaseValue);
    if (Ended()) return;
    u.lblParam->setText(QString::number(PhaseValue));
    u.RPSlabel->setVisible(false);
    u.Instructions->setText(kPhaseText);
    u.NextDone->setText(QStringLiteral("Done"));
  } else if (PhaseStage) {
    LeaveBy(Exit::Done);
  }
}

void Harmonizer::Slider_Change(int position) {
  if (Ended() || !(SpeedStage || GainStage || PhaseStage)) return;
  BusyScope busy(busy_);
  QByteArray command;
  if (SpeedStage) {
    ui_->lblParam->setText(SpeedText(position));
    command = "CS" + ui_->lblParam->text().toLatin1();
  } else if (GainStage) {
    ui_->lblParam->setText(QString::number(position));
    command = "HG" + QByteArray::number(position);
    GainValue = position;
  } else {
    ui_->lblParam->setText(QString::number(position));
    command = "HP" + QByteArray::number(position);
    PhaseValue = position;
  }
  Send(command);
  Pause(200);
}

// ---------------------------------------------------------------- ways out

void Harmonizer::closeEvent(QCloseEvent* e) {
  e->ignore();
  LeaveBy(Exit::Cancel);
}

void Harmonizer::reject() { LeaveBy(Exit::Cancel); }

void Harmonizer::done(int r) {
  if (r == QDialog::Rejected) LeaveBy(Exit::Cancel);
  else SettingsForm::done(r);
}

void Harmonizer::WatchLink() {
  // A link that carried the session and is gone now: the wizard is left as by Cancel.
  if (sessionOpen_ && linkWasUsable_ && session_.LinkLost()) LeaveBy(Exit::Cancel);
}

void Harmonizer::LeaveBy(Exit how) {
  if (leaving_) return;
  leaving_ = true;
  exit_ = how;
  watch_.stop();
  SpeedStage = GainStage = PhaseStage = false;
  for (QWidget* w : {static_cast<QWidget*>(ui_->Start), static_cast<QWidget*>(ui_->NextDone),
                     static_cast<QWidget*>(ui_->Cancel), static_cast<QWidget*>(ui_->ParamSlider)})
    w->setEnabled(false);
  // The stop first, before any code that waits can go on.
  if (sessionOpen_) Send("SJ");
  session_.Stop();
  if (talk_) talk_->Cancel();
  if (!busy_.Busy()) AfterBusy();
}

void Harmonizer::DriveRestarted() {
  // Before the session opened, or once the wizard is being left, no run is
  // left to end; a second message while the first one's run unwinds adds nothing.
  if (leaving_ || !sessionOpen_ || restarted_) return;
  restarted_ = true;
  const bool moved = moving_;
  moving_ = false;
  SpeedStage = GainStage = PhaseStage = false;
  // The restart undid the set-up (the mode, the register): Start does it again.
  setUp_ = false;
  enableAtStart_ = false;
  TakeRecordValues();
  Ui::Harmonizer& u = *ui_;
  ShowAtRest(WizardRestartedText());
  // Start comes back once the run's code has unwound.
  u.Start->setEnabled(false);
  u.lblParam->setEnabled(false);
  // The stop first where the run made the motor move (a stray 255 byte may
  // have been taken for the message, and the motor still jog); the mode back
  // where the run changed it, as a way out puts it back. Nothing waits here:
  // this runs inside the receive path.
  if (moved) session_.Send(QByteArrayLiteral("SJ"), SendPath::Kwl);
  if (modeChanged_) {
    session_.Send("CM" + QByteArray::number(SavedCM), SendPath::Kwl);
    modeChanged_ = false;
  }
  // Every wait of the run ends, and its queries not yet sent are dropped.
  session_.Stop();
  if (talk_) talk_->Cancel();
  if (!busy_.Busy()) FinishRestart();
}

void Harmonizer::FinishRestart() {
  if (!restarted_ || leaving_) return;
  restarted_ = false;
  session_.Resume();
  ui_->Start->setEnabled(true);
}

void Harmonizer::AfterBusy() {
  if (restarted_ && !leaving_) {
    FinishRestart();
    return;
  }
  if (!leaving_ || finishPosted_) return;
  finishPosted_ = true;
  // Out of every handler first: the closing steps wait too.
  QTimer::singleShot(0, this, [this, showing = showing_] {
    if (showing == showing_) FinishLeaving();
  });
}

void Harmonizer::FinishLeaving() {
  if (sessionOpen_) {
    if (exit_ == Exit::Done) DelayMs(Ms(200));
    if (modeChanged_) RestoreCM();
    if (!link_.IsEthernet() && hostModeSet_) {
      Send("QT");
      link_.SetHostMode(false);
    }
    hostModeSet_ = false;
    sessionOpen_ = false;
  }
  if (exit_ == Exit::Done) {
    if (SmoothingSliders* target = hooks_.target ? hooks_.target() : nullptr) target->SetSmoothing(GainValue, PhaseValue);
    Prompt::Message(kDoneText, ProgramTitle(), PromptButtons::Ok, PromptIcon::None, this);
  }
  SettingsForm::Cancel();  // hidden, kept
  emit left();
}

}  // namespace zq
