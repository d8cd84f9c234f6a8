// The picture buttons and the summary grid open the settings dialog of the
// current record that suits the selected drive, filled from the record.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/DialogLaunch.h"
#include "app/TransferWiring.h"
#include "app_fixture.h"
#include "launch_forms.h"

using namespace zq;
using namespace zq::test;

namespace {

// StartSerial registers a fake under each of these names, so ShownName can report a dialog only if
// its name is listed here. A dialog added to the launcher needs an entry here before a test can
// see it open.
const char* const kForms[] = {"MotorDialog",    "KOBMotorDialog",   "EncoderDialog",        "EncoderDialogKOB",
                              "IOdialog",       "IODialog_KEVA5",   "IODialogKOBC",         "VelocityDialog",
                              "VelocityDialogDD", "VelocityDialogKOB", "VelocityDialogForNewKOB11",
                              "VelocityDialogFlexIO", "PulseDirDialog", "PulseDirDialogDD", "PulseDirDialogFlexIO"};

// Fixture for tests that click and then look at which dialog is visible. StartSerial must run
// first: it finds the launcher and gives it factories for fakes, which are built on request and
// collected in forms. Shown and HideAll then work on that list, so they see just the dialogs that
// were really asked for.
class Launch : public AppTest {
 protected:
  AppRun& StartSerial() {
    AppRun& r = Start();
    r.form().optSerial_Click();
    launcher = LauncherOf(r.form());
    // An exception is used because the fatal ASSERT macros of GoogleTest need a function returning
    // void, and this one returns a reference. It still fails the test before the null pointer is
    // used.
    if (!launcher) throw std::runtime_error("no launcher in the main window");
    for (const char* name : kForms) {
      const QString n = QString::fromLatin1(name);
      // The factory runs long after this loop has ended, so it takes its own copy of the name. The
      // fixture keeps ownership and the launcher gets a plain pointer, which stays valid while
      // forms grows because the vector moves the owning pointers and not the fakes.
      launcher->RegisterForm(n, [this, n] {
        forms.push_back(std::make_unique<FakeForm>(n));
        return forms.back().get();
      });
    }
    return r;
  }
  // Picks by visible text, the model first because the sub-model list depends on it; an empty
  // subModel leaves that list alone. A text that isn't found fails the test but ends only this
  // helper, so the caller carries on with the old selection.
  void Select(const char* model, const char* subModel = "") {
    Ui::MainForm& ui = run->ui();
    const int index = ui.ModelList->findText(QString::fromLatin1(model));
    ASSERT_GE(index, 0) << model;
    MainForm::SelectEntry(ui.ModelList, index, run->form().hooks.modelListClick);
    if (*subModel) {
      const int sub = ui.SubModelList->findText(QString::fromLatin1(subModel));
      ASSERT_GE(sub, 0) << subModel;
      MainForm::SelectEntry(ui.SubModelList, sub, run->form().hooks.subModelListClick);
    }
    // Messages caused by the selection itself must not count in a test that later compares the
    // whole list of texts.
    prompt.Clear();
  }
  // Null when no fake is visible. With two visible the test is marked failed and the later one is
  // returned, so a click that opens an extra dialog can't go unnoticed.
  FakeForm* Shown() const {
    FakeForm* shown = nullptr;
    for (const auto& f : forms)
      if (f->isVisible()) {
        EXPECT_EQ(shown, nullptr) << "two dialogs open";
        shown = f.get();
      }
    return shown;
  }
  std::string ShownName() const {
    FakeForm* f = Shown();
    return f ? f->objectName().toStdString() : std::string("nothing");
  }
  // Fakes are hidden and not destroyed, as pointers to them were handed to the launcher.
  void HideAll() {
    for (const auto& f : forms) f->hide();
  }
  // A click on the grid's row, where the user sees it.
  void ClickRow(int row) {
    QTableWidget* grid = run->ui().Summary;
    // The grid's own rows come from the summary, which this program object
    // leaves out; only the row the user clicks matters here.
    if (grid->rowCount() <= row) grid->setRowCount(23);
    // Without a column the index of cell (row, 0) would be invalid and its rectangle empty, so the
    // click would have no cell to hit.
    if (grid->columnCount() == 0) grid->setColumnCount(2);
    const QModelIndex cell = grid->model()->index(row, 0);
    // visualRect gives viewport coordinates, so the row has to be scrolled into view first or the
    // click could land outside the viewport.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
  }
  // A reference into the document, so writing through it changes the record the program itself
  // uses.
  DriveConfig& Record() { return run->state().doc.Current(); }

