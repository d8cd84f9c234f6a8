/*
 * Registers each pulse-and-direction form under its name with two callbacks, one that creates it
 * and one that opens it. Opening loads the record before showing, so the window appears with
 * current values and a pinned record for OK.
 */
#include "dialogs/velocity_pulse/PulseDirInstall.h"

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "common/FormRegistry.h"
#include "dialogs/velocity_pulse/PulseDirDialogFlexIO.h"
#include "dialogs/velocity_pulse/PulseDirDialogs.h"

namespace zq {

namespace {

template <class Dialog>
void DeclarePulseDirForm(DialogHost& host, QObject* owner) {
  // The factory captures `host` by reference, so the host must remain alive as long as the form
  // can still be created.
  FormRegistry::instance().Declare(
      QString::fromLatin1(Dialog::kName), [&host]() -> QWidget* { return new Dialog(host); }, owner,
      [](QWidget* form) {
        auto* d = static_cast<PulseDirDialogBase*>(form);
        d->LoadPulseDir();
        d->ShowForm();
      });
}

}  // namespace

void DeclarePulseDirForms(DialogHost& host, QObject* owner) {
  DeclarePulseDirForm<PulseDirDialog>(host, owner);
  DeclarePulseDirForm<PulseDirDialogDD>(host, owner);
  DeclarePulseDirForm<PulseDirDialogForNewKOB11>(host, owner);
  DeclarePulseDirForm<PulseDirDialogFlexIO>(host, owner);
  // Written out because the template uses kName and the one-argument constructor, while this form
  // needs its own name and the Kob11() data.
  FormRegistry::instance().Declare(
      QString::fromLatin1(PulseDirDialogFlexIO::kNameKOB11),
      [&host]() -> QWidget* { return new PulseDirDialogFlexIO(host, PulseDirDialogFlexIO::Kob11()); }, owner,
      [](QWidget* form) {
        auto* d = static_cast<PulseDirDialogBase*>(form);
        d->LoadPulseDir();
        d->ShowForm();
      });
}

void InstallPulseDirDialogs(Application& app) {
  MainForm& form = app.mainForm();
  DeclarePulseDirForms(MainWindowHostOf(form), &form);
}

}  // namespace zq
