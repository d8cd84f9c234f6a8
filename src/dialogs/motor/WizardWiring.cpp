/*
 * Declares the wizard and self test factories with the form registry and gives the wizard three
 * hooks into the motor windows. The object is a child of the main form, where its name lets
 * InstallWizards see that it's already there.
 */
#include "dialogs/motor/WizardWiring.h"

#include "app/Application.h"
#include "app/DialogLaunch.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "common/FormRegistry.h"
#include "dialogs/motor/Harmonizer.h"
#include "dialogs/motor/MotorWindows.h"
#include "dialogs/motor/SelfTest.h"
#include "link/SessionLink.h"

namespace zq {
namespace {

const char* const kWizardWiringName = "WizardWiring";

void OpenModal(QWidget* form) { DialogLauncher::ShowModal(form); }

}  // namespace

WizardWiring::WizardWiring(Application& app, SessionLink& link) : QObject(&app.mainForm()) {
  setObjectName(QString::fromLatin1(kWizardWiringName));
  MainForm& form = app.mainForm();
  // The motor windows: whichever installer ran first.
  InstallMotorWindows(app);
  DialogHost& host = MainWindowHostOf(form);
  MainForm* main = &form;

  SmoothingHooks hooks;
  // The hooks look the motor windows up at the time of the call; without them the text is empty
  // and the target null.
  hooks.runningCurrent = [main] {
    MotorWindows* w = MotorWindowsOf(*main);
    return w ? w->RunningCurrentText() : QString();
  };
  hooks.clearSmoothingOff = [main] {
    if (MotorWindows* w = MotorWindowsOf(*main)) w->ClearSmoothingOff();
  };
  hooks.target = [main]() -> SmoothingSliders* {
    MotorWindows* w = MotorWindowsOf(*main);
    return w ? w->SmoothingTarget() : nullptr;
  };

  FormRegistry& forms = FormRegistry::instance();
  // hooks is captured by copy because the local is gone when the factory runs; host and link are
  // captured by reference and have to outlive the declaration.
  forms.Declare(QStringLiteral("Harmonizer"), [&host, &link, hooks] { return new Harmonizer(host, link, hooks); },
                this, OpenModal);
  forms.Declare(QStringLiteral("SelfTest"), [&host, &link] { return new SelfTest(host, link); }, this, OpenModal);
}

WizardWiring::~WizardWiring() = default;

void InstallWizards(Application& app, SessionLink& link) {
  if (WizardWiringOf(app.mainForm())) return;
  new WizardWiring(app, link);
}

WizardWiring* WizardWiringOf(MainForm& form) {
  return form.findChild<WizardWiring*>(QString::fromLatin1(kWizardWiringName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
