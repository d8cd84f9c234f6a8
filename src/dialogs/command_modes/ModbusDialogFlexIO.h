#pragma once
// The Modbus dialog of KOB and DAV drives with four configurable I/O points
// (FlexIOModeDialog on the Modbus table): word order in bit 64 (flags 69 or
// 5), Cancel hides, help page "ModbusDialog.html". The analog frame and the
// advanced analog values are filled from the record and stored in the analog
// modes, as in the text-command form.
#include "dialogs/command_modes/FlexIOModeDialog.h"

namespace zq {

class ModbusDialogFlexIO : public FlexIOModeDialog {
  Q_OBJECT
 public:
  static constexpr const char* kName = "ModbusDialogFlexIO";
  static const FlexIOModeForm& Form();
  explicit ModbusDialogFlexIO(CommandModeHost& host, QWidget* parent = nullptr);
};

// Makes the dialog one of the forms the command-mode dialogs create by name.
void RegisterModbusDialogFlexIO(CommandModeDialogs& dialogs);

}  // namespace zq
