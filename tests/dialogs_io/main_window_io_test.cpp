// The I/O and encoder dialogs in the program's main window: the IO and Encoder
// picture buttons and the summary rows open the dialog of the selected drive,
// filled from the current record; the download's output rule agrees with them.
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/DialogLaunch.h"
#include "app/MainForm.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "dialogs/io/EncoderDialogs.h"
#include "dialogs/io/FixedIODialogs.h"
#include "dialogs/io/IODialogKOBC.h"
#include "dialogs/io/IODialogsWiring.h"
#include "model/DialogCodes.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// Drives the real main window with simulated mouse clicks and checks which dialog opens and what
// it shows. The fixture starts an application on a temporary settings file, installs the I/O
// dialogs and leaves the window visible. A test then selects a drive, writes codes straight into
// the current record and clicks a button or a summary row. Dialogs are looked up by the names
// below in the shared FormRegistry, so they are hidden between steps and unloaded in TearDown. The
// last test also runs the launcher's conflict rule and compares the output code before and after.
const char* const kNames[] = {"IOdialog", "IODialog_KEVA5", "IODialogKOBC", "EncoderDialog", "EncoderDialogKOB"};

class MainWindowIO : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString file = dir.path() + QStringLiteral("/settings.ini");
    // Saved before the Application is built and started on the same file, so that startup already
    // finds the entry.
    SettingsStore(file).Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"),
                             QStringLiteral("NoShow"));
    ApplicationOptions o;
    o.settingsFile = file;
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    ASSERT_TRUE(app->Start());
    InstallIODialogs(*app);
    app->mainForm().optSerial_Click();
    app->mainForm().show();
  }
  void TearDown() override {
    // The registry is shared between tests, so a dialog left loaded would still be found by the
    // next one. The fixture's members are destroyed after TearDown, so app still exists while the
    // dialogs go.
    for (const char* n : kNames) FormRegistry::instance().Unload(QString::fromLatin1(n));
    FormRegistry::instance().ClearUnknownLookups();
  }
  Ui::MainForm& ui() { return *app->mainForm().ui(); }
  DriveConfig& Record() { return app->state().doc.Current(); }
  // An empty subModel leaves the sub-model list alone. A failed ASSERT returns from this helper
  // only, and the calling test goes on. Prompts raised by the selection are dropped at the end, so
  // a later check sees only what followed.
  void Select(const char* model, const char* subModel = "") {
    const int index = ui().ModelList->findText(QString::fromLatin1(model));
    ASSERT_GE(index, 0) << model;
    MainForm::SelectEntry(ui().ModelList, index, app->mainForm().hooks.modelListClick);
    if (*subModel) {
      const int sub = ui().SubModelList->findText(QString::fromLatin1(subModel));
      ASSERT_GE(sub, 0) << subModel;
      MainForm::SelectEntry(ui().SubModelList, sub, app->mainForm().hooks.subModelListClick);
    }
    prompt.Clear();
  }
  void HideAll() {
    for (const char* n : kNames)
      if (QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(n))) w->hide();
  }
  // Gives the name of the visible dialog, or "nothing". A second visible one fails the test here,
  // so callers need to compare just one name.
  std::string Shown() {
    std::string shown = "nothing";
    for (const char* n : kNames)
      if (QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(n)); w && w->isVisible()) {
        EXPECT_EQ(shown, "nothing") << "two dialogs open";
        shown = n;
      }
    return shown;
  }
  void ClickButton(QPushButton* b) {
    // A disabled button would swallow the click without a trace; the tooltip is printed because it
    // may tell why.
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString() << " " << b->toolTip().toStdString();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    QApplication::processEvents();
  }
  void ClickRow(int row) {
    QTableWidget* grid = ui().Summary;
    // The grid is enlarged if it has too few cells, and the row is scrolled into view, since
    // visualRect must lie inside the viewport for the click to hit it. The viewport, not the
    // table, receives an item view's mouse events.
    if (grid->rowCount() <= row) grid->setRowCount(23);
    if (grid->columnCount() == 0) grid->setColumnCount(2);
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
  }

  // Destroyed in reverse order: app goes first, while prompt and the settings directory still
  // exist.
  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
};

