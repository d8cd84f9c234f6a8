#include "dialogs/command_modes/ModeDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <limits>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/common/AddressCodes.h"
#include "dialogs/common/NumericBoxes.h"
#include "dialogs/command_modes/FormGeometry.h"
#include "link/CommandSet.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "model/NoiseFilter.h"
#include "model/Rounding.h"

namespace zq {

namespace {

const char* const kStepFrames[] = {"FramePulseType", "FrameSPR", "FrameStepFilter", "FrameNoiseFilter"};
const char* const kNumericBoxes[] = {"SPR", "txtStepFilterFreq", "txtNoiseFilter",
                                     "txtTxDelay", "txtBrakeDelay", "txtBrakeEngage"};
const char* const kFilledText = "filledText";

int32_t Whole(double v) { return WholeNumber(v); }

}  // namespace

QString NumberText(double v) { return QString::number(v, 'g', 15); }

ModeDialog::ModeDialog(CommandModeHost& host, const ModeDialogSpec& spec,
                       const std::function<void(QDialog*)>& setupUi, QWidget* parent)
    : QDialog(parent), host_(host), spec_(spec) {
  setupUi(this);
  setObjectName(name());
  setModal(false);
  filledIndex_ = host_.state().doc.CurrentConfigIndex;
  if (auto* cm = Control<QComboBox>("ListCM")) {
    const QSignalBlocker block(cm);
    cm->clear();
    for (const auto& [text, code] : spec_.commandModes) cm->addItem(QString::fromUtf8(text), code);
    cm->setCurrentIndex(-1);
  }
  // Lists start with nothing chosen, as designed.
  for (const char* list : {"LstBitRate", "ListPulseType", "ListX1", "ListX2", "ListX3", "ListY1", "TachPPR"})
    if (auto* box = Control<QComboBox>(list)) {
      const QSignalBlocker block(box);
      box->setCurrentIndex(-1);
    }
  BuildAddressButtons();
  for (const ModeLayout* layout : {&spec_.ethernetLayout, &spec_.serialLayout})
    for (const ControlPlace& p : layout->places)
      if (auto* w = Control<QWidget>(p.control)) designer_.emplace_back(w, w->geometry());
  designerHeight_ = height();
  Connect();
  CenterOnMainForm(this);
  FormRegistry::instance().Register(this, name());
}

ModeDialog::~ModeDialog() { FormRegistry::instance().Unregister(this); }

void ModeDialog::Connect() {
  auto onToggle = [this](const char* n) {
    if (auto* b = Control<QAbstractButton>(n))
      connect(b, &QAbstractButton::toggled, this, [this, b] { RunHandler(b); });
  };
  onToggle("chkAutoExecute");
  onToggle("chk_FullDuplex");
  for (const char* n : {"ListCM", "ListPulseType", "ListY1", "ListX1", "ListX2"})
    if (auto* box = Control<QComboBox>(n))
      connect(box, &QComboBox::currentIndexChanged, this, [this, box] { RunHandler(box); });
  if (auto* spin = Control<QSpinBox>("UpDownAddr"))
    connect(spin, &QSpinBox::valueChanged, this, [this] {
      addressChosen_ = true;
      UpDownAddr_Change();
    });
  if (auto* b = Control<QPushButton>("OK")) connect(b, &QPushButton::clicked, this, [this] { OK_Click(); });
  if (auto* b = Control<QPushButton>("Cancel")) connect(b, &QPushButton::clicked, this, [this] { Cancel_Click(); });
  if (auto* b = Control<QPushButton>("Help")) connect(b, &QPushButton::clicked, this, [this] { Help_Click(); });
  for (const char* n : kNumericBoxes)
    if (auto* box = Control<QLineEdit>(n)) box->installEventFilter(this);
}

void ModeDialog::BuildAddressButtons() {
  auto* frame = Control<QGroupBox>("FrameRS485Addr");
  if (!frame || !Control<QLabel>("txtRS485addr")) return;
  QFont font = frame->font();
  font.setPointSize(12);
  font.setBold(true);
  for (int i = 0; i < 32; ++i) {
    auto* b = new QPushButton(frame);
    b->setObjectName(QStringLiteral("RSchar_%1").arg(i));
    const QString c = AddressButtonText(i);
    b->setText(c == QLatin1String("&") ? QStringLiteral("&&") : c);
    b->setFont(font);
    b->setFocusPolicy(Qt::TabFocus);
    const int column = i % 16;
    b->setGeometry(52 + 22 * column, i < 16 ? 18 : 40, 22, 22);
    connect(b, &QPushButton::clicked, this, [this, i] { RSchar_Click(i); });
    rsChar_.push_back(b);
  }
}

void ModeDialog::RunHandler(QObject* control) {
  const QString n = control->objectName();
  if (n == QLatin1String("chkAutoExecute")) chkAutoExecute_Click();
  else if (n == QLatin1String("chk_FullDuplex")) chk_FullDuplex_Click();
  else if (n == QLatin1String("ListCM")) ShowModeFrames();
  else if (n == QLatin1String("ListPulseType")) ListPulseType_Click();
  else if (n == QLatin1String("ListY1")) ListY1_Click();
  else if (n == QLatin1String("ListX1")) ListX1_Click();
  else if (n == QLatin1String("ListX2")) ListX2_Click();
  AfterHandler(control);
}

// --- setting controls from code -------------------------------------------

void ModeDialog::BeginFill(int recordIndex) {
  filledIndex_ = recordIndex;
  addressChosen_ = false;
  filledAddress_.clear();
}

void ModeDialog::SetCheck(const char* n, bool checked) {
  auto* b = Control<QAbstractButton>(n);
  if (!b || b->isChecked() == checked) return;
  {
    const QSignalBlocker block(b);
    b->setChecked(checked);
  }
  RunHandler(b);
}

void ModeDialog::SetOption(const char* n) {
  if (auto* b = Control<QRadioButton>(n)) {
    const QSignalBlocker block(b);
    b->setChecked(true);
  }
}

void ModeDialog::SetList(const char* n, int index) {
  auto* box = Control<QComboBox>(n);
  if (!box) return;
  if (index < -1 || index >= box->count()) index = -1;
  {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
  }
  RunHandler(box);
}

void ModeDialog::SelectByData(const char* n, int data) {
  auto* box = Control<QComboBox>(n);
  if (!box) return;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toInt() == data) SetList(n, i);
}

