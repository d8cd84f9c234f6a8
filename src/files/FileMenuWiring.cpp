/*
 * Ties the File menu's Open, Save and Save As actions to the file commands and gives those
 * commands access to the main window through an adapter. InstallFileCommands creates one object,
 * owned by the window, that holds both the adapter and the commands. A triggered action goes
 * straight to the commands, which call back through the adapter to controls found by name, to the
 * form's hooks or to the model selection. The model selection may be null: the adapter then
 * answers nullopt, -1 or false, or does nothing.
 */
#include "files/FileMenuWiring.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "app/Version.h"
#include "common/FormRegistry.h"
#include "files/FileCommands.h"

namespace zq {
namespace {

// The main window's controls and the model selection, as the file commands use them.
class MainWindowFileHost : public ConfigFileHost {
 public:
  MainWindowFileHost(MainForm& form, MainFormModels* models) : form_(form), models_(models) {}

  // The zq:: qualifier reaches the free function; without it the name would find this member,
  // which would call itself without end. MapFileDriveCode below needs it for the same reason.
  QString ProgramTitle() const override { return zq::ProgramTitle(); }
  QString DialogFolder() const override { return form_.SaveFileFolder; }
  void SetDialogFolder(const QString& folder) override { form_.SaveFileFolder = folder; }
  void SetCaption(const QString& caption) override { form_.setWindowTitle(caption); }

  bool EthernetChosen() const override { return Find<QRadioButton>("optEthernet")->isChecked(); }
  int ModelIndex(bool ethernetList) const override { return List(ethernetList)->currentIndex(); }
  int ModelCount(bool ethernetList) const override { return List(ethernetList)->count(); }
  int SubModelIndex() const override { return Find<QComboBox>("SubModelList")->currentIndex(); }
  int SubModelCount() const override { return Find<QComboBox>("SubModelList")->count(); }
  std::optional<int> SubModelCountOf(bool ethernetList, int index) const override {
    if (!models_) return std::nullopt;
    return models_->selection().SubModelCountOf(ethernetList ? ModelListId::Ethernet : ModelListId::Serial, index);
  }
  int CommIndex() const override { return Find<QComboBox>("CommList")->currentIndex(); }
  int CommCount() const override { return Find<QComboBox>("CommList")->count(); }
  bool MultipleConfigs() const override { return Find<QAction>("MenuMultipleConfigs")->isChecked(); }

  // Choosing the option that is already chosen runs nothing, as a click on it would not.
  void SelectInterface(bool ethernet) override {
    if (EthernetChosen() == ethernet) return;
    if (ethernet) form_.optEthernet_Click();
    else form_.optSerial_Click();
  }
  void SelectModel(bool ethernetList, int index) override {
    if (models_)
      models_->selection().SelectEntry(ethernetList ? ModelListId::Ethernet : ModelListId::Serial, index,
                                       SelectionTrigger::Program);
  }
  void SelectSubModel(int index) override {
    if (models_) models_->selection().SelectEntry(ModelListId::SubModel, index, SelectionTrigger::Program);
  }
  void SelectComm(int index) override {
    MainForm::SelectEntry(Find<QComboBox>("CommList"), index, form_.hooks.commListClick);
  }
  void SetMultipleConfigs(bool checked) override {
    form_.ShowConfigurationCount(checked, form_.state().doc.CurrentConfigIndex);
  }

  int MapFileDriveCode(int code) const override { return zq::MapFileDriveCode(code); }
  int GetDriveIndex(int modelNumber, bool ethernet) const override {
    bool found = false;
    // 0 is a valid list entry, so the found flag decides and not the index: without a model
    // selection it stays false and the answer is -1, not entry 0.
    const int index = models_ ? models_->catalogue().GetDriveIndex(modelNumber, ethernet, &found) : 0;
    return found ? index : -1;
  }
  void CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) override {
    if (models_) models_->selection().CopyMotorToConfig(motor, config);
  }
  bool FillUnfiledMotorFields(MotorParams& motor) override {
    return models_ && models_->selection().FillUnfiledMotorFields(motor);
  }

  void ShowMotionMode() override {
    if (form_.hooks.showMotionMode) form_.hooks.showMotionMode();
  }
  void SummarizeAll() override {
    if (form_.hooks.summarizeAll) form_.hooks.summarizeAll();
  }
  void RefillOpenForms() override { FormRegistry::instance().RefillOpenForms(); }

 private:
  // The main window's controls by their names.
  template <typename T>
  T* Find(const char* name) const {
    // The lookup goes by object name and type at run time, so renaming a control in the form still
    // compiles but trips the assertion here in a debug build.
    T* w = form_.findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(w);
    return w;
  }
  QComboBox* List(bool ethernet) const { return Find<QComboBox>(ethernet ? "eModelList" : "ModelList"); }

  MainForm& form_;
  MainFormModels* models_;
};

// Lives as long as the main window.
class FileMenu : public QObject {
 public:
  FileMenu(MainForm& form, AppState& app)
      : QObject(&form), host_(form, ModelsOf(form)), commands_(app, host_) {
    auto menu = [&form](const char* name) { return form.findChild<QAction*>(QString::fromLatin1(name)); };
    // The three actions must already be children of the form. Passing this as the context ends the
    // connections with this object, so no lambda runs on destroyed commands.
    connect(menu("MenuOpen"), &QAction::triggered, this, [this] { commands_.FileOpen(); });
    connect(menu("MenuSave"), &QAction::triggered, this, [this] { commands_.MenuSave_Click(); });
    connect(menu("MenuSaveAs"), &QAction::triggered, this, [this] { commands_.DoSaveAs(); });
  }
  FileCommands& commands() { return commands_; }

 private:
  // Keep this before commands_: members are built in the order declared, and the commands hold a
  // reference to the host, which must therefore exist first and be destroyed last.
  MainWindowFileHost host_;
  FileCommands commands_;
};

}  // namespace

FileCommands& InstallFileCommands(Application& app) {
  // The form is the QObject parent and deletes this object. A second call would connect the
  // actions again, and one click would then run its command twice.
  auto* menu = new FileMenu(app.mainForm(), app.state());
  return menu->commands();
}

}  // namespace zq
