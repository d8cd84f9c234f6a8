#pragma once
// The motor window of drives whose motor is separate from the drive ("Motor"):
// a catalogue motor from the motor list or the record's custom motor, the
// running and idle current, the idle delay, the load inertia and the smoothing,
// damping and direction switches of one record.
//
// The motor values the drive gets (smoothing, lead angle) are the record's:
// choosing a catalogue motor copies its row into the record at once, and the
// labels show the record's motor. A record whose motor the list does not offer
// (another voltage class, a motor read from a file) keeps its motor: the list
// then selects nothing and names the record's motor, and nothing is replaced
// until the user picks another entry.
#include <QString>
#include <optional>

#include "dialogs/common/SettingsForm.h"
#include "dialogs/motor/MotorRules.h"
#include "ui_MotorDialog.h"

class QLineEdit;
class QSlider;

namespace zq {

class EditMotor;

class MotorDialog : public SettingsForm {
  Q_OBJECT
  // Set by the Motor button before showing: the next activation refills the
  // window from the current record.
  Q_PROPERTY(bool InitVarFlag READ initVarFlag WRITE setInitVarFlag)

 public:
  explicit MotorDialog(DialogHost& host, QWidget* parent = nullptr);
  ~MotorDialog() override;

  Ui::MotorDialog ui;

  // One of the inertia inputs changed since the window was made (never cleared).
  bool InertiaChanged = false;
  // The smoothing and lead-angle columns of the catalogue row last selected.
  int HarmonicGain = 0;
  int Harmonicphase = 0;
  int LeadangleDeg = 0;
  int LeadangleRps = 0;

  bool initVarFlag() const { return initVarFlag_; }
  void setInitVarFlag(bool on);

  // The load at start-up: the motor list, the fill from the current record,
  // and the full motor data shown.
  void FormLoad();
  // Fills the motor list with the catalogue rows for the selected drive and
  // selects the current record's motor. A record without a catalogue motor
  // takes the first entry at start-up only; later it shows none.
  // The argument is not used (every caller passes 1).
  // `freshRecords`: the records were just reset (a model pick); a motor of
  // theirs the list does not offer gives way to the list's first entry.
  void LoadMotorList(int motorTable = 1, bool freshRecords = false);
  // Selects the entry of a part number and runs the list's selection. While
  // the window is open, the current record takes that motor and the window
  // is left to the record watch's keeping refill.
  void SetMotorList(const QString& mtrname);
  void ShowCustomSpecs();

  // The custom motor editor that DefineNewMotor opens.
  void SetEditMotor(EditMotor* editor) { editMotor_ = editor; }
  // The custom motor the editor's OK hands back: shown here, stored by this
  // window's OK, dropped by its Cancel and by a fill from the record.
  void TakeCustom(const CustomMotorParams& custom);
  // The custom motor this window shows (handed back, else the record's).
  const CustomMotorParams& ShownCustom() const;

  // The limits of the running current for the option shown.
  CurrentLimits Limits() const;
  // Sets the running-current slider as code does (its change notification runs).
  void SetCurrentSlider(int position);
  // The running current as the window's own check leaves it: a box still
  // being edited is checked first, as leaving it would.
  QString CheckedRunningCurrent();

 protected:
  void Activate() override;
  void StoreInto(AppState& s) override;
  void Ok() override;
  void HeldInto(DriveConfig& r) const override;
  void Hold(const DriveConfig& r) override;
  void OnCancel() override { reportedCustom_.reset(); }
  QString HelpPage() const override { return QStringLiteral("ConfigSoftware_Motor.html"); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The program (a model pick, an upload, a file) calls on the list while
  // the window is open, not its own fill.
  bool ProgramCallWhileOpen() const;
  QStringList ListEntries() const;
  // The catalogue row of the list's entry `entry`, for this drive, into `r`'s motor.
  void TakeListedMotor(const QString& entry, DriveConfig& r);
  void ShowMotorSettings();
  void MotorList_Click();
  void ShowRecordMotor();     // the running-current slider and the labels
  void ShowMotorLabels();     // the specs of the record's motor
  bool RecordHasMotor() const;  // the record holds a catalogue motor
  void ShowListedRecordMotor();  // the list entry and the specs of the record's motor
  void optStandard_Click();
  void optCustom_Click();
  void optValue_Click();
  void SliderMaxCurrent_Change(int value);
  void SliderMaxCurrent_Scroll();
  void LeaveBox(QLineEdit* box);
  void UpdateCurrentRange();
  void OkClicked() override;
  void DefineNewMotor_Click();
  void Wiring_Click();
  void MoreOrLess_Click();

  bool initVarFlag_ = false;
  bool listFilling_ = false;
  bool filling_ = false;  // ShowMotorSettings runs
  bool startUpLoad_ = false;
  bool freshRecords_ = false;  // LoadMotorList runs after a reset of the records  // FormLoad runs: a record without a motor gets the list's
  // The catalogue gave no motor table: said once, as the catalogue does not
  // change while the program runs.
  bool noMotorTableTold_ = false;
  EditMotor* editMotor_ = nullptr;
  std::optional<CustomMotorParams> reportedCustom_;  // handed back since the fill
};

}  // namespace zq
