#include "app/KWLterm.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "common/Conversation.h"
#include "link/CommandSet.h"
#include "ui_KWLterm.h"

namespace zq {

namespace {

// The transcript as the text box shows it: a CR LF pair or a lone CR is one
// line break; a lone LF shows nothing, as in the drive's own text boxes.
QString Shown(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      out += QLatin1Char('\n');
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    } else if (c != QLatin1Char('\n')) {
      out += c;
    }
  }
  return out;
}

QString Byte3(int b) { return QStringLiteral("%1").arg(b, 3, 10, QLatin1Char('0')); }

}  // namespace

KWLterm::KWLterm(AppState& state, TerminalLink link, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::KWLterm), state_(state), link_(std::move(link)) {
  ui_->setupUi(this);
  // Form_Load.
  PendingCommand.clear();
  InPowerUp = false;
  FormRegistry& forms = FormRegistry::instance();
  forms.Register(this, QStringLiteral("KWLterm"));
  connect(&forms, &FormRegistry::activeChanged, this, [this] { ActiveChanged(); });
  connect(ui_->CommandText, &QLineEdit::returnPressed, this, [this] { CommandText_KeyUp(); });
  connect(ui_->Quit, &QPushButton::clicked, this, [this] { Quit_Click(); });
  connect(ui_->Help, &QPushButton::clicked, this, [this] { Help_Click(); });
}

KWLterm::~KWLterm() {
  // Only with the main window (the program ends): the link may be gone already.
  if (textMode_) state_.guards.HostMode = false;
  active_ = false;
  disconnect(&FormRegistry::instance(), nullptr, this, nullptr);
  FormRegistry::instance().Unregister(this);
  delete ui_;
}

void KWLterm::ActiveChanged() {
  const bool now = FormRegistry::instance().Active() == this;
  if (now && !active_) Form_Activate();
  else if (!now && active_) Form_Deactivate();
}

void KWLterm::Form_Activate() {
  active_ = true;
  ui_->CommandText->setFocus();
  // Brought in front while an exchange talks to the drive (clicked during a
  // download): the drive is switched once that exchange has ended.
  if (Conversation::Running()) {
    Conversation::AfterCurrent(this, [this] {
      if (active_ && !textMode_) EnterTextMode();
    });
    return;
  }
  EnterTextMode();
}

void KWLterm::EnterTextMode() {
  textMode_ = true;
  // Set before the write, which may wait for the line to settle: a close
  // meanwhile leaves text mode again, and its "QT" follows this "HR".
  state_.guards.HostMode = true;
  if (!(link_.isEthernet && link_.isEthernet()) && link_.writePort) {
    ++switching_;
    link_.writePort(QByteArrayLiteral("HR\r"));
    --switching_;
    if (unloadAfterSwitch_ && switching_ == 0) deleteLater();
  }
}

void KWLterm::LeaveTextMode() {
  active_ = false;
  // Nothing to leave while the switch still waits for an exchange's end.
  if (!textMode_) return;
  textMode_ = false;
  if (!(link_.isEthernet && link_.isEthernet()) && link_.writePort) link_.writePort(QByteArrayLiteral("QT\r"));
  state_.guards.HostMode = false;
}

void KWLterm::Form_Deactivate() { LeaveTextMode(); }

void KWLterm::Quit_Click() {
  LeaveTextMode();
  hide();
}

void KWLterm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Shown again after Close, it may already be last in the activation order.
  ActiveChanged();
}

void KWLterm::closeEvent(QCloseEvent* e) {
  LeaveTextMode();
  e->accept();
  // The close box unloads the window: the next opening starts afresh. Not
  // while the "HR" still waits in this window's own code.
  if (switching_ > 0) unloadAfterSwitch_ = true;
  else deleteLater();
}

void KWLterm::Help_Click() {
  if (link_.showHelp) link_.showHelp();
}

void KWLterm::CommandText_KeyUp() {
  const QString text = ui_->CommandText->text();
  if (text.isEmpty()) return;
  PendingCommand += text;
  if (link_.sendKWL) link_.sendKWL(text + QLatin1Char('\r'));
  if (link_.asked) link_.asked();
  CheckIdle();
  ui_->CommandText->clear();
}

void KWLterm::CheckIdle() {
  if (PendingCommand.isEmpty()) return;
  Append(QLatin1Char('$') + PendingCommand + QStringLiteral("$\r\n"));
  PendingCommand.clear();
}

void KWLterm::ProcessChar(uint8_t c) {
  if (InPowerUp) {
    PowerUpBytes.push_back(c);
    if (PowerUpBytes.size() >= 3) DoPowerUp(PowerUpBytes);
    return;
  }
  if (c == 255) {
    InPowerUp = true;
    PowerUpBytes.assign(1, c);
    return;
  }
  if ((c >= 32 && c <= 126) || c == 10) Append(QString(QLatin1Char(static_cast<char>(c))));
  else if (c == 13) Append(QStringLiteral("\r\n"));
  else Append(QLatin1Char('[') + Byte3(c) + QLatin1Char(']'));
}

void KWLterm::DoPowerUp(const std::vector<uint8_t>& msg) {
  const int b1 = msg.size() > 0 ? msg[0] : 0;
  const int b2 = msg.size() > 1 ? msg[1] : 0;
  const int b3 = msg.size() > 2 ? msg[2] : 0;
  Append(QLatin1Char('{') + Byte3(b1) + QLatin1Char('-') + Byte3(b2) + QLatin1Char('-') + Byte3(b3) +
         QStringLiteral("}\r\n"));
  if (b1 == 255) {
    if (b3 < 200 && link_.writePort) link_.writePort(QByteArrayLiteral("00"));
    if (link_.beep) link_.beep();
    if (link_.setDriveVersion) link_.setDriveVersion(QString::fromStdString(FirmwareVersionText(b2)));
  }
  InPowerUp = false;
}

void KWLterm::Append(const QString& text) {
  transcript_ += text;
  if (transcript_.size() > kMaxTranscript) {
    transcript_ = transcript_.mid(kTrimFrom);
    redraw_ = true;
    pendingShown_.clear();
  } else if (!redraw_) {
    pendingShown_ += Shown(text);
  }
  // The box catches up once per burst of bytes, not once per byte.
  if (!refreshPosted_) {
    refreshPosted_ = true;
    QTimer::singleShot(0, this, [this] { RefreshHistory(); });
  }
}

void KWLterm::RefreshHistory() {
  refreshPosted_ = false;
  QPlainTextEdit* box = ui_->History;
  if (redraw_) {
    box->setPlainText(Shown(transcript_));
  } else if (!pendingShown_.isEmpty()) {
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(pendingShown_);
  }
  redraw_ = false;
  pendingShown_.clear();
  box->moveCursor(QTextCursor::End);
  box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

}  // namespace zq
