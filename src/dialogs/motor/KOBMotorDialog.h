#pragma once
// The motor window of the integrated drives ("Integrated Motor"): the specs of
// the drive's own motor from the catalogue, and the running, accel/decel and
// idle currents, idle delay, load inertia and switches of one record.
//
// The integrated motor belongs to the drive: loading it for a model or
// sub-model stores it in the Motor of all 16 records, so every record sends
// that motor's values. Loading the same model and sub-model again keeps the
// smoothing of the records that still hold that motor, so smoothing tuned for
// a record is not lost.
//
// The smoothing dialog opened from here reports its gain and phase into this
// window; the record takes them at this window's OK, and its Cancel drops them.
#include <QString>
#include <optional>
#include <utility>

#include "dialogs/common/SettingsForm.h"
#include "dialogs/motor/MotorRules.h"
#include "ui_KOBMotorDialog.h"

class QCheckBox;
class QLineEdit;

namespace zq {

class KOBMotorDialog : public SettingsForm {
  Q_OBJECT
  Q_PROPERTY(bool InitVarFlag READ initVarFlag WRITE setInitVarFlag)

 public:
  explicit KOBMotorDialog(DialogHost& host, QWidget* parent = nullptr);
  ~KOBMotorDialog() override;

  Ui::KOBMotorDialog ui;

  bool InertiaChanged = false;
  // The columns of the integrated motor's row as last loaded.
  double Current = 0;
  double Torque = 0;
  int TorqueUnit = 0;
  double Inertia = 0;
  int InertiaUnit = 0;
  int HarmonicGain = 0;
  int Harmonicphase = 0;
  int LeadangleDeg = 0;
  int LeadangleRps = 0;
  double PWMmaxPct = 0;

  bool initVarFlag() const { return initVarFlag_; }
  void setInitVarFlag(bool on);

  // Creation: the motor of the selected model and sub-model, then the fill.
  void FormLoad();
  // Loads the integrated motor's row of ModelNumber and SubModelID.
  void LoadMotorInfo();
  // The peak current of the record.
  float Peak() const;
  // Shows the smoothing in the specs: what the smoothing dialog reported, else
  // the record's motor's.
  void ShowSmoothing();
  // The smoothing dialog's OK: shown now, stored by this window's OK.
  void TakeSmoothing(int gain, int phase);
  // The gain and phase this window shows (reported or the record's).
  int ShownGain() const;
  int ShownPhase() const;
  // The running current as the window's own check leaves it: a box still
  // being edited is checked first, as leaving it would.
  QString CheckedRunningCurrent();

 protected:
  void Activate() override;
  void StoreInto(AppState& s) override;
  void Ok() override;
  void HeldInto(DriveConfig& r) const override;
  void Hold(const DriveConfig& r) override;
  void OnCancel() override;
  QString HelpPage() const override { return QStringLiteral("Config_Motor_KOB.html"); }

 private:
  void ShowMotorSettings();
  void RunSlider_Change(int value);
  void RunSlider_Scroll();
  void AccelSlider_Change(int value);
  void AccelSlider_Scroll();
  void chkSmoothingOff_Click();
  void optValue_Click();
  void LeaveBox(QLineEdit* box);
  void OkClicked() override;

  bool initVarFlag_ = false;
  // The model and sub-model whose motor the records were given.
  int loadedModel_ = -1;
  int loadedSubModel_ = -1;
  // Gain and phase the smoothing dialog reported since the fill.
  std::optional<std::pair<int, int>> reportedSmoothing_;
};

}  // namespace zq
