/*
 * Maps the fixed I/O codes of a drive record to radio buttons, check boxes and lists, and back,
 * for two dialogs built from one form and told apart by a Kind. The constructor sets captions and
 * wiring; Load pins a record, decides shared_ and fills the controls; Ok runs StoreInto, which
 * turns them back into codes. The toggle handlers keep apart controls that need the same terminal,
 * and since they also run on changes Load makes, the order of the fill decides which of two
 * conflicting settings remains.
 */
#include "dialogs/io/FixedIODialogs.h"

#include "catalogue/ModelSelection.h"
#include "common/DialogHelpers.h"
#include "model/DialogCodes.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

// Captions of the KEVA5 dialog: its terminals carry other names.
struct Captions {
  const char* brake;
  const char* alarmInput;
  const char* closeAlarm;
  const char* openAlarm;
  const char* limits;
};
const Captions kPlain = {"Brake (Y1)", "Allow AlarmReset input (X4) to clear it", "close alarm output (Y3)",
                         "open alarm output (Y3)", "Limit sensors"};
// The limits caption here lasts only until the first Load, where SetFrameCaptions replaces it to
// suit the model.
const Captions kKeva5 = {"Brake (Y2)", "Allow AlarmReset input (X3) to clear it", "close fault output (Y1)",
                         "open fault output (Y1)", "Limit sensors (X6, X7)"};

}  // namespace

QString FixedIOFormName(FixedIODialog::Kind kind) {
  return kind == FixedIODialog::Kind::Keva5 ? QStringLiteral("IODialog_KEVA5") : QStringLiteral("IOdialog");
}

FixedIODialog::FixedIODialog(DialogHost& host, Kind kind)
    : SettingsForm(host, FixedIOFormName(kind), CancelRule::Hide), kind_(kind) {
  ui.setupUi(this);
  const Captions& c = kind == Kind::Keva5 ? kKeva5 : kPlain;
  ui.frameBrake->setTitle(QString::fromLatin1(c.brake));
  ui.chkAlarmInput->setText(QString::fromLatin1(c.alarmInput));
  ui.optCloseAlarm->setText(QString::fromLatin1(c.closeAlarm));
  ui.optOpenAlarm->setText(QString::fromLatin1(c.openAlarm));
  ui.FrameLimits->setTitle(QString::fromLatin1(c.limits));
  boxes().Add({{ui.txtBrakeDelay, 0, 32000}, {ui.txtBrakeEngage, 0, 32000}, {ui.txtMaxAccel, 1, 5000, 0}});
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  Wire();
  // As created: no brake, no alarm reset, their controls disabled.
  OnBrakeToggled(false);
  OnAlarmInputToggled(false);
  ui.TachPPR->setEnabled(false);
}

void FixedIODialog::Wire() {
  connect(ui.chkBrake, &QCheckBox::toggled, this, &FixedIODialog::OnBrakeToggled);
  connect(ui.chkAlarmInput, &QCheckBox::toggled, this, &FixedIODialog::OnAlarmInputToggled);
  for (QRadioButton* o : {ui.optServoClosed, ui.optServoOpen})
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      // A change of radio button sends one signal for the button let go and one for the button
      // chosen; only the second counts as a choice.
      if (on) OnEnableOptionChosen();
    });
  for (QRadioButton* o : {ui.optMotionOpen, ui.optMotionClosed, ui.optMotionOff, ui.optMotionTach})
    connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
      if (on) OnMotionChosen(o);
      // Runs for the off signal too, so leaving the tach option disables the list.
      ui.TachPPR->setEnabled(ui.optMotionTach->isChecked());
    });
  connect(ui.Wiring, &QPushButton::clicked, this, [this] { Wiring_Click(); });
  connect(ui.ShowHistory, &QPushButton::clicked, this, [this] { ShowHistory_Click(); });
}

void FixedIODialog::OnAlarmInputToggled(bool on) {
  ui.cmbAlarmResetInput->setEnabled(on);
  if (ui.cmbAlarmResetInput->currentIndex() < 0) ui.cmbAlarmResetInput->setCurrentIndex(0);
  // X3 is either the enable input or the alarm reset.
  if (on && kind_ == Kind::Keva5) ui.optEnableAuto->setChecked(true);
}

