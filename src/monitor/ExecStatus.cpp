#include "monitor/ExecStatus.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "monitor/SessionLink.h"
#include "ui_ExecStatus.h"

namespace zq {
namespace {

// Fixed colours of the status word's and the alarm word's bits.
constexpr LampColour G = LampColour::Green, Y = LampColour::Yellow, R = LampColour::Red;
constexpr std::array<LampColour, 14> kStatusColours{G, G, R, G, G, G, Y, G, G, Y, G, G, G, G};
constexpr std::array<LampColour, 14> kAlarmColours{Y, Y, Y, R, R, R, R, R, R, R, Y, Y, Y, Y};

}  // namespace

// The control arrays by their names (prefix and index); a missing one fails
// when the form is made.
template <class T, size_t N>
static void Collect(const SettingsForm& form, const char* prefix, std::array<T*, N>& into) {
  for (size_t i = 0; i < N; ++i)
    into[i] = form.RequireChild<T>((QByteArray(prefix) + QByteArray::number(static_cast<int>(i))).constData());
}

ExecStatus::ExecStatus(DialogHost& host, SessionLink& link, const MonitorProfile& profile, QWidget* parent)
    : SettingsForm(host, profile.name, CancelRule::Unload, parent), ui_(std::make_unique<Ui::ExecStatus>()) {
  ui_->setupUi(this);
  Collect(*this, "INlo_", inputs_);
  Collect(*this, "OUTlo_", outputs_);
  Collect(*this, "StatusLED_", statusLeds_);
  Collect(*this, "AlarmLED_", alarmLeds_);
  Collect(*this, "HI_", hi_);
  Collect(*this, "LO_", lo_);
  for (const char* holder : {"PlayGreen", "PlayGray", "PauseRed", "PauseGray", "LEDblack", "LEDgreen", "LEDorange"})
    SetPicture(RequireChild<QLabel>(holder), QString::fromLatin1(holder));
  SetPicture(ui_->LegendIn, QStringLiteral("LEDgreen"));
  SetPicture(ui_->LegendOut, QStringLiteral("LEDorange"));
  // Every indicator starts black, every shape hollow, the values empty.
  for (QLabel* l : inputs_) SetPicture(l, QStringLiteral("LEDblack"));
  for (QLabel* l : outputs_) SetPicture(l, QStringLiteral("LEDblack"));
  for (int i = 0; i < 14; ++i) {
    SetShapeFilled(statusLeds_[static_cast<size_t>(i)], BitColour(false, i), false);
    SetShapeFilled(alarmLeds_[static_cast<size_t>(i)], BitColour(true, i), false);
  }
  SetFace(ui_->Play, QStringLiteral("PlayGreen"));
  SetFace(ui_->Pause, QStringLiteral("PauseGray"));

  engine_ = std::make_unique<MonitorEngine>(profile, link, *this);
  connect(engine_.get(), &MonitorEngine::finished, this, &ExecStatus::Finished);
  for (int i = 0; i < 4; ++i) {
    connect(hi_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { engine_->HI_Click(i); });
    connect(lo_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { engine_->LO_Click(i); });
  }
  connect(ui_->Play, &QPushButton::clicked, this, [this] { engine_->Play_Click(); });
  connect(ui_->Pause, &QPushButton::clicked, this, [this] { engine_->Pause_Click(); });
  connect(ui_->OK, &QPushButton::clicked, this, [this] { engine_->RequestClose(); });

  // The kit registered the form under its name; the registry tells when it
  // is the active window again.
  connect(&FormRegistry::instance(), &FormRegistry::activeChanged, this, &ExecStatus::ActiveChanged);
}

ExecStatus::~ExecStatus() {
  disconnect(&FormRegistry::instance(), nullptr, this, nullptr);
  engine_.reset();
}

LampColour ExecStatus::BitColour(bool alarm, int bit) {
  const auto& colours = alarm ? kAlarmColours : kStatusColours;
  return bit >= 0 && bit < 14 ? colours[static_cast<size_t>(bit)] : LampColour::Green;
}

QString ExecStatus::PictureOf(const QWidget* w) { return w ? w->property("picture").toString() : QString(); }

void ExecStatus::SetPicture(QLabel* w, const QString& name) {
  if (!w) return;
  w->setPixmap(MonitorPicture(name));
  w->setProperty("picture", name);
}

void ExecStatus::SetFace(QPushButton* b, const QString& name) {
  // A face is set only when it differs from the one shown.
  if (PictureOf(b) == name) return;
  b->setIcon(QIcon(MonitorPicture(name)));
  b->setProperty("picture", name);
}

// ---------------------------------------------------------------- session

void ExecStatus::ProcessChar(uint8_t c) { engine_->Session().ProcessChar(c); }

void ExecStatus::Activate() {
  if (started_) return;  // one session per opening
  started_ = true;
  routed_ = true;
  // Out of the show event first: the session start waits for the drive.
  QTimer::singleShot(0, this, [this] { StartSession(); });
}

void ExecStatus::StartSession() {
  engine_->Load();
  engine_->Activate();
}

void ExecStatus::ActiveChanged() {
  if (!started_) return;
  const bool now = FormRegistry::instance().Active() == this;
  if (now == routed_) return;
  routed_ = now;
  if (!now) {
    engine_->Deactivated();
    return;
  }
  // Back from another window of this program: the session starts again.
  QTimer::singleShot(0, this, [this] {
    if (routed_) engine_->Activate();
  });
}

void ExecStatus::closeEvent(QCloseEvent* e) {
  // The window goes when the closing steps are done.
  e->ignore();
  engine_->RequestClose();
}

void ExecStatus::reject() { engine_->RequestClose(); }

void ExecStatus::done(int r) {
  if (r == QDialog::Rejected) engine_->RequestClose();
  else SettingsForm::done(r);
}

void ExecStatus::Finished() {
  emit closed();
  // Hidden and unloaded (the next opening makes a new window). Nothing of
  // this window waits any more: the engine finishes only then.
  Cancel();
}

// ---------------------------------------------------------------- view

void ExecStatus::ShowIndicator(IndicatorGroup group, int index, bool dark) {
  if (group == IndicatorGroup::Input && index >= 0 && index < static_cast<int>(inputs_.size()))
    SetPicture(inputs_[static_cast<size_t>(index)], dark ? QStringLiteral("LEDblack") : QStringLiteral("LEDgreen"));
  else if (group == IndicatorGroup::Output && index >= 0 && index < static_cast<int>(outputs_.size()))
    SetPicture(outputs_[static_cast<size_t>(index)], dark ? QStringLiteral("LEDblack") : QStringLiteral("LEDorange"));
}

void ExecStatus::ShowStatusWord(int word) {
  for (int i = 0; i < 14; ++i)
    SetShapeFilled(statusLeds_[static_cast<size_t>(i)], BitColour(false, i), (word >> i) & 1);
}

void ExecStatus::ShowAlarmWord(int word) {
  for (int i = 0; i < 14; ++i)
    SetShapeFilled(alarmLeds_[static_cast<size_t>(i)], BitColour(true, i), (word >> i) & 1);
}

void ExecStatus::ShowEnabled(bool enabled) {
  SetFace(ui_->Play, enabled ? QStringLiteral("PlayGreen") : QStringLiteral("PlayGray"));
  SetFace(ui_->Pause, enabled ? QStringLiteral("PauseGray") : QStringLiteral("PauseRed"));
}

void ExecStatus::ShowValue(MonitorValue which, const QString& text) {
  switch (which) {
    case MonitorValue::Speed: ui_->MotorSpeed->setText(text); break;
    case MonitorValue::Volts: ui_->AnalogVolts->setText(text); break;
    case MonitorValue::Encoder: ui_->EncoderCount->setText(text); break;
    case MonitorValue::Temperature: ui_->DriveTemperature->setText(text); break;
  }
}

void ExecStatus::SetLockableButtonsEnabled(bool on) {
  ui_->Play->setEnabled(on);
  ui_->Pause->setEnabled(on);
  for (QPushButton* b : hi_) b->setEnabled(on);
  for (QPushButton* b : lo_) b->setEnabled(on);
}

}  // namespace zq
