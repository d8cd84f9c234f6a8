#pragma once
// The form every velocity dialog is built on: the velocity core (run/stop,
// speed, accel, decel, the analog choice with its range and scale, the second
// speed, the Advanced button with the three analog values) over the dialog
// kit. A variant supplies its Designer form, hands the core its controls
// (VelocityControls), states its differences as data (VelocityVariant) and
// adds its I/O panel through the three panel hooks.
//
// The fill (LoadVel) pins the current record; OK writes that record with the
// velocity constants and the command mode 11..18, sets DataChanged, hides,
// and renews the mode caption and the motion and I/O summary.
#include <QString>
#include <cstdint>
#include <vector>

#include "dialogs/common/SettingsForm.h"
#include "dialogs/velocity_pulse/VelocityCore.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq {

// The core's controls on a variant's form (the Designer form's own).
struct VelocityControls {
  QCheckBox* runStop = nullptr;     // chkRunStop
  QCheckBox* analog = nullptr;      // chkAnalog
  QCheckBox* twoSpeeds = nullptr;   // chk2Speeds; none where an I/O list chooses the second speed
  QLineEdit* speed = nullptr;       // txtSpeed
  QLineEdit* speed2 = nullptr;      // txtSpeed2
  QLineEdit* accel = nullptr;       // txtAccel
  QLineEdit* decel = nullptr;       // txtDecel
  QLineEdit* cmdScale = nullptr;    // CmdScale
  QComboBox* analogRange = nullptr; // ListAnalogRange; none: the variant's fixed range
  QLabel* analogUnits = nullptr;    // lblAnalogUnits
  QPushButton* advanced = nullptr;  // Advanced
  // Enabled while the analog box is ticked (the rest of the analog frame), and
  // while it is clear (the fixed-speed frame).
  std::vector<QWidget*> analogGroup;
  std::vector<QWidget*> speedGroup;
  QAbstractButton* ok = nullptr;
  QAbstractButton* cancel = nullptr;
  QAbstractButton* help = nullptr;
  // Where the form names its inputs besides the run/stop box: the direction
  // label, and the second speed's box or the frame of the list that chooses it.
  QLabel* direction = nullptr;
  QWidget* speed2Name = nullptr;
};

// The controls every velocity form names alike; a variant adds its second
// speed, its range list and what else goes with the analog choice.
template <class Ui>
VelocityControls CommonVelocityControls(Ui& ui) {
  VelocityControls c;
  c.runStop = ui.chkRunStop;
  c.analog = ui.chkAnalog;
  c.speed = ui.txtSpeed;
  c.accel = ui.txtAccel;
  c.decel = ui.txtDecel;
  c.cmdScale = ui.CmdScale;
  c.analogUnits = ui.lblAnalogUnits;
  c.advanced = ui.Advanced;
  c.analogGroup = {ui.FrameAnalog, ui.CmdScale, ui.Advanced, ui.lblAnalogUnits, ui.lblRange, ui.lblSpeed};
  c.speedGroup = {ui.lblSpeedUnit, ui.txtSpeed, ui.FrameSpeed};
  c.ok = ui.OK;
  c.cancel = ui.Cancel;
  c.help = ui.Help;
  c.direction = ui.Label3;
  return c;
}

// What differs between the velocity dialogs, as data.
struct VelocityVariant {
  const char* name = "VelocityDialog";
  const char* helpPage = "velocity.html";
  // >= 0: the dialog has no range list and stores this range (0..5 V forms).
  int fixedAnalogRange = -1;
  // How the fill writes the second speed: 4 = "0.0000", BoxRule::kShortest =
  // plain; a speed with more decimals than that is written in full.
  int speed2FillDecimals = 4;
  // Limits of the boxes on leaving them (and on OK for a box not left).
  double speedLow = 0.0125, speedHigh = 100;
  double speed2Low = 0.0125, speed2High = 100;
  double accelLow = 0.167, accelHigh = 5460;
  double scaleLow = -100, scaleHigh = 100;
  int scaleDecimals = 3;  // "0.000"
  // The captions that name the inputs; %1 is the input's name (VelocityInputsOf).
  const char* runStopCaption = "Use %1 input as Run/Stop command (closed = run)";
  const char* directionCaption = "%1 input controls direction of rotation";
  const char* speed2Caption = "If %1 closed, change speed to";
};

class VelocityDialogBase : public SettingsForm {
  Q_OBJECT
 public:
  VelocityDialogBase(DialogHost& host, const VelocityVariant& variant);
  ~VelocityDialogBase() override;

  const VelocityVariant& variant() const { return variant_; }

  // Public variables the Advanced button hands to the advanced analog
  // settings; filled from the record, stored on OK.
  int32_t LocalCmdOffset = 0;
  int32_t LocalAnalogDeadband = 0;
  int32_t LocalAnalogFilter = 0;

  // Fills every control from the current record (and pins it for OK).
  Q_INVOKABLE void LoadVel();
  // The analog or the fixed-speed group enabled by the analog box; the
  // inputs named as the drive names them.
  void ShowHideAnalog();
  // The scale's unit label by the chosen range.
  void DispScaleOffset();
  // Shows the advanced analog settings with the three values.
  void Advanced_Click();

  // The analog range entry now chosen (the fixed range where there is no list).
  int AnalogRangeIndex() const;

 protected:
  // After setupUi: binds the core to the variant's controls (lists filled,
  // boxes ruled, buttons and handlers connected).
  void BindCore(const VelocityControls& controls);

  // The I/O panel of a variant: filled first, stored before the core (so the
  // core's command mode sees what the panel chose), and `fields` adjusted
  // (e.g. the second speed chosen by an I/O list).
  virtual void LoadPanel(const DriveConfig& r) { (void)r; }
  virtual void StorePanel(DriveConfig& r) { (void)r; }
  // `r`: the record as OK writes it, before the panel and the core.
  virtual void PanelFields(VelocityFields& fields, const DriveConfig& r) {
    (void)fields;
    (void)r;
  }

  void Activate() override;
  void StoreInto(AppState& s) override;
  void Ok() override;
  // The advanced analog values it holds (filled from the record, or handed back).
  void HeldInto(DriveConfig& r) const override;
  QString HelpPage() const override;

  const VelocityControls& controls() const { return c_; }

 private:
  // The captions naming the run/stop, direction and second-speed inputs.
  void NameInputs();

  const VelocityVariant& variant_;
  VelocityControls c_;
};

}  // namespace zq
