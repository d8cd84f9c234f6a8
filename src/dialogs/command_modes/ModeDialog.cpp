/*
 * Carries out what the command-mode dialogs have in common, steered by a ModeDialogSpec table. The
 * constructor builds the Ui, checks that the needed controls exist and connects them last. A
 * showing pins a record with BeginFill, sets controls through the Set functions, and fits layout
 * and frames to the drive in Form_Activate. User changes and the fill share RunHandler, which ends
 * in the subclass hook AfterHandler. OK goes through StoreInto: WriteRecord, the subclass's
 * AfterWrite, then DecodeControlMode.
 */
#include "dialogs/command_modes/ModeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

#include "common/DialogHelpers.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/command_modes/FormGeometry.h"
#include "dialogs/common/AddressCodes.h"
#include "dialogs/common/NumericBoxes.h"
#include "link/CommandSet.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

// Frames for pulse input, shown in mode 7 and hidden in other modes, with one exception for the
// noise filter in ShowModeFrames.
const char* const kStepFrames[] = {"FramePulseType", "FrameSPR", "FrameStepFilter", "FrameNoiseFilter"};

// "17: Fixed Vel, X5=change speed" with `input` in place of "X5".
QString NamedChangeSpeedInput(const QString& entry, const QString& input) {
  const int at = entry.indexOf(QLatin1String("=change speed"));
  // Entries that name no change-speed input pass through unchanged.
  if (at < 0) return entry;
  // Searches backwards from "=change speed", so in an entry with two inputs the run input keeps
  // its name. With "X4" the entry above becomes "17: Fixed Vel, X4=change speed".
  const int start = entry.lastIndexOf(QLatin1String(", "), at) + 2;
  return entry.left(start) + input + entry.mid(at);
}

}  // namespace

QString NumberText(double v) { return NumericBoxes::Format(v); }

// The order counts: setupUi creates the children, RequireControls checks them, and the code after
// that relies on them. Geometry is recorded before any layout can move a control.
ModeDialog::ModeDialog(CommandModeHost& host, const ModeDialogSpec& spec,
                       const std::function<void(QDialog*)>& setupUi, QWidget* parent)
    : SettingsForm(host, QString::fromLatin1(spec.name), spec.cancelHides ? CancelRule::Hide : CancelRule::Unload, parent), spec_(spec) {
  setupUi(this);
  setObjectName(name());
  RequireControls();
  auto* cm = Control<QComboBox>("ListCM");
  {
    const QSignalBlocker block(cm);
    cm->clear();
    // The mode code travels as item data, so entries can be found and stored by code whatever
    // their position or text.
    for (const auto& [text, code] : spec_.commandModes) cm->addItem(QString::fromUtf8(text), code);
    // Qt selects the first item added to an empty list, so the selection is cleared again.
    cm->setCurrentIndex(-1);
  }
  // Lists start with nothing chosen, as designed.
  for (const char* list : {"LstBitRate", "ListPulseType", "ListX1", "ListX2", "ListX3", "ListY1", "TachPPR"})
    if (auto* box = Control<QComboBox>(list)) {
      const QSignalBlocker block(box);
      box->setCurrentIndex(-1);
    }
  // Each box its own rule; the noise filter's depends on the drive when it is left.
  boxes().Add({{Control<QLineEdit>("SPR"), 200, 51200, 0, SnapStepsPerRev},
               {Control<QLineEdit>("txtStepFilterFreq"), 1, 2500},
               {Control<QLineEdit>("txtNoiseFilter"), 0, 15, BoxRule::kShortest,
                [this](double v) { return SnapNoiseFilter(spec_.noise, v, state()); }}});
  if (spec_.txDelayBox) boxes().Add(Control<QLineEdit>("txtTxDelay"), 0, 32000);
  if (spec_.fixedIO)
    boxes().Add({{Control<QLineEdit>("txtBrakeDelay"), 0, 32000}, {Control<QLineEdit>("txtBrakeEngage"), 0, 32000}});
  BuildAddressButtons();
  // Records the designed place of each control that a layout may move, which RestoreDesignerPlaces
  // needs later.
  for (const ModeLayout* layout : {&spec_.ethernetLayout, &spec_.serialLayout})
    for (const ControlPlace& p : layout->places)
      if (auto* w = Control<QWidget>(p.control)) designer_.emplace_back(w, w->geometry());
  designerHeight_ = height();
  // Connected last, so that the setup above triggers no handler while the subclass is still to be
  // constructed.
  Connect();
}

