#pragma once
// The main window: drive picture, model and link controls, picture buttons,
// summary grid, the 16 configuration buttons and the menus. It owns its load
// sequence, captions, start-up settings and close sequence; the subsystems plug
// in through `hooks` (MainFormHooks.h) and reach the controls through ui().
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <random>

class QComboBox;

#include "app/MainFormHooks.h"
#include "model/AppState.h"

namespace Ui {
class MainForm;
}

namespace zq {

class ConfigButton;
class SettingsStore;

class MainForm : public QMainWindow, public ModelListView {
  Q_OBJECT
 public:
  MainForm(AppState& state, SettingsStore& settings, QWidget* parent = nullptr);
  ~MainForm() override;

  Ui::MainForm* ui() const { return ui_; }
  AppState& state() { return state_; }
  SettingsStore& settings() { return settings_; }

  MainFormHooks hooks;
  // How the program ends at once (the process in the program, recorded in tests);
  // set by the application object. Code that ends the program calls EndProgram.
  std::function<void(int code)> endProgram;
  void EndProgram(int code);

  // What the model lists show as selected.
  bool IsEthernet() const override;
  int SelectedModelNumber() const override;
  std::string SelectedSubModelText() const override;

  // The load sequence; runs once. Stops early when a step ended the program.
  void Form_Load();
  // Close request of the window; false when refused.
  bool QueryUnload();
  // File > Exit: the close sequence without the outside-tool guard.
  void MenuExit_Click();

  // Empties the port list and has the link fill it again.
  void LoadCommList();
  // The caption names the drive's address or port, and the file File > Save
  // writes to when there is one.
  void ShowIPTitleBar();
  void ShowSerialTitleBar();
  // The caption of the interface in use.
  void ShowCaption();
  // The interface switches: the caption, the model list of that interface, the
  // link. A switch resets the records: asked first while anything is unsaved
  // (hooks.changeModel), and its Cancel keeps the interface in use.
  void optSerial_Click();
  void optEthernet_Click();
  // Sets a list's position from code and runs its handler, as a user selection would.
  // An entry that does not exist is ignored.
  static void SelectEntry(QComboBox* list, int index, const std::function<void()>& handler);

  // Start-up settings and the address history.
  void LoadStartupSettings();
  void SaveStartupSettings();
  void AddIPHistory(const QString& address);
  int RandomIPHistoryIndex();
  void removeDuplicates();
  // Folder the configuration-file dialogs open in.
  QString SaveFileFolder;

  // The 16 configuration buttons.
  void InitConfigButtons();
  // The buttons at start-up: configuration 0 selected.
  void ResetConfigSelection();
  // Selects configuration k as a click on its button does (the buttons, the
  // program's motor, the summary, the name and mode captions); every change
  // of the selection on the main window comes here.
  void SelectConfiguration(int k);
  // The 16-configurations check and the buttons: 16 with `selected` chosen,
  // or one configuration, 0.
  void ShowConfigurationCount(bool sixteen, int selected);
  void ShowConfigButtonDown(int k);
  void ShowConfigButtonUp(int k);
  // Shows the current configuration's name, cut with an ellipsis when it is
  // longer than the label (the tool tip then holds the whole name).
  void ShowConfigName();
  static QString RenameToolTip();  // the label's own tool tip
  void ShowHideConfigButtons();
  void lblConfigName_Click();
  void ConfigSelect_DragDrop(int target, int source);
  // Configuration `source` copied over `target`.
  void CopyConfiguration(int source, int target);
  void MenuMultipleConfigs_Click();
  ConfigButton* configButton(int k) const { return configSelect_.at(k); }

  bool ended() const { return ended_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The serial or Ethernet model list or the sub-model list.
  bool IsModelList(const QObject* list) const;
  // The focus left the address box the way a user leaves it.
  bool UserLeftAddressBox(Qt::FocusReason reason) const;
  // Runs the address box's leaving handling once the user's click that left
  // it, if any, has come whole.
  void AddressBoxLeft();
  // The focus went to another program: the box is left only once the user
  // turns from there to another window of this program.
  void WatchReturnFromAway();

 private:
  void ShowLinkCaption(const QString& link);
  bool CloseSequence();
  void SwitchInterface(bool ethernet);
  void RunStep(const std::function<void()>& step);
  static void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }

  Ui::MainForm* ui_;
  AppState& state_;
  SettingsStore& settings_;
  std::array<ConfigButton*, 16> configSelect_{};
  std::minstd_rand historyRandom_;  // never seeded: every run draws the same sequence
  bool loaded_ = false;
  bool ended_ = false;
  // The interface in use (true: Ethernet), once a switch has run.
  std::optional<bool> ethernetInUse_;
  // The user's own last pick in CommList was "NONE".
  bool noPortPicked_ = false;
  QPointer<QObject> returnWatch_;  // while the focus is with another program
};

}  // namespace zq
