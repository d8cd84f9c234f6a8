/*
 * Edits a drive's table of 16 four-octet addresses in two windows, one showing every entry and one
 * showing a single normal address beside a recovery address. Boxes are checked, packed into a byte
 * table and handed to the shared `IPTableLink`, which does the drive and file work and shows its
 * own result messages. Tables that arrive go the other way, from bytes into boxes. After a
 * successful read or save the box texts are copied to `kept_`, and closing compares the boxes with
 * that copy to decide whether to ask about lost edits.
 */
#include "link/IPDialog.h"

#include "common/NumberText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "link/IPTable.h"
#include "model/Rounding.h"
#include "ui_IPDialog.h"
#include "ui_IPDialogNoSwitch.h"

namespace zq {

namespace {
constexpr int kRowPitch = 24;
}

bool OctetNumber(const QString& text, double* value) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

namespace {
// Whole number, half to even; the values are already known to be finite.
int Whole(double v) { return static_cast<int>(RoundHalfEven(std::max(-1e9, std::min(1e9, v)))); }

// These windows are no QDialog, so the keys of a dialog are given here: Enter
// presses a focused button, else OK (after leaving the box, as a click would);
// Esc presses Cancel.
bool DialogKey(QKeyEvent* e, QPushButton* ok, QPushButton* cancel) {
  // Returning true tells the caller that the key is used up; any other key goes on to `QWidget`.
  if (e->key() == Qt::Key_Escape) {
    cancel->click();
    return true;
  }
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  // The focused button may belong to another window, so it is pressed only when it shares a window
  // with `ok`.
  if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()); focused && focused->window() == ok->window()) {
    focused->click();
  } else {
    PressAfterLeavingBox(ok);
  }
  return true;
}

// Asks whether an edit that reached neither the drive nor a file may go; Enter
// keeps the window and the edit.
bool LetEditGo(QWidget* window, const QString& question) {
  // "No" is the default answer, so a hasty Enter does not discard anything.
  return Prompt::Question(question, window->windowTitle(), PromptButtons::YesNo, PromptIcon::Question,
                          PromptAnswer::No, window) == PromptAnswer::Yes;
}
}  // namespace

// ---------------------------------------------------------------- IPDialog

IPDialog::IPDialog(IPTableLink& table, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::IPDialog>()), table_(table) {
  // The widgets exist only after `setupUi`, and `Form_Load` copies its first row from them, so
  // this order must stay.
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("IPDialog"));
  Form_Load();
  connect(ui_->ReadFromDrive, &QPushButton::clicked, this, &IPDialog::ReadFromDrive_Click);
  connect(ui_->ReadFromFile, &QPushButton::clicked, this, &IPDialog::ReadFromFile_Click);
  connect(ui_->SaveToFile, &QPushButton::clicked, this, &IPDialog::SaveToFile_Click);
  connect(ui_->SaveToDrive, &QPushButton::clicked, this, &IPDialog::SaveToDrive_Click);
  connect(ui_->OKButton, &QPushButton::clicked, this, &IPDialog::OKButton_Click);
  connect(ui_->CancelButton, &QPushButton::clicked, this, &IPDialog::CancelButton_Click);
}

// Defined here, where `Ui::IPDialog` is a complete type; the header only declares it, and
// `unique_ptr` needs the full type to delete it.
IPDialog::~IPDialog() = default;