ModeDialog::~ModeDialog() = default;

// Later code, WriteRecord above all, uses these controls without a null test. A control added
// there under some spec option needs its line here under the same option.
void ModeDialog::RequireControls() {
  for (const char* n : {"ListCM", "ListPulseType", "LstBitRate"}) RequireChild<QComboBox>(n);
  for (const char* n : {"optDir0", "optDir1"}) RequireChild<QRadioButton>(n);
  for (const char* n : {"SPR", "txtStepFilterFreq", "txtNoiseFilter"}) RequireChild<QLineEdit>(n);
  for (const char* n : kStepFrames) RequireChild<QWidget>(n);
  RequireChild<QWidget>("DirIsCW");
  RequireChild<QCheckBox>("chkAutoExecute");
  for (const char* n : {"OK", "Cancel", "Help"}) RequireChild<QPushButton>(n);
  if (spec_.txDelayBox) RequireChild<QLineEdit>("txtTxDelay");
  if (spec_.kind == ModeDialogKind::Kwl) {
    for (const char* n : {"chkAckNak", "chkRedLion"}) RequireChild<QCheckBox>(n);
    for (const ProtocolBit& b : spec_.protocolBits) RequireChild<QCheckBox>(b.control);
    if (spec_.addressButtons) {
      RequireChild<QGroupBox>("FrameRS485Addr");
      RequireChild<QLabel>("txtRS485addr");
    }
  } else {
    // The spinner and its two labels are the Modbus counterpart of the address buttons.
    RequireChild<QSpinBox>("UpDownAddr");
    for (const char* n : {"txtMBaddr", "lblRS485addr"}) RequireChild<QLabel>(n);
    for (const char* n : {"optLittleEndian", "optBigEndian"}) RequireChild<QRadioButton>(n);
  }
  for (const std::vector<const char*>* names : {&spec_.ethernetHides, &spec_.serialShows, &spec_.okShows})
    for (const char* n : *names) RequireChild<QWidget>(n);
  for (const ModeLayout* layout : {&spec_.ethernetLayout, &spec_.serialLayout})
    for (const ControlPlace& p : layout->places) RequireChild<QWidget>(p.control);
  if (spec_.fixedIO) {
    for (const char* n : {"ListX3", "ListY1", "TachPPR"}) RequireChild<QComboBox>(n);
    for (const char* n : {"txtBrakeDelay", "txtBrakeEngage"}) RequireChild<QLineEdit>(n);
    RequireChild<QWidget>("BrakeParams");
  }
  if (spec_.limitLists) {
    for (const char* n : {"ListX1", "ListX2"}) RequireChild<QComboBox>(n);
    for (const char* n : {"FrameCWLimit", "FrameCCWLimit"}) RequireChild<QWidget>(n);
  }
  if (spec_.stepIOFramesTop > 0)
    for (const char* n : {"FrameEnable", "FrameOut"}) RequireChild<QWidget>(n);
  if (spec_.fullDuplex != FullDuplexRule::Designer) RequireChild<QCheckBox>("chk_FullDuplex");
}

// Wires the controls on which others depend. Optional ones are skipped when the form lacks them.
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
  // Goes straight to its handler and not through RunHandler, so AfterHandler does not hear of
  // address changes.
  if (auto* spin = Control<QSpinBox>("UpDownAddr"))
    connect(spin, &QSpinBox::valueChanged, this, [this] { UpDownAddr_Change(); });
  WireButtons(Control<QPushButton>("OK"), Control<QPushButton>("Cancel"), Control<QPushButton>("Help"));
}

void ModeDialog::BuildAddressButtons() {
  if (!spec_.addressButtons) return;
  auto* frame = Control<QGroupBox>("FrameRS485Addr");
  QFont font = frame->font();
  font.setPointSize(12);
  font.setBold(true);
  for (int i = 0; i < kAddressButtons; ++i) {
    auto* b = new QPushButton(frame);
    b->setObjectName(QStringLiteral("RSchar_%1").arg(i));
    const QString c = AddressButtonText(i);
    // Qt reads a single "&" in a button text as a shortcut mark; doubling it shows the character.
    b->setText(c == QLatin1String("&") ? QStringLiteral("&&") : c);
    b->setFont(font);
    // Keyboard tabbing reaches the buttons, but a click does not take the focus from the box being
    // edited.
    b->setFocusPolicy(Qt::TabFocus);
    const int column = i % 16;
    // Rows of sixteen: button 17 is in column 1 of the second row, at x = 52 + 22 = 74 and y = 40.
    b->setGeometry(52 + 22 * column, i < 16 ? 18 : 40, 22, 22);
    // Passes the index and not the button text, since the text may hold the doubled "&".
    connect(b, &QPushButton::clicked, this, [this, i] { RSchar_Click(i); });
    rsChar_.push_back(b);
  }
}

