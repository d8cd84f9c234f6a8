/*
 * Supplies the table and form description that make FlexIOModeDialog a Modbus dialog, and
 * registers it by name. The shared base classes do the filling and storing.
 */
#include "dialogs/command_modes/ModbusDialogFlexIO.h"

#include "dialogs/command_modes/CommandModeDialogs.h"
#include "ui_ModbusDialogFlexIO.h"

namespace zq {

namespace {

const ModeDialogSpec& ModbusFlexIOSpec() {
  static const ModeDialogSpec spec = [] {
    ModeDialogSpec s;
    s.name = ModbusDialogFlexIO::kName;
    s.kind = ModeDialogKind::Modbus;
    s.commandModes = FlexIOCommandModes();
    // Position in the shared list, where entry 9 is mode 21.
    s.autoExecuteIndex = 9;
    s.cancelHides = true;
    // The bit WriteRecord adds when little-endian is chosen; with big-endian it adds 0.
    s.wordOrderBit = ProtocolFlag::LittleEndianFlexIO;
    return s;
  }();
  return spec;
}

}  // namespace

const FlexIOModeForm& ModbusDialogFlexIO::Form() {
  static const FlexIOModeForm form = [] {
    FlexIOModeForm f;
    f.spec = &ModbusFlexIOSpec();
    f.setupUi = [](QDialog* d) {
      Ui::ModbusDialogFlexIO ui;
      ui.setupUi(d);
    };
    // A page set here wins over the choice by mode in the base class.
    f.helpPage = "ModbusDialog.html";
    return f;
  }();
  return form;
}

ModbusDialogFlexIO::ModbusDialogFlexIO(CommandModeHost& host, QWidget* parent)
    : FlexIOModeDialog(host, Form(), parent) {}

void RegisterModbusDialogFlexIO(CommandModeDialogs& dialogs) {
  dialogs.RegisterVariant(QString::fromLatin1(ModbusDialogFlexIO::kName),
                          [](CommandModeHost& host) -> ModeDialog* { return new ModbusDialogFlexIO(host); });
}

}  // namespace zq
