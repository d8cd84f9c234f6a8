/*
 * Shows a drive's faults as red squares, one per bit, and lets the user clear them. Both windows'
 * clear handlers send a command, ask the drive again and repaint from its answer; the window can
 * be destroyed during these calls, so a QPointer is tested before members are touched again, and
 * clearing_ keeps a second click out. FaultReports feeds the ServoFault window, holding a report
 * back while a conversation runs.
 */
#include "monitor/FaultWindows.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/Version.h"
#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "monitor/MonitorPictures.h"
#include "ui_AlarmHistory.h"
#include "ui_ServoFault.h"

namespace zq {
namespace {

// Plain messages with the program's own title.
void Say(const QString& text) { Prompt::Message(text, ProgramTitle(), PromptButtons::Ok); }

// The array's size decides how many controls are looked up, numbered from 0, so the form must hold
// that many.
template <class T, size_t N>
void Collect(const SettingsForm& form, const char* prefix, std::array<T*, N>& into) {
  for (size_t i = 0; i < N; ++i)
    into[i] = form.RequireChild<T>((QByteArray(prefix) + QByteArray::number(static_cast<int>(i))).constData());
}

}  // namespace

// ---------------------------------------------------------------- ServoFault

ServoFault::ServoFault(DialogHost& host, DriveQueries queries, QWidget* parent)
    : SettingsForm(host, QStringLiteral("ServoFault"), CancelRule::Hide, parent),
      ui_(std::make_unique<Ui::ServoFault>()),
      queries_(std::move(queries)) {
  ui_->setupUi(this);
  Collect(*this, "RedAlarmSquare_", alarm_);
  Collect(*this, "RedMiscSquare_", misc_);
  SetSquareRed(ui_->RedLegend, true);
  ClearRedBoxes();
  WireButtons(nullptr, ui_->OK);
  connect(ui_->ClearHistory, &QPushButton::clicked, this, [this] { ClearHistory_Click(); });
}

ServoFault::~ServoFault() = default;

// Bit i of each word drives square i, and higher bits are ignored: alarm 513 (0x201) marks squares
// 0 and 9. Squares whose bit is 0 are cleared, so a report replaces the one before it.
void ServoFault::ShowRedBoxes(int alarm, int misc) {
  for (int i = 0; i < 16; ++i) {
    SetSquareRed(alarm_[static_cast<size_t>(i)], (alarm >> i) & 1);
    SetSquareRed(misc_[static_cast<size_t>(i)], (misc >> i) & 1);
  }
}

void ServoFault::ClearRedBoxes() { ShowRedBoxes(0, 0); }

bool ServoFault::AlarmRed(int bit) const { return alarm_.at(static_cast<size_t>(bit))->property("red").toBool(); }

bool ServoFault::MiscRed(int bit) const { return misc_.at(static_cast<size_t>(bit))->property("red").toBool(); }

// The selected family is read at each activation, so the labels of bits 9 and 0 follow a changed
// selection.
void ServoFault::Activate() {
  const bool family0 = state().sel.DriveFamily == DriveFamilyCode::GIR;
  ui_->lbl_AlarmCode_9->setText(family0 ? QStringLiteral("reserved") : QStringLiteral("bad encoder"));
  ui_->lbl_AlarmCode_0->setText(family0 ? QStringLiteral("reserved") : QStringLiteral("motor stalled"));
}

void ServoFault::ClearHistory_Click() {
  if (clearing_) return;  // a second click while the first still waits
  // An exchange of its own with the drive; this window stays the one the user works in.
  Conversation talk(QStringLiteral("Clear Fault"), this);
  // Left before clearing_ is set, so a later click can try again.
  if (!talk.Taken()) return;
  clearing_ = true;
  QPointer<ServoFault> self(this);
  // A drive in a text session would take the clear as part of a text line.
  if (queries_.leaveTextSession) queries_.leaveTextSession();
  if (!self || talk.Cancelled()) {
    if (self) clearing_ = false;
    return;
  }
  // Over UDP SendACL sends only the first character, "z".
  if (queries_.sendACL) queries_.sendACL(cmd::ClearFaultFromWindow);
  WaitUntil(nullptr, clearPauseMs_, this);
  // Every reason not to ask, such as a closed window or a cancelled exchange, gives -1, the same
  // value as no answer. self is tested first because isVisible() would touch a destroyed window;
  // the query can also outlast the window, hence the test that follows.
  const int status = self && isVisible() && !talk.Cancelled() && queries_.getDriveStatus ? queries_.getDriveStatus(this) : -1;
  if (!self) return;
  clearing_ = false;
  // The answer ends the exchange; after a Cancel, or once the window was
  // closed meanwhile, it is no longer anyone's business.
  talk.End();
  if (!isVisible() || talk.Cancelled()) return;
  // Must come before the bit test: -1 has every bit set, so -1 & 512 would report a fault that
  // will not clear.
  if (status == -1) {
    Say(QStringLiteral("Drive is not reporting whether or not the fault has been cleared."));
  } else if (status & 512) {
    Say(QStringLiteral("The fault will not clear.  Perhaps cycling the power will help."));
  } else {
    ClearRedBoxes();
    Say(QStringLiteral("The fault has been cleared."));
  }
}

// ---------------------------------------------------------------- AlarmHistory

AlarmHistory::AlarmHistory(DialogHost& host, DriveQueries queries, QWidget* parent)
    : SettingsForm(host, QStringLiteral("AlarmHistory"), CancelRule::Hide, parent),
      ui_(std::make_unique<Ui::AlarmHistory>()),
      queries_(std::move(queries)) {
  ui_->setupUi(this);
  Collect(*this, "RedSquare_", squares_);
  for (size_t i = 0; i < 128; ++i) SetSquareRed(squares_[i], false);
  // Square 128 lies outside the 8 by 16 grid that DispAlarmHistory repaints, so it stays red.
  SetSquareRed(squares_[128], true);
  WireButtons(nullptr, ui_->OK);
  connect(ui_->ClearHistory, &QPushButton::clicked, this, [this] { ClearHistory_Click(); });
}

AlarmHistory::~AlarmHistory() = default;

// Eight 16-bit words, high byte first, fill one row of 16 squares each: leading bytes 02 01 make
// 513 and mark squares 0 and 9. Bytes missing from a short answer count as 0 and bytes past the
// 16th are ignored.
void AlarmHistory::DispAlarmHistory(const QByteArray& alarms) {
  for (int i = 0; i < 8; ++i) {
    const auto byte = [&](int k) { return k < alarms.size() ? static_cast<uint8_t>(alarms.at(k)) : 0; };
    const int w = byte(2 * i) * 256 + byte(2 * i + 1);
    for (int j = 0; j < 16; ++j) SetSquareRed(squares_[static_cast<size_t>(16 * i + j)], (w >> j) & 1);
  }
}

bool AlarmHistory::Red(int square) const { return squares_.at(static_cast<size_t>(square))->property("red").toBool(); }

void AlarmHistory::ClearHistory_Click() {
  if (clearing_) return;
  clearing_ = true;
  QPointer<AlarmHistory> self(this);
  if (queries_.sendACL) queries_.sendACL(cmd::ClearAlarmHistory);
  QByteArray alarms;
  const bool ok = queries_.getAlarmHistory && queries_.getAlarmHistory(alarms, this);
  if (!self) return;
  clearing_ = false;
  // A failed read has told the user; the squares keep their marks.
  if (ok) DispAlarmHistory(alarms);
}

// ---------------------------------------------------------------- fault reports

void FaultReports::ServoError152(const std::array<int32_t, 2>& alarm, const std::array<int32_t, 2>& misc) {
  Show(alarm[0] + alarm[1], misc[0] + misc[1]);
}

void FaultReports::ServoError152Enet(int32_t alarmCode) { Show(alarmCode, 0); }

// An alarm word with no bit in kFaultMask is dropped, whatever misc holds. During a conversation
// only the newest report is kept.
void FaultReports::Show(int alarm, int misc) {
  if (!(alarm & ServoFault::kFaultMask)) return;
  if (!Conversation::Running()) {
    ShowNow(alarm, misc);
    return;
  }
  // Read before waiting_ is filled: a report already waiting means the callback is registered, and
  // it will pick up the newer values.
  const bool handedOver = waiting_.has_value();
  waiting_ = std::make_pair(alarm, misc);
  if (handedOver) return;
  Conversation::AfterCurrent(&life_, [this] {
    if (!waiting_) return;
    const auto [a, m] = *waiting_;
    // Emptied before ShowNow, which may stay in exec() for as long as the window is open; a report
    // arriving meanwhile can then register a callback of its own.
    waiting_.reset();
    ShowNow(a, m);
  });
}

void FaultReports::ShowNow(int alarm, int misc) {
  ServoFault* w = window_ ? window_() : nullptr;
  if (!w) return;
  w->ShowRedBoxes(alarm, misc);
  // Already in front: only its squares change.
  if (FormRegistry::instance().ActiveName() == w->name() && w->isVisible()) return;
  w->exec();
}

}  // namespace zq