// Builds the 16 by 4 grid from the one row in the form. `octets_` is indexed by octet first and
// row second, both from 0. The window is the parent of the new widgets and so deletes them.
void IPDialog::Form_Load() {
  labels_[0] = ui_->lblSwitch_0;
  QLineEdit* row0[4] = {ui_->Octet1_0, ui_->Octet2_0, ui_->Octet3_0, ui_->Octet4_0};
  for (int k = 0; k < 4; ++k) octets_[k][0] = row0[k];
  // Rows 1..15 are copies of row 0, each a fixed pitch below the one before.
  for (int i = 1; i < 16; ++i) {
    QLabel* prev = labels_[i - 1];
    // Switch positions are shown as one hexadecimal digit: row 10 reads "A" and row 15 reads "F".
    auto* label = new QLabel(QString::number(i, 16).toUpper(), this);
    label->setObjectName(QStringLiteral("lblSwitch_%1").arg(i));
    label->setGeometry(prev->geometry().translated(0, kRowPitch));
    label->show();
    labels_[i] = label;
    for (int k = 0; k < 4; ++k) {
      QLineEdit* p = octets_[k][i - 1];
      auto* box = new QLineEdit(this);
      box->setObjectName(QStringLiteral("Octet%1_%2").arg(k + 1).arg(i));
      box->setGeometry(p->geometry().translated(0, kRowPitch));
      box->setMaxLength(p->maxLength());
      box->setEnabled(row0[k]->isEnabled());
      box->show();
      octets_[k][i] = box;
    }
  }
  // Tab order runs row by row.
  QWidget* last = nullptr;
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) {
      // Each box is chained to the one before it, so the very first has no predecessor and is
      // skipped.
      if (last) setTabOrder(last, octets_[k][i]);
      last = octets_[k][i];
    }
}

// Box numbers count from 1 and rows from 0, so `Octet(1, 0)` is the first octet of row 0. Anything
// outside the grid gives a null pointer.
QLineEdit* IPDialog::Octet(int k, int i) const {
  if (k < 1 || k > 4 || i < 0 || i > 15) return nullptr;
  return octets_[k - 1][i];
}

QLabel* IPDialog::SwitchLabel(int i) const { return i >= 0 && i < 16 ? labels_[i] : nullptr; }

void IPDialog::EnableRows() {
  // Row F (Use DHCP) stays closed like row 0, as the window's note says: a
  // save sends it as the last read from the drive or the file left it.
  for (int i = 1; i < 15; ++i)
    for (int k = 0; k < 4; ++k) octets_[k][i]->setEnabled(true);
}

// Checks every row, including the closed rows 0 and F, since all 16 are sent. It stops at the
// first fault, so the user sees one message at a time. A row is parsed completely before its
// ranges are tested.
bool IPDialog::ValidateIPTable() {
  for (int i = 0; i < 16; ++i) {
    double v[4];
    for (int k = 0; k < 4; ++k) {
      if (!OctetNumber(octets_[k][i]->text(), &v[k])) {
        Prompt::Message(QStringLiteral("Non-numeric octet in table, valid range = 0 to 254."), QString());
        return false;
      }
    }
    for (double x : v) {
      // The range applies to the rounded number: 254.5 rounds to the even 254 and passes, while
      // 254.6 becomes 255 and is refused.
      const int n = Whole(x);
      if (n > 254 || n < 0) {
        Prompt::Message(QStringLiteral("Out-of-range octet in table, valid range = 0 to 254."), QString());
        return false;
      }
    }
  }
  return true;
}

// Call only after `ValidateIPTable` has passed: a text that does not parse would silently become 0
// here. Octet k of row i lands at byte 4 * i + k, so the third octet of row 2 is byte 10. The
// checksum bytes stay zero because both the drive write and the file save work out their own.
QByteArray IPDialog::TableFromBoxes() const {
  QByteArray t(kIPTableSize, '\0');
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) {
      double v = 0;
      OctetNumber(octets_[k][i]->text(), &v);
      t[4 * i + k] = static_cast<char>(Whole(v));
    }
  return t;
}

// Needs at least 64 bytes. The cast to an unsigned byte keeps octets above 127 from showing as
// negative numbers where `char` is signed.
void IPDialog::ShowTable(const QByteArray& table) {
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k)
      octets_[k][i]->setText(QString::number(static_cast<uint8_t>(table.at(4 * i + k))));
}

void IPDialog::Keep() {
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 16; ++i) kept_[k][i] = octets_[k][i]->text();
}

// Compares texts, not numbers, so changing "10" to "010" counts as an edit.
bool IPDialog::Edited() const {
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 16; ++i)
      if (octets_[k][i]->text() != kept_[k][i]) return true;
  return false;
}

bool IPDialog::MayClose() {
  if (!Edited()) return true;
  if (!LetEditGo(this, QStringLiteral("The changes to the IP address table have neither been sent to the drive nor "
                                      "saved to a file.  Close the window and discard them?")))
    return false;
  // The window is only hidden, so the boxes are put back; otherwise the discarded edit would
  // reappear at the next showing.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 16; ++i) octets_[k][i]->setText(kept_[k][i]);
  return true;
}