TEST_F(MainWindowIO, EachClassOpensItsDialogFilledFromTheRecord) {
  struct Case {
    const char* model;
    const char* sub;
    const char* io;
    const char* encoder;
    const char* gridIO;
  };
  // The two KOB rows expect "nothing" in the last column: there the IO button opens a dialog, but
  // a click on the I/O summary row opens none.
  const Case cases[] = {
      {"ZQ2-24-Z", "", "IOdialog", "EncoderDialog", "IOdialog"},
      {"KEVA5-48", "", "IODialog_KEVA5", "EncoderDialog", "IODialog_KEVA5"},
      {"KEVA5CN48", "SRL", "IODialog_KEVA5", "EncoderDialog", "IODialog_KEVA5"},
      {"KEVA6-Q-220", "", "IOdialog", "EncoderDialog", "IOdialog"},
      {"KOB2311", "01", "IOdialog", "EncoderDialogKOB", "nothing"},
      {"KOB2431C", "00", "IODialogKOBC", "EncoderDialogKOB", "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Select(c.model, c.sub);
    HideAll();
    // Written past the dialogs, so the expected values can only appear if opening reads the
    // record. Motion code 6 must show as tach output at 400 pulses/rev; code 3 leaves fault and
    // brake unused.
    Record().MotionOutput = 6;
    Record().FaultOutput = 3;
    Record().BrakeOutput = 3;
    ClickButton(ui().IO);
    ASSERT_EQ(Shown(), c.io);
    QWidget* io = FormRegistry::instance().Loaded(QString::fromLatin1(c.io));
    // The cast yields null for another class, so each kind of dialog is checked through its own
    // widgets.
    if (auto* fixed = qobject_cast<FixedIODialog*>(io)) {
      EXPECT_TRUE(fixed->ui.optMotionTach->isChecked());
      EXPECT_EQ(fixed->ui.TachPPR->currentText(), "400 pulses/rev");
    } else if (auto* kobc = qobject_cast<IODialogKOBC*>(io)) {
      EXPECT_EQ(kobc->ui.ListY1->currentText(), "Tach Out");
      EXPECT_EQ(kobc->ui.TachPPR->currentText(), "400 pulses/rev");
    }
    HideAll();
    Record().EncoderResolution = 1234;
    Record().StallPrevention = false;
    ClickButton(ui().Encoder);
    ASSERT_EQ(Shown(), c.encoder);
    if (auto* enc = qobject_cast<EncoderDialog*>(FormRegistry::instance().Loaded(QString::fromLatin1(c.encoder)))) {
      EXPECT_EQ(enc->ui.txtEncCounts->text(), "1234");
    }
    HideAll();
    ClickRow(9);
    EXPECT_EQ(Shown(), c.gridIO);
    HideAll();
    ClickRow(17);
    EXPECT_EQ(Shown(), c.encoder);
    HideAll();
  }
}

TEST_F(MainWindowIO, IntegratedEncoderTakesTheMotorsCountsEvenOnCancel) {
  Select("KOB2311", "01");
  // An impossible-looking count of 1 makes the change visible: opening the dialog alone must
  // already raise it, and Cancel must not bring the 1 back.
  Record().EncoderResolution = 1;
  ClickButton(ui().Encoder);
  ASSERT_EQ(Shown(), "EncoderDialogKOB");
  auto* d = static_cast<EncoderDialogKOB*>(FormRegistry::instance().Loaded(QStringLiteral("EncoderDialogKOB")));
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
  EXPECT_GT(Record().EncoderResolution, 1);
  EXPECT_EQ(d->ui.txtEncCounts->text(), QString::number(Record().EncoderResolution));
  ClickButton(d->ui.Cancel);
  EXPECT_GT(Record().EncoderResolution, 1);
}

TEST_F(MainWindowIO, OkRenewsTheSummaryAndTheDownloadKeepsTheDialogsOutput) {
  Select("ZQ2-24S");  // family 0: one output for fault, brake and motion
  ClickButton(ui().IO);
  ASSERT_EQ(Shown(), "IOdialog");
  auto* d = static_cast<FixedIODialog*>(FormRegistry::instance().Loaded(QStringLiteral("IOdialog")));
  // Clicked near the left edge, because a radio button reacts only on its indicator and text, and
  // the default position, the centre, may lie beside them.
  QTest::mouseClick(d->ui.optCloseAlarm, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  QTest::mouseClick(d->ui.optMotionClosed, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  QTest::mouseClick(d->ui.OK, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  // OK stores both choices, although fault 1 and motion 2 each claim the single output. Settling
  // that is left to ResolveIOConflicts below.
  EXPECT_EQ(Record().FaultOutput, 1);
  EXPECT_EQ(Record().MotionOutput, 2);
  EXPECT_TRUE(app->state().doc.DataChanged);

  // Before a download: every combination keeps the function the output list shows.
  DialogLauncher* launcher = LauncherOf(app->mainForm());
  ASSERT_NE(launcher, nullptr);
  const int codes[] = {0, 1, 2, 3, 4, 6, 9};
  for (int fault : codes)
    for (int brake : codes)
      for (int motion : codes) {
        DriveConfig& r = Record();
        r.FaultOutput = fault;
        r.BrakeOutput = brake;
        r.MotionOutput = motion;
        // Taken before the call, since r refers to the record that ResolveIOConflicts changes in
        // place.
        const int shown = OutputCode(r);
        launcher->ResolveIOConflicts();
        SCOPED_TRACE(testing::Message() << fault << "/" << brake << "/" << motion);
        EXPECT_EQ(OutputCode(r), shown);
        // Counts the functions claiming the output: codes 1 and 2 for any of them, and 4 or more
        // for motion as well. Fault 1, brake 2, motion 6 counts 3 before the call and may count at
        // most 1 after it.
        const int inUse = (r.FaultOutput == 1 || r.FaultOutput == 2) + (r.BrakeOutput == 1 || r.BrakeOutput == 2) +
                          (r.MotionOutput == 1 || r.MotionOutput == 2 || r.MotionOutput >= 4);
        EXPECT_LE(inUse, 1);
        if (shown == 6) {
          EXPECT_EQ(r.MotionOutput, motion);
        }  // a tach code is kept as it is
      }
}

}  // namespace
}  // namespace zq::test
