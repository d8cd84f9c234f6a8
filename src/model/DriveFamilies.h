#pragma once
// Drive families and model tests. Every predicate is worked out afresh from the
// selection and the main window's lists, so it follows a change of model,
// sub-model or interface at once.
#include <optional>
#include <string>

#include "model/AppState.h"

namespace zq {

// Family code of a class text of the drive table. Exact, case-sensitive match;
// any other text is DriveFamilyCode::Unknown.
DriveFamilyCode DecodeClass(const std::string& classText);

// The Ethernet interface is chosen (false when no lists are attached).
bool InterfaceIsEthernet(const AppState& app);

// Model number of the selected entry of the list of the chosen interface; 0
// when nothing is selected.
int SelectedModelNumber(const AppState& app);

// Family predicates (on AppState::sel.DriveFamily).
bool DriveIsKOB(const AppState& app);          // KOB, KOBCANopen
bool DriveIsDAV(const AppState& app);          // DAV, DAVCANopen
bool DriveIsFlexIO(const AppState& app);       // KOB or DAV with configurable points
bool DriveIsKEVA(const AppState& app);         // KEVA5, KEVA6, KEVA6CANopen, KEVA5CN
bool DriveIsKEVA5(const AppState& app);
bool DriveIsKEVA5CN(const AppState& app);
bool DriveIsKEVA6(const AppState& app);        // KEVA6, KEVA6CANopen
bool DriveIsZQ(const AppState& app);           // GIR, ZVx, ZVxCANopen
bool DriveIsCanOpen(const AppState& app);      // CANopen families; KEVA5CN with a "C" sub-model
bool DriveIsKOBCanOpen(const AppState& app);
bool DriveIsEthernet(const AppState& app);     // Ethernet chosen and the model has it
// The drive picks its IP address with a rotary switch from its address table:
// the models of the Ethernet list but the DAV drives (which keep a recovery and
// a normal address). A drive on the serial list only has no address the
// program sets, and no switch for it.
bool DriveHasIPSwitch(const AppState& app);

// A drive of this many volts runs from the AC mains; below, from a DC supply.
inline constexpr int kMainsFromVolts = 100;
inline bool SupplyIsMains(int volts) { return volts >= kMainsFromVolts; }

// The highest NodeID the selected drive keeps (the lowest is 0): a whole
// CANopen node ID on DAV drives, the index of one of eight ranges of sixteen
// node IDs on the others. The drive gives back no more than this.
int MaxNodeID(const AppState& app);

// Model predicates (on the selected model number).
bool DriveIsKOB11(const AppState& app);        // 170
bool DriveIs3Phase(const AppState& app);       // 129, 130
bool DriveIsPEX(const AppState& app);          // 34, 35
bool DriveIsKOB17(const AppState& app);        // 55, 56, 57
bool DriveIsKOB23(const AppState& app);        // 49, 50, 54, 70
bool DriveIsKOB24(const AppState& app);        // 51, 52, 53
bool DriveIsDAV24(const AppState& app);        // 128, 144, 145, 146
// A KOB11 with configurable points: its dialogs are the KOB11 configurable-point forms.
bool DriveIsKOB11FlexIO(const AppState& app);

// The velocity dialog for the selected drive, as the control-mode menu, the
// motion button with Shift and the download choose it: the KOB11 form of the
// configurable-point one for a KOB11 with configurable points, the KOB11
// model's, the GIR family's, the configurable-point one, the KOB/DAV one, else
// the reference.
const char* VelocityFormFor(const AppState& app);
// The inputs a velocity window names: the one that runs and stops the motor,
// the one that sets the direction and the one that changes to the second
// speed, each by its name on the drive ("X1/STEP", "DIR", "I/O #3" ...).
struct VelocityInputs {
  std::string runStop;
  std::string direction;
  std::string speed2;
};
// The names the velocity window `form` (a name VelocityFormFor gives) uses on
// the selected drive; the windows and the printed report name them from here.
VelocityInputs VelocityInputsOf(const std::string& form, const AppState& app);
// Those of the velocity window the selected drive opens.
VelocityInputs VelocityInputsFor(const AppState& app);
// The KWL and the Modbus window the motion menu opens for the selected drive.
const char* KwlFormFor(const AppState& app);
const char* ModbusFormFor(const AppState& app);
// The node-ID window the Motion button opens for the selected drive: the
// whole node ID's (model 146), the range window (other CANopen drives), or
// none ("" : not CANopen, or a rotary switch sets the range).
const char* NodeIdFormFor(const AppState& app);
// The pulse-and-direction dialog the menu opens for the selected drive: the
// KOB11 form with points for a KOB11 with configurable points (the Ethernet
// list names the KOB/DAV dialog for every KOB), else the one the model names.
std::string PulseDirFormFor(const AppState& app);

// Model number under which a model reported by an EtherNet/IP drive is listed.
int EIPmodel(int model);

// A drive answers "MN" with one byte: its model number plus 48 ("3" is model 3).
int ModelNumberOfMNReply(int reply);
// The models a KEVA6 drive's "MN" answer refines to. Identification alone tells
// only that a KEVA6 drive answered, not which of them.
bool IsKeva6Model(int model);
// The KEVA6 model that an "MN" answer names; any other answer names none and
// leaves the selected model as it was.
std::optional<int> Keva6ModelOfMNReply(int reply);

// The sub-model list of the main window, as far as the sub-model selection needs it.
class SubModelListControl {
 public:
  virtual ~SubModelListControl() = default;
  virtual int Count() const = 0;
  virtual double ItemData(int index) const = 0;  // the entry's sub-model number
  // Makes the entry the selected one and runs the list's selection handler, as
  // a user click would.
  virtual void SelectIndex(int index) = 0;
};

// Selects the entry carrying `subModel`; with duplicates the last one. No
// match leaves the selection alone and runs no handler. Returns whether one matched.
bool SelectSubModel(SubModelListControl& list, double subModel);

}  // namespace zq
