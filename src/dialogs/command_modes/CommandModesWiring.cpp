/*
 * Creates one object under the main window that owns the command-mode dialogs and routes user
 * actions to them. Its constructor declares three forms by name in the FormRegistry, each with a
 * factory and a show routine, and connects the Motion button and the node-ID menu action. Those
 * handlers check the drive state and then open a form by name. The summary grid gets its node-ID
 * text through hooks that ask the same registered forms.
 */
#include "dialogs/command_modes/CommandModesWiring.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/command_modes/NodeIdDialogs.h"
#include "files/SummaryGrid.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"
#include "ui_MotionMenu.h"

namespace zq {

namespace {
// Object name that ties the constructor to CommandModesOf, which finds the installed object by it.
const char* const kCommandModesName = "CommandModes";
}

// host_ has to be initialised before dialogs_, which is built from it; the member order in the
// class ensures this. The main form is the QObject parent and so deletes this object.
CommandModes::CommandModes(MainForm& form)
    : QObject(&form),
      form_(form),
      host_(MainWindowHostOf(form)),
      dialogs_(std::make_unique<CommandModeDialogs>(host_)) {
  setObjectName(QString::fromLatin1(kCommandModesName));
  FormRegistry& forms = FormRegistry::instance();
  forms.Declare(QStringLiteral("MotionMenu"), [this] { return new MotionMenu(host_, *dialogs_); }, this,
                [this](QWidget*) { ShowMotionMenu(); });
  forms.Declare(QStringLiteral("CANopenNodeIDSelect"), [this] { return new CANopenNodeIDSelect(host_); }, this,
                [](QWidget* f) {
                  auto* d = static_cast<CANopenNodeIDSelect*>(f);
                  d->getNodeIDRange();
                  d->ShowForm();
                });
  forms.Declare(QStringLiteral("CANopenNodeIDSelectDAV"), [this] { return new CANopenNodeIDSelectDAV(host_); }, this,
                [](QWidget* f) {
                  auto* d = static_cast<CANopenNodeIDSelectDAV*>(f);
                  d->Fill();
                  d->ShowForm();
                });
  connect(form.ui()->Motion, &QPushButton::clicked, this, [this] { Motion_Click(); });
  connect(form.ui()->MenuNodeID, &QAction::triggered, this, [this] { MenuNodeID_Click(); });
  HookSummary();
  // The grid may be installed after us.
  QTimer::singleShot(0, this, [this] { HookSummary(); });
}

// Defined here because the header only forward-declares CommandModeDialogs, and unique_ptr needs
// the complete type to delete it.
CommandModes::~CommandModes() = default;

// Runs twice, at construction and again from the event loop. It assigns the hooks, so a second run
// merely replaces them with equal ones.
void CommandModes::HookSummary() {
  SummaryGrid* grid = SummaryGrid::Of(form_.ui()->Summary);
  if (!grid) return;
  // The text alone: an open node-ID window keeps what the user chose in it.
  grid->hooks().nodeIdRange = [this] { return nodeIdSelect().RangeText(); };
  grid->hooks().nodeIdRangeDAV = [this] { return nodeIdSelectDAV().RangeText(); };
}

MotionMenu& CommandModes::motionMenu() {
  // The cast is unchecked: the name must stay declared with a factory that makes a MotionMenu.
  return *static_cast<MotionMenu*>(FormRegistry::instance().Form(QStringLiteral("MotionMenu")));
}

CANopenNodeIDSelect& CommandModes::nodeIdSelect() {
  return *static_cast<CANopenNodeIDSelect*>(FormRegistry::instance().Form(QStringLiteral("CANopenNodeIDSelect")));
}

CANopenNodeIDSelectDAV& CommandModes::nodeIdSelectDAV() {
  return *static_cast<CANopenNodeIDSelectDAV*>(
      FormRegistry::instance().Form(QStringLiteral("CANopenNodeIDSelectDAV")));
}

void CommandModes::ShowMotionMenu() {
  AppState& app = form_.state();
  MotionMenu& menu = motionMenu();
  // Worked out on each showing, since the menu object is reused and the drive or interface may
  // have changed.
  menu.ui()->HubProg->setEnabled(!InterfaceIsEthernet(app) &&
                                 (DriveIsZQ(app) || DriveIsKEVA6(app) || DriveIsKOB(app) || DriveIsDAV(app)));
  menu.ShowForm();
}

void CommandModes::Motion_Click() {
  AppState& app = form_.state();
  if (app.guards.Busy) return;
  if (DriveIsCanOpen(app)) {
    MenuNodeID_Click();
    return;
  }
  FormRegistry::instance().Open(QStringLiteral("MotionMenu"));
}

// Models 28 and 29 get a message in place of a dialog, and an empty form name opens nothing.
void CommandModes::MenuNodeID_Click() {
  AppState& app = form_.state();
  const int model = app.sel.ModelNumber;
  if (model == 28 || model == 29) {
    Prompt::Message(QStringLiteral("This model has an internal rotary switch for setting the extended node ID range.\r\n"
                                   "Please refer to the hardware manual for configuration instructions."),
                    QStringLiteral("DARododo"), PromptButtons::Ok, PromptIcon::Information);
    return;
  }
  // Shown for the current record, whichever record it showed last.
  const QString form = QString::fromLatin1(NodeIdFormFor(app));
  if (!form.isEmpty()) FormRegistry::instance().Open(form);
}

void InstallCommandModes(Application& app) {
  // A repeated call finds the existing object and does nothing.
  if (!CommandModesOf(app.mainForm())) new CommandModes(app.mainForm());
}

CommandModes* CommandModesOf(MainForm& form) {
  // Searching direct children is enough, as the constructor makes the main form the parent.
  return form.findChild<CommandModes*>(QString::fromLatin1(kCommandModesName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
