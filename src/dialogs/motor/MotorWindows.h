#pragma once
// The four motor windows of the program, declared in the form registry, and
// the calls the rest of the program makes into them: the motor list after a
// model choice, a part number after a motor was read from a file or a drive,
// the integrated motor after a sub-model choice, the current limiter's slider,
// and what the smoothing wizard uses.
//
// Registry names: "MotorDialog", "EditMotor", "KOBMotorDialog",
// "MotorAdvanceDialogKBO23". Opening the two motor windows by name refills them
// from the current record (as the Motor button does); the editor and the
// smoothing dialog open filled from the motor window they belong to.
#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "model/DriveConfig.h"

namespace zq {

class Application;
class DialogHost;
class EditMotor;
class KOBMotorDialog;
class MainForm;
class MotorAdvanceDialogKBO23;
class MotorDialog;
class SmoothingSliders;

class MotorWindows : public QObject {
  Q_OBJECT
 public:
  // Declares the four forms; they live as long as this object.
  MotorWindows(DialogHost& host, QObject* parent);
  ~MotorWindows() override;

  // The forms, made on first reference (the motor windows load themselves then).
  MotorDialog* motorDialog();
  KOBMotorDialog* kobMotorDialog();
  EditMotor* editMotor();
  MotorAdvanceDialogKBO23* smoothingDialog();

  // ---- calls from the model selection, the image decoder and the limiter ----
  void LoadMotorList(bool freshRecords = false);
  void SetMotorList(const std::string& partNo);
  void LoadMotorInfo();
  // The motors the start-up's motor window gives the records (kept once it
  // has loaded), put back when a drive with its own motor is left.
  void KeepStartMotors();
  void PutStartMotors();
  // The running-current slider of the visible motor window of that kind.
  std::optional<int> MotorSliderMaxCurrent(bool integrated);
  void SetMotorSliderMaxCurrent(bool integrated, int value);
  // While the motor window is the active window: whether it shows the custom motor.
  std::optional<bool> ActiveMotorDialogCustom();

  // ---- what the smoothing wizard uses ----
  // The sliders its results go to: the smoothing dialog on integrated drives,
  // else the custom motor editor.
  SmoothingSliders* SmoothingTarget();
  // The running current shown by the motor window of the drive's kind, after
  // that window's own check (what goes to the drive is never an unchecked text).
  QString RunningCurrentText();
  // Clears the motor window's "Waveform Smoothing Off" box.
  void ClearSmoothingOff();

 private:
  DialogHost& host_;
  std::array<MotorParams, kConfigCount> startMotors_{};
  std::string startMotorName_;
};

// Puts the motor windows into the program's main window and wires its hooks.
void InstallMotorWindows(Application& app);
MotorWindows* MotorWindowsOf(MainForm& form);

}  // namespace zq