void ModeDialog::SetBox(const char* n, const QString& text) {
  if (auto* box = Control<QLineEdit>(n)) {
    box->setText(text);
    box->setProperty(kFilledText, text);
  }
}

void ModeDialog::SetLabel(const char* n, const QString& text) {
  if (auto* l = Control<QLabel>(n)) l->setText(text);
}

void ModeDialog::SetAddress(int address) {
  if (auto* spin = Control<QSpinBox>("UpDownAddr")) {
    const QSignalBlocker block(spin);
    spin->setValue(std::clamp(address, 1, 32));
  }
  SetLabel("txtMBaddr", QString::number(address));
  SetLabel("lblRS485addr", QString::fromStdString(SpinnerAddressChar(address)));
  addressChosen_ = false;
}

void ModeDialog::SetShown(const char* n, bool shown) {
  if (auto* w = Control<QWidget>(n)) w->setVisible(shown);
}

bool ModeDialog::Shown(const char* n) const {
  const auto* w = Control<QWidget>(n);
  return w && !w->isHidden();
}

int ModeDialog::ListData(const char* n) const {
  const auto* box = Control<QComboBox>(n);
  if (!box || box->currentIndex() < 0) return -1;
  return box->itemData(box->currentIndex()).toInt();
}

// --- layout ---------------------------------------------------------------

void ModeDialog::SetOuterHeight(int twips) {
  outerHeightTwips_ = twips;
  resize(width(), ClientHeightForOuterTwips(twips));
}

void ModeDialog::ApplyLayout(const ModeLayout& layout) {
  for (const ControlPlace& p : layout.places)
    if (auto* w = Control<QWidget>(p.control))
      w->move(p.left < 0 ? w->x() : p.left, p.top < 0 ? w->y() : p.top);
  if (layout.heightTwips) SetOuterHeight(layout.heightTwips);
}

void ModeDialog::RestoreDesignerPlaces() {
  for (auto& [w, rect] : designer_) w->setGeometry(rect);
  outerHeightTwips_ = OuterTwipsForClientHeight(designerHeight_);
  resize(width(), designerHeight_);
}

