#pragma once
// What the form programs share: the file menu and the summary joined as main()
// joins them, the drive a row selects, and selecting it in the main window;
// the commands that take the records (Save, Save As, Print, Download) given
// as the user gives them, and what the program shows and holds.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "app/drive_rig.h"
#include "files/ConfigFile.h"
#include "files/FileMenuWiring.h"
#include "files/Report.h"
#include "files/SummaryWiring.h"
#include "model/ConfigDefaults.h"
#include "program/user_look.h"
#include "support/pdf_text.h"
#include "support/record_fields.h"
#include "support/user_input.h"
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

// What the program said in message and input boxes, file and printer
// choosers left out.
inline QStringList MessagesOf(const ScriptedPrompt& prompt) {
  QStringList said;
  for (const PromptRequest& r : prompt.Requests())
    if (r.kind == PromptKind::Message || r.kind == PromptKind::Input) said << r.text;
  return said;
}

// How many of the 16 configuration buttons the user sees.
inline int ConfigButtonsShown(AppRun& run) {
  int shown = 0;
  for (int k = 0; k < kConfigCount; ++k) shown += run.form().configButton(k)->isVisible() ? 1 : 0;
  return shown;
}

// A file the test writes for the program to open, and what the program wrote.
inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(out.write(bytes), bytes.size());
}
inline QByteArray FileContents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the list (an editable one at its arrow) with a click and takes entry
// `index` in it with the keys, whatever the program then makes of the pick.
inline void PickInList(QComboBox* list, int index) {
  if (list->isEditable()) {
    // An editable list opens at its arrow; the rest of it is a text box.
    QStyleOptionComboBox o;
    o.initFrom(list);
    o.editable = true;
    const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, list);
    ASSERT_TRUE(list->isVisible() && list->isEnabled());
    ActivateWindowOf(list);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, arrow.center());
  } else {
    Click(list);
  }
  if (::testing::Test::HasFatalFailure()) return;
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window(), 5000));
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
}
inline void PickInList(QComboBox* list, const QString& entry) {
  const int index = list->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  PickInList(list, index);
}

// No window is drawn while this lives: for a long table whose checks are on
// records, files, images and the controls' states, not on pixels (drawing
// each window after every click took a sixth of such a table's time).
class NoDrawing : public QObject {
 public:
  NoDrawing() { qApp->installEventFilter(this); }
  ~NoDrawing() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    return (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint) && watched->isWidgetType();
  }
};

// What the program shows and holds, as a test compares it before and after
// a command that must change nothing.
struct Held {
  cfgfile::Records records;
  bool dataChanged = false;
  std::string fileName;
  int current = 0;
  QString title;
  std::map<std::string, std::string> controls;  // the main window's named controls
  QStringList summary;
  std::vector<bool> pressed;  // the configuration buttons
  DriveSelection sel;
};

inline Held HeldBy(AppRun& r) {
  Held h;
  AppState& st = r.state();
  h.records = st.doc.Configs;
  h.dataChanged = st.doc.DataChanged;
  h.fileName = st.ConfigFileName;
  h.current = st.doc.CurrentConfigIndex;
  h.title = r.form().windowTitle();
  h.controls = NamedControlsOf(&r.form());
  h.summary = SummaryCells(r.ui().Summary);
  for (int k = 0; k < kConfigCount; ++k) h.pressed.push_back(r.form().configButton(k)->pressed());
  h.sel = st.sel;
  return h;
}

