/*
 * Answers questions about the selected drive from two sources: the family code and flags in
 * app.sel, and the model number and sub-model text reached through app.lists. Two membership
 * helpers carry the family and model tests, and those tests feed the functions that name the
 * dialog to open. The dialog functions are ordered chains where the first match wins, so a
 * narrower case must stand before the wider one that contains it. The last functions translate
 * model numbers a drive reports and select a sub-model entry.
 */
#include "model/DriveFamilies.h"

#include <initializer_list>
#include <utility>

namespace zq {

namespace {
using F = DriveFamilyCode;

bool FamilyIn(const AppState& app, std::initializer_list<F> families) {
  for (F f : families)
    if (app.sel.DriveFamily == f) return true;
  return false;
}

// Without lists the model number is 0, which is in none of the sets passed below, so the model
// tests are then false.
bool ModelIn(const AppState& app, std::initializer_list<int> models) {
  const int m = SelectedModelNumber(app);
  for (int x : models)
    if (m == x) return true;
  return false;
}
}  // namespace

DriveFamilyCode DecodeClass(const std::string& classText) {
  static const std::pair<const char*, F> kTable[] = {
      {"GIR", F::GIR},           {"ZVx", F::ZVx},
      {"KOB", F::KOB},           {"IP", F::IP},
      {"KEVA5", F::KEVA5},       {"KEVA6", F::KEVA6},
      {"KEVA6CANopen", F::KEVA6CANopen}, {"ZVxCANopen", F::ZVxCANopen},
      {"KOBCANopen", F::KOBCANopen},     {"DAV", F::DAV},
      {"DAVCANopen", F::DAVCANopen},     {"KEVA5CN", F::KEVA5CN}};
  // The whole text is compared, so "KEVA6" cannot match the "KEVA6CANopen" row and the order of
  // the rows does not matter.
  for (const auto& [text, code] : kTable)
    if (classText == text) return code;
  return F::Unknown;
}

bool InterfaceIsEthernet(const AppState& app) { return app.lists && app.lists->IsEthernet(); }

int SelectedModelNumber(const AppState& app) { return app.lists ? app.lists->SelectedModelNumber() : 0; }

bool DriveIsKOB(const AppState& app) { return FamilyIn(app, {F::KOB, F::KOBCANopen}); }
bool DriveIsDAV(const AppState& app) { return FamilyIn(app, {F::DAV, F::DAVCANopen}); }
// The CANopen variants are left out on purpose of the set: KOBCANopen gives false here even with
// HasFlexIO set, although DriveIsKOB accepts it.
bool DriveIsFlexIO(const AppState& app) { return FamilyIn(app, {F::KOB, F::DAV}) && app.sel.HasFlexIO; }
bool DriveIsKEVA5(const AppState& app) { return FamilyIn(app, {F::KEVA5}); }
bool DriveIsKEVA5CN(const AppState& app) { return FamilyIn(app, {F::KEVA5CN}); }
bool DriveIsKEVA6(const AppState& app) { return FamilyIn(app, {F::KEVA6, F::KEVA6CANopen}); }
bool DriveIsKEVA(const AppState& app) { return DriveIsKEVA6(app) || DriveIsKEVA5(app) || DriveIsKEVA5CN(app); }
bool DriveIsZQ(const AppState& app) { return FamilyIn(app, {F::GIR, F::ZVx, F::ZVxCANopen}); }
bool DriveIsKOBCanOpen(const AppState& app) { return FamilyIn(app, {F::KOBCANopen}); }

bool DriveIsCanOpen(const AppState& app) {
  if (FamilyIn(app, {F::KEVA6CANopen, F::ZVxCANopen, F::KOBCANopen, F::DAVCANopen})) return true;
  // For KEVA5CN the family code alone does not decide; the sub-model text does. A capital C
  // anywhere in it counts, and without lists the answer is false.
  if (app.sel.DriveFamily != F::KEVA5CN || !app.lists) return false;
  return app.lists->SelectedSubModelText().find('C') != std::string::npos;
}

int MaxNodeID(const AppState& app) { return DriveIsDAV(app) ? 127 : 7; }

bool DriveIsEthernet(const AppState& app) { return InterfaceIsEthernet(app) && app.sel.HasEthernet; }
// Unlike DriveIsEthernet, this ignores which interface is chosen and looks at the model's flag
// alone.
bool DriveHasIPSwitch(const AppState& app) { return app.sel.HasEthernet && !DriveIsDAV(app); }

bool DriveIsKOB11(const AppState& app) { return ModelIn(app, {170}); }
bool DriveIs3Phase(const AppState& app) { return ModelIn(app, {129, 130}); }
bool DriveIsPEX(const AppState& app) { return ModelIn(app, {34, 35}); }
bool DriveIsKOB17(const AppState& app) { return ModelIn(app, {55, 56, 57}); }
bool DriveIsKOB23(const AppState& app) { return ModelIn(app, {49, 50, 54, 70}); }
bool DriveIsKOB24(const AppState& app) { return ModelIn(app, {51, 52, 53}); }
bool DriveIsDAV24(const AppState& app) { return ModelIn(app, {128, 144, 145, 146}); }
bool DriveIsKOB11FlexIO(const AppState& app) { return DriveIsKOB11(app) && DriveIsFlexIO(app); }

const char* KwlFormFor(const AppState& app) {
  if (app.sel.DriveFamily == DriveFamilyCode::GIR) return "KWLdialogDD";
  // Model 170 of family KOB with HasFlexIO set also passes the next three tests, so the combined
  // test has to come first. The same drive without the flag falls to the KOB11 form, and other KOB
  // drives reach the general one.
  if (DriveIsKOB11FlexIO(app)) return "KWLdialogFlexIOKOB11";
  if (DriveIsFlexIO(app)) return "KWLdialogFlexIO";
  if (DriveIsKOB11(app)) return "KWLdialogForNewKOB11";
  if (DriveIsKOB(app) || DriveIsDAV(app)) return "KWLdialogKOB";
  return "KWLdialog";
}

const char* ModbusFormFor(const AppState& app) {
  // The model is tested before the family and the points, so a KOB11 gets this form with or
  // without configurable points, unlike in KwlFormFor.
  if (DriveIsKOB11(app)) return "ModbusDialogNewKOB11";
  const DriveFamilyCode f = app.sel.DriveFamily;
  if (f == DriveFamilyCode::GIR) return "ModbusDialogDD";
  if (f == DriveFamilyCode::ZVx || f == DriveFamilyCode::KEVA5CN) return "ModbusDialog";
  if (DriveIsFlexIO(app)) return "ModbusDialogFlexIO";
  if (DriveIsKOB(app) || DriveIsDAV(app)) return "ModbusDialogKOB";
  return "ModbusDialog";
}

const char* NodeIdFormFor(const AppState& app) {
  // Stands before the CANopen test, so model 146 gets its window whatever its family code says.
  if (ModelIn(app, {146})) return "CANopenNodeIDSelectDAV";
  if (ModelIn(app, {28, 29}) || !DriveIsCanOpen(app)) return "";
  return "CANopenNodeIDSelect";
}

const char* VelocityFormFor(const AppState& app) {
  // Both KOB11 tests precede the family test here, while KwlFormFor asks for GIR first; model
  // number 170 therefore outranks the family.
  if (DriveIsKOB11FlexIO(app)) return "VelocityDialogFlexIOKOB11";
  if (DriveIsKOB11(app)) return "VelocityDialogForNewKOB11";
  if (app.sel.DriveFamily == F::GIR) return "VelocityDialogDD";
  // Once the other families have left here, only KOB and DAV drives remain for the last two
  // returns.
  if (!DriveIsKOB(app) && !DriveIsDAV(app)) return "VelocityDialog";
  if (DriveIsFlexIO(app)) return "VelocityDialogFlexIO";
  return "VelocityDialogKOB";
}

// The form name decides the labels; the selected drive matters only for a form not named here,
// such as "VelocityDialog". The braces fill runStop, direction and speed2 in that order.
VelocityInputs VelocityInputsOf(const std::string& form, const AppState& app) {
  if (form == "VelocityDialogKOB" || form == "VelocityDialogDD") return {"STEP", "DIR", "EN"};
  if (form == "VelocityDialogForNewKOB11") return {"STEP", "DIR", "Input #3"};
  if (form == "VelocityDialogFlexIO" || form == "VelocityDialogFlexIOKOB11") return {"I/O #1", "DIR", "I/O #3"};
  // The reference window: the KEVA5 drives have no X5, their fourth input changes the speed.
  return {"X1/STEP", "X2/DIR", DriveIsKEVA5(app) || DriveIsKEVA5CN(app) ? "X4" : "X5"};
}

VelocityInputs VelocityInputsFor(const AppState& app) { return VelocityInputsOf(VelocityFormFor(app), app); }

std::string PulseDirFormFor(const AppState& app) {
  if (DriveIsKOB11FlexIO(app)) return "PulseDirDialogFlexIOKOB11";
  return app.sel.PulseDirDialogForModel.empty() ? "PulseDirDialog" : app.sel.PulseDirDialogForModel;
}

// Unlisted numbers pass through unchanged. The mapping cannot be reversed: 145 and 128 both give
// 128.
int EIPmodel(int model) {
  switch (model) {
    case 17: return 75;
    case 19: return 78;
    case 50: return 70;
    case 67: return 90;
    case 80: return 83;
    case 87: return 89;
    case 145: return 128;
    default: return model;
  }
}

int ModelNumberOfMNReply(int reply) { return reply - 48; }

bool IsKeva6Model(int m) { return m == 73 || m == 74 || m == 76 || m == 77; }

std::optional<int> Keva6ModelOfMNReply(int reply) {
  // A reply of 121 gives 121 - 48 = 73, which is accepted; 123 gives 75, which is not in the set,
  // so the result is empty.
  const int model = ModelNumberOfMNReply(reply);
  if (!IsKeva6Model(model)) return std::nullopt;
  return model;
}

bool SelectSubModel(SubModelListControl& list, double subModel) {
  // The scan finishes before anything is selected, because SelectIndex runs the selection handler;
  // selecting inside the loop would run it once per duplicate. -1 means no match, which is also
  // the result for an empty list. The numbers are compared as exact doubles.
  int last = -1;
  for (int i = 0; i < list.Count(); ++i)
    if (list.ItemData(i) == subModel) last = i;
  if (last < 0) return false;
  list.SelectIndex(last);
  return true;
}

}  // namespace zq
