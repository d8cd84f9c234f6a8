#pragma once
// The pulse-and-direction dialogs join the program: declared by name in the
// form registry, so the control-mode menu, the motion button with Shift, the
// summary grid (through the menu) and the download reach the one that
// PulseDirDialogForModel names.
class QObject;

namespace zq {

class Application;
class DialogHost;

// Declares PulseDirDialog, PulseDirDialogDD, PulseDirDialogForNewKOB11 and
// PulseDirDialogFlexIO;
// they live as long as `owner`. Opening one by name fills it from the current
// record (LoadPulseDir), then shows it modeless.
void DeclarePulseDirForms(DialogHost& host, QObject* owner);

// The program's installer: the forms above on the main window's host.
void InstallPulseDirDialogs(Application& app);

}  // namespace zq
