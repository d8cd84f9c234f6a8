#pragma once
// What the form programs share: the file menu and the summary joined as main()
// joins them, the drive a row selects, and selecting it in the main window.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <functional>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "files/FileMenuWiring.h"
#include "files/Report.h"
#include "files/SummaryWiring.h"
#include "model/ConfigDefaults.h"
#include "support/pdf_text.h"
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

  // Another sub-model picked in the running program, as a user tries them in turn.
  void PickSubModel(const QString& sub) {
    if (sub.isEmpty()) return;
    Ui::MainForm& ui = run->ui();
    const int index = ui.SubModelList->findText(sub);
    ASSERT_GE(index, 0) << sub.toStdString();
    run->state().doc.DataChanged = false;
    MainForm::SelectEntry(ui.SubModelList, index, run->form().hooks.subModelListClick);
    QApplication::processEvents();
    prompt.Clear();
  }

  // File > Save As to `path` with the mouse, the file dialog answered; what
  // the file then holds. What the program says about it is cleared.
  QByteArray SaveAs(AppRun& r, const QString& path) {
    prompt.Clear();
    prompt.PushText(path);
    ClickMenuEntry(r.ui().MenuFile, r.ui().MenuSaveAs);
    QApplication::processEvents();
    QFile saved(path);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return saved.readAll();
  }

  // File > Open from the main window, the file dialog answered with `path`;
  // the one prompt on the way is the file choice.
  void OpenFile(AppRun& r, const QString& path) {
    prompt.Clear();
    prompt.PushText(path);
    ActivateWindowOf(&r.form());
    r.ui().MenuOpen->trigger();
    QApplication::processEvents();
    ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
  }

  // File > Print from the main window to a PDF file, the printer chosen; the
  // report's lines. Exactly one prompt (the printer choice) on the way.
  QStringList PrintedLines(AppRun& r, const QString& pdf) {
    ConfigurationReport* report = ReportOf(r.form());
    EXPECT_NE(report, nullptr);
    if (!report) return {};
    report->printerAvailable = [] { return true; };
    report->preparePrinter = [pdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
    };
    prompt.Clear();
    prompt.Push(PromptAnswer::Ok);  // the printer choice
    ActivateWindowOf(&r.form());
    r.ui().MenuPrint->trigger();
    QApplication::processEvents();
    EXPECT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join(" | ").toStdString();
    return PdfLines(pdf);
  }

  // Nothing asked or told on the way: a prompt means the steps went astray.
  void NoPrompts(const char* when) {
    EXPECT_TRUE(prompt.Texts().isEmpty()) << when << ": " << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
  }
};

// Writes a file just saved (`saved`, one configuration shown) back to `path`
// as one that shows all 16 configurations; `written` gets what was written.
inline void WriteAsSixteenConfigurations(const QString& path, const QByteArray& saved, QByteArray* written = nullptr) {
  QList<QByteArray> lines = saved.split('\n');
  ASSERT_GT(lines.size(), 5);
  ASSERT_EQ(lines[4].trimmed(), "#FALSE#");
  lines[4] = "#TRUE#\r";
  const QByteArray sixteen = lines.join('\n');
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(out.write(sixteen), sixteen.size());
  if (written) *written = sixteen;
}

// The lines of one record in a saved file (the header's five lines, then the
// 16 records alike), its default name given as configuration 0's, so that two
// records' lines compare.
inline QList<QByteArray> SavedRecordLines(const QByteArray& file, int record) {
  QList<QByteArray> lines = file.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const qsizetype each = (lines.size() - 5) / kConfigCount;
  QList<QByteArray> mine = lines.mid(5 + each * record, each);
  for (QByteArray& l : mine)
    l.replace(QByteArray::fromStdString(DefaultConfigName(record)), QByteArray::fromStdString(DefaultConfigName(0)));
  return mine;
}

}  // namespace zq::test