void ModeDialog::Form_Activate() {
  AppState& app = host_.state();
  const QString sub = host_.SubModelText();
  const bool r = sub.contains(QLatin1Char('R'));
  if (spec_.fullDuplex == FullDuplexRule::KobFirmware)
    SetShown("chk_FullDuplex", (r && (DriveIsKOB17(app) || DriveIsKOB23(app)) && app.fw.Fw106K) ||
                                   (r && DriveIsKOB11(app)));
  else if (spec_.fullDuplex == FullDuplexRule::Always)
    SetShown("chk_FullDuplex", true);

  if (DriveIsEthernet(app)) {
    for (const char* n : spec_.ethernetHides) SetShown(n, false);
    ApplyLayout(spec_.ethernetLayout);
  } else {
    if (spec_.serialRestoresDesigner) RestoreDesignerPlaces();
    ApplyLayout(spec_.serialLayout);
    if (spec_.addressLock == AddressLock::KevaSubModelR) {
      const bool enable = !(DriveIsKEVA(app) && r);
      for (QPushButton* b : rsChar_) b->setEnabled(enable);
      if (auto* l = Control<QLabel>("txtRS485addr")) l->setEnabled(enable);
    } else if (spec_.addressLock == AddressLock::KevaSpinner) {
      if (auto* spin = Control<QSpinBox>("UpDownAddr")) spin->setEnabled(!DriveIsKEVA(app));
    }
    for (const char* n : spec_.serialShows) SetShown(n, true);
  }
  ShowModeFrames();
  AfterActivate();
  if (spec_.limitLists) {
    const int32_t limits = app.doc.Configs.at(filledIndex_).LimitInputs;
    const int index = limits == 2 ? 0 : limits == 1 ? 1 : 2;
    SetList("ListX1", index);
    SetList("ListX2", index);
  }
}

void ModeDialog::ShowModeFrames() {
  auto* cm = Control<QComboBox>("ListCM");
  if (!cm) return;
  if (cm->currentIndex() < 0) {
    SetList("ListCM", 0);  // its handler runs this again
    return;
  }
  AppState& app = host_.state();
  const int mode = ListData("ListCM");
  const bool step = mode == 7;
  const bool commandVelocity = mode == 10 && spec_.heights.commandVelocity;
  for (const char* f : kStepFrames) {
    if (commandVelocity && QLatin1String(f) == QLatin1String("FrameNoiseFilter")) continue;
    SetShown(f, step);
  }
  if (spec_.limitLists) {
    SetShown("FrameCWLimit", false);
    SetShown("FrameCCWLimit", false);
  }
  const ModeHeights& h = spec_.heights;
  const int height = step ? (InterfaceIsEthernet(app) ? h.stepEthernetLink : h.stepSerial)
                     : commandVelocity ? h.commandVelocity
                     : (DriveIsEthernet(app) ? h.otherEthernet : h.otherSerial);
  if (height) SetOuterHeight(height);
  if (spec_.stepIOFramesTop > 0) {
    auto* enable = Control<QWidget>("FrameEnable");
    auto* out = Control<QWidget>("FrameOut");
    auto* pulse = Control<QWidget>("FramePulseType");
    if (enable && out && pulse) {
      enable->move(enable->x(), step ? spec_.stepIOFramesTop : pulse->y());
      out->move(out->x(), enable->y() + enable->height() + 3);
    }
  }
}

// --- handlers ---------------------------------------------------------------

void ModeDialog::chkAutoExecute_Click() {
  auto* chk = Control<QCheckBox>("chkAutoExecute");
  auto* cm = Control<QComboBox>("ListCM");
  if (!chk || !cm) return;
  if (chk->isChecked()) {
    SetList("ListCM", spec_.autoExecuteIndex);
    cm->setEnabled(false);
  } else {
    cm->setEnabled(true);
  }
}

void ModeDialog::ListPulseType_Click() {
  const auto* list = Control<QComboBox>("ListPulseType");
  const bool quadrature = list && list->currentIndex() == 2;
  for (const char* n : {"DirIsCW", "optDir0", "optDir1"}) SetShown(n, quadrature);
}

void ModeDialog::ListY1_Click() {
  const auto* list = Control<QComboBox>("ListY1");
  const int i = list ? list->currentIndex() : -1;
  SetShown("TachPPR", i == 6);
  SetShown("BrakeParams", i == 2 || i == 3);
}

