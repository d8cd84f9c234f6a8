/*
 * Supplies the data that turns FlexIOModeDialog into two text-command dialogs, one of them for
 * KOB11 drives. Each has a mode table for ModeDialog and a form description with its flags and Ui
 * setup, both built once on first use. The constructors pass these on, and the register function
 * offers both dialogs by name.
 */
#include "dialogs/command_modes/KWLdialogFlexIO.h"

#include "dialogs/command_modes/CommandModeDialogs.h"
#include "ui_KWLdialogFlexIO.h"
#include "ui_KWLdialogFlexIOKOB11.h"

namespace zq {

namespace {

// Static because the form description keeps a pointer to it for as long as dialogs exist.
const ModeDialogSpec& KwlFlexIOSpec() {
  static const ModeDialogSpec spec = [] {
    ModeDialogSpec s;
    s.name = KWLdialogFlexIO::kName;
    s.kind = ModeDialogKind::Kwl;
    s.commandModes = FlexIOCommandModes();
    // Entry 9 of the shared list is mode 21, which ticking auto-execute selects and locks.
    s.autoExecuteIndex = 9;
    s.addressButtons = true;
    // WriteRecord adds the flag of each ticked box, so a flag may appear once in this table.
    s.protocolBits = {{"chkAddress", ProtocolFlag::PrefixReplies},
                      {"chkAckNak", ProtocolFlag::AckNak},
                      {"chkRedLion", ProtocolFlag::ThreeDigitRegisters},
                      {"chk_FullDuplex", ProtocolFlag::FullDuplex}};
    return s;
  }();
  return spec;
}

const ModeDialogSpec& Kob11Spec() {
  static const ModeDialogSpec spec = [] {
    ModeDialogSpec s;
    s.name = KWLdialogFlexIOKOB11::kName;
    s.kind = ModeDialogKind::Kwl;
    // Has mode 10 in addition, which moves the later entries down by one: mode 21 is at index 10
    // here, not 9.
    s.commandModes = {{"07: Step & Direction", 7},
                      {"10: Commanded Velocity", 10},
                      {"11: Analog Velocity", 11},
                      {"12: Analog Vel, I/O1=run", 12},
                      {"13: Analog Vel, I/O3=change speed", 13},
                      {"14: Analog Vel, I/O1=run, I/O3=change speed", 14},
                      {"15: Fixed Velocity", 15},
                      {"16: Fixed Vel, I/O1=run", 16},
                      {"17: Fixed Vel, I/O3=change speed", 17},
                      {"18: Fixed Vel, I/O1=run, I/O3=change speed", 18},
                      {"21: Point to Point Positioning", 21},
                      {"22: Analog Positioning", 22}};
    // A negative index makes the auto-execute handler return early, so the mode list stays enabled
    // and keeps its selection.
    s.autoExecuteIndex = -1;
    s.addressButtons = true;
    s.protocolBits = {{"chkAddress", ProtocolFlag::PrefixReplies},
                      {"chkAckNak", ProtocolFlag::AckNak},
                      {"chkRedLion", ProtocolFlag::ThreeDigitRegisters}};
    // The register search from 0.1 MHz: below it the register table holds no fit.
    s.noise = NoiseRule::ByModelKwl;
    return s;
  }();
  return spec;
}

}  // namespace

const FlexIOModeForm& KWLdialogFlexIO::Form() {
  static const FlexIOModeForm form = [] {
    FlexIOModeForm f;
    f.spec = &KwlFlexIOSpec();
    f.setupUi = [](QDialog* d) {
      Ui::KWLdialogFlexIO ui;
      // The Ui object may go out of scope: the widgets belong to the dialog, and later code finds
      // them by object name.
      ui.setupUi(d);
    };
    f.stepModeTakesLocalOpMode = true;
    return f;
  }();
  return form;
}

KWLdialogFlexIO::KWLdialogFlexIO(CommandModeHost& host, QWidget* parent) : FlexIOModeDialog(host, Form(), parent) {}

const FlexIOModeForm& KWLdialogFlexIOKOB11::Form() {
  static const FlexIOModeForm form = [] {
    FlexIOModeForm f;
    f.spec = &Kob11Spec();
    f.setupUi = [](QDialog* d) {
      Ui::KWLdialogFlexIOKOB11 ui;
      ui.setupUi(d);
    };
    f.kob11Points = true;
    // Handed to the binding as pairPoints1And2 when the dialog is built.
    f.pairFirstTwo = true;
    f.fallingEdge = true;
    return f;
  }();
  return form;
}

KWLdialogFlexIOKOB11::KWLdialogFlexIOKOB11(CommandModeHost& host, QWidget* parent)
    : FlexIOModeDialog(host, Form(), parent) {}

// Each name registered here must equal the spec's name, which is also the dialog's name; sharing
// kName keeps them the same.
void RegisterKWLdialogFlexIO(CommandModeDialogs& dialogs) {
  dialogs.RegisterVariant(QString::fromLatin1(KWLdialogFlexIO::kName),
                          [](CommandModeHost& host) -> ModeDialog* { return new KWLdialogFlexIO(host); });
  dialogs.RegisterVariant(QString::fromLatin1(KWLdialogFlexIOKOB11::kName),
                          [](CommandModeHost& host) -> ModeDialog* { return new KWLdialogFlexIOKOB11(host); });
}

}  // namespace zq
