#include "dialogs/command_modes/KwlLaunch.h"

#include <QCheckBox>

#include "app/Application.h"
#include "app/DialogLaunch.h"
#include "app/MainForm.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/ModeDialog.h"
#include "dialogs/command_modes/MotionMenu.h"

namespace zq {

void OpenKwlForMode(CommandModes& modes, int opMode) {
  const bool z = opMode == OpModeCode::ZProgramMode;
  // The variant and caption the menu's KWL button would use; the form shown is the one filled.
  const MotionMenu::Target t = modes.motionMenu().KWLTarget(false);
  modes.dialogs().Open(t.form, [&modes, &t, z](ModeDialog& form) {
    ModeDialog* d = &form;
    FillKWL(*d, modes.host());
    d->LocalOpMode = z ? OpModeCode::ZProgramMode : OpModeCode::KwlMode;
    d->setWindowTitle(z ? QStringLiteral("Z Configuration") : t.caption);
    // A Z-program record keeps its auto-execute box: hidden, OK would turn the
    // record into KWL mode without the user asking.
    QWidget* autoExec = d->Control<QWidget>("chkAutoExecute");
    if (autoExec) autoExec->setVisible(z);
    d->ShowForm();
    if (autoExec) autoExec->setVisible(z);
  });
}

void InstallKwlLaunch(Application& app) {
  MainForm& form = app.mainForm();
  InstallCommandModes(app);
  CommandModes* modes = CommandModesOf(form);
  DialogLauncher* launcher = LauncherOf(form);
  if (!modes || !launcher) return;
  launcher->openKwlDialog = [modes](int opMode) { OpenKwlForMode(*modes, opMode); };
  // The velocity and pulse-and-direction dialogs the menu opens come from the FormRegistry.
}

}  // namespace zq