void ModeDialog::chk_FullDuplex_Click() {
  const auto* chk = Control<QCheckBox>("chk_FullDuplex");
  auto* box = Control<QLineEdit>("txtTxDelay");
  if (!chk || !box) return;
  box->setEnabled(true);
  box->setText(chk->isChecked() ? QStringLiteral("0") : QStringLiteral("5"));
}

void ModeDialog::ListX1_Click() {
  auto* from = Control<QComboBox>("ListX1");
  auto* to = Control<QComboBox>("ListX2");
  if (!from || !to) return;
  const QSignalBlocker block(to);
  to->setCurrentIndex(from->currentIndex());
}

void ModeDialog::ListX2_Click() {
  auto* from = Control<QComboBox>("ListX2");
  auto* to = Control<QComboBox>("ListX1");
  if (!from || !to) return;
  const QSignalBlocker block(to);
  to->setCurrentIndex(from->currentIndex());
}

void ModeDialog::UpDownAddr_Change() {
  const auto* spin = Control<QSpinBox>("UpDownAddr");
  if (!spin) return;
  SetLabel("txtMBaddr", QString::number(spin->value()));
  SetLabel("lblRS485addr", QString::fromStdString(SpinnerAddressChar(spin->value())));
}

void ModeDialog::RSchar_Click(int index) {
  const QString c = AddressButtonText(index);
  if (!c.isEmpty()) SetLabel("txtRS485addr", c);
}

// --- numeric boxes ------------------------------------------------------------

