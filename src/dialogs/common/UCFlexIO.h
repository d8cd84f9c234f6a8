#pragma once
// One configurable I/O point ("Flex I/O") of an integrated drive: its
// direction, a function list that depends on the point number, the direction
// and the drive's command mode, and the parameters of the brake, tach and
// change-speed functions. Hosts place four of them (points #1 to #4), load
// them from the record before showing and store them back on OK; the control
// itself never touches the record.
//
// Selection changes made by code run the same handling as the user's (a
// selection that does not change runs nothing). IsSettings is a one-shot
// guard: the next selection of either list raises no event and clears it.
// A host clears it after loading each point, since a setter that selects the
// entry already selected leaves it set.
//
// The KOB11 form (UCFlexIOForKOB11) is this control with other captions, lists
// and dedication rules, given as data (FlexIOPointForm).
#include <QVariantMap>
#include <QWidget>
#include <vector>

#include "dialogs/common/NumericBoxes.h"

class QComboBox;
class QLineEdit;

namespace Ui {
class UCFlexIO;
}

namespace zq {

struct AppState;

// One function entry: caption and function code (FlexIOFunction).
struct FlexIOEntry {
  const char* caption;
  int code;
};

// What differs between the forms of the point control.
struct FlexIOPointForm {
  const char* generalInput = "General purpose";   // code 0 of the input list
  const char* generalOutput = "General purpose";  // code 0 of the output list
  // Input entries after the general-purpose one, for points 1..4 ([0]: any other point).
  std::vector<FlexIOEntry> inputs[5];
  // The limit entries that follow them.
  std::vector<FlexIOEntry> limits[5];
  // The limit entries are offered only in command modes other than 7 and 11..18.
  bool limitsOutsideStepAndVelocityModes = false;
  // Caption words of State 1 and of State 2 (the first found decides).
  std::vector<const char*> state1Words{"open"};
  std::vector<const char*> state2Words{"close"};
  // Mode 10 (commanded velocity) dedicates points #1 and #2 as mode 7 does.
  bool commandVelocityDedicatesStepPoints = false;
  // In the analog-speed modes 11..14 point #4 is the dedicated "Analog Input".
  bool analogInputOnPoint4 = false;
  // Points #1 and #2 keep their direction: the direction list stays disabled.
  bool fixedDirectionOnPoints1And2 = false;
  // The second speed's top is 80 for the KOB11 only (else for every KOB and DAV drive).
  bool speed2TopForKob11Only = false;
};
const FlexIOPointForm& StandardPointForm();
const FlexIOPointForm& Kob11PointForm();

class UCFlexIO : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int CommandMode READ CommandMode WRITE setCommandMode)
  Q_PROPERTY(int IOIndex READ IOIndex WRITE setIOIndex)
  Q_PROPERTY(QString DedicatedDescription READ DedicatedDescription WRITE setDedicatedDescription)
  Q_PROPERTY(int InputOrOutput READ InputOrOutput WRITE setInputOrOutput)
  Q_PROPERTY(int IOFunction READ IOFunction WRITE setIOFunction)
  Q_PROPERTY(bool IsSettings READ IsSettings WRITE setIsSettings)
  Q_PROPERTY(double Speed2 READ Speed2 WRITE setSpeed2)
  Q_PROPERTY(int TachPPR READ TachPPR WRITE setTachPPR)
  Q_PROPERTY(double BrakeDelay READ BrakeDelay WRITE setBrakeDelay)
  Q_PROPERTY(double BrakeEngageDelay READ BrakeEngageDelay WRITE setBrakeEngageDelay)
  Q_PROPERTY(int State READ State)
  Q_PROPERTY(int Priority READ Priority)

 public:
  explicit UCFlexIO(QWidget* parent = nullptr, const FlexIOPointForm& form = StandardPointForm());
  ~UCFlexIO() override;

  const FlexIOPointForm& form() const { return form_; }

  // The drive class decides the second-speed range; nullptr: not an integrated drive.
  void SetAppState(const AppState* app) { app_ = app; }

  int CommandMode() const { return commandMode_; }
  void setCommandMode(int mode);
  int IOIndex() const { return ioIndex_; }
  void setIOIndex(int index);
  QString DedicatedDescription() const { return description_; }
  void setDedicatedDescription(const QString& text);  // only in step-and-direction mode
  int InputOrOutput() const { return inputOrOutput_; }  // 0 input, 1 output
  void setInputOrOutput(int io);
  int IOFunction() const;  // code of the selected entry; 0 when none
  void setIOFunction(int code);
  bool IsSettings() const { return isSettings_; }
  void setIsSettings(bool on) { isSettings_ = on; }
  // The boxes' numbers, read by the rule the box applies on leaving.
  double Speed2() const;
  void setSpeed2(double v);
  // Shows `v` as NumericBoxes::ShownExactly gives it for the host's `formatted`.
  void FillSpeed2(double v, const QString& formatted);
  int TachPPR() const;  // -1 while none is selected
  void setTachPPR(int index);
  double BrakeDelay() const;
  void setBrakeDelay(double v);
  double BrakeEngageDelay() const;
  void setBrakeEngageDelay(double v);
  int State() const { return state_; }  // 1 "open", 2 "close", 3 neither; 7 before a selection
  int Priority() const;                 // 0 dedicated, 2 a function shown, 1 general purpose
  bool IsDedicatedIO() const { return dedicated_; }

  // The design values a host stores for an instance (keys "CommandMode",
  // "IOIndex", "IsDedicatedIO", "DedicatedDescription", "InputOrOutput",
  // "State", "Speed2", "TachPPR", "BrakeDelay", "BrakeEngageDelay"; a missing
  // key reads as its default). Rebuilds the function list.
  void ReadProperties(const QVariantMap& stored);

  // Runs the dedication rules and raises CommandModeChanged.
  void NotifyCommandModeChanged();

  // The function code a command mode gives a dedicated point (80 for the
  // change-speed input), or -1 when the point is not dedicated in that mode.
  static int DedicatedFunctionCode(int commandMode, int ioIndex);

  // Sub-controls, for hosts and tests.
  QComboBox* DirectionList() const;
  QComboBox* FunctionList() const;

 signals:
  void CommandModeChanged();
  void IODirectionChanged();
  void IOFunctionChanged();

 private:
  void SetDedicatedFunction();
  void UpdateDedicatedFunction();
  void Decide(bool initial);
  void FillFunctionList();
  void SelectIOFunction();
  void ShowDedicatedDescription();
  void Select(QComboBox* list, int index);  // from code: runs the handler on a change
  void SetDirectionQuietly();
  void cmb_IOFunction_Click();
  void cmb_IODirection_Click();
  void UpdateIODirection();
  double Speed2Max() const;
  std::vector<FlexIOEntry> InputEntries() const;

  const FlexIOPointForm& form_;
  Ui::UCFlexIO* ui_;
  const AppState* app_ = nullptr;
  int commandMode_ = 0;
  int ioIndex_ = 0;
  bool dedicated_ = false;
  QString description_;
  int inputOrOutput_ = 0;
  int ioFunction_ = 0;
  int state_ = 0;
  bool isSettings_ = false;
  int tachCopy_ = 0;
  // Reading a box applies its rule to text still being edited.
  mutable NumericBoxes boxes_;
};

// The point control of the KOB11's configurable-point dialogs: inputs and
// outputs in low/high wording, the limits on points #1/#2 outside the step and
// velocity modes, point #4 as the analog input of the analog-speed modes.
class UCFlexIOForKOB11 : public UCFlexIO {
  Q_OBJECT
  Q_PROPERTY(bool IODerectionEnable READ IODerectionEnable WRITE setIODerectionEnable)
 public:
  explicit UCFlexIOForKOB11(QWidget* parent = nullptr);
  bool IODerectionEnable() const;
  void setIODerectionEnable(bool on);
};

}  // namespace zq