void FixedIODialog::OnEnableOptionChosen() {
  // The other half of the X3 rule: choosing an enable level drops the alarm reset. Unchecking it
  // calls OnAlarmInputToggled(false), which changes no radio button, so the two handlers cannot
  // chase each other.
  if (kind_ == Kind::Keva5 && !ui.optEnableAuto->isChecked() && ui.chkAlarmInput->isChecked())
    ui.chkAlarmInput->setChecked(false);
}

void FixedIODialog::OnBrakeToggled(bool on) {
  // On a shared output the brake pushes the motion option to off. That calls OnMotionChosen with
  // optMotionOff, which leaves the brake alone.
  if (on && shared_ && !ui.optMotionOff->isChecked()) ui.optMotionOff->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{ui.optBrakeClose, ui.optBrakeOpen, ui.txtBrakeDelay,
                                                    ui.txtBrakeEngage})
    w->setEnabled(on);
}

void FixedIODialog::OnMotionChosen(QAbstractButton* option) {
  // The later choice wins. In Load, on a shared output, a record with BrakeOutput 1 and
  // MotionOutput 2 first checks the brake, then selecting optMotionClosed unchecks it again.
  if (shared_ && option != ui.optMotionOff && ui.chkBrake->isChecked()) ui.chkBrake->setChecked(false);
}

void FixedIODialog::Load() {
  PinCurrentRecord();
  const DriveConfig& r = Record();
  // Decided before the fill: the exclusion rules run on the fill's changes too.
  shared_ = kind_ == Kind::Keva5 && !OwnMotionOutput();
  // 1. Enable.
  (r.EnableInput == 3   ? ui.optEnableAuto
   : r.EnableInput == 2 ? ui.optServoClosed
                        : ui.optServoOpen)
      ->setChecked(true);
  // 2. Alarm reset (1 = by closing, 2 = by opening, 3 = not used; other codes read as "by opening").
  if (r.AlarmResetInput == FixedIOCode::NotUsed) {
    ui.chkAlarmInput->setChecked(false);
    // Only the plain dialog goes back to the first entry; the KEVA5 one keeps its last choice.
    if (kind_ == Kind::Plain) ui.cmbAlarmResetInput->setCurrentIndex(0);
  } else {
    // On KEVA5 this moves the enable choice from step 1 to optEnableAuto, so a record using both
    // functions opens with the alarm reset alone.
    ui.chkAlarmInput->setChecked(true);
    // A code such as 7 shows the second entry, and an OK without further changes stores 2 in its
    // place.
    ui.cmbAlarmResetInput->setCurrentIndex(r.AlarmResetInput == 1 ? 0 : 1);
  }
  // 3. Fault output.
  (r.FaultOutput == 1 ? ui.optCloseAlarm : r.FaultOutput == 2 ? ui.optOpenAlarm : ui.optNoAlarm)->setChecked(true);
  // 4. Brake: without one the options keep their last choice.
  if (r.BrakeOutput == 1 || r.BrakeOutput == 2) {
    (r.BrakeOutput == 1 ? ui.optBrakeClose : ui.optBrakeOpen)->setChecked(true);
    ui.chkBrake->setChecked(true);
  } else {
    ui.chkBrake->setChecked(false);
  }
  // 5. Delays.
  boxes().Fill(ui.txtBrakeDelay, r.BrakeDelay);
  boxes().Fill(ui.txtBrakeEngage, r.BrakeEngageDelay);
  // 6. Motion output.
  if (r.MotionOutput >= FixedIOCode::TachBase) {
    ui.optMotionTach->setChecked(true);
    ui.TachPPR->setCurrentIndex(TachIndex(r.MotionOutput));
  } else {
    (r.MotionOutput == 1 ? ui.optMotionOpen : r.MotionOutput == 2 ? ui.optMotionClosed : ui.optMotionOff)
        ->setChecked(true);
  }
  // 7. Limits; 8. quick decel as the record has it (shortest form).
  ui.ListLimits->setCurrentIndex(LimitIndex(r.LimitInputs));
  boxes().FillText(ui.txtMaxAccel, NumericBoxes::Format(r.QuickDecel));
  if (kind_ == Kind::Keva5) SetFrameCaptions();
}

