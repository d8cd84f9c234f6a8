/*
 * Two settings forms edit a drive's CANopen node ID, one as a range of sixteen, the other as a
 * whole number together with the CAN bit rate. In both, Fill pins the current record and loads the
 * controls from it, and StoreInto later writes the controls back to the record at FilledIndex. Ok
 * runs the store, the change note, the summary refresh and the hiding in that order. RangeText
 * works from the record alone, so a summary can ask for the text without disturbing a form that is
 * open.
 */
#include "dialogs/command_modes/NodeIdDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "dialogs/command_modes/CommandModeHost.h"
#include "model/DriveFamilies.h"
#include "ui_CANopenNodeIDSelect.h"
#include "ui_CANopenNodeIDSelectDAV.h"

namespace zq {

namespace {

// Help of both forms: KOB CANopen drives have pages of their own.
QString NodeIdHelpPage(const AppState& app) {
  // The KOB test comes before the general CANopen test, so a drive that passes both gets its KOB
  // page.
  if (DriveIsKOBCanOpen(app))
    return DriveIsKOB17(app) ? QStringLiteral("Hardware_CANopen_KOB17.html") : QStringLiteral("Hardware_CANopen_KOB.html");
  if (DriveIsCanOpen(app)) return QStringLiteral("Hardware_CANopen.html");
  // Any other drive gets an empty page name.
  return QString();
}

// The front-panel rotary switch: sixteen positions 0 to F round a knob.
QPixmap SwitchPicture(const QSize& size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  // The two pixels taken off keep the knob's outline inside the pixmap.
  const double r = std::min(size.width(), size.height()) / 2.0 - 2;
  p.setBrush(QColor(40, 40, 40));
  p.drawEllipse(c, r, r);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPointSizeF(std::max(5.0, r / 6));
  p.setFont(f);
  for (int i = 0; i < 16; ++i) {
    // A sixteenth of a turn per position, less a quarter turn so that 0 stands at the top. Since y
    // grows downward the digits run clockwise: i = 4 gives angle 0, the right-hand side, and i = 8
    // the bottom.
    const double a = (i / 16.0) * 2 * M_PI - M_PI / 2;
    const QPointF at(c.x() + std::cos(a) * r * 0.78, c.y() + std::sin(a) * r * 0.78);
    p.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter, QString::number(i, 16).toUpper());
  }
  p.setBrush(QColor(200, 200, 200));
  p.drawEllipse(c, r * 0.45, r * 0.45);
  p.setPen(QPen(QColor(40, 40, 40), 3));
  // The pointer is fixed at position 0; the picture is an illustration and does not follow the
  // record.
  p.drawLine(c, QPointF(c.x(), c.y() - r * 0.4));
  return pm;
}

// The position in this table is the value stored in NodeID, so the order must not change. Entry i
// covers i * 16 to i * 16 + 15: a stored 3 means 0x30 to 0x3F. The first range starts at 1 because
// CANopen has no node 0.
constexpr int kRangeCount = 8;
const char* const kRanges[kRangeCount] = {"0x01 - 0x0F", "0x10 - 0x1F", "0x20 - 0x2F", "0x30 - 0x3F",
                               "0x40 - 0x4F", "0x50 - 0x5F", "0x60 - 0x6F", "0x70 - 0x7F"};
// CanBitRate stores the position in this list, for example 2 for 500 kbps, so entries must keep
// their order.
const char* const kCanRates[] = {"1 Mbps", "800 kbps", "500 kbps", "250 kbps",
                                 "125 kbps", "50 kbps", "20 kbps", "12.5 kbps"};

// An entry for a record value; a value the list does not hold selects none.
int EntryFor(int value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

CANopenNodeIDSelect::CANopenNodeIDSelect(CommandModeHost& host, QWidget* parent)
    : SettingsForm(host, QStringLiteral("CANopenNodeIDSelect"), CancelRule::Hide, parent),
      ui_(new Ui::CANopenNodeIDSelect) {
  ui_->setupUi(this);
  setObjectName(name());
  ui_->Picture1->setPixmap(SwitchPicture(ui_->Picture1->size()));
  for (const char* range : kRanges) ui_->UpperNodeID->addItem(QString::fromLatin1(range));
  Fill();
  WireButtons(ui_->OK, ui_->Close, ui_->HelpButton);
}

CANopenNodeIDSelect::~CANopenNodeIDSelect() { delete ui_; }

void CANopenNodeIDSelect::Fill() {
  PinCurrentRecord();
  QComboBox* list = ui_->UpperNodeID;
  const int id = Record().NodeID;
  // A node ID that names no range (a whole node ID from a file or another
  // model) is shown as it is, as an entry of its own after the ranges.
  if (id >= 0 && id < kRangeCount) {
    // Select the range first, then drop the extra entry: the row removed is then not the selected
    // one, and the selection stays put.
    list->setCurrentIndex(id);
    while (list->count() > kRangeCount) list->removeItem(kRangeCount);
    return;
  }
  const QString held = QString::number(id);
  // At most one extra entry exists. With NodeID 42 the list gets "42" at index 8, and a later odd
  // value only replaces that text.
  if (list->count() == kRangeCount) list->addItem(held);
  else list->setItemText(kRangeCount, held);
  list->setCurrentIndex(kRangeCount);
}

// Refills the form, so a choice not yet stored is replaced by the record's value.
QString CANopenNodeIDSelect::getNodeIDRange() {
  Fill();
  return ui_->UpperNodeID->currentText();
}

QString CANopenNodeIDSelect::RangeText() const {
  const int id = host().state().doc.Current().NodeID;
  return id >= 0 && id < kRangeCount ? QString::fromLatin1(kRanges[id]) : QString::number(id);
}

void CANopenNodeIDSelect::StoreInto(AppState& s) {
  // The entry of a node ID that names no range: the record keeps it.
  const int chosen = ui_->UpperNodeID->currentIndex();
  if (chosen >= 0 && chosen < kRangeCount)
    s.doc.Configs.at(static_cast<size_t>(FilledIndex())).NodeID = static_cast<int16_t>(chosen);
}

// The store must precede SummarizeAll, which would otherwise run on the old node ID.
void CANopenNodeIDSelect::Ok() {
  StoreInto(state());
  NoteStored();
  host().SummarizeAll();
  hide();
}

QString CANopenNodeIDSelect::HelpPage() const { return NodeIdHelpPage(state()); }

CANopenNodeIDSelectDAV::CANopenNodeIDSelectDAV(CommandModeHost& host, QWidget* parent)
    : SettingsForm(host, QStringLiteral("CANopenNodeIDSelectDAV"), CancelRule::Hide, parent),
      ui_(new Ui::CANopenNodeIDSelectDAV) {
  ui_->setupUi(this);
  setObjectName(name());
  // Kept as a plain pointer because the header only forward-declares the Ui class, yet its inline
  // LostFocus handler needs the box.
  nodeIdBox_ = ui_->txtNodeID;
  for (const char* rate : kCanRates) ui_->cmbBitRate->addItem(QString::fromLatin1(rate));
  boxes().Add(ui_->txtNodeID, 0, 127);
  ui_->cmbBitRate->setCurrentIndex(EntryFor(Record().CanBitRate, ui_->cmbBitRate->count()));
  // The box keeps the form's own text here; Fill or getNodeIDRange puts in the record's node ID.
  boxes().FillText(ui_->txtNodeID, ui_->txtNodeID->text());
  WireButtons(ui_->OK, ui_->Close, ui_->HelpButton);
}

CANopenNodeIDSelectDAV::~CANopenNodeIDSelectDAV() { delete ui_; }

void CANopenNodeIDSelectDAV::Fill() {
  PinCurrentRecord();
  // A rate outside 0..7 selects nothing (index -1), and StoreInto then leaves the record's rate as
  // it was.
  ui_->cmbBitRate->setCurrentIndex(EntryFor(Record().CanBitRate, ui_->cmbBitRate->count()));
  boxes().Fill(ui_->txtNodeID, Record().NodeID);
}

// Unlike Fill, this leaves the bit rate list untouched.
QString CANopenNodeIDSelectDAV::getNodeIDRange() {
  PinCurrentRecord();
  boxes().Fill(ui_->txtNodeID, Record().NodeID);
  return ui_->txtNodeID->text();
}

QString CANopenNodeIDSelectDAV::RangeText() const {
  const double id = host().state().doc.Current().NodeID;
  return NumericBoxes::ShownExactly(id, NumericBoxes::Format(id));
}

void CANopenNodeIDSelectDAV::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  // A box the user did not touch keeps the record's node ID, even one outside 0..127.
  if (boxes().Edited(ui_->txtNodeID)) r.NodeID = static_cast<int16_t>(boxes().WholeValue(ui_->txtNodeID));
  if (ui_->cmbBitRate->currentIndex() >= 0) r.CanBitRate = static_cast<int16_t>(ui_->cmbBitRate->currentIndex());
}

void CANopenNodeIDSelectDAV::Ok() {
  StoreInto(state());
  NoteStored();
  host().SummarizeAll();
  hide();
}

QString CANopenNodeIDSelectDAV::HelpPage() const { return NodeIdHelpPage(state()); }

}  // namespace zq