// Single entry for changes by the user and by code. The base handler runs first, so a subclass
// sees its result in AfterHandler, and controls without a base handler still reach that hook.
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
  // Pins the record the form edits before the entries are renamed for the current drive.
  PinRecord(recordIndex);
  // The same form serves drives whose inputs are named otherwise (the KEVA5
  // drives change speed on X4, the other separate drives on X5).
  auto* cm = Control<QComboBox>("ListCM");
  if (!spec_.speed2AsVelocityWindow || !cm) return;
  const QString input = QString::fromStdString(VelocityInputsFor(state()).speed2);
  // Starts from the table's text and not from the item's present text, so a form reused for
  // another drive gets the right input name again.
  for (int i = 0; i < cm->count() && i < static_cast<int>(spec_.commandModes.size()); ++i)
    cm->setItemText(i, NamedChangeSpeedInput(QString::fromUtf8(spec_.commandModes[i].first), input));
}

// Sets a check box or option from code and runs its handler once: the signal is blocked and the
// handler called directly. An unchanged state runs nothing.
void ModeDialog::SetCheck(const char* n, bool checked) {
  auto* b = Control<QAbstractButton>(n);
  if (!b || b->isChecked() == checked) return;
  {
    const QSignalBlocker block(b);
    b->setChecked(checked);
  }
  RunHandler(b);
}

// Runs no handler, as Connect ties none to the option buttons.
void ModeDialog::SetOption(const char* n) {
  if (auto* b = Control<QRadioButton>(n)) {
    const QSignalBlocker block(b);
    b->setChecked(true);
  }
}

// Unlike SetCheck, runs the handler even when the index stays the same, so dependent controls are
// brought up to date on every fill.
void ModeDialog::SetList(const char* n, int index) {
  auto* box = Control<QComboBox>(n);
  if (!box) return;
  // An index outside the list means nothing chosen: 5 in a list of five entries becomes -1.
  if (index < -1 || index >= box->count()) index = -1;
  {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
  }
  RunHandler(box);
}

// Without a match the present selection stays. If two entries carry the same code, the last one
// ends up selected.
void ModeDialog::SelectByData(const char* n, int data) {
  auto* box = Control<QComboBox>(n);
  if (!box) return;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toInt() == data) SetList(n, i);
}

void ModeDialog::SetBox(const char* n, const QString& text) {
  if (auto* box = Control<QLineEdit>(n)) boxes().FillText(box, text);
}

void ModeDialog::SetLabel(const char* n, const QString& text) {
  if (auto* l = Control<QLabel>(n)) l->setText(text);
}

void ModeDialog::SetAddress(int address) {
  if (auto* spin = Control<QSpinBox>("UpDownAddr")) {
    // Blocked because both labels are set right below.
    const QSignalBlocker block(spin);
    spin->setValue(std::clamp(address, 1, 32));
  }
  SetLabel("txtMBaddr", QString::number(address));
  SetLabel("lblRS485addr", QString::fromStdString(SpinnerAddressChar(address)));
}

void ModeDialog::SetShown(const char* n, bool shown) {
  if (auto* w = Control<QWidget>(n)) w->setVisible(shown);
}

int ModeDialog::ListData(const char* n) const {
  const auto* box = Control<QComboBox>(n);
  // -1 stands for no selection, which callers must tell apart from a stored code.
  if (!box || box->currentIndex() < 0) return -1;
  return box->itemData(box->currentIndex()).toInt();
}

// --- layout ---------------------------------------------------------------

void ModeDialog::SetOuterHeight(int twips) {
  outerHeightTwips_ = twips;
  // The given height includes the frame, the resize does not: 6000 twips are 400 pixels, which
  // leaves 368 for the client area.
  resize(width(), ClientHeightForOuterTwips(twips));
}