void IPDialog::SaveToDrive_Click() {
  if (!ValidateIPTable()) return;
  // A failed download leaves `kept_` alone, so the edit still counts as unsaved and closing still
  // asks.
  if (table_.DownloadIPtable(TableFromBoxes()) == IPTableResult::Done) Keep();
}

void IPDialog::SaveToFile_Click() {
  if (!ValidateIPTable()) return;
  // Saving to the file is enough to count as kept, even if the drive never received the table.
  if (table_.FileSaveIPTable(TableFromBoxes()) == IPTableResult::Done) Keep();
}

void IPDialog::ReadFromDrive_Click() {
  // One byte stands for "nothing read". `ReadIPtable` leaves it or sets it again on failure, so
  // the size test below separates a full table from a failed read.
  QByteArray t(1, '\0');
  table_.ReadIPtable(t);
  if (t.size() < kIPTableSize) return;
  ShowTable(t);
  Keep();
}

// The result code decides here, not the size, because `FileReadIPtable` brings the array to full
// size even when the file then fails.
void IPDialog::ReadFromFile_Click() {
  QByteArray t(kIPTableSize, '\0');
  // A file that fails leaves every box as it was, so a save sends what the user saw.
  if (table_.FileReadIPtable(t) != IPTableResult::Done) return;
  ShowTable(t);
  Keep();
}

void IPDialog::keyPressEvent(QKeyEvent* e) {
  if (DialogKey(e, ui_->OKButton, ui_->CancelButton)) return;
  QWidget::keyPressEvent(e);
}

void IPDialog::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide comes from the window system, for example on minimizing; focus is forgotten
  // only when the program itself hides the window.
  if (!e->spontaneous()) ForgetFocus(this);
}

// Covers the close box. The buttons call `hide()`, which does not pass through here, so they ask
// `MayClose` themselves.
void IPDialog::closeEvent(QCloseEvent* e) {
  if (MayClose()) QWidget::closeEvent(e);
  else e->ignore();
}

// OK saves nothing; it closes on the same terms as Cancel.
void IPDialog::OKButton_Click() {
  if (MayClose()) hide();
}
void IPDialog::CancelButton_Click() {
  if (MayClose()) hide();
}

// -------------------------------------------------------- IPDialogNoSwitch

IPDialogNoSwitch::IPDialogNoSwitch(IPTableLink& table, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::IPDialogNoSwitch>()), table_(table) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("IPDialogNoSwitch"));
  // Index 0 of each pair is the recovery row and index 1 the normal row; reading, sending and edit
  // tracking use only index 1.
  octets_ = {{{ui_->Octet1_0, ui_->Octet1_1},
              {ui_->Octet2_0, ui_->Octet2_1},
              {ui_->Octet3_0, ui_->Octet3_1},
              {ui_->Octet4_0, ui_->Octet4_1}}};
  for (auto& pair : octets_)
    for (QLineEdit* box : pair) box->installEventFilter(this);
  connect(ui_->ReadFromDrive, &QPushButton::clicked, this, &IPDialogNoSwitch::ReadFromDrive_Click);
  connect(ui_->SaveToDrive, &QPushButton::clicked, this, &IPDialogNoSwitch::SaveToDrive_Click);
  connect(ui_->OKButton, &QPushButton::clicked, this, &IPDialogNoSwitch::OKButton_Click);
  connect(ui_->CancelButton, &QPushButton::clicked, this, &IPDialogNoSwitch::CancelButton_Click);
}

IPDialogNoSwitch::~IPDialogNoSwitch() = default;

QLineEdit* IPDialogNoSwitch::Octet(int k, int index) const {
  if (k < 1 || k > 4 || index < 0 || index > 1) return nullptr;
  return octets_[k - 1][index];
}

// Never refuses a text: "300" becomes 254 and an empty box becomes 0. Sending uses the stricter
// `OctetNumber` instead.
int IPDialogNoSwitch::ValidateOctet(const QString& text) {
  const double v = PlainLeadingNumber(text);
  const int r = Whole(v);
  return std::max(0, std::min(254, r));
}

