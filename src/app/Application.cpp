/*
 * Builds the settings store and the main window around one program state, wires the other parts
 * in, and runs the start sequence. The constructor does the wiring; Start then loads the main
 * window behind a start form and shows it only if the load did not end the program. Registered
 * installers wait in a list that the constructor walks once, so one added later misses an
 * application already built.
 */
#include "app/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "app/MainForm.h"
#include "app/StartForms.h"
#include "app/Version.h"
#include "common/FormRegistry.h"
#include "common/ProgramFont.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "ui_MainForm.h"

namespace zq {

namespace {
std::vector<ExtensionInstaller>& LateInstallers() {
  // Built on the first call, so a registration made during another file's static initialization
  // finds a live list whatever the order.
  static std::vector<ExtensionInstaller> installers;
  return installers;
}
}  // namespace

void RegisterExtensionInstaller(ExtensionInstaller installer) {
  if (installer) LateInstallers().push_back(installer);
}

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
  UseProgramFont();
  QString folder = options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : options_.programFolder;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  // The loop above drops trailing slashes but keeps a lone one: "/opt/x//" becomes "/opt/x", while
  // "/" stays.
  state_.ProgramFolder = QDir::toNativeSeparators(folder).toStdString();
  state_.VersionString = ProgramVersionString().toStdString();

  settings_ = options_.settingsFile.isEmpty() ? std::make_unique<SettingsStore>()
                                              : std::make_unique<SettingsStore>(options_.settingsFile);
  mainForm_ = std::make_unique<MainForm>(state_, *settings_);
  mainForm_->endProgram = [this](int code) {
    // A supplied handler can return, and then the code after the call still runs; this is why
    // Start asks ended() after the load.
    if (options_.endProgram) {
      options_.endProgram(code);
      return;
    }
    // Nothing else runs: no other window's close handling, no waiting handler
    // resumes; the port and the socket go with the process.
    std::fflush(nullptr);
    ::_exit(code);
  };
  FormRegistry::instance().Register(mainForm_.get(), QStringLiteral("MainForm"));
  Prompt::SetParentWidget(mainForm_.get());
  QObject::connect(mainForm_->ui()->MenuAbout, &QAction::triggered, mainForm_.get(),
                   [this] { ShowAbout(); });
  if (options_.installExtensions) {
    InstallExtensions(*this);
    // Then the folders above this library (the program registers them).
    for (ExtensionInstaller install : LateInstallers()) install(*this);
    // Which forms this build leaves out (their buttons and menu entries say so).
    FormRegistry::instance().CheckForms(DeclaredFormNames());
  }
}

Application::~Application() {
  // The about window is created with the main window as its parent, and Qt deletes children with
  // their parent. Releasing it first keeps it from being deleted twice.
  about_.reset();
  if (mainForm_) FormRegistry::instance().Unregister(mainForm_.get());
  mainForm_.reset();
}

bool Application::Start() {
  state_.VersionString = ProgramVersionString().toStdString();
  auto start = std::make_unique<StartFormTalvik>(QString::fromStdString(state_.VersionString));
  start->show();
  // Paints at once instead of through the event loop, because the load follows directly in this
  // same call.
  start->repaint();
  mainForm_->Form_Load();
  start->hide();
  if (mainForm_->ended()) return false;
  mainForm_->show();
  return true;
}

AboutTalvik& Application::about() {
  if (!about_)
    about_ = std::make_unique<AboutTalvik>(QString::fromStdString(state_.VersionString),
                                           mainForm_.get());
  return *about_;
}

void Application::ShowAbout() {
  AboutTalvik& a = about();
  a.setModal(true);
  a.show();
}

}  // namespace zq