bool ModeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (auto* box = qobject_cast<QLineEdit*>(watched)) {
    if (event->type() == QEvent::FocusIn) {
      // After the mouse press has placed the cursor.
      QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    } else if (event->type() == QEvent::FocusOut) {
      LeaveBox(box);
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString ModeDialog::SnapNoise(const QString& text) {
  return NumberText(SnapNoiseFilter(spec_.noise, LeadingNumber(text), host_.state()));
}

void ModeDialog::LeaveBox(QLineEdit* box) {
  const QString n = box->objectName();
  const QString t = box->text();
  if (n == QLatin1String("SPR")) {
    box->setText(QString::number(SnapStepsPerRev(LeadingNumber(t))));
  } else if (n == QLatin1String("txtStepFilterFreq")) {
    box->setText(NumberText(LimitValue(t, 1, 2500)));
  } else if (n == QLatin1String("txtNoiseFilter")) {
    box->setText(SnapNoise(t));
  } else {  // transmit delay, brake delays
    box->setText(NumberText(LimitValue(t, 0, 32000)));
  }
}

bool ModeDialog::Edited(const QLineEdit* box) const {
  const QVariant filled = box->property(kFilledText);
  return !filled.isValid() || filled.toString() != box->text();
}

double ModeDialog::BoxValue(const char* n) {
  auto* box = Control<QLineEdit>(n);
  if (!box) return 0;
  if (Edited(box)) LeaveBox(box);  // OK pressed from the keyboard inside the box
  return LeadingNumber(box->text());
}

// --- OK, Cancel, Help -------------------------------------------------------------

void ModeDialog::WriteFixedIO(DriveConfig& r) {
  r.BrakeDelay = Whole(BoxValue("txtBrakeDelay"));
  r.BrakeEngageDelay = Whole(BoxValue("txtBrakeEngage"));
  const auto* y1 = Control<QComboBox>("ListY1");
  const auto* tach = Control<QComboBox>("TachPPR");
  StoreOutput(y1 ? y1->currentIndex() : -1, tach ? tach->currentIndex() : 0, r);
  const auto* x3 = Control<QComboBox>("ListX3");
  StoreEnInput(x3 ? x3->currentIndex() : -1, EnInputList{}, r);
  // The GIR text-command form still reads the alarm-reset entries the other way round.
  if (spec_.alarmReset == AlarmResetSense::Kwl && r.AlarmResetInput != FixedIOCode::NotUsed)
    r.AlarmResetInput = 3 - r.AlarmResetInput;
  r.LimitInputs = FixedIOCode::NotUsed;
}

void ModeDialog::WriteRecord(DriveConfig& r) {
  const bool modbus = spec_.kind == ModeDialogKind::Modbus;
  const auto* autoExec = Control<QCheckBox>("chkAutoExecute");
  const bool autoOn = autoExec && !autoExec->isHidden() && autoExec->isChecked();
  r.OpMode = modbus ? (autoOn ? OpModeCode::ModbusZProgramMode : OpModeCode::ModbusMode)
                    : (autoOn ? OpModeCode::ZProgramMode : OpModeCode::KwlMode);
  const int mode = ListData("ListCM");
  if (mode >= 0) r.CommandMode = mode;
  if (r.CommandMode != ControlMode::StepDirection) {
    r.StepsPerRev = 20000;
  } else {
    r.StepsPerRev = Whole(BoxValue("SPR"));
    const auto* pulse = Control<QComboBox>("ListPulseType");
    const int p = pulse ? pulse->currentIndex() : 0;
    r.PulseType = p == 0 ? 0 : p == 1 ? 1 : 2;
    const auto* dir1 = Control<QRadioButton>("optDir1");
    r.DirectionSense = dir1 && dir1->isChecked();
    r.StepFilterFreq = Whole(BoxValue("txtStepFilterFreq"));
    r.NoiseFilter = Whole(BoxValue("txtNoiseFilter") * 1000);
  }

  if (modbus) {
    if (addressChosen_) {
      if (const auto* spin = Control<QSpinBox>("UpDownAddr")) r.RS485Address = SpinnerAddressChar(spin->value());
    }
    if (Control<QLineEdit>("txtTxDelay")) r.TxDelay = Whole(BoxValue("txtTxDelay"));
    const auto* little = Control<QRadioButton>("optLittleEndian");
    const bool le = little && little->isChecked();
    if (spec_.keepOtherFlags)
      r.ProtocolFlags = le ? (r.ProtocolFlags | ProtocolFlag::LittleEndian) : (r.ProtocolFlags & 0x17F);
    else
      r.ProtocolFlags = ProtocolFlag::ProtocolBase + ProtocolFlag::AckNak + (le ? ProtocolFlag::LittleEndian : 0);
  } else {
    if (const auto* addr = Control<QLabel>("txtRS485addr")) r.RS485Address = addr->text().toStdString();
    if (Control<QLineEdit>("txtTxDelay")) r.TxDelay = Whole(BoxValue("txtTxDelay"));
    int32_t flags = spec_.protocolBase;
    for (const ProtocolBit& b : spec_.protocolBits)
      if (const auto* chk = Control<QCheckBox>(b.control); chk && chk->isChecked()) flags += b.bit;
    r.ProtocolFlags = flags;
  }
  // No bit rate chosen (the record's was not in the list): keep it.
  if (const auto* rate = Control<QComboBox>("LstBitRate"); rate && rate->currentIndex() >= 0)
    r.BitRate = rate->currentIndex() + 1;
  if (spec_.alarmReset != AlarmResetSense::None) WriteFixedIO(r);
  if (spec_.limitLists) {
    const auto* x1 = Control<QComboBox>("ListX1");
    const int i = x1 ? x1->currentIndex() : -1;
    r.LimitInputs = i == 0 ? 2 : i == 1 ? 1 : 3;
  }
}

void ModeDialog::OK_Click() {
  AppState& app = host_.state();
  DriveConfig& r = app.doc.Configs.at(filledIndex_);
  WriteRecord(r);
  AfterWrite(r);
  DecodeControlMode(r);
  host_.ShowMotionMode();
  app.doc.DataChanged = true;
  hide();
  host_.SummarizeMotion();
  host_.SummarizeIO();
  for (const char* n : spec_.okShows) SetShown(n, true);
}

void ModeDialog::Cancel_Click() {
  hide();
  emit unloadRequested();
}

void ModeDialog::Help_Click() {
  const QString page = LocalOpMode == OpModeCode::ZProgramMode ? QStringLiteral("ZDialog.html")
                                                               : QStringLiteral("KWLdialog.html");
  ShowHelp(QString::fromStdString(host_.state().HelpPath) + page);
}

void ModeDialog::ShowActivated() {
  const bool wasShown = isVisible();
  show();
  raise();
  activateWindow();
  if (wasShown) Form_Activate();
}

void ModeDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Form_Activate();
}

bool ModeDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(e);
}

void ModeDialog::closeEvent(QCloseEvent* e) {
  // Closing the window unloads it like Cancel.
  e->accept();
  emit unloadRequested();
}

}  // namespace zq
