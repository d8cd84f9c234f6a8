#pragma once
// The KWL / Z-program dialog of integrated drives with four configurable I/O
// points (FlexIOModeDialog on the text-command table).
#include "dialogs/command_modes/FlexIOModeDialog.h"

namespace zq {

class KWLdialogFlexIO : public FlexIOModeDialog {
  Q_OBJECT
 public:
  static constexpr const char* kName = "KWLdialogFlexIO";
  static const FlexIOModeForm& Form();
  explicit KWLdialogFlexIO(CommandModeHost& host, QWidget* parent = nullptr);
};

// The KOB11 model's form: the KOB11 point control, command mode 10, the
// falling-edge box of step mode, a limit pair on points #1/#2 as well, and
// the KOB11 noise-filter register search. Ticking auto-execute changes no
// other control.
class KWLdialogFlexIOKOB11 : public FlexIOModeDialog {
  Q_OBJECT
 public:
  static constexpr const char* kName = "KWLdialogFlexIOKOB11";
  static const FlexIOModeForm& Form();
  explicit KWLdialogFlexIOKOB11(CommandModeHost& host, QWidget* parent = nullptr);
};

// Makes the two dialogs forms the command-mode dialogs create by name.
void RegisterKWLdialogFlexIO(CommandModeDialogs& dialogs);

}  // namespace zq
