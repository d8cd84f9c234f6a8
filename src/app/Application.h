#pragma once
// The application object: owns the program's state, the settings store and the
// main window, and runs the start sequence. The program makes one in main();
// tests make their own.
#include <QString>
#include <functional>
#include <memory>

#include "model/AppState.h"

namespace zq {

class MainForm;
class SettingsStore;
class StartFormTalvik;
class AboutTalvik;

struct ApplicationOptions {
  QString programFolder;   // empty: the folder of the program file
  QString settingsFile;    // empty: the user's settings store
  // How the program ends at once; empty: the process ends here.
  std::function<void(int code)> endProgram;
  // false: the shell alone, no subsystem wired in (tests of the shell).
  bool installExtensions = true;
};

class Application {
 public:
  explicit Application(ApplicationOptions options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start form, main window load, main window shown. Returns false when the
  // program ended during the load (the main window is then never shown).
  bool Start();

  AppState& state() { return state_; }
  SettingsStore& settings() { return *settings_; }
  MainForm& mainForm() { return *mainForm_; }
  // The about window, created on first use.
  AboutTalvik& about();
  void ShowAbout();

 private:
  ApplicationOptions options_;
  AppState state_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<MainForm> mainForm_;
  std::unique_ptr<AboutTalvik> about_;
};

// Wires the subsystems into the application: each one adds a call here to its
// own installer (kept in a file of its own).
void InstallExtensions(Application& app);

// Installers of folders this library cannot reach (the dialogs), registered by
// the program's own files before the application object is made; they run
// after InstallExtensions.
using ExtensionInstaller = void (*)(Application&);
void RegisterExtensionInstaller(ExtensionInstaller installer);

}  // namespace zq
