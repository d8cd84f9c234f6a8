#include "monitor/MonitorWindow.h"

#include <QCloseEvent>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "common/Wait.h"
#include "common/Conversation.h"
#include "link/SessionLink.h"
#include "ui_ExecStatus.h"

namespace zq {

namespace {
// The closing steps take well under a second; a wait for them never hangs.
constexpr int kClosingLimitMs = 30000;
}  // namespace

MonitorWindow::MonitorWindow(DialogHost& host, SessionLink& link, const MonitorProfile& profile, QWidget* parent)
    : SettingsForm(host, profile.name, CancelRule::Unload, parent), link_(link), profile_(profile) {}

MonitorWindow::~MonitorWindow() {
  disconnect(&FormRegistry::instance(), nullptr, this, nullptr);
  engine_.reset();
}

template <class T>
std::map<int, T*> MonitorWindow::Numbered(const QString& prefix) const {
  std::map<int, T*> out;
  const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(prefix) + QStringLiteral("(\\d+)$"));
  for (T* w : findChildren<T*>()) {
    const QRegularExpressionMatch m = re.match(w->objectName());
    if (m.hasMatch()) out[m.captured(1).toInt()] = w;
  }
  return out;
}

void MonitorWindow::Build() {
  indicators_[static_cast<int>(IndicatorGroup::Input)] = Numbered<QLabel>(QStringLiteral("INlo_"));
  indicators_[static_cast<int>(IndicatorGroup::Output)] = Numbered<QLabel>(QStringLiteral("OUTlo_"));
  indicators_[static_cast<int>(IndicatorGroup::FlexInput)] = Numbered<QLabel>(QStringLiteral("FlexInput_"));
  indicators_[static_cast<int>(IndicatorGroup::FlexOutput)] = Numbered<QLabel>(QStringLiteral("FlexOutput_"));
  for (size_t i = 0; i < 14; ++i) {
    statusLeds_[i] = RequireChild<QLabel>(("StatusLED_" + std::to_string(i)).c_str());
    alarmLeds_[i] = RequireChild<QLabel>(("AlarmLED_" + std::to_string(i)).c_str());
  }
  hi_ = Numbered<QPushButton>(QStringLiteral("HI_"));
  lo_ = Numbered<QPushButton>(QStringLiteral("LO_"));
  play_ = RequireChild<QPushButton>("Play");
  pause_ = RequireChild<QPushButton>("Pause");
  auto* ok = RequireChild<QPushButton>("OK");
  const std::pair<MonitorValue, const char*> valueLabels[] = {{MonitorValue::Speed, "MotorSpeed"},
                                                              {MonitorValue::Volts, "AnalogVolts"},
                                                              {MonitorValue::Encoder, "EncoderCount"},
                                                              {MonitorValue::Temperature, "DriveTemperature"}};
  for (const auto& [which, name] : valueLabels)
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) values_[which] = l;

  for (const char* holder : {"PlayGreen", "PlayGray", "PauseRed", "PauseGray", "LEDblack", "LEDgreen", "LEDorange"})
    SetPicture(RequireChild<QLabel>(holder), QString::fromLatin1(holder));
  // The legends show the lit pictures.
  if (auto* l = findChild<QLabel*>(QStringLiteral("LegendIn"))) SetPicture(l, QStringLiteral("LEDgreen"));
  if (auto* l = findChild<QLabel*>(QStringLiteral("LegendOut"))) SetPicture(l, QStringLiteral("LEDorange"));
  // Nothing is read yet: every indicator and shape looks unknown (black or
  // hollow would read as "off"), the values are empty.
  for (auto& [group, byIndex] : indicators_)
    for (auto& [index, label] : byIndex) SetPicture(label, QStringLiteral("LEDunknown"));
  for (QLabel* shape : statusLeds_) SetShapeUnknown(shape);
  for (QLabel* shape : alarmLeds_) SetShapeUnknown(shape);
  SetFace(play_, QStringLiteral("PlayGreen"));
  SetFace(pause_, QStringLiteral("PauseGray"));

  engine_ = std::make_unique<MonitorEngine>(profile_, link_, *this);
  connect(engine_.get(), &MonitorEngine::finished, this, &MonitorWindow::Finished);
  for (auto& [i, b] : hi_) connect(b, &QPushButton::clicked, this, [this, i = i] { engine_->HI_Click(i); });
  for (auto& [i, b] : lo_) connect(b, &QPushButton::clicked, this, [this, i = i] { engine_->LO_Click(i); });
  connect(play_, &QPushButton::clicked, this, [this] { engine_->Play_Click(); });
  connect(pause_, &QPushButton::clicked, this, [this] { engine_->Pause_Click(); });
  connect(ok, &QPushButton::clicked, this, [this] { engine_->RequestClose(); });

  // The kit registered the form under its name; the registry tells when it
  // is the active window again.
  connect(&FormRegistry::instance(), &FormRegistry::activeChanged, this, &MonitorWindow::ActiveChanged);
}

QString MonitorWindow::PictureOf(const QWidget* w) { return w ? w->property("picture").toString() : QString(); }

void MonitorWindow::SetPicture(QLabel* w, const QString& name) {
  if (!w) return;
  w->setPixmap(MonitorPicture(name));
  w->setProperty("picture", name);
}

void MonitorWindow::SetFace(QPushButton* b, const QString& name) {
  // A face is set only when it differs from the one shown.
  if (PictureOf(b) == name) return;
  b->setIcon(QIcon(MonitorPicture(name)));
  b->setProperty("picture", name);
}