bool FixedIODialog::OwnMotionOutput() const {
  // KEVA5CN sub-models 5 and 6, and KEVA5 models with a program: limits on
  // IN7/IN8 and a motion output (OUT1) of its own; the others share Y2 with the brake.
  if (DriveIsKEVA5CN(state())) {
    const int code = host().SubModelItemData();
    return code == 5 || code == 6;
  }
  return !IsPlainModel(state());
}

void FixedIODialog::SetFrameCaptions() {
  const bool ownOutput = OwnMotionOutput();
  ui.FrameLimits->setTitle(ownOutput ? QStringLiteral("Limit sensors (IN7, IN8)")
                                     : QStringLiteral("Limit sensors (X1, X2)"));
  ui.FrameInPosition->setTitle(ownOutput ? QStringLiteral("Motion Output (OUT1)")
                                         : QStringLiteral("Motion Output (Y2)"));
}

void FixedIODialog::Ok() {
  StoreInto(state());
  FinishOk(Renew::IO);
}

void FixedIODialog::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  if (kind_ == Kind::Keva5) r.Unconfigured = false;
  r.BrakeDelay = boxes().WholeValue(ui.txtBrakeDelay);
  r.BrakeEngageDelay = boxes().WholeValue(ui.txtBrakeEngage);
  r.LimitInputs = LimitCode(ui.ListLimits->currentIndex());
  // With neither level chosen the input counts as not used, which is how optEnableAuto is stored.
  r.EnableInput = ui.optServoClosed->isChecked() ? 2 : ui.optServoOpen->isChecked() ? 1 : FixedIOCode::NotUsed;
  r.AlarmResetInput = !ui.chkAlarmInput->isChecked()                 ? FixedIOCode::NotUsed
                      : ui.cmbAlarmResetInput->currentIndex() == 0 ? 1
                                                                     : 2;
  r.FaultOutput = ui.optCloseAlarm->isChecked() ? 1 : ui.optOpenAlarm->isChecked() ? 2 : FixedIOCode::NotUsed;
  r.BrakeOutput = !ui.chkBrake->isChecked() ? FixedIOCode::NotUsed : ui.optBrakeClose->isChecked() ? 1 : 2;
  // A tach choice is stored as TachBase plus the list position: position 3 gives TachBase + 3, and
  // a list without a selection (-1) is raised to 0. Load takes every code from TachBase upward as
  // tach, so the codes 1, 2 and NotUsed have to stay below it.
  if (ui.optMotionClosed->isChecked()) r.MotionOutput = 2;
  else if (ui.optMotionTach->isChecked()) r.MotionOutput = FixedIOCode::TachBase + std::max(0, ui.TachPPR->currentIndex());
  else if (ui.optMotionOpen->isChecked()) r.MotionOutput = 1;
  else r.MotionOutput = FixedIOCode::NotUsed;
  r.QuickDecel = boxes().Value(ui.txtMaxAccel);
}

void FixedIODialog::Wiring_Click() {
  const AppState& app = state();
  QString page = QStringLiteral("Connecting_IO_to_InOut1.html");
  // The KEVA5 dialog keeps the default page; for the other the first matching family wins, and the
  // default remains when none matches.
  if (kind_ == Kind::Plain) {
    if (app.sel.DriveFamily == DriveFamilyCode::GIR) page = QStringLiteral("Connecting_IO_to_S.html");
    else if (DriveIsKOB(app)) page = QStringLiteral("Connecting_IO_to_KOB.html");
    else if (DriveIsDAV(app)) page = QStringLiteral("Connecting_IO_to_DAV.html");
    else if (DriveIsKEVA(app)) page = QStringLiteral("Connecting_IO_to_InOut1_KEVA.html");
  }
  // The page name is appended as it is, so HelpPath has to end with its separator.
  ShowHelp(QString::fromStdString(app.HelpPath) + page);
}

void FixedIODialog::ShowHistory_Click() {
  // The KEVA5 dialog asks over either link; the other only with the serial port open.
  if (kind_ == Kind::Plain && !(serialPortOpen && serialPortOpen())) return;
  // Calling an empty std::function throws, so an unset hook is tested for first.
  if (showAlarmHistory) showAlarmHistory();
}

}  // namespace zq