// A negative coordinate keeps the control's present one, and a height of 0 keeps the form's
// height.
void ModeDialog::ApplyLayout(const ModeLayout& layout) {
  for (const ControlPlace& p : layout.places)
    if (auto* w = Control<QWidget>(p.control))
      w->move(p.left < 0 ? w->x() : p.left, p.top < 0 ? w->y() : p.top);
  if (layout.heightTwips) SetOuterHeight(layout.heightTwips);
}

// Undoes earlier layouts, including moves of controls that the next layout does not name. The
// twips height is derived back from pixels: 368 gives (368 + 32) * 15 = 6000.
void ModeDialog::RestoreDesignerPlaces() {
  for (auto& [w, rect] : designer_) w->setGeometry(rect);
  outerHeightTwips_ = OuterTwipsForClientHeight(designerHeight_);
  resize(width(), designerHeight_);
}

// Fits the form to the connected drive: full-duplex box, then layout, then mode frames, then the
// subclass's part. The full-duplex rule named Designer matches neither branch and leaves the box
// alone.
void ModeDialog::Form_Activate() {
  AppState& app = state();
  const QString sub = host().SubModelText();
  const bool r = sub.contains(QLatin1Char('R'));
  // An "R" submodel is needed in both cases; KOB17 and KOB23 drives also need the firmware flag,
  // KOB11 drives do not.
  if (spec_.fullDuplex == FullDuplexRule::KobFirmware)
    SetShown("chk_FullDuplex", (r && (DriveIsKOB17(app) || DriveIsKOB23(app)) && app.fw.Fw106K) ||
                                   (r && DriveIsKOB11(app)));
  else if (spec_.fullDuplex == FullDuplexRule::Always)
    SetShown("chk_FullDuplex", true);

  if (DriveIsEthernet(app)) {
    for (const char* n : spec_.ethernetHides) SetShown(n, false);
    ApplyLayout(spec_.ethernetLayout);
  } else {
    // Comes before the serial layout, which would otherwise be overwritten by the designed places.
    if (spec_.serialRestoresDesigner) RestoreDesignerPlaces();
    ApplyLayout(spec_.serialLayout);
    if (spec_.addressLock == AddressLock::KevaSubModelR) {
      // The enabled state is set both ways, so a form locked for one drive is unlocked for the
      // next.
      const bool enable = !(DriveIsKEVA(app) && r);
      for (QPushButton* b : rsChar_) b->setEnabled(enable);
      if (auto* l = Control<QLabel>("txtRS485addr")) l->setEnabled(enable);
    } else if (spec_.addressLock == AddressLock::KevaSpinner) {
      if (auto* spin = Control<QSpinBox>("UpDownAddr")) spin->setEnabled(!DriveIsKEVA(app));
    }
    for (const char* n : spec_.serialShows) SetShown(n, true);
  }
  // Has to follow the layout, because a height given for the mode replaces the layout's height.
  ShowModeFrames();
  AfterActivate();
  if (spec_.limitLists) {
    const int32_t limits = Record().LimitInputs;
    // Reverse of the mapping in WriteRecord: a stored 2 selects entry 0, 1 selects entry 1, and
    // other values select entry 2.
    const int index = limits == 2 ? 0 : limits == 1 ? 1 : 2;
    SetList("ListX1", index);
    SetList("ListX2", index);
  }
}