  DialogLauncher* launcher = nullptr;
  std::vector<std::unique_ptr<FakeForm>> forms;
};

// One row of expectations per drive class. The dialog names are compared with ShownName, so the
// word "nothing" has to match its text exactly.
struct ClassCase {
  const char* name;
  const char* model;
  const char* subModel;
  const char* motor;    // dialog each button opens ("nothing": none)
  const char* encoder;
  const char* io;
  const char* gridIO;   // what the grid's I/O rows open
  const char* gridEncoder;
};

class LaunchPerClass : public Launch, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(LaunchPerClass, ButtonsAndGridRowsOpenTheClassesDialogs) {
  const ClassCase& c = GetParam();
  StartSerial();
  Select(c.model, c.subModel);
  Ui::MainForm& ui = run->ui();
  const std::vector<std::pair<QPushButton*, const char*>> buttons = {
      {ui.Motor, c.motor}, {ui.Encoder, c.encoder}, {ui.IO, c.io}};
  for (const auto& [button, expected] : buttons) {
    // A dialog left open by the previous click would otherwise pass for the result of this one, or
    // break an expected "nothing".
    HideAll();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ShownName(), expected) << button->objectName().toStdString();
  }
  // Rows 4 and 16 directly follow rows that open a dialog in most classes, so a row range that is
  // one too long shows up here.
  const std::vector<std::pair<int, const char*>> rows = {
      {0, c.motor}, {3, c.motor}, {4, "nothing"}, {9, c.gridIO}, {15, c.gridIO}, {16, "nothing"},
      {17, c.gridEncoder}, {19, c.gridEncoder}};
  for (const auto& [row, expected] : rows) {
    HideAll();
    ClickRow(row);
    EXPECT_EQ(ShownName(), expected) << "row " << row;
  }
  // Busy (a file being opened, an upload): the buttons do nothing at all.
  HideAll();
  prompt.Clear();
  // In the GIR class a click on the encoder button normally brings a refusal message. The empty
  // prompt below therefore shows that Busy stops the click before that refusal, not just before
  // the dialog.
  run->state().guards.Busy = true;
  for (const auto& [button, expected] : buttons) QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(ShownName(), "nothing");
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

// The last argument makes the class name the end of the test name, as in ".../GIR". GoogleTest
// wants these names unique and made of letters, digits and underscores, which limits what
// ClassCase::name may hold.
INSTANTIATE_TEST_SUITE_P(
    Classes, LaunchPerClass,
    ::testing::Values(
        // Family 0 refuses the encoder dialog with a message and offers no grid I/O or encoder rows.
        ClassCase{"GIR", "ZQ2-24S", "", "MotorDialog", "nothing", "IOdialog", "nothing", "nothing"},
        ClassCase{"ZVx", "ZQ2-24-Z", "", "MotorDialog", "EncoderDialog", "IOdialog", "IOdialog", "EncoderDialog"},
        ClassCase{"KEVA5", "KEVA5-48", "", "MotorDialog", "EncoderDialog", "IODialog_KEVA5", "IODialog_KEVA5",
                  "EncoderDialog"},
        ClassCase{"KEVA5CN", "KEVA5CN48", "SRL", "MotorDialog", "EncoderDialog", "IODialog_KEVA5",
                  "IODialog_KEVA5", "EncoderDialog"},
        ClassCase{"KEVA6", "KEVA6-Q-220", "", "MotorDialog", "EncoderDialog", "IOdialog", "IOdialog",
                  "EncoderDialog"},
        ClassCase{"KOB", "KOB2311", "01", "KOBMotorDialog", "EncoderDialogKOB", "IOdialog", "nothing",
                  "EncoderDialogKOB"},
        ClassCase{"KOBCANopen", "KOB2431C", "00", "KOBMotorDialog", "EncoderDialogKOB", "IODialogKOBC", "nothing",
                  "EncoderDialogKOB"},
        ClassCase{"DAVFlexIO", "DAV2421", "", "KOBMotorDialog", "EncoderDialogKOB", "IOdialog", "nothing",
                  "EncoderDialogKOB"}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

TEST_F(Launch, EncoderRefusalForFamilyZeroAndTheMotorDialogsFillFlag) {
  StartSerial();
  Select("ZQ2-24S");
  QTest::mouseClick(run->ui().Encoder, Qt::LeftButton);
  EXPECT_EQ(prompt.Texts(), QStringList{"Encoder feedback is only available on -Z and -I models."});
  EXPECT_EQ(prompt.Titles(), QStringList{"DARododo"});
  QTest::mouseClick(run->ui().Motor, Qt::LeftButton);
  ASSERT_NE(Shown(), nullptr);
  // A property nobody has set reads as an invalid QVariant, which converts to false, so this
  // passes only if the flag was really set to true.
  EXPECT_TRUE(Shown()->property("InitVarFlag").toBool());
}

// The encoder and I/O dialogs fill themselves when opened: their own tests
// (tests/dialogs_io) check the fills on the real forms.

// Shift held on the motion button skips the menu and opens the dialog of the record's mode.
TEST_F(Launch, ShiftOnTheMotionButtonOpensTheDialogOfTheRecordsMode) {
  struct Case {
    const char* model;
    int opMode, controlClass;
    const char* dialog;   // a velocity or pulse dialog, or "nothing"
    int kwl;              // mode asked of the KWL dialog, 0 none
  };
  // In mode 3 the control class decides: ZQ2-24-Z opens VelocityDialog for AnalogVel but
  // PulseDirDialog for StepDirection. Modes 2 and 5 both ask the KWL dialog for 2, while mode 7
  // asks for 7.
  const Case cases[] = {
      {"KOB2311", 3, ControlMode::AnalogVel, "VelocityDialogKOB", 0},
      {"KOB1101", 3, ControlMode::AnalogVel, "VelocityDialogForNewKOB11", 0},
      {"DAV2421", 3, ControlMode::AnalogVel, "VelocityDialogFlexIO", 0},
      {"ZQ2-24-Z", 3, ControlMode::AnalogVel, "VelocityDialog", 0},
      {"ZQ2-24S", 3, ControlMode::AnalogVel, "VelocityDialogDD", 0},
      {"ZQ2-24-Z", 3, ControlMode::StepDirection, "PulseDirDialog", 0},
      {"ZQ2-24-Z", 2, 0, "nothing", 2},
      {"ZQ2-24-Z", 5, 0, "nothing", 2},
      {"ZQ2-24-Z", 7, 0, "nothing", 7},
      {"ZQ2-24-Z", 4, 0, "nothing", 0},   // hub mode has no dialog
      {"ZQ2-24-Z", 1, 0, "nothing", 0},
      {"ZQ2-24-Z", 8, 0, "nothing", 0},
  };
  StartSerial();
  int kwl = 0;
  launcher->openKwlDialog = [&kwl](int mode) { kwl = mode; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " mode " + std::to_string(c.opMode));
    // KOB1101 takes sub-model "00", the other model starting with K, KOB2311, takes "01", and the
    // ZQ and DAV models take none.
    Select(c.model, std::string(c.model) == "KOB1101" ? "00" : *c.model == 'K' ? "01" : "");
    HideAll();
    // Fakes live on from case to case and ZQ2-24-Z comes up repeatedly, so old fill counts would
    // spoil the sum checked below.
    for (const auto& f : forms) f->loadVel = f->loadPulseDir = 0;
    kwl = 0;
    // Written after Select, because choosing a model can reset the records and would wipe these
    // values.
    Record().OpMode = c.opMode;
    Record().ControlClass = c.controlClass;
    QTest::mouseClick(run->ui().Motion, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(ShownName(), c.dialog);
    EXPECT_EQ(kwl, c.kwl);
    if (FakeForm* d = Shown()) {
      EXPECT_EQ(d->loadVel + d->loadPulseDir, 1);  // its own fill ran
    }
  }
}

TEST_F(Launch, PictureButtonsShowTheirPressedAndReleasedFaces) {
  StartSerial();
  struct Case {
    const char* model;
    const char* down;
    const char* up;
  };
  const Case motion[] = {{"ZQ2-24S", "MotionDownDD", "MotionUpDD"},
                         {"ZQ2-24-Z", "MotionDown", "MotionUp"},
                         {"ZQ5-48-CAN", "CANopenDown", "CANopenUp"},
                         {"KOB2311", "MotionDownDD", "MotionUpDD"}};
  run->state().guards.Busy = true;  // faces only: no dialog, no node-ID window
  Ui::MainForm& ui = run->ui();
  for (const Case& c : motion) {
    Select(c.model);
    QTest::mousePress(ui.Motion, Qt::LeftButton);
    EXPECT_EQ(ui.Motion->property("face").toString(), c.down) << c.model;
    QTest::mouseRelease(ui.Motion, Qt::LeftButton);
    EXPECT_EQ(ui.Motion->property("face").toString(), c.up) << c.model;
  }
  const std::vector<std::tuple<QPushButton*, const char*, const char*>> others = {
      {ui.Motor, "MotorDown", "MotorUp"}, {ui.Encoder, "EncoderDown", "EncoderUp"},
      {ui.IO, "IOdown", "IOup"},          {ui.Upload, "UploadDown", "UploadUp"}};
  for (const auto& [button, down, up] : others) {
    // Choosing a model can hide picture buttons, so each one is shown here whatever the last
    // model, KOB2311, left visible.
    button->show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->property("face").toString(), down);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->property("face").toString(), up);
  }
}

TEST_F(Launch, OutputConflictsAreResolvedBeforeAFamilyZeroDownload) {
  struct Case {
    int fault, brake, motion;
    int brakeAfter, motionAfter;
  };
  // Here 3 is the value given to the output that loses. In the first row fault 1 pushes both brake
  // 1 and motion 5 to 3; in the second, brake 2 pushes motion 1 to 3. The last row shows that
  // fault and brake may both be 3 without a conflict, and that equal numbers are not what makes
  // one.
  const Case cases[] = {
      {1, 1, 5, 3, 3},  // the fault function keeps the output
      {3, 2, 1, 2, 3},  // then the brake
      {3, 3, 6, 3, 6},  // nothing to resolve
  };
  StartSerial();
  Select("ZQ2-24S");
  TransferWiring* transfer = TransferOf(run->form());
  ASSERT_NE(transfer, nullptr);
  // All three outputs are written for each case, so nothing resolved in the previous case carries
  // over.
  for (const Case& c : cases) {
    DriveConfig& r = Record();
    r.FaultOutput = c.fault;
    r.BrakeOutput = c.brake;
    r.MotionOutput = c.motion;
    static_cast<TransferHost*>(transfer)->ResolveIOConflicts();  // what the download calls
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brakeAfter);
    EXPECT_EQ(r.MotionOutput, c.motionAfter);
  }
}

}  // namespace