// Selects the whole text on entry, so typing replaces it, and rewrites the text as a valid octet
// on leaving. The event is then passed on, so the box still does its own focus handling.
bool IPDialogNoSwitch::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::FocusIn) {
    box->selectAll();
  } else if (box && event->type() == QEvent::FocusOut) {
    box->setText(QString::number(ValidateOctet(box->text())));
  }
  return QWidget::eventFilter(watched, event);
}

// Looks at the 64 address bytes only, so the table must hold at least that many. A byte cannot be
// negative, which leaves 255 as the one value to refuse.
bool IPDialogNoSwitch::ValidateIPTable(const QByteArray& table) {
  for (int i = 0; i < 64; ++i) {
    if (static_cast<uint8_t>(table.at(i)) > 254) {
      Prompt::Message(QStringLiteral("Invalid octet in table, valid range = 0 to 254."), QString());
      return false;
    }
  }
  return true;
}

void IPDialogNoSwitch::Keep() {
  for (int k = 0; k < 4; ++k) kept_[k] = octets_[k][1]->text();
}

bool IPDialogNoSwitch::MayClose() {
  // By value: leaving a box that was never filled shows 0 there, which is no edit.
  bool edited = false;
  for (int k = 0; k < 4; ++k) edited = edited || ValidateOctet(octets_[k][1]->text()) != ValidateOctet(kept_[k]);
  if (!edited) return true;
  if (!LetEditGo(this, QStringLiteral("The changed address has not been sent to the drive.  Close the window and "
                                      "discard it?")))
    return false;
  // Puts back the kept texts, so the hidden window does not bring the dropped address back.
  for (int k = 0; k < 4; ++k) octets_[k][1]->setText(kept_[k]);
  return true;
}

void IPDialogNoSwitch::ReadFromDrive_Click() {
  QByteArray t(1, '\0');
  table_.ReadIPtable(t);
  if (t.size() < kIPTableSize) return;
  // The normal address is entry 1 of the table, bytes 4 to 7; the other entries read from the
  // drive are not shown.
  for (int k = 0; k < 4; ++k) octets_[k][1]->setText(QString::number(static_cast<uint8_t>(t.at(4 + k))));
  Keep();
}

void IPDialogNoSwitch::SaveToDrive_Click() {
  std::array<uint8_t, 4> normal{};
  for (int k = 0; k < 4; ++k) {
    // A box never visited holds no number yet: refuse it rather than send a guess.
    double v = 0;
    const bool numeric = OctetNumber(octets_[k][1]->text(), &v);
    // -1 marks a text that is no number, so the one range test below refuses it too.
    const int n = numeric ? Whole(v) : -1;
    // This test only makes sure that the value fits a byte; 255 gets through and is refused by
    // `ValidateIPTable` on the finished table.
    if (n < 0 || n > 255) {
      Prompt::Message(QStringLiteral("Invalid octet in table, valid range = 0 to 254."), QString());
      return;
    }
    normal[k] = static_cast<uint8_t>(n);
  }
  // Saving replaces the whole table on the drive: every entry but the normal one takes its fixed
  // value, whatever was read before.
  const QByteArray t = NoSwitchIPTable(normal);
  if (!ValidateIPTable(t)) return;
  if (table_.DownloadIPtable(t) == IPTableResult::Done) Keep();
}

void IPDialogNoSwitch::keyPressEvent(QKeyEvent* e) {
  if (DialogKey(e, ui_->OKButton, ui_->CancelButton)) return;
  QWidget::keyPressEvent(e);
}

void IPDialogNoSwitch::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous()) ForgetFocus(this);
}

// Refusing the event keeps the window open with the edit still in its boxes.
void IPDialogNoSwitch::closeEvent(QCloseEvent* e) {
  if (MayClose()) QWidget::closeEvent(e);
  else e->ignore();
}

void IPDialogNoSwitch::OKButton_Click() {
  if (MayClose()) hide();
}
void IPDialogNoSwitch::CancelButton_Click() {
  if (MayClose()) hide();
}

}  // namespace zq
