#pragma once
// The main window's launcher meets the command-mode dialogs: the motion
// button's Shift shortcut opens the KWL / Z dialog of the selected drive, and
// the dialogs the control-mode menu opens by name come from the FormRegistry.
namespace zq {

class Application;
class CommandModes;

// Opens the KWL dialog for a record in mode 2 (KWL) or 7 (Z program).
void OpenKwlForMode(CommandModes& modes, int opMode);

// Installs the command-mode dialogs when they are not yet, and joins them to the launcher.
void InstallKwlLaunch(Application& app);

}  // namespace zq