// Every control shown before still shows the same; the rest all alike.
inline void ExpectSame(const Held& before, const Held& after) {
  EXPECT_TRUE(SameRecords(before.records, after.records));
  EXPECT_EQ(after.dataChanged, before.dataChanged);
  EXPECT_EQ(after.fileName, before.fileName);
  EXPECT_EQ(after.current, before.current);
  EXPECT_EQ(after.title, before.title);
  for (const auto& [name, shown] : before.controls) {
    const auto it = after.controls.find(name);
    EXPECT_TRUE(it != after.controls.end() && it->second == shown)
        << name << ": " << shown << " -> " << (it == after.controls.end() ? "(gone)" : it->second);
  }
  EXPECT_EQ(after.summary, before.summary);
  EXPECT_EQ(after.pressed, before.pressed);
  EXPECT_TRUE(after.sel == before.sel) << "model " << before.sel.ModelNumber << " -> " << after.sel.ModelNumber
                                       << ", sub-model " << before.sel.SubModelID << " -> " << after.sel.SubModelID;
}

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

  // File > Save on a job that belongs to no file: the file chooser comes
  // (cancelled here), as for Save As, and nothing else is said.
  void ExpectSaveAsksForAName() {
    prompt.Clear();
    prompt.PushText(std::nullopt);
    ClickMenuEntry(run->ui().MenuFile, run->ui().MenuSave);
    QApplication::processEvents();
    ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(prompt.Requests().front().kind, PromptKind::SaveFile);
  }

  // File > Save As onto `path` with the mouse, the file dialog answered, or
  // File > Save (`path` empty); what was said in message and input boxes.
  QStringList SaveAsOnto(AppRun& r, const QString& path) { return SaveThroughMenu(r, r.ui().MenuSaveAs, path); }
  QStringList Save(AppRun& r) { return SaveThroughMenu(r, r.ui().MenuSave, QString()); }

  // File > Save As to `path` with the mouse, the file dialog answered; what
  // the file then holds. What the program says about it is cleared.
  QByteArray SaveAs(AppRun& r, const QString& path) {
    const QStringList said = SaveAsOnto(r, path);
    QFile saved(path);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << said.join(" | ").toStdString();
    return saved.readAll();
  }

  // A job as a user makes one: the drive selected (its 16 configurations
  // switched on where `sixteen`), the records as `edit` leaves them, saved to
  // `path` and opened again from it, so nothing is unsaved.
  AppRun& SaveAndReopenJob(const Drive& d, bool sixteen, const QString& path,
                           const std::function<void(AppState&)>& edit) {
    AppRun& r = d.ethernet ? StartEthernet() : StartSerial();
    SelectDrive(r, d);
    if (::testing::Test::HasFatalFailure()) return r;
    Ui::MainForm& ui = r.ui();
    if (sixteen) {
      ClickMenuEntry(ui.MenuDrive, ui.MenuMultipleConfigs);
      QApplication::processEvents();
      EXPECT_TRUE(ui.MenuMultipleConfigs->isChecked());
    }
    AppState& s = r.state();
    edit(s);
    s.doc.DataChanged = false;
    SaveAs(r, path);
    OpenFile(r, path);
    return r;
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

  // File > Print with the mouse to the PDF file `pdf`, the printer chosen;
  // what was said in message and input boxes. `asked` gets how many prompts
  // came, the printer choice with them.
  QStringList PrintReport(AppRun& r, const QString& pdf, qsizetype* asked = nullptr) {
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
    ClickMenuEntry(r.ui().MenuFile, r.ui().MenuPrint);
    QApplication::processEvents();
    const QStringList said = MessagesOf(prompt);
    if (asked) *asked = prompt.Requests().size();
    prompt.Clear();
    return said;
  }

  // File > Print to a PDF file, the report's lines. Exactly one prompt (the
  // printer choice) on the way.
  QStringList PrintedLines(AppRun& r, const QString& pdf) {
    qsizetype asked = 0;
    const QStringList said = PrintReport(r, pdf, &asked);
    EXPECT_EQ(asked, 1) << said.join(" | ").toStdString();
    return PdfLines(pdf);
  }

  // The serial drive answers as the drive selected; no question about the
  // load inertia first.
  void SerialDriveIsTheSelected(AppRun& r) {
    AppState& s = r.state();
    s.InertiaSet = true;
    serialDrive.id.model = s.sel.ModelNumber;
    serialDrive.id.subModel = s.sel.SubModelID;
    serialDrive.id.imageLength = static_cast<int>(RecordImage(s, s.doc.Current()).size());
  }

  // Download clicked on the main window, the serial drive being the one
  // selected: the image it got (empty: nothing went), all that was said and
  // asked in `said`.
  QByteArray Download(AppRun& r, QStringList* said) {
    SerialDriveIsTheSelected(r);
    serialDrive.ClearLog();
    prompt.Clear();
    ActivateWindowOf(&r.form());
    Click(r.ui().Download);
    QApplication::processEvents();
    *said = prompt.Texts();
    prompt.Clear();
    return serialDrive.Received().isEmpty() ? QByteArray() : serialDrive.LastDownload();
  }

  // Nothing asked or told on the way: a prompt means the steps went astray.
  void NoPrompts(const char* when) {
    EXPECT_TRUE(prompt.Texts().isEmpty()) << when << ": " << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
  }

 private:
  QStringList SaveThroughMenu(AppRun& r, QAction* entry, const QString& path) {
    prompt.Clear();
    if (!path.isEmpty()) prompt.PushText(path);
    ClickMenuEntry(r.ui().MenuFile, entry);
    QApplication::processEvents();
    const QStringList said = MessagesOf(prompt);
    prompt.Clear();
    return said;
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