QLabel* MonitorWindow::Indicator(IndicatorGroup group, int index) const {
  const auto g = indicators_.find(static_cast<int>(group));
  if (g == indicators_.end()) return nullptr;
  const auto it = g->second.find(index);
  return it == g->second.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- session

void MonitorWindow::ProcessChar(uint8_t c) { engine_->Session().ProcessChar(c); }

void MonitorWindow::Activate() {
  if (started_) return;  // one session per opening
  started_ = true;
  routed_ = true;
  // Out of the show event first: the session start waits for the drive.
  QTimer::singleShot(0, this, [this] { StartSession(); });
}

bool MonitorWindow::StartBeforeShowing(Conversation& talk) {
  if (started_) return !engine_->CloseRequested();
  started_ = true;
  routed_ = true;
  QPointer<MonitorWindow> self(this);
  FormRegistry::instance().Claim(this);
  // Cancel ends the opening the way the close box ends the session: the
  // closing steps still go to the drive, and nothing is said.
  connect(&talk, &Conversation::cancelled, this, [this] { engine_->RequestClose(); });
  if (talk.Cancelled()) engine_->RequestClose();
  // The conversation (and its wait window) ends the moment the closing steps
  // are done, before any message about the drive comes up.
  connect(engine_.get(), &MonitorEngine::finished, &talk, &Conversation::End);
  StartSession();
  if (!self) return false;
  if (engine_->CloseRequested()) {
    // The main window stays held until the drive has had the closing steps.
    WaitUntil([&] { return !self || engine_->Finished(); }, kClosingLimitMs);
    return false;
  }
  disconnect(&talk, nullptr, this, nullptr);
  disconnect(engine_.get(), &MonitorEngine::finished, &talk, nullptr);
  return true;
}

void MonitorWindow::StartSession() {
  engine_->Load();
  engine_->Activate();
}

void MonitorWindow::ActiveChanged() {
  if (!started_) return;
  const bool now = FormRegistry::instance().Active() == this;
  if (now == routed_) return;
  routed_ = now;
  if (!now) {
    engine_->Deactivated();
    return;
  }
  // Back from another window of this program: the session starts again, out
  // of the activation, and never inside an exchange with the drive (a window
  // brought in front while one runs): after it.
  Conversation::AfterCurrent(this, [this] {
    if (routed_) engine_->Activate();
  });
}

void MonitorWindow::closeEvent(QCloseEvent* e) {
  // The window goes when the closing steps are done.
  e->ignore();
  engine_->RequestClose();
}

void MonitorWindow::reject() { engine_->RequestClose(); }

void MonitorWindow::done(int r) {
  if (r == QDialog::Rejected) engine_->RequestClose();
  else SettingsForm::done(r);
}

void MonitorWindow::Finished() {
  FormRegistry::instance().Release(this);
  emit closed();
  // Hidden and unloaded (the next opening makes a new window). Nothing of
  // this window waits any more: the engine finishes only then.
  Cancel();
}

// ---------------------------------------------------------------- view

void MonitorWindow::ShowIndicator(IndicatorGroup group, int index, bool dark) {
  const bool output = group == IndicatorGroup::Output || group == IndicatorGroup::FlexOutput;
  SetPicture(Indicator(group, index),
             dark ? QStringLiteral("LEDblack") : output ? QStringLiteral("LEDorange") : QStringLiteral("LEDgreen"));
}

void MonitorWindow::ShowStatusWord(int word) {
  for (size_t i = 0; i < 14; ++i) SetShapeFilled(statusLeds_[i], profile_.statusColours[i], (word >> i) & 1);
}

void MonitorWindow::ShowAlarmWord(int word) {
  for (size_t i = 0; i < 14; ++i) SetShapeFilled(alarmLeds_[i], profile_.alarmColours[i], (word >> i) & 1);
}

void MonitorWindow::ShowEnabled(bool enabled) {
  SetFace(play_, enabled ? QStringLiteral("PlayGreen") : QStringLiteral("PlayGray"));
  SetFace(pause_, enabled ? QStringLiteral("PauseGray") : QStringLiteral("PauseRed"));
}

void MonitorWindow::ShowValue(MonitorValue which, const QString& text) {
  const auto it = values_.find(which);
  if (it != values_.end()) it->second->setText(text);
}

void MonitorWindow::SetLockableButtonsEnabled(bool on) {
  play_->setEnabled(on);
  pause_->setEnabled(on);
  eipLocked_ = !on;
  EnableOutputButtons();
}

void MonitorWindow::HoldOutputButton(bool hi, int index, const QString& why) {
  const auto& buttons = hi ? hi_ : lo_;
  const auto it = buttons.find(index);
  if (it == buttons.end()) return;
  held_[it->second] = why;
  it->second->setToolTip(why);
  EnableOutputButtons();
}

void MonitorWindow::EnableOutputButtons() {
  const auto& rows = profile_.lockedRows;
  auto locked = [&rows](int i) { return rows.empty() || std::find(rows.begin(), rows.end(), i) != rows.end(); };
  for (const auto* buttons : {&hi_, &lo_}) {
    for (const auto& [i, b] : *buttons) {
      const auto h = held_.find(b);
      const bool held = h != held_.end() && !h->second.isEmpty();
      b->setEnabled(!(eipLocked_ && locked(i)) && !held);
    }
  }
}

// ---------------------------------------------------------------- ExecStatus

ExecStatus::ExecStatus(DialogHost& host, SessionLink& link, QWidget* parent)
    : MonitorWindow(host, link, ReferenceProfile(), parent), ui_(std::make_unique<Ui::ExecStatus>()) {
  ui_->setupUi(this);
  Build();
}

ExecStatus::~ExecStatus() = default;

}  // namespace zq
