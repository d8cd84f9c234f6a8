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

// Makes the dialog one of the forms the command-mode dialogs create by name.
void RegisterKWLdialogFlexIO(CommandModeDialogs& dialogs);

}  // namespace zq