void ModeDialog::ShowModeFrames() {
  auto* cm = Control<QComboBox>("ListCM");
  if (!cm) return;
  // An empty selection is replaced by the first entry, so the table must list at least one mode.
  if (cm->currentIndex() < 0) {
    SetList("ListCM", 0);  // its handler runs this again
    return;
  }
  AppState& app = state();
  const int mode = ListData("ListCM");
  const bool step = mode == 7;
  // Mode 10 gets its own treatment just where the table gives a height for it; elsewhere it counts
  // as any other mode.
  const bool commandVelocity = mode == 10 && spec_.heights.commandVelocity;
  for (const char* f : kStepFrames) {
    // Leaves the noise filter frame as it is, neither shown nor hidden.
    if (commandVelocity && QLatin1String(f) == QLatin1String("FrameNoiseFilter")) continue;
    SetShown(f, step);
  }
  if (spec_.limitLists) {
    SetShown("FrameCWLimit", false);
    SetShown("FrameCCWLimit", false);
  }
  const ModeHeights& h = spec_.heights;
  // Step mode asks whether the link is Ethernet, the other modes whether the drive is. A height of
  // 0 keeps the present size.
  const int height = step ? (InterfaceIsEthernet(app) ? h.stepEthernetLink : h.stepSerial)
                     : commandVelocity ? h.commandVelocity
                     : (DriveIsEthernet(app) ? h.otherEthernet : h.otherSerial);
  if (height) SetOuterHeight(height);
  if (spec_.stepIOFramesTop > 0) {
    auto* enable = Control<QWidget>("FrameEnable");
    auto* out = Control<QWidget>("FrameOut");
    auto* pulse = Control<QWidget>("FramePulseType");
    if (enable && out && pulse) {
      // Outside step mode the pulse frame is hidden, and the enable frame moves up into its place.
      // The output frame follows three pixels below it.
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
  if (spec_.autoExecuteIndex < 0) return;
  if (chk->isChecked()) {
    // Goes through SetList so the frames follow the forced mode. Unticking frees the list but
    // keeps the mode selected.
    SetList("ListCM", spec_.autoExecuteIndex);
    cm->setEnabled(false);
  } else {
    cm->setEnabled(true);
  }
}

void ModeDialog::ListPulseType_Click() {
  const auto* list = Control<QComboBox>("ListPulseType");
  // The direction choice belongs to quadrature, entry 2, and is hidden for the other pulse types.
  const bool quadrature = list && list->currentIndex() == 2;
  for (const char* n : {"DirIsCW", "optDir0", "optDir1"}) SetShown(n, quadrature);
}

// Shows the extra fields an output function needs: entry 6 the tach resolution, entries 2 and 3
// the brake delays. No selection hides both.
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
  // Sets the delay to 0 for full duplex and 5 otherwise. SetCheck leads here too, so a fill has to
  // set the delay box after the check box or the record's delay is lost.
  box->setText(chk->isChecked() ? QStringLiteral("0") : QStringLiteral("5"));
}

void ModeDialog::ListX1_Click() {
  auto* from = Control<QComboBox>("ListX1");
  auto* to = Control<QComboBox>("ListX2");
  if (!from || !to) return;
  // Blocked so the two lists, which mirror one another, don't call each other's handlers in turn.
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

// Keeps both labels in step with the spinner when the user changes it; SetAddress does the same
// for code.
void ModeDialog::UpDownAddr_Change() {
  const auto* spin = Control<QSpinBox>("UpDownAddr");
  if (!spin) return;
  SetLabel("txtMBaddr", QString::number(spin->value()));
  SetLabel("lblRS485addr", QString::fromStdString(SpinnerAddressChar(spin->value())));
}

void ModeDialog::RSchar_Click(int index) {
  const QString c = AddressButtonText(index);
  // A button without text leaves the address as it was.
  if (!c.isEmpty()) SetLabel("txtRS485addr", c);
}

// --- OK, Cancel, Help -------------------------------------------------------------

double ModeDialog::BoxValue(const char* n) {
  auto* box = Control<QLineEdit>(n);
  // A box the form lacks reads as 0.
  return box ? boxes().Value(box) : 0;
}

// Needs the controls that RequireControls demands for fixedIO, so it may be called under that
// option alone.
void ModeDialog::WriteFixedIO(DriveConfig& r) {
  r.BrakeDelay = WholeNumber(BoxValue("txtBrakeDelay"));
  r.BrakeEngageDelay = WholeNumber(BoxValue("txtBrakeEngage"));
  StoreOutput(Control<QComboBox>("ListY1")->currentIndex(), Control<QComboBox>("TachPPR")->currentIndex(), r);
  StoreEnInput(Control<QComboBox>("ListX3")->currentIndex(), EnInputList{}, r);
  // A default that WriteRecord replaces afterwards when the form has limit lists.
  r.LimitInputs = FixedIOCode::NotUsed;
}

// Turns the controls into record fields. Fields that don't apply to the chosen mode, such as the
// pulse type outside step mode, keep their former values.
void ModeDialog::WriteRecord(DriveConfig& r) {
  const bool modbus = spec_.kind == ModeDialogKind::Modbus;
  const auto* autoExec = Control<QCheckBox>("chkAutoExecute");
  // A hidden box counts as unticked, whatever its state. isHidden looks at the box's own flag, so
  // the result doesn't depend on the dialog being on screen.
  const bool autoOn = !autoExec->isHidden() && autoExec->isChecked();
  r.OpMode = modbus ? (autoOn ? OpModeCode::ModbusZProgramMode : OpModeCode::ModbusMode)
                    : (autoOn ? OpModeCode::ZProgramMode : OpModeCode::KwlMode);
  const int mode = ListData("ListCM");
  // Nothing selected keeps the record's mode, and the test below then works with that one.
  if (mode >= 0) r.CommandMode = mode;
  if (r.CommandMode != ControlMode::StepDirection) {
    // Modes other than step and direction store this fixed resolution in place of the SPR box.
    r.StepsPerRev = 20000;
  } else {
    r.StepsPerRev = WholeNumber(BoxValue("SPR"));
    const int p = Control<QComboBox>("ListPulseType")->currentIndex();
    // Entries 0 and 1 map to themselves; anything else, no selection included, is stored as 2.
    r.PulseType = p == 0 ? 0 : p == 1 ? 1 : 2;
    r.DirectionSense = Control<QRadioButton>("optDir1")->isChecked();
    r.StepFilterFreq = WholeNumber(BoxValue("txtStepFilterFreq"));
    // Multiplied before it is made whole, so decimals are kept: 2.143 in the box is stored as
    // 2143.
    r.NoiseFilter = WholeNumber(BoxValue("txtNoiseFilter") * 1000);
  }

  if (spec_.txDelayBox) r.TxDelay = WholeNumber(BoxValue("txtTxDelay"));
  if (modbus) {
    // The address shown is the address stored.
    r.RS485Address = SpinnerAddressChar(Control<QSpinBox>("UpDownAddr")->value());
    // With keepOtherFlags the choice is merged into the record's flags; the mask 0x17F clears 0x80
    // and the bits above 0x100. Without it the flags are rebuilt from constants, and what the
    // record held before is dropped.
    const bool le = Control<QRadioButton>("optLittleEndian")->isChecked();
    if (spec_.keepOtherFlags)
      r.ProtocolFlags = le ? (r.ProtocolFlags | ProtocolFlag::LittleEndian) : (r.ProtocolFlags & 0x17F);
    else
      r.ProtocolFlags = ProtocolFlag::ProtocolBase + ProtocolFlag::AckNak + (le ? spec_.wordOrderBit : 0);
  } else {
    if (spec_.addressButtons) r.RS485Address = Control<QLabel>("txtRS485addr")->text().toStdString();
    // Starts from the table's base and not from the record. The bits are added and not or-ed, so
    // none may be in the base or listed twice.
    int32_t flags = spec_.protocolBase;
    for (const ProtocolBit& b : spec_.protocolBits)
      if (Control<QCheckBox>(b.control)->isChecked()) flags += b.bit;
    r.ProtocolFlags = flags;
  }
  // No bit rate chosen (the record's was not in the list): keep it.
  if (const int rate = Control<QComboBox>("LstBitRate")->currentIndex(); rate >= 0) r.BitRate = rate + 1;
  // Runs before the limit lists are read, because it resets LimitInputs.
  if (spec_.fixedIO) WriteFixedIO(r);
  if (spec_.limitLists) {
    const int i = Control<QComboBox>("ListX1")->currentIndex();
    // Reading one list is enough, as their handlers keep both equal. Entry 0 is stored as 2, entry
    // 1 as 1, and the rest as 3.
    r.LimitInputs = i == 0 ? 2 : i == 1 ? 1 : 3;
  }
}

// Writes to the record the form was filled from. AfterWrite may override what WriteRecord set, and
// DecodeControlMode comes last so it works on the final mode fields.
void ModeDialog::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  WriteRecord(r);
  AfterWrite(r);
  DecodeControlMode(r);
}

void ModeDialog::Ok() {
  // The record is stored before FinishOk names the parts to renew, so they are renewed from the
  // new values.
  StoreInto(state());
  FinishOk(Renew::MotionMode | Renew::Motion | Renew::IO);
  for (const char* n : spec_.okShows) SetShown(n, true);
}

QString ModeDialog::HelpPage() const {
  // The Modbus forms have a page of their own, whatever mode opened them.
  if (spec_.kind == ModeDialogKind::Modbus) return QStringLiteral("ModbusDialog.html");
  // The opener sets LocalOpMode, so the page follows how the form was opened and not the state of
  // the auto-execute box.
  return LocalOpMode == OpModeCode::ZProgramMode ? QStringLiteral("ZDialog.html") : QStringLiteral("KWLdialog.html");
}

}  // namespace zq
