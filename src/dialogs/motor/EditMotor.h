#pragma once
// The custom motor editor ("Define Custom Motor"): rated current, torque,
// rotor inertia, name, resistance, inductance, maximum voltage, lead angle and
// the smoothing gain and phase of the record's custom motor. Opened by the
// motor window, which it updates on OK; the smoothing wizard moves its sliders.
#include <QPointer>
#include <QString>

#include "dialogs/common/SettingsForm.h"
#include "dialogs/motor/SmoothingSliders.h"
#include "ui_EditMotor.h"

class QLineEdit;

namespace zq {

class MotorDialog;

class EditMotor : public SettingsForm, public SmoothingSliders {
  Q_OBJECT
 public:
  explicit EditMotor(DialogHost& host, QWidget* parent = nullptr);
  ~EditMotor() override;

  Ui::EditMotor ui;

  // The opening: every box from Custom of the motor window's record.
  void Load(MotorDialog* motorWindow);

  // SmoothingSliders (the wizard).
  int SmoothingGain() const override;
  int SmoothingPhase() const override;
  void SetSmoothing(int gain, int phase) override;

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
  void OnCancel() override;
  SettingsForm* Outer() const override;
  void FillFrom(const DriveConfig& shown) override;
  QString HelpPage() const override { return QStringLiteral("ConfigSoftware_Motor.html#DefineMotor"); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(const CustomMotorParams& c);
  // The custom motor the boxes show, as OK takes it.
  CustomMotorParams Edited();
  void LeaveBox(QLineEdit* box);
  void OkClicked() override;
  // Tells the user when the typed name cannot go into a file or to the drive
  // and back; true then.
  bool NameRefused();

  QPointer<MotorDialog> motorWindow_;
  // Cancelled (button, Esc or close box) since the last opening.
  bool dismissed_ = false;
};

}  // namespace zq
