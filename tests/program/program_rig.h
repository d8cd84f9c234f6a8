#pragma once
// What the form programs share: the file menu and the summary joined as main()
// joins them, the drive a row selects, and selecting it in the main window.
#include <QApplication>
#include <QComboBox>
#include <functional>

#include "app/drive_rig.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "ui_MainForm.h"

namespace zq::test {

// What main() adds besides the installers linked into a form program.
inline void InstallFileMenu(Application& app) { InstallFileCommands(app); }
inline const bool kProgramInstalled =
    (RegisterExtensionInstaller(&InstallSummary), RegisterExtensionInstaller(&InstallFileMenu), true);

struct Drive {
  const char* model = "";
  const char* subModel = "";
  bool ethernet = false;
  // What identifying the connected drive would have set (firmware flags).
  std::function<void(AppState&)> identified;
};

inline Drive Serial(const char* model, const char* subModel = "") {
  Drive d;
  d.model = model;
  d.subModel = subModel;
  return d;
}
inline Drive Ethernet(const char* model, const char* subModel = "") {
  Drive d = Serial(model, subModel);
  d.ethernet = true;
  return d;
}
inline Drive Identified(Drive d, std::function<void(AppState&)> flags) {
  d.identified = std::move(flags);
  return d;
}

inline void Fw106D(AppState& s) { s.fw.Fw106D = true; }
inline void Fw106B(AppState& s) { s.fw.Fw106B = true; }
inline void Fw107A(AppState& s) { s.fw.Fw107A = true; }

class ProgramRig : public DriveRig {
 protected:
  // Picks the model (and sub-model) in the main window's lists as a click does.
  void SelectDrive(AppRun& r, const Drive& d) {
    Ui::MainForm& ui = r.ui();
    QComboBox* list = d.ethernet ? ui.eModelList : ui.ModelList;
    const int index = list->findText(QString::fromLatin1(d.model));
    ASSERT_GE(index, 0) << d.model;
    MainForm::SelectEntry(list, index, d.ethernet ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick);
    if (*d.subModel) {
      const int sub = ui.SubModelList->findText(QString::fromLatin1(d.subModel));
      ASSERT_GE(sub, 0) << d.subModel;
      MainForm::SelectEntry(ui.SubModelList, sub, r.form().hooks.subModelListClick);
    }
    if (d.identified) d.identified(r.state());
    QApplication::processEvents();
    prompt.Clear();
  }

  // Nothing asked or told on the way: a prompt means the steps went astray.
  void NoPrompts(const char* when) {
    EXPECT_TRUE(prompt.Texts().isEmpty()) << when << ": " << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
  }
};

}  // namespace zq::test
