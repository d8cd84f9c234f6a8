#pragma once
// The waveform smoothing dialog of the integrated drives ("Waveform
// Smoothing"): the smoothing gain and phase of the record's motor, each with a
// box and a slider. OK reports both to the integrated motor window it was
// opened from, whose OK stores them in the record (they are what the drive gets).
#include <QPointer>
#include <QString>

#include "dialogs/common/SettingsForm.h"
#include "dialogs/motor/SmoothingSliders.h"
#include "ui_MotorAdvanceDialogKBO23.h"

class QLineEdit;

namespace zq {

class KOBMotorDialog;

class MotorAdvanceDialogKBO23 : public SettingsForm, public SmoothingSliders {
  Q_OBJECT
 public:
  explicit MotorAdvanceDialogKBO23(DialogHost& host, QWidget* parent = nullptr);
  ~MotorAdvanceDialogKBO23() override;

  Ui::MotorAdvanceDialogKBO23 ui;

  // The opening from the integrated motor window: the smoothing of its record.
  void Load(KOBMotorDialog* motorWindow);

  int SmoothingGain() const override;
  int SmoothingPhase() const override;
  void SetSmoothing(int gain, int phase) override;

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
  SettingsForm* Outer() const override;
  void FillFrom(const DriveConfig& shown) override;

 private:
  void LeaveBox(QLineEdit* box);
  void OkClicked() override;

  void Fill(int gain, int phase);

  QPointer<KOBMotorDialog> motorWindow_;
};

}  // namespace zq
