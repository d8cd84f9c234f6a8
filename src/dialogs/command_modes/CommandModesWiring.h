#pragma once
// Puts the command-mode dialogs into the main window: the Motion picture
// button opens the control-mode menu (or the node-ID dialog of a CANopen
// drive), the Drive menu's node-ID command opens the node-ID dialogs, and the
// summary grid reads the node ID through them.
#include <QObject>
#include <QString>
#include <memory>

#include "dialogs/command_modes/CommandModeHost.h"

namespace zq {

class Application;
class CANopenNodeIDSelect;
class CANopenNodeIDSelectDAV;
class CommandModeDialogs;
class MainForm;
class MotionMenu;

class CommandModes : public QObject {
  Q_OBJECT
 public:
  explicit CommandModes(MainForm& form);
  ~CommandModes() override;

  // The main window as the dialogs' host, the one every settings dialog has.
  CommandModeHost& host() { return host_; }
  CommandModeDialogs& dialogs() { return *dialogs_; }
  // Declared in the FormRegistry ("MotionMenu", "CANopenNodeIDSelect",
  // "CANopenNodeIDSelectDAV"), made on first use.
  MotionMenu& motionMenu();
  CANopenNodeIDSelect& nodeIdSelect();
  CANopenNodeIDSelectDAV& nodeIdSelectDAV();

  // The main window's handlers wired here.
  void Motion_Click();
  void MenuNodeID_Click();

 private:
  void HookSummary();
  void ShowMotionMenu();

  MainForm& form_;
  CommandModeHost& host_;
  std::unique_ptr<CommandModeDialogs> dialogs_;
};

void InstallCommandModes(Application& app);
// The installed command-mode dialogs of a main window, or nullptr.
CommandModes* CommandModesOf(MainForm& form);

}  // namespace zq
