/*
 * Builds the settings table of each KWL and Modbus dialog and creates a dialog from it by name.
 * Each builder function fills one ModeDialogSpec, starting from Base or from a sibling's table.
 * Variants() pairs the table with its Designer form and keeps the pairs in one map, built on first
 * use, which the lookups at the end read. A dialog holds a reference to its table rather than a
 * copy, so the map must outlive every dialog and stay unchanged.
 */
#include "dialogs/command_modes/ModeDialogVariants.h"

#include <map>

#include "ui_KWLdialog.h"
#include "ui_KWLdialogDD.h"
#include "ui_KWLdialogForNewKOB11.h"
#include "ui_KWLdialogKOB.h"
#include "ui_ModbusDialog.h"
#include "ui_ModbusDialogDD.h"
#include "ui_ModbusDialogKOB.h"
#include "ui_ModbusDialogNewKOB11.h"

namespace zq {

namespace {

using Modes = std::vector<std::pair<const char*, int>>;

// Separate drives name their inputs X1 and X5 (the fill names the change-speed
// input as the drive's velocity window does).
const Modes kModesX = {
    {"7: Step & Direction", 7}, {"11: Analog Velocity", 11}, {"12: Analog Vel, X1=run", 12},
    {"13: Analog Vel, X5=change speed", 13}, {"14: Analog Vel, X1=run, X5=change speed", 14},
    {"15: Fixed Velocity", 15}, {"16: Fixed Vel, X1=run", 16}, {"17: Fixed Vel, X5=change speed", 17},
    {"18: Fixed Vel, X1=run, X5=change speed", 18}, {"21: Point to Point Positioning", 21},
    {"22: Analog Positioning", 22}};
// Integrated drives and the GIR family name them STEP and EN.
const Modes kModesStepEn = {
    {"7: Step & Direction", 7}, {"11: Analog Velocity", 11}, {"12: Analog Vel, STEP=run", 12},
    {"13: Analog Vel, EN=change speed", 13}, {"14: Analog Vel, STEP=run, EN=change speed", 14},
    {"15: Fixed Velocity", 15}, {"16: Fixed Vel, STEP=run", 16}, {"17: Fixed Vel, EN=change speed", 17},
    {"18: Fixed Vel, STEP=run, EN=change speed", 18}, {"21: Point to Point Positioning", 21},
    {"22: Analog Positioning", 22}};
// The KOB11 has no analog modes; the two forms word mode 10 differently.
const Modes kModesKob11Kwl = {
    {"07: Step & Direction", 7}, {"10: Command Velocity", 10}, {"15: Fixed Velocity", 15},
    {"16: Fixed Vel, STEP=run", 16}, {"17: Fixed Vel, EN=change speed", 17},
    {"18: Fixed Vel, STEP=run, EN=change speed", 18}, {"21: Point to Point Positioning", 21}};
// Order matters in these lists: autoExecuteIndex is a position, not a mode code. Code 21 sits at
// index 6 here and at index 9 in the lists with analog modes, so an entry inserted before it means
// changing the index too.
const Modes kModesKob11Modbus = {
    {"07: Step & Direction", 7}, {"10:Command Velocity", 10}, {"15: Fixed Velocity", 15},
    {"16: Fixed Vel, STEP=run", 16}, {"17: Fixed Vel, EN=change speed", 17},
    {"18: Fixed Vel, STEP=run, EN=change speed", 18}, {"21: Point to Point Positioning", 21}};

// The mode-7 frames and the three buttons moved as one row.
std::vector<ControlPlace> Rows(int frame1, int frame3, int pulse, int step, int okLeft, int okTop, int gap) {
  // A negative top leaves Frame1 or Frame3 out of the layout altogether, so the table does not
  // name a frame the caller has no place for.
  std::vector<ControlPlace> p;
  if (frame1 >= 0) p.push_back({"Frame1", -1, frame1});
  if (frame3 >= 0) p.push_back({"Frame3", -1, frame3});
  // The -1 keeps each frame's horizontal position; only the buttons get a left edge. With okTop 50
  // and gap 24, OK lands at 50, Cancel at 74 and Help at 98.
  p.insert(p.end(), {{"FramePulseType", -1, pulse}, {"FrameSPR", -1, step}, {"FrameStepFilter", -1, step},
                     {"FrameNoiseFilter", -1, step}, {"OK", okLeft, okTop}, {"Cancel", okLeft, okTop + gap},
                     {"Help", okLeft, okTop + 2 * gap}});
  return p;
}

// Values follow the field order of ModeHeights. Serial is 1560 twips taller than Ethernet in both
// pairs (7380 - 5820 and 5400 - 3840); the 0 leaves the height alone in mode 10.
const ModeHeights kKobHeights{5820, 7380, 0, 3840, 5400};

// The index must fit the mode list passed with it. Fields not set here keep the defaults of
// ModeDialogSpec, so a builder states only its differences.
ModeDialogSpec Base(const char* name, ModeDialogKind kind, const Modes& modes, int autoExecuteIndex) {
  ModeDialogSpec s;
  s.name = name;
  s.kind = kind;
  s.commandModes = modes;
  s.speed2AsVelocityWindow = true;
  s.autoExecuteIndex = autoExecuteIndex;
  return s;
}

ModeDialogSpec KWLdialogSpec() {
  ModeDialogSpec s = Base("KWLdialog", ModeDialogKind::Kwl, kModesX, 9);
  s.ethernetHides = {"FrameRS485Addr", "chkAddress", "chkConverter", "Frame2"};
  s.ethernetLayout = {5900, Rows(24, 164, 216, 304, 304, 50, 24)};
  // There is no serialLayout in this table, so this flag is what undoes the Ethernet positions
  // when the form is next activated for a serial drive.
  s.serialRestoresDesigner = true;
  s.serialShows = {"FrameRS485Addr", "chkAddress", "chkConverter", "Frame2"};
  s.addressLock = AddressLock::KevaSubModelR;
  s.addressButtons = true;
  s.okShows = {"FrameRS485Addr", "chkAddress", "Frame2"};
  s.protocolBits = {{"chkAddress", 2}, {"chkAckNak", 4}, {"chkConverter", 16}, {"chkRedLion", 32}};
  return s;
}

ModeDialogSpec KWLdialogKOBSpec() {
  ModeDialogSpec s = Base("KWLdialogKOB", ModeDialogKind::Kwl, kModesStepEn, 9);
  s.ethernetHides = {"FrameRS485Addr", "chkAddress", "Frame2"};
  // Height 0 in both layouts leaves the outer height to the per-mode values in heights.
  s.ethernetLayout = {0, Rows(28, 168, 212, 300, 304, 50, 32)};
  s.serialLayout = {0, Rows(132, 264, 316, 404, 304, 196, 32)};
  s.serialShows = {"FrameRS485Addr", "chkAddress", "Frame2"};
  s.fullDuplex = FullDuplexRule::KobFirmware;
  s.addressButtons = true;
  s.heights = kKobHeights;
  s.okShows = {"FrameRS485Addr", "chkAddress", "Frame2"};
  s.protocolBits = {{"chkAddress", 2}, {"chkAckNak", 4}, {"chkRedLion", 32}, {"chk_FullDuplex", 256}};
  return s;
}

ModeDialogSpec KWLdialogForNewKOB11Spec() {
  // Starts from a copy of the KOB table, so a change there reaches this variant too unless it is
  // overridden below.
  ModeDialogSpec s = KWLdialogKOBSpec();
  s.name = "KWLdialogForNewKOB11";
  s.commandModes = kModesKob11Kwl;
  s.autoExecuteIndex = 6;
  s.fullDuplex = FullDuplexRule::Always;
  s.heights.commandVelocity = 5280;
  s.limitLists = true;
  // 5 is 1 + 4: the bit chkAckNak adds in the KOB table is already in the base, so the new list
  // omits that box. With address and full duplex ticked the flags are 5 + 2 + 256 = 263.
  s.protocolBase = 5;  // the KOB11 always acknowledges
  s.protocolBits = {{"chkAddress", 2}, {"chkRedLion", 32}, {"chk_FullDuplex", 256}};
  s.noise = NoiseRule::ByModelKwl;
  return s;
}

ModeDialogSpec KWLdialogDDSpec() {
  ModeDialogSpec s = Base("KWLdialogDD", ModeDialogKind::Kwl, kModesStepEn, 9);
  s.ethernetHides = {"Frame2"};
  // The same height for either link and mode; the third value can stay 0 because kModesStepEn has
  // no mode 10.
  s.heights = {7110, 7110, 0, 7110, 7110};
  s.stepIOFramesTop = 281;
  s.okShows = {"Frame2"};
  s.protocolBits = {{"chkAckNak", 4}, {"chkRedLion", 32}};
  s.fixedIO = true;
  s.txDelayBox = false;
  return s;
}

ModeDialogSpec ModbusDialogSpec() {
  ModeDialogSpec s = Base("ModbusDialog", ModeDialogKind::Modbus, kModesX, 9);
  s.ethernetHides = {"FrameRS485Addr", "Frame2"};
  // Unlike the KOB tables, this one sets the height with the layout, so it depends on the link and
  // not on the selected mode.
  s.ethernetLayout = {5900, Rows(-1, -1, 216, 304, 304, 50, 24)};
  s.serialLayout = {7470, Rows(-1, -1, 320, 408, 316, 176, 24)};
  s.serialShows = {"FrameRS485Addr", "Frame2"};
  s.addressLock = AddressLock::KevaSpinner;
  s.okShows = {"FrameRS485Addr"};
  return s;
}

ModeDialogSpec ModbusDialogNewKOB11Spec() {
  ModeDialogSpec s = Base("ModbusDialogNewKOB11", ModeDialogKind::Modbus, kModesKob11Modbus, 6);
  s.ethernetHides = {"FrameRS485Addr"};
  s.heights = kKobHeights;
  s.okShows = {"FrameRS485Addr"};
  s.noise = NoiseRule::Kob11Modbus;
  return s;
}

ModeDialogSpec ModbusDialogKOBSpec() {
  ModeDialogSpec s = Base("ModbusDialogKOB", ModeDialogKind::Modbus, kModesStepEn, 9);
  s.ethernetHides = {"FrameRS485Addr"};
  s.heights = kKobHeights;
  s.okShows = {"FrameRS485Addr"};
  s.noise = NoiseRule::Kob11ModbusWide;
  return s;
}

ModeDialogSpec ModbusDialogDDSpec() {
  ModeDialogSpec s = Base("ModbusDialogDD", ModeDialogKind::Modbus, kModesStepEn, 9);
  s.keepOtherFlags = true;
  s.fixedIO = true;
  return s;
}

struct Variant {
  ModeDialogSpec spec;
  std::function<void(QDialog*)> setupUi;
};

template <class Ui>
std::function<void(QDialog*)> Setup() {
  // The Ui object may die on return: the widgets belong to the dialog, which later finds them by
  // object name.
  return [](QDialog* d) {
    Ui ui;
    ui.setupUi(d);
  };
}

const std::map<QString, Variant>& Variants() {
  // The mode lists above must be initialised before the first call, since the builders copy them;
  // do not call this from another file's static initialiser.
  static const std::map<QString, Variant> v = [] {
    std::map<QString, Variant> m;
    auto add = [&m](ModeDialogSpec s, std::function<void(QDialog*)> setup) {
      const QString name = QString::fromLatin1(s.name);
      // A name already in the map keeps its first entry, so each spec name must be unique.
      m.emplace(name, Variant{std::move(s), std::move(setup)});
    };
    add(KWLdialogSpec(), Setup<Ui::KWLdialog>());
    add(KWLdialogKOBSpec(), Setup<Ui::KWLdialogKOB>());
    add(KWLdialogForNewKOB11Spec(), Setup<Ui::KWLdialogForNewKOB11>());
    add(KWLdialogDDSpec(), Setup<Ui::KWLdialogDD>());
    add(ModbusDialogSpec(), Setup<Ui::ModbusDialog>());
    add(ModbusDialogNewKOB11Spec(), Setup<Ui::ModbusDialogNewKOB11>());
    add(ModbusDialogKOBSpec(), Setup<Ui::ModbusDialogKOB>());
    add(ModbusDialogDDSpec(), Setup<Ui::ModbusDialogDD>());
    return m;
  }();
  return v;
}

}  // namespace

// The pointer refers into the static map and stays valid until program exit; callers must not
// delete it.
const ModeDialogSpec* FindModeDialogSpec(const QString& name) {
  const auto it = Variants().find(name);
  return it == Variants().end() ? nullptr : &it->second.spec;
}

QStringList ModeDialogVariantNames() {
  QStringList names;
  // Names come out in the map's sort order, not in the order they were added.
  for (const auto& [name, variant] : Variants()) names << name;
  return names;
}

ModeDialog* CreateModeDialog(const QString& name, CommandModeHost& host) {
  const auto it = Variants().find(name);
  if (it == Variants().end()) return nullptr;
  // No parent is passed, so no parent widget will delete the dialog. Construction throws
  // MissingControl if the form lacks a control its table needs.
  return new ModeDialog(host, it->second.spec, it->second.setupUi);
}

}  // namespace zq
