/*
 * Runs a mode dialog that also edits speeds, analog values and four I/O points. FillDone copies
 * these from the record at FilledIndex, the list handlers then fit panels and point names to the
 * chosen mode, and AfterWrite puts the result back. The work hangs on steps of ModeDialog:
 * RunHandler calls AfterHandler, Form_Activate calls AfterActivate, and StoreInto calls AfterWrite
 * once WriteRecord is done. The advanced analog values have no boxes here, so three Local fields
 * carry them between fill and OK.
 */
#include "dialogs/command_modes/FlexIOModeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/command_modes/FormGeometry.h"
#include "dialogs/common/FlexIoBinding.h"
#include "dialogs/common/UCFlexIO.h"
#include "model/DriveFamilies.h"
#include "model/Rounding.h"

namespace zq {

// The order matters as well as the codes: autoExecuteIndex in the form tables counts entries here.
// Index 9 is mode 21, so an entry inserted above it means changing those tables too.
const std::vector<std::pair<const char*, int>>& FlexIOCommandModes() {
  static const std::vector<std::pair<const char*, int>> modes = {
      {"7: Step & Direction", 7},
      {"11: Analog Velocity", 11},
      {"12: Analog Vel, I/O1=run", 12},
      {"13: Analog Vel, I/O3=change speed", 13},
      {"14: Analog Vel, I/O1=run, I/O3=change speed", 14},
      {"15: Fixed Velocity", 15},
      {"16: Fixed Vel, I/O1=run", 16},
      {"17: Fixed Vel, I/O3=change speed", 17},
      {"18: Fixed Vel, I/O1=run, I/O3=change speed", 18},
      {"21: Point to Point Positioning", 21},
      {"22: Analog Positioning", 22}};
  return modes;
}

// The form data is kept by reference and must outlive the dialog; the Form() functions return
// static objects for this reason.
FlexIOModeDialog::FlexIOModeDialog(CommandModeHost& host, const FlexIOModeForm& form, QWidget* parent)
    : ModeDialog(host, *form.spec, form.setupUi, parent), form_(form) {
  for (const char* n : {"txtSpeed", "txtAccel", "txtDecel", "CmdScale"}) RequireChild<QLineEdit>(n);
  for (const char* n : {"chkAnalog", "chk_StepSmoothingFilterNotUsed"}) RequireChild<QCheckBox>(n);
  RequireChild<QPushButton>("Advanced");
  for (const char* n : {"pic_DirInputControl", "FrameAnalog", "FrameSpeed", "lblRange", "lblSpeed", "ZeroTo5",
                        "lblAnalogUnits", "lblSpeedUnit"})
    RequireChild<QWidget>(n);
  // The four Flex I/O frames at the right, one point control in each, kept
  // consistent and stored by the shared binding.
  FlexIoFrames frames;
  frames.kob11 = form_.kob11Points;
  points_ = PlaceFlexIoPoints(this, frames, &state());
  // The rules are complete before the binding is made, because it receives them in its
  // constructor.
  FlexIoRules rules;
  rules.pairPoints1And2 = form_.pairFirstTwo;
  binding_ = new FlexIoBinding(points_, rules, this);
  // The speed panel's boxes: their ranges, the scale with three decimals.
  boxes().Add({{Control<QLineEdit>("txtSpeed"), 0.0125, 100},
               {Control<QLineEdit>("txtAccel"), 0.167, 5460},
               {Control<QLineEdit>("txtDecel"), 0.167, 5460},
               {Control<QLineEdit>("CmdScale"), -100, 100, 3}});
  connect(Control<QCheckBox>("chkAnalog"), &QCheckBox::toggled, this, [this] { ShowHideAnalog(); });
  connect(Control<QCheckBox>("chk_StepSmoothingFilterNotUsed"), &QCheckBox::toggled, this,
          [this] { chk_StepSmoothingFilterNotUsed_Click(); });
  connect(Control<QPushButton>("Advanced"), &QPushButton::clicked, this, [this] { Advanced_Click(); });
  // Required under the same flag that guards the later uses of this box, so forms without it still
  // load.
  if (form_.fallingEdge) RequireChild<QCheckBox>("chk_FallingEdge");
}

FlexIOModeDialog::~FlexIOModeDialog() = default;

// --- fill ------------------------------------------------------------------------

void FlexIOModeDialog::FillBox(const char* name, const QString& text) { boxes().FillText(Control<QLineEdit>(name), text); }

void FlexIOModeDialog::FillDone() {
  const DriveConfig r = state().doc.Configs.at(FilledIndex());
  // Every showing reads the record it edits, so OK never writes another
  // record's speeds or analog values into this one.
  FillBox("txtSpeed", NumberText(r.Speed));
  FillBox("txtAccel", NumberText(r.Accel));
  FillBox("txtDecel", NumberText(r.Decel));
  FillBox("CmdScale", NumberText(r.CmdScale));
  // Held from the fill on, so OK in an analog mode stores the record's own values when the
  // advanced settings were not opened.
  LocalCmdOffset = r.CmdOffset;
  LocalAnalogDeadband = r.AnalogDeadband;
  LocalAnalogFilter = WholeNumber(r.AnalogFilter);
  if (form_.fallingEdge) {
    auto* edge = Control<QCheckBox>("chk_FallingEdge");
    const QSignalBlocker block(edge);
    edge->setChecked(r.FallingEdge);
  }
  SetKOBFlexIO();
}

// Loads the point controls through the binding, then sets the smoothing box and what depends on
// it.
void FlexIOModeDialog::SetKOBFlexIO() {
  const DriveConfig r = state().doc.Configs.at(FilledIndex());
  binding_->Load(r);
  if (auto* chk = Control<QCheckBox>("chk_StepSmoothingFilterNotUsed")) {
    {
      const QSignalBlocker block(chk);
      chk->setChecked(r.StepSmoothingFilterNotUsed);
    }
    // Called directly because setChecked emits nothing when the state stays the same, and the
    // filter box would then keep the enabled state of the previous record.
    chk_StepSmoothingFilterNotUsed_Click();
  }
}

// --- handlers ------------------------------------------------------------------------

void FlexIOModeDialog::AfterHandler(QObject* control) {
  const QString n = control->objectName();
  if (n == QLatin1String("ListCM")) {
    ListCM_Click();
  } else if (n == QLatin1String("ListPulseType")) {
    ListPulseType_Click();
  }
}

// Fits the speed panel, the analog box and the four points to the selected mode. For example, mode
// 12 shows the panel with the analog frame, mode 16 shows the panel with the fixed speed, and mode
// 21 hides the panel.
void FlexIOModeDialog::ListCM_Click() {
  auto* list = Control<QComboBox>("ListCM");
  modeIndex_ = list->currentIndex();
  // No selection becomes -1, which falls outside both mode ranges below and hides the panel and
  // the analog box.
  const int cm = modeIndex_ < 0 ? -1 : list->itemData(modeIndex_).toInt();
  if (auto* panel = Control<QWidget>("pic_DirInputControl")) panel->setVisible(cm >= 11 && cm <= 18);
  if (auto* chk = Control<QCheckBox>("chkAnalog")) {
    const bool analog = cm >= 11 && cm <= 14;
    {
      // Blocked because ShowHideAnalog is called below in either case; the box mirrors the mode
      // and is disabled so the user can't set the two apart.
      const QSignalBlocker block(chk);
      chk->setChecked(analog);
    }
    chk->setEnabled(false);
    chk->setVisible(analog);
  }
  ShowHideAnalog();
  // Has to come before the pulse names, which in step mode replace the descriptions of the first
  // two points.
  for (UCFlexIO* p : points_) p->setCommandMode(cm);
  // Points #1 and #2 take the pulse names again, whatever mode named them before.
  if (cm == ControlMode::StepDirection) ListPulseType_Click();
  ShowFallingEdge();
}

void FlexIOModeDialog::ShowFallingEdge() {
  if (!form_.fallingEdge) return;
  // With nothing selected the data converts to 0, which is no step mode, so the box is hidden.
  const int cm = Control<QComboBox>("ListCM")->currentData().toInt();
  Control<QWidget>("chk_FallingEdge")->setVisible(cm == ControlMode::StepDirection && DriveIsKOB11(state()));
}

// Switches between two exclusive inputs: with the analog box ticked the scale and Advanced are
// usable, otherwise the fixed speed is. Controls that a form lacks are skipped.
void FlexIOModeDialog::ShowHideAnalog() {
  const auto* chk = Control<QCheckBox>("chkAnalog");
  const bool on = chk && chk->isChecked();
  auto show = [this](const char* n, bool v) {
    if (auto* w = Control<QWidget>(n)) w->setVisible(v);
  };
  auto enable = [this](const char* n, bool v) {
    if (auto* w = Control<QWidget>(n)) w->setEnabled(v);
  };
  show("FrameAnalog", on);
  for (const char* n : {"CmdScale", "Advanced", "lblRange", "lblSpeed", "ZeroTo5"}) enable(n, on);
  show("lblAnalogUnits", on);
  show("lblSpeedUnit", !on);
  enable("txtSpeed", !on);
  enable("FrameSpeed", !on);
}

// Names points #1 and #2 after the pulse type: index 1 gives "CW Pulse" and "CCW Pulse". With no
// valid selection the present names stay.
void FlexIOModeDialog::ListPulseType_Click() {
  const auto* list = Control<QComboBox>("ListPulseType");
  static const char* const kDescriptions[3][2] = {
      {"Pulse", "Direction"}, {"CW Pulse", "CCW Pulse"}, {"Quadrature A", "Quadrature B"}};
  const int i = list ? list->currentIndex() : -1;
  if (i < 0 || i > 2) return;
  Point(0)->setDedicatedDescription(QString::fromLatin1(kDescriptions[i][0]));
  Point(1)->setDedicatedDescription(QString::fromLatin1(kDescriptions[i][1]));
}

void FlexIOModeDialog::chk_StepSmoothingFilterNotUsed_Click() {
  const auto* chk = Control<QCheckBox>("chk_StepSmoothingFilterNotUsed");
  // Only the enabled state changes. The frequency text stays, and WriteRecord still stores it in
  // step mode.
  if (auto* box = Control<QLineEdit>("txtStepFilterFreq")) box->setEnabled(!(chk && chk->isChecked()));
}

void FlexIOModeDialog::AfterActivate() {
  ShowFallingEdge();
  AppState& app = state();
  auto* duplex = Control<QCheckBox>("chk_FullDuplex");
  if (!duplex) return;
  if (InterfaceIsEthernet(app)) {
    duplex->hide();
  } else if (DriveIsKOB24(app) || DriveIsDAV24(app)) {
    // Drives in neither branch keep the visibility set earlier, by the form design or by the
    // full-duplex rule in Form_Activate.
    duplex->setVisible(host().SubModelText().contains(QLatin1Char('R')) && app.fw.Fw106D);
  }
}

void FlexIOModeDialog::Advanced_Click() {
  if (!openAdvanced_) return;  // the advanced analog settings are not part of this program
  // The opener may call back after this dialog is gone; the QPointer is then null and the values
  // are dropped.
  QPointer<FlexIOModeDialog> self(this);
  openAdvanced_({LocalCmdOffset, LocalAnalogDeadband, LocalAnalogFilter}, [self](const AnalogValues& v) {
    if (!self) return;
    self->LocalCmdOffset = v.cmdOffset;
    self->LocalAnalogDeadband = v.deadband;
    self->LocalAnalogFilter = v.filter;
  });
}

// Copies the held values whatever the mode is, whereas AfterWrite stores them in modes 11 to 14
// alone.
void FlexIOModeDialog::HeldInto(DriveConfig& r) const {
  r.CmdOffset = LocalCmdOffset;
  r.AnalogDeadband = LocalAnalogDeadband;
  r.AnalogFilter = LocalAnalogFilter;
}

QString FlexIOModeDialog::HelpPage() const {
  return form_.helpPage ? QString::fromLatin1(form_.helpPage) : ModeDialog::HelpPage();
}

// --- the points -------------------------------------------------------------------------

void FlexIOModeDialog::StorePoints(DriveConfig& r) { binding_->Store(r); }

// --- OK -------------------------------------------------------------------------------

void FlexIOModeDialog::AfterWrite(DriveConfig& r) {
  // WriteRecord has already stored the list's choice, so this is the mode being saved, or the
  // record's former mode if nothing was selected.
  const int cm = r.CommandMode;
  // Writes a field just when its box counts as edited, so text that was merely formatted for
  // display doesn't replace the record's number.
  auto take = [this](const char* n, double& field) {
    auto* box = Control<QLineEdit>(n);
    if (boxes().Edited(box)) field = boxes().Value(box);
  };
  // The forms that keep the speed frames beside the panel show them in every
  // mode: a speed the form shows is stored in any mode, as in the velocity ones.
  if (cm < 11 || cm > 19)
    for (const auto& [n, field] : {std::pair{"txtSpeed", &r.Speed}, {"txtAccel", &r.Accel}, {"txtDecel", &r.Decel}})
      if (Control<QWidget>(n)->isVisibleTo(this)) take(n, *field);
  if (cm == ControlMode::StepDirection) {
    // Replaces the operating mode WriteRecord derived from the auto-execute box with the one the
    // opener set.
    if (form_.stepModeTakesLocalOpMode) r.OpMode = LocalOpMode;
    r.ControlClass = ControlMode::StepDirection;
    const auto* chk = Control<QCheckBox>("chk_StepSmoothingFilterNotUsed");
    r.StepSmoothingFilterNotUsed = chk && chk->isChecked();
    // Stored from the box whether it is shown or not: a hidden box holds the record's value.
    if (form_.fallingEdge) r.FallingEdge = Control<QCheckBox>("chk_FallingEdge")->isChecked();
  } else {
    if (cm >= 11 && cm <= 19) {
      take("txtSpeed", r.Speed);
      take("txtAccel", r.Accel);
      take("txtDecel", r.Decel);
      // Modes 11 to 14 take their speed from the analog input, so scale, range and offset are
      // stored for them; 15 and up skip this.
      if (cm <= 14) {
        // The analog frame's values belong to the record as in the velocity dialog.
        take("CmdScale", r.CmdScale);
        r.AnalogRange = AnalogRangeCode::Unipolar5V;
        r.VelocityConfigured = true;
        if (LocalCmdOffset != r.CmdOffset) r.CmdOffset = LocalCmdOffset;
        if (LocalAnalogDeadband != r.AnalogDeadband) r.AnalogDeadband = LocalAnalogDeadband;
        // Compared after the same WholeNumber step as in the fill, so an unchanged filter leaves
        // the record's value as it is.
        if (LocalAnalogFilter != WholeNumber(r.AnalogFilter)) r.AnalogFilter = LocalAnalogFilter;
      }
    }
    // Outside step mode the class equals the mode code itself, for instance 21 for mode 21.
    r.ControlClass = cm;
  }
  // Opened as "Z Configuration": OK keeps a Z-program record one.
  if (spec().kind == ModeDialogKind::Kwl && LocalOpMode == OpModeCode::ZProgramMode)
    r.OpMode = OpModeCode::ZProgramMode;
  // Done in every mode, and before StoreInto has DecodeControlMode work on the finished record.
  StorePoints(r);
}


}  // namespace zq
