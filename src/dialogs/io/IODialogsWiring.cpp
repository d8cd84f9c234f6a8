/*
 * Gives the form registry a name, a factory and an opening step for each I/O and encoder dialog.
 * The opening step receives the form as a plain QWidget, casts it back to its class and loads it
 * before showing it. The functions handed over keep references to the host and the main window, so
 * both must outlive the declarations.
 */
#include "dialogs/io/IODialogsWiring.h"

#include <functional>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "app/MenuCommands.h"
#include "common/FormRegistry.h"
#include "dialogs/io/EncoderDialogs.h"
#include "dialogs/io/FixedIODialogs.h"
#include "dialogs/io/IODialogKOBC.h"

namespace zq {

namespace {

// Declared by name; opening runs the form's own fill, then shows it.
template <class Form>
void Declare(const QString& name, QObject* owner, std::function<Form*()> make) {
  FormRegistry::instance().Declare(name, std::move(make), owner, [](QWidget* f) {
    // The cast is unchecked and relies on the widget coming from the make given for the same name.
    auto* form = static_cast<Form*>(f);
    form->Load();
    form->ShowForm();
  });
}

}  // namespace

void InstallIODialogs(Application& app) {
  MainForm& main = app.mainForm();
  DialogHost& host = MainWindowHostOf(main);
  auto* owner = new QObject(&main);
  owner->setObjectName(QStringLiteral("IODialogs"));
  for (FixedIODialog::Kind kind : {FixedIODialog::Kind::Plain, FixedIODialog::Kind::Keva5}) {
    // kind is captured by value because the factory can run after the loop has ended.
    Declare<FixedIODialog>(FixedIOFormName(kind), owner, [&host, &main, kind] {
      auto* d = new FixedIODialog(host, kind);
      // The hook is looked up at each call, so it may be set after the dialog is built.
      d->serialPortOpen = [&main] { return main.hooks.commPortOpen && main.hooks.commPortOpen(); };
      d->showAlarmHistory = [&main] {
        if (MenuCommands* menu = MenuCommandsOf(main)) menu->ShowAlarmHistory();
      };
      // The history window belongs to another subsystem: the button waits for it.
      FormRegistry::instance().BindControl(d->ui.ShowHistory, {QStringLiteral("AlarmHistory")});
      return d;
    });
  }
  Declare<IODialogKOBC>(QStringLiteral("IODialogKOBC"), owner, [&host] { return new IODialogKOBC(host); });
  Declare<EncoderDialog>(QStringLiteral("EncoderDialog"), owner, [&host] { return new EncoderDialog(host); });
  Declare<EncoderDialogKOB>(QStringLiteral("EncoderDialogKOB"), owner,
                            [&host] { return new EncoderDialogKOB(host); });
}

}  // namespace zq
