/*
 * Runs the velocity dialog for drives with four configurable points, in a standard and a KOB11
 * form built by MakeForm. The three check boxes decide a command mode, which UpdateCommandMode
 * hands to the points; the binding loads and stores the points themselves. The form has no
 * second-speed box for the core, so on OK PanelFields takes that speed from the points. LoadPanel
 * also keeps a copy of the record, which Open compares with the current one to decide between
 * refilling and keeping the user's input.
 */
#include "dialogs/velocity_pulse/VelocityDialogFlexIO.h"

#include <QSignalBlocker>

#include "dialogs/common/UCFlexIO.h"
#include "dialogs/velocity_pulse/Ticked.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

FlexVelocityForm MakeForm(bool kob11) {
  FlexVelocityForm f;
  f.core.name = kob11 ? VelocityDialogFlexIO::kKob11Name : VelocityDialogFlexIO::kName;
  f.core.fixedAnalogRange = AnalogRangeCode::Unipolar5V;
  f.core.runStopCaption = "Use %1 as Run/Stop command (closed = run)";
  f.core.speed2Caption = "Use %1 as change speed to";
  f.title = kob11 ? "Velocity Control Mode(KOB11)" : "Velocity Control Mode";
  f.frames.kob11 = kob11;
  if (kob11) f.frames.captions = {"Input #1", "Input #2", "Flex I/O #3", "Flex I/O #4"};
  f.frames.first = {396, 4, 360, 102};
  // The points keep the numbers they were made with; a limit goes to #4
  // while the change-speed box is ticked.
  f.rules.numberPoints = false;
  f.rules.guardEachPoint = false;
  f.rules.changeSpeedBy = FlexIoRules::ChangeSpeedBy::ChangeSpeedBox;
  f.rules.limitInputsNotUsed = kob11;
  f.rules.speed2Decimals = 4;
  return f;
}

// The fields the dialog shows are as they were (a file opened or an upload
// meanwhile replaces them).
bool SameShownFields(const DriveConfig& a, const DriveConfig& b) {
  // The points sit at 1 to 4 in the record, while Point(k) counts from 0.
  for (size_t k = 1; k <= 4; ++k) {
    const FlexIOPoint &x = a.FlexIO[k], &y = b.FlexIO[k];
    if (x.State != y.State || x.InputOrOutput != y.InputOrOutput || x.Priority != y.Priority ||
        x.IOFunction != y.IOFunction)
      return false;
  }
  // Exact comparison of the doubles works because both sides are record values, not numbers read
  // back from text. A field newly shown by the form has to be added here, or Open would keep
  // outdated controls after that field changes.
  return a.UseSpeed2 == b.UseSpeed2 && a.AnalogVelocity == b.AnalogVelocity && a.RunStopInput == b.RunStopInput &&
         a.Speed == b.Speed && a.Accel == b.Accel && a.Decel == b.Decel && a.CmdScale == b.CmdScale &&
         a.CmdOffset == b.CmdOffset && a.AnalogDeadband == b.AnalogDeadband && a.AnalogFilter == b.AnalogFilter &&
         a.MotionOutput == b.MotionOutput && a.BrakeDelay == b.BrakeDelay &&
         a.BrakeEngageDelay == b.BrakeEngageDelay && a.Speed2 == b.Speed2;
}

}  // namespace

const FlexVelocityForm& VelocityDialogFlexIO::Standard() {
  static const FlexVelocityForm f = MakeForm(false);
  return f;
}

const FlexVelocityForm& VelocityDialogFlexIO::Kob11() {
  static const FlexVelocityForm f = MakeForm(true);
  return f;
}

VelocityDialogFlexIO::VelocityDialogFlexIO(DialogHost& host, const FlexVelocityForm& form)
    : VelocityDialogBase(host, form.core), form_(form) {
  ui.setupUi(this);
  // After setupUi, since both forms share one Designer form and need their own name and title.
  setObjectName(QString::fromLatin1(form.core.name));
  setWindowTitle(QString::fromLatin1(form.title));
  // Created before any handler is connected, because UpdateCommandMode and LoadPanel reach the
  // points through it.
  binding_ = std::make_unique<FlexIoBinding>(PlaceFlexIoPoints(this, form.frames, &state()), form.rules, this);
  binding_->SetChangeSpeedBox([this] { return Ticked(ui.chkChangeSpeedto); });
  VelocityControls c = CommonVelocityControls(ui);
  c.analogGroup.push_back(ui.ZeroTo5);
  c.speed2Name = ui.chkChangeSpeedto;
  BindCore(c);
  for (QCheckBox* box : {ui.chkAnalog, ui.chkChangeSpeedto, ui.chkRunStop})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateCommandMode(); });
}

VelocityDialogFlexIO::~VelocityDialogFlexIO() = default;

void VelocityDialogFlexIO::Open() {
  const int current = state().doc.CurrentConfigIndex;
  // Compares the record with its copy from the fill, not with the controls, so typing alone never
  // causes a refill. A hidden dialog is refilled in any case.
  const bool sameRecord = FilledIndex() == current && SameShownFields(state().doc.Current(), filled_);
  if (isVisible() && sameRecord) {
    // Shown again as it is: what the user changed in it stays, and so does its start.
    raise();
    activateWindow();
    return;
  }
  LoadVel();
  ShowForm();
}

QString VelocityDialogFlexIO::HelpPage() const {
  return DriveIsFlexIO(state()) ? QStringLiteral("Velocity_FlexIO.html") : QStringLiteral("velocity.html");
}

void VelocityDialogFlexIO::UpdateCommandMode() {
  // Each base mode is followed by three more: plus 1 for run/stop, plus 2 for change speed, plus 3
  // for both.
  int m = Ticked(ui.chkAnalog) ? ControlMode::AnalogVel : ControlMode::FixedVel;
  if (Ticked(ui.chkChangeSpeedto)) m += 2;
  if (Ticked(ui.chkRunStop)) m += 1;
  for (int k = 0; k < 4; ++k) Point(k)->setCommandMode(m);
}

void VelocityDialogFlexIO::LoadPanel(const DriveConfig& r) {
  filled_ = r;
  // The three boxes first, the points' command mode from them, then the points.
  {
    // Blocked so that the points do not receive modes from half-set boxes. The handlers therefore
    // do not run, and the two calls below do their work once all three boxes are right.
    const QSignalBlocker b1(ui.chkChangeSpeedto), b2(ui.chkAnalog), b3(ui.chkRunStop);
    ui.chkChangeSpeedto->setChecked(r.UseSpeed2);
    ui.chkAnalog->setChecked(r.AnalogVelocity);
    ui.chkRunStop->setChecked(r.RunStopInput);
  }
  ShowHideAnalog();
  UpdateCommandMode();
  binding_->Load(r);
}

void VelocityDialogFlexIO::PanelFields(VelocityFields& f, const DriveConfig& r) {
  // The second speed comes from the change-speed input; without one the
  // record keeps its own.
  DriveConfig points = r;
  // Cleared in the scratch copy so that a true value after Store was set by the points and is not
  // left over from the record.
  points.UseSpeed2 = false;
  binding_->Store(points);
  // Point(2) is the third point.
  f.speed2On = Point(2)->IOFunction() == FlexIOFunction::Speed2Input || points.UseSpeed2;
  f.speed2 = points.Speed2;
}

void VelocityDialogFlexIO::StorePanel(DriveConfig& r) { binding_->Store(r); }

}  // namespace zq
