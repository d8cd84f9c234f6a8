#include "dialogs/command_modes/NodeIdDialogs.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "model/DriveFamilies.h"
#include "model/Rounding.h"
#include "ui_CANopenNodeIDSelect.h"
#include "ui_CANopenNodeIDSelectDAV.h"

namespace zq {

namespace {

// Help of both forms: KOB CANopen drives have pages of their own.
void ShowNodeIdHelp(const AppState& app) {
  QString page;
  if (DriveIsKOBCanOpen(app))
    page = DriveIsKOB17(app) ? QStringLiteral("Hardware_CANopen_KOB17.html") : QStringLiteral("Hardware_CANopen_KOB.html");
  else if (DriveIsCanOpen(app))
    page = QStringLiteral("Hardware_CANopen.html");
  if (!page.isEmpty()) ShowHelp(QString::fromStdString(app.HelpPath) + page);
}

// The front-panel rotary switch: sixteen positions 0 to F round a knob.
QPixmap SwitchPicture(const QSize& size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  const double r = std::min(size.width(), size.height()) / 2.0 - 2;
  p.setBrush(QColor(40, 40, 40));
  p.drawEllipse(c, r, r);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPointSizeF(std::max(5.0, r / 6));
  p.setFont(f);
  for (int i = 0; i < 16; ++i) {
    const double a = (i / 16.0) * 2 * M_PI - M_PI / 2;
    const QPointF at(c.x() + std::cos(a) * r * 0.78, c.y() + std::sin(a) * r * 0.78);
    p.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter, QString::number(i, 16).toUpper());
  }
  p.setBrush(QColor(200, 200, 200));
  p.drawEllipse(c, r * 0.45, r * 0.45);
  p.setPen(QPen(QColor(40, 40, 40), 3));
  p.drawLine(c, QPointF(c.x(), c.y() - r * 0.4));
  return pm;
}

const char* const kRanges[] = {"0x01 - 0x0F", "0x10 - 0x1F", "0x20 - 0x2F", "0x30 - 0x3F",
                               "0x40 - 0x4F", "0x50 - 0x5F", "0x60 - 0x6F", "0x70 - 0x7F"};
const char* const kCanRates[] = {"1 Mbps", "800 kbps", "500 kbps", "250 kbps",
                                 "125 kbps", "50 kbps", "20 kbps", "12.5 kbps"};

// An entry for a record value; a value the list does not hold selects none.
int EntryFor(int value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

CANopenNodeIDSelect::CANopenNodeIDSelect(CommandModeHost& host, QWidget* parent)
    : QDialog(parent), ui_(new Ui::CANopenNodeIDSelect), host_(host) {
  ui_->setupUi(this);
  setModal(false);
  ui_->Picture1->setPixmap(SwitchPicture(ui_->Picture1->size()));
  for (const char* range : kRanges) ui_->UpperNodeID->addItem(QString::fromLatin1(range));
  Fill();
  connect(ui_->OK, &QPushButton::clicked, this, [this] { OK_Click(); });
  connect(ui_->Close, &QPushButton::clicked, this, [this] { Close_Click(); });
  connect(ui_->HelpButton, &QPushButton::clicked, this, [this] { HelpButton_Click(); });
  FormRegistry::instance().Register(this, QStringLiteral("CANopenNodeIDSelect"));
}

CANopenNodeIDSelect::~CANopenNodeIDSelect() {
  FormRegistry::instance().Unregister(this);
  delete ui_;
}

void CANopenNodeIDSelect::Fill() {
  const ConfigDocument& doc = host_.state().doc;
  filledIndex_ = doc.CurrentConfigIndex;
  ui_->UpperNodeID->setCurrentIndex(EntryFor(doc.Current().NodeID, ui_->UpperNodeID->count()));
}

QString CANopenNodeIDSelect::getNodeIDRange() {
  Fill();
  return ui_->UpperNodeID->currentText();
}

void CANopenNodeIDSelect::OK_Click() {
  AppState& app = host_.state();
  // Nothing chosen (the record's value is no range): the record keeps it.
  if (ui_->UpperNodeID->currentIndex() >= 0) {
    app.doc.Configs.at(filledIndex_).NodeID = static_cast<int16_t>(ui_->UpperNodeID->currentIndex());
    app.doc.DataChanged = true;
  }
  host_.SummarizeAll();
  hide();
}

void CANopenNodeIDSelect::Close_Click() { hide(); }
void CANopenNodeIDSelect::HelpButton_Click() { ShowNodeIdHelp(host_.state()); }

CANopenNodeIDSelectDAV::CANopenNodeIDSelectDAV(CommandModeHost& host, QWidget* parent)
    : QDialog(parent), ui_(new Ui::CANopenNodeIDSelectDAV), host_(host) {
  ui_->setupUi(this);
  setModal(false);
  for (const char* rate : kCanRates) ui_->cmbBitRate->addItem(QString::fromLatin1(rate));
  const ConfigDocument& doc = host_.state().doc;
  filledIndex_ = doc.CurrentConfigIndex;
  ui_->cmbBitRate->setCurrentIndex(EntryFor(doc.Current().CanBitRate, ui_->cmbBitRate->count()));
  filledNodeId_ = ui_->txtNodeID->text();
  ui_->txtNodeID->installEventFilter(this);
  connect(ui_->OK, &QPushButton::clicked, this, [this] { OK_Click(); });
  connect(ui_->Close, &QPushButton::clicked, this, [this] { Close_Click(); });
  connect(ui_->HelpButton, &QPushButton::clicked, this, [this] { HelpButton_Click(); });
  FormRegistry::instance().Register(this, QStringLiteral("CANopenNodeIDSelectDAV"));
}

CANopenNodeIDSelectDAV::~CANopenNodeIDSelectDAV() {
  FormRegistry::instance().Unregister(this);
  delete ui_;
}

void CANopenNodeIDSelectDAV::SetNodeIdText(int nodeId) {
  filledNodeId_ = QString::number(nodeId);
  ui_->txtNodeID->setText(filledNodeId_);
}

void CANopenNodeIDSelectDAV::Fill() {
  const ConfigDocument& doc = host_.state().doc;
  filledIndex_ = doc.CurrentConfigIndex;
  ui_->cmbBitRate->setCurrentIndex(EntryFor(doc.Current().CanBitRate, ui_->cmbBitRate->count()));
  SetNodeIdText(doc.Current().NodeID);
}

QString CANopenNodeIDSelectDAV::getNodeIDRange() {
  const ConfigDocument& doc = host_.state().doc;
  filledIndex_ = doc.CurrentConfigIndex;
  SetNodeIdText(doc.Current().NodeID);
  return ui_->txtNodeID->text();
}

bool CANopenNodeIDSelectDAV::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->txtNodeID) {
    if (event->type() == QEvent::FocusIn)
      QTimer::singleShot(0, ui_->txtNodeID, [this] { SelectAllText(ui_->txtNodeID); });
    else if (event->type() == QEvent::FocusOut)
      txtNodeID_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

void CANopenNodeIDSelectDAV::txtNodeID_LostFocus() {
  ui_->txtNodeID->setText(QString::number(LimitValue(ui_->txtNodeID, 0, 127)));
}

void CANopenNodeIDSelectDAV::OK_Click() {
  AppState& app = host_.state();
  DriveConfig& r = app.doc.Configs.at(filledIndex_);
  // A box the user did not touch keeps the record's node ID, even one outside 0..127.
  if (ui_->txtNodeID->text() != filledNodeId_) {
    txtNodeID_LostFocus();
    r.NodeID = static_cast<int16_t>(RoundHalfEven(LeadingNumber(ui_->txtNodeID->text())));
  }
  if (ui_->cmbBitRate->currentIndex() >= 0) r.CanBitRate = static_cast<int16_t>(ui_->cmbBitRate->currentIndex());
  app.doc.DataChanged = true;
  host_.SummarizeAll();
  hide();
}

void CANopenNodeIDSelectDAV::Close_Click() { hide(); }
void CANopenNodeIDSelectDAV::HelpButton_Click() { ShowNodeIdHelp(host_.state()); }

}  // namespace zq
