// Model lists and model selection on a small catalogue of the tests' own.
#include <gtest/gtest.h>

#include "catalogue/Fixture.h"
#include "catalogue/FakeWindow.h"
#include "catalogue/ModelSelection.h"
#include "common/Prompt.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"

namespace zq {
namespace {

using F = DriveFamilyCode;
using test::FakeWindow;
using test::FixtureDb;

// Builds one INSERT for the drive table. arg() fills the lowest marker left, so the chain must
// follow the table's column order, not the parameter order: volts goes in fourth and enet seventh,
// although both come last here to have defaults. Values are pasted in unescaped, so a quote in one
// would break the statement.
QString Drive(int index, const char* name, int num, const char* enc, const char* flex, const char* options,
              const char* cls, const char* background, double maxCurrent, int volts = 48,
              const char* enet = "N") {
  return QString("INSERT INTO [Drives] VALUES (%1, '%2', %3, %4, '%5', '%6', '%7', 'N', '%8', '%9', '%10', %11)")
      .arg(index).arg(name).arg(num).arg(volts).arg(enc).arg(flex).arg(enet).arg(options).arg(cls)
      .arg(background).arg(maxCurrent);
}

// Marker %4 occurs twice, and one arg() call fills both, so the part number and PartNoX are the
// same. Both program columns are 0 and the encoder resolution is 4000 in every row made here.
QString Sub(const char* table, int model, int sub, const char* part, int encoder, const char* image) {
  return QString("INSERT INTO [%1] VALUES (%2, %3, '%4', '%4', 0, 0, %5, 4000, '%6')")
      .arg(table).arg(model).arg(sub).arg(part).arg(encoder).arg(image);
}

// The positions in the two enums below follow from the Index values here, so adding or renumbering
// a row means changing them too. KOB2321 and KOB2311 occur in both groups, which lets tests
// compare the two interfaces on the same model.
QStringList FixtureRows() {
  const char* kob = "kob motor params";
  const char* keva = "KEVA5CN Params";
  return {
      // Ethernet rows first and serial rows out of order: the lists follow "Index".
      Drive(101, "KEVA5-48E", 79, "Y", "N", "VEL PD", "KEVA5", "keva5-e.jpg", 5, 48, "Y"),
      Drive(100, "ZQ5-48-VxE", 16, "N", "N", "VEL PD VX", "ZVx", "zq-e", 5, 48, "Y"),
      Drive(102, "KOB2321", 50, "Y", "Y", "VEL PD", "KOB", "", 5, 48, "Y"),
      Drive(103, "KOB2311", 49, "Y", "N", "VEL PD", "KOB", "", 6, 48, "Y"),
      Drive(1, "PEX2-24", 34, "Y", "N", "PD", "GIR", "pex.jpg", 2, 24),
      Drive(0, "ZQ2-24S", 20, "N", "N", "VEL PD", "GIR", "zq-gir.jpg", 2, 24),
      Drive(2, "ZQ5-48-Vx-Vx", 24, "Y", "N", "VEL PD VX", "ZVx", "zq.zvx.jpg", 5),
      Drive(3, "ZQ5-48-CAN", 41, "N", "N", "VEL PD CANOPEN", "ZVxCANopen", "zq-can.jpg", 5),
      Drive(4, "KEVA6-Z-220", 74, "N", "N", "VEL PD Z", "KEVA6", "keva6.jpg", 6, 220),
      Drive(5, "KEVA6-C-220", 76, "Y", "N", "VEL PD CANOPEN", "KEVA6CANopen", "keva6-can.jpg", 6, 220),
      Drive(6, "ZQ2-24-IP", 28, "N", "N", "VEL PD IP", "IP", "zq-ip", 2, 24),
      Drive(7, "KEVA5-48", 43, "Y", "N", "VEL PD", "KEVA5", "keva5.jpg", 5),
      Drive(8, "KEVA5CN48", 87, "Y", "N", "VEL PD", "KEVA5CN", "", 5),
      Drive(9, "KOB2321", 50, "Y", "Y", "VEL PD", "KOB", "", 5),
      Drive(10, "KOB1101", 170, "Y", "Y", "VEL PD", "KOB", "", 1.5, 24),
      Drive(11, "KOB2311", 49, "Y", "N", "VEL PD", "KOB", "", 5),
      Drive(12, "KOB2331C", 54, "Y", "N", "VEL PD CANOPEN", "KOBCANopen", "", 5),
      Drive(13, "DAV2421", 145, "Y", "Y", "VEL PD", "DAV", "", 6),
      Drive(14, "KOB2411", 51, "Y", "N", "VEL PD", "KOB", "", 6),  // no sub-models
      Drive(15, "ZQ1-24-vx", 22, "Y", "N", "vel pd", "ZVx", "zq-zvx.jpg", 2, 24),
      Drive(16, "KOB1711", 55, "Y", "N", "VEL PD", "KOB", "", 2, 24),
      Sub(kob, 50, 1, "KOB2321-00", 0, "kob23.jpg"),
      Sub(kob, 50, 2, "KOB2321-01", 1, "kob23-enc.jpg"),
      Sub(kob, 50, 5, "KOB2321-1E", 0, "kob23-net.jpg"),
      Sub(kob, 50, 6, "KOB2321-2E", 1, "kob23-net.jpg"),
      Sub(kob, 50, 7, "KOB2321-3E", 1, "kob23-net.jpg"),
      Sub(kob, 170, 1, "KOB1101-00", 0, "kob11.jpg"),
      Sub(kob, 49, 1, "KOB2311-00", 0, "kob23.jpg"),
      Sub(kob, 49, 3, "KOB2311-0A", 0, "../kob23.jpg"),  // a picture outside the folder
      Sub(kob, 54, 1, "KOB2331C-00", 0, "kob23-can.jpg"),
      Sub(kob, 145, 1, "DAV2421-00", 0, "dav24.jpg"),
      Sub(kob, 145, 2, "DAV2421-01", 1, "missing.jpg"),
      Sub(kob, 55, 1, "KOB1711-00", 0, "kob17.jpg"),
      Sub(keva, 87, 1, "KEVA5CN48-SA", 0, "keva5cn-232.jpg"),
      Sub(keva, 87, 2, "KEVA5CN48-SR", 0, "keva5cn-485.jpg"),
      Sub(keva, 87, 3, "KEVA5CN48-QA", 1, "keva5cn-232.jpg"),
      Sub(keva, 87, 7, "KEVA5CN48-SAN", 0, "keva5cn-net.jpg"),
      Sub(keva, 87, 9, "KEVA5CN48-SC", 0, "keva5cn-can.jpg"),
      Sub(keva, 87, 11, "KEVA5CN48-QE", 1, "keva5cn-net.jpg"),
      Sub(keva, 87, 12, "KEVA5CN48-sa", 0, "keva5cn-232.jpg"),
  };
}

// Index of each serial model of the fixture.
enum Serial { kGIR = 0, kPEX, kZVx, kZVxCAN, kKEVA6, kKEVA6CAN, kIP, kKEVA5, kKEVA5CN, kKOBFlex, kKOB11,
              kKOB, kKOBCAN, kDAVFlex, kKOBNoSubs, kZVxLower, kKOB17 };
// List positions, not Index values: an entry here is the row's Index minus 100, so kEKOB, 2, is
// row 102.
enum Ethernet { kEZVx = 0, kEKEVA5, kEKOB, kEKOBNoSubs };

// Sets up a loaded catalogue, filled lists and a folder of empty pictures, with nothing selected
// yet. The picture "missing.jpg" is named by a row but not created.
class Selection : public ::testing::Test {
 protected:
  Selection() : fx(FixtureRows()), cat(app, fx.path()), sel(app, cat, win) {
    // The lists must be reachable through app before LoadModels runs, and the window needs its
    // selection pointer before the first background is shown.
    app.lists = &win;
    win.selection = &sel;
    pictures = fx.dir() + "/ZQI/J";
    test::TouchFiles(pictures, {"kob23.jpg", "kob23-enc.jpg", "kob23-net.jpg", "kob11.jpg", "kob23-can.jpg",
                                "dav24.jpg", "kob17.jpg", "keva5cn-232.jpg", "keva5cn-485.jpg",
                                "keva5cn-can.jpg", "keva5cn-net.jpg"});
    test::TouchFiles(fx.dir() + "/ZQI", {"kob23.jpg"});  // the parent folder holds one too
    sel.SetImageFolder(pictures);
    cat.LoadKOBPartList();
    cat.LoadKEVA5PartList();
    EXPECT_TRUE(sel.LoadModels());
    InitVars(app);
  }

  // Chooses an entry as the window would, after switching the interface to match the list. Any
  // list but the Ethernet one switches to serial, so a sub-model of an Ethernet drive must be
  // chosen through sel.SelectEntry directly.
  void Choose(ModelListId list, int index, SelectionTrigger trigger = SelectionTrigger::User) {
    win.ethernet = list == ModelListId::Ethernet;
    sel.SelectEntry(list, index, trigger);
  }
  // Marks every record as the user's own, to see whether a selection reset them.
  void MarkRecords() {
    for (auto& c : app.doc.Configs) c.ConfigName = "mine";
  }
  // Looks at record 7, not at the current one, so a reset that reached only the current record
  // would not pass.
  bool RecordsReset() const { return app.doc.Configs[7].ConfigName == DefaultConfigName(7); }

  // The order matters: cat needs fx and app, and sel refers to app, cat and win. Members are
  // destroyed in reverse, so sel goes before the things it refers to.
  FixtureDb fx;
  ScriptedPrompt prompt;
  AppState app;
  FakeWindow win;
  Catalogue cat;
  ModelSelection sel;
  QString pictures;
};

// Names are changed on their way into the list: "Vx" becomes "I", so "ZQ5-48-Vx-Vx" shows as
// "ZQ5-48-I-I" and "ZQ5-48-VxE" as "ZQ5-48-IE". The change minds the case.
TEST_F(Selection, ListsFillInIndexOrderWithTheirTextChange) {
  EXPECT_EQ(win.Texts(ModelListId::Serial).mid(0, 3), QStringList({"ZQ2-24S", "PEX2-24", "ZQ5-48-I-I"}));
  EXPECT_EQ(win.Texts(ModelListId::Serial)[kZVxLower], "ZQ1-24-vx");  // lower case stays
  EXPECT_EQ(win.Texts(ModelListId::Ethernet), QStringList({"ZQ5-48-IE", "KEVA5-48E", "KOB2321", "KOB2311"}));
  EXPECT_EQ(win.L(ModelListId::Serial).items[kKOB11].second, 170);
  EXPECT_EQ(win.L(ModelListId::Ethernet).items[kEKEVA5].second, 79);
  // Filling the lists must not select anything, otherwise a model's settings would be applied at
  // start-up.
  EXPECT_EQ(win.ListIndex(ModelListId::Serial), -1);
  EXPECT_EQ(win.ListIndex(ModelListId::Ethernet), -1);
  struct Case { int index; int data; };
  // Indexes just outside the list, -1 and one past the last model, give 0 and no error.
  for (Case c : {Case{-1, 0}, Case{0, 20}, Case{kKOB17, 55}, Case{kKOB17 + 1, 0}}) {
    EXPECT_EQ(sel.ModelListItemData(c.index), c.data) << c.index;
  }
  EXPECT_EQ(sel.EModelListItemData(3), 49);
  EXPECT_EQ(sel.EModelListItemData(4), 0);
  // After filling, the view stands past its last row: no drive maximum yet.
  EXPECT_FLOAT_EQ(GetDriveMaxCurrent(&cat.DriveModels()), 1.0f);
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

// The file opens as a database but has no drive table. Without models the program cannot go on, so
// LoadModels reports the reason once, runs the fatal callback and returns false.
TEST(SelectionLoad, UnreadableDriveTableEndsTheProgram) {
  FixtureDb fx({}, {"CREATE TABLE [Other] (x INTEGER)"});
  ScriptedPrompt prompt;
  AppState app;
  FakeWindow win;
  int fatal = 0;
  Catalogue cat(app, fx.path(), [&] { ++fatal; });
  ModelSelection sel(app, cat, win);
  EXPECT_FALSE(sel.LoadModels());
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].startsWith("Error 1: "));
  EXPECT_TRUE(prompt.Texts()[0].endsWith(" Can't load drive model database.  It should be located in the same "
                                         "folder as this program."));
  EXPECT_EQ(fatal, 1);
}

// What choosing one model of each family shows.
struct FamilyCase {
  ModelListId list;
  int index;
  F family;
  const char* velocity;   // "prev" = left as the previous model chose
  const char* pulseDir;
  // Two pairs of heights occur in the cases: 240 with 3575 for the small grid and 310 with 4635
  // for the one with more rows.
  int panel, grid;
  bool encoder, io;
  const char* motorLine;  // "unchanged" = left as it was
  bool reset;
  const char* picture;    // from the drive table, or the sub-model's picture file
};

// Walks through the cases on one fixture, so each choice starts from the state the previous model
// left. That is what shows whether a family sets a value itself or merely inherits it.
TEST_F(Selection, EachFamilySetsItsOptionsDialogsPictureAndGrid) {
  const FamilyCase cases[] = {
      {ModelListId::Serial, kGIR, F::GIR, "VelocityDialogDD", "PulseDirDialogDD", 240, 3575, false, false,
       "Motor: ", true, "zq-gir.jpg"},
      {ModelListId::Serial, kPEX, F::GIR, "VelocityDialogDD", "PulseDirDialogDD", 240, 3575, true, false,
       "Motor: ", true, "pex.jpg"},  // the encoder button shows, the grid stays small
      {ModelListId::Serial, kZVx, F::ZVx, "VelocityDialog", "PulseDirDialog", 310, 4635, true, true, "Motor: ",
       true, "zq.zvx.jpg"},
      {ModelListId::Serial, kZVxCAN, F::ZVxCANopen, "VelocityDialog", "PulseDirDialog", 310, 4635, false, true,
       "unchanged", true, "zq-can.jpg"},
      {ModelListId::Serial, kKEVA6, F::KEVA6, "VelocityDialog", "PulseDirDialog", 310, 4635, false, true,
       "Motor: ", true, "keva6.jpg"},
      {ModelListId::Serial, kKEVA6CAN, F::KEVA6CANopen, "VelocityDialog", "PulseDirDialog", 310, 4635, true,
       true, "Motor: ", true, "keva6-can.jpg"},
      // Serial IP and KEVA5 models keep the previous dialogs but show their own
      // picture, lines and areas, never the previous model's.
      {ModelListId::Serial, kIP, F::IP, "prev", "prev", 310, 4635, false, true, "Motor: ", true, "zq-ip.jpg"},
      {ModelListId::Serial, kKEVA5, F::KEVA5, "prev", "prev", 310, 4635, true, true, "Motor: ", true,
       "keva5.jpg"},
      {ModelListId::Serial, kKEVA5CN, F::KEVA5CN, "VelocityDialog", "PulseDirDialog", 240, 3575, false, true,
       "Motor: ", true, "keva5cn-232.jpg"},  // reset by its sub-model's selection
      {ModelListId::Serial, kKOB, F::KOB, "VelocityDialogKOB", "PulseDirDialogDD", 240, 3575, false, false,
       "Motor: KOB2311-00", true, "kob23.jpg"},
      {ModelListId::Serial, kKOBFlex, F::KOB, "VelocityDialogFlexIO", "PulseDirDialogFlexIO", 240, 3575, false,
       false, "Motor: KOB2321-00", true, "kob23.jpg"},
      // A KOB11 with configurable points: the KOB11 forms with points.
      {ModelListId::Serial, kKOB11, F::KOB, "VelocityDialogFlexIOKOB11", "PulseDirDialogFlexIOKOB11", 240, 3575,
       false, false, "Motor: KOB1101-00", true, "kob11.jpg"},
      {ModelListId::Serial, kKOBCAN, F::KOBCANopen, "VelocityDialogKOB", "PulseDirDialogDD", 240, 3575, false,
       true, "Motor: KOB2331C-00", true, "kob23-can.jpg"},
      {ModelListId::Serial, kDAVFlex, F::DAV, "VelocityDialogFlexIO", "PulseDirDialogFlexIO", 240, 3575, false,
       false, "Motor: DAV2421-00", true, "dav24.jpg"},
      {ModelListId::Serial, kKOBNoSubs, F::KOB, "VelocityDialogKOB", "PulseDirDialogDD", 240, 3575, false, false,
       "Motor: KOB2411-", false, ""},  // no sub-model: nothing resets the records
      {ModelListId::Ethernet, kEZVx, F::ZVx, "VelocityDialog", "PulseDirDialog", 310, 4635, false, true,
       "unchanged", true, "zq-e.jpg"},
      {ModelListId::Ethernet, kEKEVA5, F::KEVA5, "VelocityDialog", "PulseDirDialog", 310, 4635, true, true,
       "unchanged", true, "keva5-e.jpg"},
      {ModelListId::Ethernet, kEKOB, F::KOB, "VelocityDialogKOB", "PulseDirDialogDD", 240, 3575, false, false,
       "Motor: KOB2321-1E", true, "kob23-net.jpg"},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.list == ModelListId::Serial ? "serial " : "Ethernet ") << c.index);
    // A marker that no family uses: if it is still there afterwards, the selection left the dialog
    // name alone.
    app.sel.VelocityDialogForModel = app.sel.PulseDirDialogForModel = "prev";
    win.panelHeight = win.gridHeight = -1;
    win.encoderVisible = win.ioVisible = false;
    win.motorLine = "unchanged";
    win.background = win.loadedImage = "";
    win.enabledDialogs.clear();
    // Without this the sub-model picked in the previous case could be taken over; 0 matches no
    // entry, so the first one is chosen.
    app.sel.SubModelID = 0;
    MarkRecords();
    // Moved away from 0 so that the return to the first record can be seen, even for the model
    // that resets nothing.
    app.doc.CurrentConfigIndex = 3;

    Choose(c.list, c.index);

    EXPECT_EQ(app.sel.DriveFamily, c.family);
    EXPECT_EQ(app.sel.ModelNumber, c.list == ModelListId::Serial ? sel.ModelListItemData(c.index)
                                                                 : sel.EModelListItemData(c.index));
    EXPECT_EQ(app.doc.CurrentConfigIndex, 0);
    EXPECT_EQ(app.sel.VelocityDialogForModel, c.velocity);
    EXPECT_EQ(app.sel.PulseDirDialogForModel, c.pulseDir);
    // The enabled dialogs are compared just for models that name their own; for a "prev" row the
    // set is not checked.
    if (std::string(c.velocity) != "prev") {
      // PEX lists pulse modes only: its velocity dialog is not enabled.
      const std::set<std::string> enabled = c.index == kPEX && c.list == ModelListId::Serial
          ? std::set<std::string>{c.pulseDir} : std::set<std::string>{c.velocity, c.pulseDir};
      EXPECT_EQ(win.enabledDialogs, enabled);
    }
    EXPECT_EQ(win.panelHeight, c.panel);
    EXPECT_EQ(win.gridHeight, c.grid);
    EXPECT_EQ(win.encoderVisible, c.encoder);
    EXPECT_EQ(win.ioVisible, c.io);
    EXPECT_EQ(win.motorLine, c.motorLine);
    EXPECT_EQ(RecordsReset(), c.reset);
    // ".jpg": the drive table names no picture, the sub-model's is shown.
    const QString picture = win.background == ".jpg" ? win.loadedImage : win.background;
    // For the KOB without sub-models both sources are empty: its row names no picture and no
    // sub-model loads one, so the expected text is empty.
    EXPECT_EQ(picture.toStdString(), c.picture);
    EXPECT_TRUE(win.motionEnabled);
  }
  // A picture of the table without an extension gets ".jpg"; the missing sub-model
  // picture ("missing.jpg") was never chosen here, so nothing was reported.
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
}

// A model without a sub-model list is held back by Busy alone. A model with one leaves the reset
// to its sub-model's selection, and there Downloading holds it back as well.
TEST_F(Selection, GuardsDecideWhichSelectionsResetTheRecords) {
  struct Case {
    const char* what;
    ModelListId list;
    int index;
    bool busy, downloading;
    bool reset;
  };
  const Case cases[] = {
      {"serial, free", ModelListId::Serial, kZVx, false, false, true},
      {"serial, busy", ModelListId::Serial, kZVx, true, false, false},
      {"serial, downloading", ModelListId::Serial, kZVx, false, true, true},  // only Busy protects it
      {"Ethernet, busy", ModelListId::Ethernet, kEZVx, true, false, false},
      {"Ethernet, downloading", ModelListId::Ethernet, kEZVx, false, true, true},
      {"serial KOB, downloading", ModelListId::Serial, kKOB, false, true, false},  // the sub-model holds
      {"serial KOB, busy", ModelListId::Serial, kKOB, true, false, false},
      {"serial KEVA5CN, downloading", ModelListId::Serial, kKEVA5CN, false, true, false},
      {"sub-model, downloading", ModelListId::SubModel, 1, false, true, false},
      {"sub-model, free", ModelListId::SubModel, 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sub-model can be chosen only once its model is selected. This happens while both guards
    // are still clear.
    if (c.list == ModelListId::SubModel) Choose(ModelListId::Serial, kKOBFlex);
    app.guards.Busy = c.busy;
    app.guards.Downloading = c.downloading;
    // Has to come after the preparing choice above, which resets the records itself and would wipe
    // the marks.
    MarkRecords();
    if (c.list == ModelListId::SubModel) sel.SelectEntry(ModelListId::SubModel, c.index, SelectionTrigger::User);
    else Choose(c.list, c.index);
    EXPECT_EQ(RecordsReset(), c.reset);
    // Cleared here so that the next case can prepare its model without a guard in the way.
    app.guards.Busy = app.guards.Downloading = false;
  }
}

// Each pass runs the same three steps: a cancelled change, a confirmed one, and one with nothing
// unsaved. The last step returns to the ZVx model, so the second pass starts from the same
// selection as the first.
TEST_F(Selection, AResetAsksFirstWhileThereAreUnsavedChangesAndCancelKeepsTheSelection) {
  Choose(ModelListId::Serial, kZVx);
  for (const SelectionTrigger trigger : {SelectionTrigger::User, SelectionTrigger::Program}) {
    SCOPED_TRACE(trigger == SelectionTrigger::User ? "the user's pick" : "the program's");
    // A copy of the whole selection state, compared after Cancel to show that no field of it
    // changed.
    const DriveSelection zvx = app.sel;
    // Asked before anything changes; Cancel keeps the records and the model.
    app.doc.DataChanged = true;
    MarkRecords();
    prompt.Clear();
    // The scripted answer has to be queued before the choice, because the question is asked during
    // it.
    prompt.Push(PromptAnswer::Cancel);
    Choose(ModelListId::Serial, kGIR, trigger);
    ASSERT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
    EXPECT_EQ(prompt.Titles(), QStringList{ModelSelection::ResetTitle()});
    // Cancel is the default answer, so confirming without reading keeps the unsaved work.
    EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
    EXPECT_FALSE(RecordsReset());
    EXPECT_TRUE(app.doc.DataChanged);
    // The list has to show the old entry again; otherwise it would name a model that the rest of
    // the state does not match.
    EXPECT_EQ(win.ListIndex(ModelListId::Serial), kZVx);
    EXPECT_TRUE(app.sel == zvx);

    // A model and its sub-model are one selection: one question.
    prompt.Clear();
    // One answer is queued although two selections take place, the model's and its sub-model's;
    // the count below shows that the second does not ask again.
    prompt.Push(PromptAnswer::Ok);
    Choose(ModelListId::Serial, kKOBFlex, trigger);
    EXPECT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(RecordsReset());
    EXPECT_EQ(win.ListIndex(ModelListId::Serial), kKOBFlex);

    // Nothing unsaved: no question.
    prompt.Clear();
    // Cleared by hand, so that the absence of a question depends on this flag and not on an
    // earlier answer.
    app.doc.DataChanged = false;
    MarkRecords();
    Choose(ModelListId::Serial, kZVx, trigger);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_TRUE(RecordsReset());
  }
}

// The list shows what follows the dash in the part number, in sub-model order. On the serial list
// the KOB's 1E, 2E and 3E are left out, and on the Ethernet list they are the only ones left. For
// the KEVA5CN the serial list drops SAN and QE.
TEST_F(Selection, SubModelListsFilterByInterface) {
  struct Case { ModelListId list; int index; QStringList subs; int selected; };
  const Case cases[] = {
      {ModelListId::Serial, kKOBFlex, {"00", "01"}, 0},
      {ModelListId::Ethernet, kEKOB, {"1E", "2E", "3E"}, 0},
      {ModelListId::Serial, kKEVA5CN, {"SA", "SR", "QA", "SC", "sa"}, 0},
      {ModelListId::Ethernet, kEKOBNoSubs, {}, -1},  // its sub-models are serial ones only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subs.join(",").toStdString());
    app.sel.SubModelID = 0;
    Choose(c.list, c.index);
    EXPECT_EQ(win.Texts(ModelListId::SubModel), c.subs);
    // The first entry is selected when nothing else matches; a list without entries stays at -1
    // but is still shown.
    EXPECT_EQ(win.ListIndex(ModelListId::SubModel), c.selected);
    EXPECT_TRUE(win.subModelListVisible);
  }
  // The sub-model the drive reported is chosen when listed.
  app.sel.SubModelID = 2;
  Choose(ModelListId::Serial, kKOBFlex);
  EXPECT_EQ(win.ListText(ModelListId::SubModel), "01");
  EXPECT_EQ(app.sel.SubModelID, 2);
  // The option is kept as text, and "-1" stands for yes: the row's EncoderOption is 1.
  EXPECT_EQ(app.sel.EncoderOption, "-1");
  EXPECT_EQ(win.loadedImage, "kob23-enc.jpg");
  // Sub-model 01 has an encoder, so the panel grows from 240 to 310 and the encoder row appears,
  // although the model itself starts with the small grid.
  EXPECT_EQ(win.panelHeight, 310);
  EXPECT_TRUE(win.encoderVisible && win.encoderLine[1]);
  // A model without sub-models hides the list again.
  Choose(ModelListId::Serial, kZVx);
  EXPECT_FALSE(win.subModelListVisible);
}

// The sub-model list a model's selection shows is known from the catalogue
// before anything is selected, with the interface filter of the list the
// model is on; none for a model whose selection hides the list.
TEST_F(Selection, SubModelCountIsKnownBeforeTheModelIsSelected) {
  // No value and 0 mean different things: without a value the model hides the list, while 0 shows
  // it empty.
  struct Case { ModelListId list; int index; std::optional<int> count; };
  const Case cases[] = {
      {ModelListId::Serial, kKOBFlex, 2},     {ModelListId::Ethernet, kEKOB, 3},
      {ModelListId::Serial, kKEVA5CN, 5},     {ModelListId::Serial, kKOBCAN, 1},
      {ModelListId::Serial, kDAVFlex, 2},     {ModelListId::Serial, kKOBNoSubs, 0},
      {ModelListId::Ethernet, kEKOBNoSubs, 0}, {ModelListId::Serial, kZVx, std::nullopt},
      {ModelListId::Serial, kKEVA5, std::nullopt}, {ModelListId::Ethernet, kEKEVA5, std::nullopt},
      {ModelListId::Serial, -1, std::nullopt}, {ModelListId::Serial, kKOB17 + 1, std::nullopt},
      {ModelListId::Ethernet, kEKOBNoSubs + 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.list == ModelListId::Ethernet ? "Ethernet " : "serial ") << c.index);
    // Another model selected on the other interface: nothing of it counts.
    if (c.list == ModelListId::Ethernet) Choose(ModelListId::Serial, kKEVA5CN);
    else Choose(ModelListId::Ethernet, kEKOB);
    // Taken before the count is asked for, to show that asking leaves the list, the pictures and
    // the selection state alone.
    const QStringList subModelsBefore = win.Texts(ModelListId::SubModel);
    const auto picturesBefore = win.pictureCalls.size();
    const DriveSelection selBefore = app.sel;
    EXPECT_EQ(sel.SubModelCountOf(c.list, c.index), c.count);
    // Nothing selected or shown.
    EXPECT_EQ(win.Texts(ModelListId::SubModel), subModelsBefore);
    EXPECT_EQ(win.pictureCalls.size(), picturesBefore);
    EXPECT_TRUE(app.sel == selBefore);
    // Positions outside the list cannot be chosen, so for them the count is the whole check.
    if (c.index < 0 || c.index >= win.ListCount(c.list)) continue;
    // Hidden by hand, so that a visible list afterwards can come only from this choice.
    win.subModelListVisible = false;
    Choose(c.list, c.index);
    EXPECT_EQ(win.subModelListVisible, c.count.has_value());
    // Compares the predicted count with the length of the list the real selection fills. Without a
    // count both sides are -1 and the check says nothing more.
    EXPECT_EQ(c.count.value_or(-1), c.count ? win.ListCount(ModelListId::SubModel) : -1);
  }
}

// The second character of the sub-model decides the area: "SA" shows RS-232 and "SR" shows RS-485.
// "SC" is the exception, as it switches to CANopen and shows RS-232.
TEST_F(Selection, SubModelChoiceSetsHotspotsCaptionAndEncoderRow) {
  struct Case { int sub; bool rs232; const char* desc; int panel, grid; bool encoder; const char* image; };
  const Case cases[] = {
      {0, true, "Motion", 240, 3580, false, "keva5cn-232.jpg"},   // SA
      {1, false, "Motion", 240, 3580, false, "keva5cn-485.jpg"},  // SR
      {2, true, "Motion", 310, 4635, true, "keva5cn-232.jpg"},    // QA
      {3, true, "CANopen", 240, 3580, false, "keva5cn-can.jpg"},  // SC: CANopen, RS-232 regardless
      {4, true, "Motion", 240, 3580, false, "keva5cn-232.jpg"},   // sa: the lower-case "a" counts too
  };
  // Chosen once; after that only the sub-model changes, so the results below come from the
  // sub-model's own selection.
  Choose(ModelListId::Serial, kKEVA5CN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    sel.SelectEntry(ModelListId::SubModel, c.sub, SelectionTrigger::User);
    EXPECT_EQ(win.rs232, c.rs232);
    // One area is shown at a time: whenever RS-232 is visible RS-485 must be hidden, and the other
    // way round.
    EXPECT_EQ(win.rs485, !c.rs232);
    EXPECT_EQ(win.motionDesc, c.desc);
    EXPECT_EQ(win.face, std::string(c.desc) == "CANopen" ? MotionFace::CANopenUp : MotionFace::MotionUp);
    EXPECT_EQ(win.panelHeight, c.panel);
    // Choosing a sub-model alone gives 3580 for the small grid, while choosing the whole model
    // ends at 3575, as the family test above expects.
    EXPECT_EQ(win.gridHeight, c.grid);
    EXPECT_EQ(win.encoderVisible, c.encoder);
    EXPECT_EQ(win.loadedImage, c.image);
    EXPECT_TRUE(win.Called("MoveLines", 11) && win.Called("MoveHotSpots", 11));
  }
  // Integrated model 54 always shows the RS-232 area; others follow the second character.
  Choose(ModelListId::Serial, kKOBCAN);
  // Its sub-model is "00", whose second character would give RS-485 by the usual rule. KOB2311,
  // further down, has the same "00" and does show RS-485.
  EXPECT_TRUE(win.rs232);
  EXPECT_FALSE(win.rs485);
  EXPECT_EQ(win.face, MotionFace::CANopenUp);
  EXPECT_TRUE(win.Called("MoveHotSpots", static_cast<int>(F::KOBCANopen)));
  Choose(ModelListId::Serial, kKOB);
  EXPECT_FALSE(win.rs232);
  EXPECT_TRUE(win.rs485);
}

// Both failures have the same outcome: a message with the full path, the previous picture left in
// place, and the rest of the selection carried out.
TEST_F(Selection, PicturesOutsideTheFolderOrMissingAreReportedAndKeepThePicture) {
  Choose(ModelListId::Serial, kKOB);
  EXPECT_EQ(win.loadedImage, "kob23.jpg");
  ASSERT_TRUE(prompt.Texts().isEmpty());
  // "../kob23.jpg" exists beside the picture folder but must not be loaded.
  sel.SelectEntry(ModelListId::SubModel, 1, SelectionTrigger::User);
  // The refused file has the same name as the picture already shown, so this check alone cannot
  // tell them apart; the message below is what shows the refusal.
  EXPECT_EQ(win.loadedImage, "kob23.jpg");
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].startsWith("Could not find image file " + pictures));
  // A listed picture that is not there.
  prompt.Clear();
  Choose(ModelListId::Serial, kDAVFlex);
  // Choosing the model has loaded dav24.jpg for its first sub-model. The second one names a file
  // that the fixture did not create.
  sel.SelectEntry(ModelListId::SubModel, 1, SelectionTrigger::User);
  EXPECT_EQ(win.loadedImage, "dav24.jpg");
  EXPECT_EQ(prompt.Texts(), QStringList{"Could not find image file " + pictures + "/missing.jpg"});
  EXPECT_EQ(app.sel.EncoderOption, "-1");  // the rest of the choice went through
}

// On the serial list a run current of 0 is filled with 5.0 A and a set value of 2.0 A is kept. On
// the Ethernet list 5.0 A replaces both.
TEST_F(Selection, KobCurrentsBeforeTheLimit) {
  struct Case { ModelListId list; int index; double before; double after; };
  // Motor 4.0 A (peak 6.0 A), drive maximum 6.0 A: nothing is clamped.
  const Case cases[] = {
      {ModelListId::Serial, kKOBNoSubs, 0.0, 5.0},
      {ModelListId::Serial, kKOBNoSubs, 2.0, 2.0},
      {ModelListId::Ethernet, kEKOBNoSubs, 0.0, 5.0},
      {ModelListId::Ethernet, kEKOBNoSubs, 2.0, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    app.guards.Busy = true;  // keep the Ethernet list from resetting the record
    DriveConfig& r = app.doc.Configs[0];
    r.Motor.Current = 4.0;
    r.Motor.PartNoX = "HT23-401";
    r.RunCurrent = c.before;
    // The serial cases start from 0 and the Ethernet cases from a set 1000, and both must end at
    // 2500.
    r.StepFilterFreq = c.list == ModelListId::Serial ? 0 : 1000;
    Choose(c.list, c.index);
    EXPECT_DOUBLE_EQ(r.RunCurrent, c.after);
    EXPECT_EQ(r.StepFilterFreq, 2500);
  }
  app.guards.Busy = false;
  // Serial, a smaller motor: 5.0 A becomes its peak.
  DriveConfig& r = app.doc.Configs[0];
  // With Busy clear the record still survives the choice, because a model without sub-models
  // resets nothing. The peak is 1.5 times the motor current: the 0 is first filled with 5.0 A and
  // then cut to 1.5 x 2.0 = 3.0 A.
  r.Motor.Current = 2.0;
  r.RunCurrent = 0;
  Choose(ModelListId::Serial, kKOBNoSubs);
  EXPECT_FLOAT_EQ(static_cast<float>(r.RunCurrent), 3.0f);
}

// The limit is the lower of the drive maximum and 1.5 times the motor current. Here that is 1.8 A
// from the motor, below the drive's 2.0 A, so 3.0 A comes down to 1.8 A while 1.5 A and 1.8 A
// stay.
TEST_F(Selection, CurrentLimitsClamp) {
  Choose(ModelListId::Serial, kGIR);  // drive maximum 2.0 A
  DriveConfig& r = app.doc.Current();
  r.Motor.PartNoX = "HT17-075";
  r.Motor.Current = 1.2;  // peak 1.8 A
  r.UseCustomMotor = false;
  struct Case { double run; double limited; };
  for (Case c : {Case{3.0, 1.8}, Case{1.5, 1.5}, Case{1.8, 1.8}}) {
    r.RunCurrent = c.run;
    sel.LimitConfigCurrent(r);
    EXPECT_NEAR(r.RunCurrent, c.limited, 1e-6) << c.run;
  }
  // The open motor dialog's slider comes down to the drive maximum.
  win.slider[0] = 500;
  sel.LimitConfigCurrent(r);
  EXPECT_EQ(win.slider[0], 200);
  win.slider[0] = 150;
  sel.LimitConfigCurrent(r);
  EXPECT_EQ(win.slider[0], 150);
  // With the motor dialog active its custom choice decides.
  r.Custom.Current = 1.0;
  win.activeMotorDialogCustom = true;
  r.RunCurrent = 1.8;
  sel.LimitConfigCurrent(r);
  EXPECT_NEAR(r.RunCurrent, 1.5, 1e-6);

  // The idle current is capped at 90 percent, and 90 itself is allowed. LimitIdleCurrent is static
  // and works on the record alone, without drive or motor.
  for (auto [pct, limited] : {std::pair{95, 90}, std::pair{90, 90}, std::pair{50, 50}}) {
    r.IdleCurrentPct = pct;
    ModelSelection::LimitIdleCurrent(r);
    EXPECT_EQ(r.IdleCurrentPct, limited);
  }
}

// An upload decodes into a scratch record before it replaces the current one:
// the limit goes to the record given, whichever record is current meanwhile.
TEST_F(Selection, CurrentLimitGoesToTheRecordGiven) {
  Choose(ModelListId::Serial, kGIR);  // drive maximum 2.0 A
  DriveConfig& current = app.doc.Current();
  current.RunCurrent = 1.0;
  // A copy, so that changing it cannot touch the current record. It gets a motor and a run current
  // that exceed the limit, while the current record stays at 1.0 A.
  DriveConfig uploaded = current;
  uploaded.Motor.PartNoX = "HT17-075";
  uploaded.Motor.Current = 1.2;  // peak 1.8 A
  uploaded.UseCustomMotor = false;
  uploaded.RunCurrent = 3.0;
  sel.LimitConfigCurrent(uploaded);
  EXPECT_NEAR(uploaded.RunCurrent, 1.8, 1e-6);
  // Unchanged, which shows that the method works on its argument and not on app.doc.Current().
  EXPECT_NEAR(current.RunCurrent, 1.0, 1e-6);
}

// Menu states are set during a selection, so each check follows a new choice. Entries are looked
// up with operator[], which gives false for an entry the selection has not set.
TEST_F(Selection, MenusFollowTheModel) {
  Choose(ModelListId::Ethernet, kEKEVA5);
  EXPECT_TRUE(win.menuVisible[MenuEntry::MultipleConfigs]);
  EXPECT_TRUE(win.menuEnabled[MenuEntry::MultipleConfigs]);
  Choose(ModelListId::Ethernet, kEZVx);
  EXPECT_FALSE(win.menuVisible[MenuEntry::MultipleConfigs]);
  EXPECT_FALSE(win.menuChecked[MenuEntry::MultipleConfigs]);
  // Ticked by hand, because the previous choice had already cleared it; the next model has to
  // untick the entry as well as hide it.
  win.menuChecked[MenuEntry::MultipleConfigs] = true;
  Choose(ModelListId::Serial, kKEVA6);
  EXPECT_FALSE(win.menuVisible[MenuEntry::MultipleConfigs]);
  EXPECT_FALSE(win.menuChecked[MenuEntry::MultipleConfigs]);

  // PEX and GIR belong to the same family, so the difference in these menus comes from the model
  // and not from the family code.
  Choose(ModelListId::Serial, kPEX);
  EXPECT_FALSE(win.menuEnabled[MenuEntry::SelfTest]);
  EXPECT_FALSE(win.menuVisible[MenuEntry::ZProgrammer]);
  Choose(ModelListId::Serial, kGIR);
  EXPECT_TRUE(win.menuEnabled[MenuEntry::SelfTest]);
  EXPECT_TRUE(win.menuVisible[MenuEntry::ZProgrammer]);
  EXPECT_FALSE(win.menuVisible[MenuEntry::NodeID]);

  for (int canopen : {kZVxCAN, kKEVA6CAN, kKOBCAN}) {
    Choose(ModelListId::Serial, canopen);
    EXPECT_TRUE(win.menuVisible[MenuEntry::NodeID]) << canopen;
    EXPECT_TRUE(win.menuEnabled[MenuEntry::NodeID]) << canopen;
  }
  // KOB17 on firmware 1.0 has no terminal.
  app.fw.FirmwareVersion = 1.0;
  Choose(ModelListId::Serial, kKOB17);
  EXPECT_FALSE(win.menuEnabled[MenuEntry::Terminal]);
  // The next step above 1.0 brings the terminal back. The same model is chosen again because
  // changing the version alone does not update the menus.
  app.fw.FirmwareVersion = 1.01;
  Choose(ModelListId::Serial, kKOB17);
  EXPECT_TRUE(win.menuEnabled[MenuEntry::Terminal]);
}

TEST_F(Selection, DialogsAreEnabledOnlyByTheirExactMarkers) {
  // The drive row holds the options in lower case, which match no marker. The dialog names still
  // follow from the family, so a name being set does not mean that its dialog is enabled.
  Choose(ModelListId::Serial, kZVxLower);  // "vel pd"
  EXPECT_TRUE(win.enabledDialogs.empty());
  EXPECT_EQ(app.sel.VelocityDialogForModel, "VelocityDialog");
}

// For the KEVA6 the second and fourth numbers are 16 and 288; for other models they are 288 and
// 24, so the two panels trade places.
TEST_F(Selection, PanelsStandForKEVA6OnlyOnTheSerialList) {
  Choose(ModelListId::Serial, kKEVA6);
  EXPECT_EQ(std::vector<int>(win.motorPosition, win.motorPosition + 4), (std::vector<int>{32, 16, 32, 288}));
  Choose(ModelListId::Serial, kZVx);
  EXPECT_EQ(std::vector<int>(win.motorPosition, win.motorPosition + 4), (std::vector<int>{32, 288, 32, 24}));
  win.L(ModelListId::Serial).index = kKEVA6;  // still selected there
  // The serial list still points at a KEVA6, but the choice is made on the Ethernet list, so the
  // usual places must be used.
  Choose(ModelListId::Ethernet, kEZVx);
  EXPECT_EQ(win.motorPosition[1], 288);
}

// The motor list is loaded for a drive with a separate motor and left alone for an integrated one,
// so its counter stays at 1 after the KOB is chosen.
TEST_F(Selection, MotorDialogIsToldAboutModelAndMotor) {
  Choose(ModelListId::Serial, kZVx);
  EXPECT_EQ(win.motorListLoads, 1);
  Choose(ModelListId::Serial, kKOB);
  EXPECT_EQ(win.motorListLoads, 1);  // integrated drives have their own motor
  EXPECT_GE(win.motorInfoLoads, 1);
  // The motion line is refreshed unless it shows only its heading.
  const int before = win.motionSummaries;
  win.motionSummaryText = "Motion Mode: Velocity";
  Choose(ModelListId::Serial, kZVx);
  EXPECT_EQ(win.motionSummaries, before + 1);
}

// Whatever list the choice is made in, the whole summary is renewed last, so
// no row keeps the previous model's or record's text.
TEST_F(Selection, EveryChoiceEndsWithTheWholeSummaryRenewed) {
  struct { ModelListId list; int index; } choices[] = {
      {ModelListId::Serial, kZVx}, {ModelListId::Serial, kKOB}, {ModelListId::Ethernet, kEZVx}};
  for (const auto& c : choices) {
    const int before = win.wholeSummaries;
    Choose(c.list, c.index);
    // Compared with "greater than", because choosing a model with sub-models may renew the summary
    // more than once. Choosing a sub-model alone renews it exactly once, as checked below.
    EXPECT_GT(win.wholeSummaries, before) << c.index;
  }
  Choose(ModelListId::Serial, kKOB);
  const int before = win.wholeSummaries;
  // Choose switches to the serial interface for this list, which fits the KOB chosen just before.
  Choose(ModelListId::SubModel, 0);
  EXPECT_EQ(win.wholeSummaries, before + 1);
}

// Calls the handler directly with an empty selection. Both drive look-ups fail and report it, in
// the order voltage, then display options, and the model number keeps its preset 77.
TEST_F(Selection, NoEntrySelectedLooksUpNothingAndSaysSo) {
  win.L(ModelListId::Serial).index = -1;
  app.sel.ModelNumber = 77;
  sel.ModelList_Click();
  EXPECT_EQ(app.sel.ModelNumber, 77);
  EXPECT_EQ(prompt.Texts(), QStringList({"Couldn't obtain drive's voltage from DB, the motor list may be incorrect.",
                                         "Couldn't obtain drive's display options from DB."}));
  // The failed look-ups leave the view without a current row, so the drive maximum falls back to
  // 1.0 A.
  EXPECT_FLOAT_EQ(GetDriveMaxCurrent(&cat.DriveModels()), 1.0f);
}

// The return value tells whether the sub-model is listed. For an unknown one the list index must
// not be set at all, which the unchanged click counter shows.
TEST_F(Selection, SelectSubModelTakesTheLastMatch) {
  Choose(ModelListId::Serial, kKOBFlex);
  const int clicks = win.subModelClicks;
  EXPECT_FALSE(sel.SelectSubModel(9));
  EXPECT_EQ(win.subModelClicks, clicks);
  EXPECT_TRUE(sel.SelectSubModel(2));
  EXPECT_EQ(win.ListText(ModelListId::SubModel), "01");
}

// --- per-model options ---

class Options : public ::testing::Test {
 protected:
  // One row for each oddity: blanks around a "Y", empty columns, a class in the wrong case, a
  // picture with a path, a quote in a name, and an Index of 140 in the Ethernet range.
  Options()
      : fx({"INSERT INTO [Drives] VALUES (0, 'A', 20, 48, ' Y ', 'Y', 'Y', 'Y', 'VEL', 'ZVx', 'a.b.jpg', 2.5)",
            "INSERT INTO [Drives] VALUES (1, 'B', 21, NULL, 'y', NULL, 'y', NULL, NULL, NULL, 'plain', 3)",
            "INSERT INTO [Drives] VALUES (2, 'C', 22, 24, 'N', 'N', 'N', 'N', 'PD', 'kob', NULL, NULL)",
            "INSERT INTO [Drives] VALUES (3, 'D', 23, 24, 'N', 'N', 'N', 'N', 'PD', 'GIR', '../up.jpg', 1)",
            "INSERT INTO [Drives] VALUES (4, 'E', 24, 24, 'N', 'N', 'N', 'N', 'PD', 'GIR', 'it''s.jpg', 1)",
            "INSERT INTO [Drives] VALUES (140, 'F', 25, 24, 'N', 'N', 'N', 'N', 'PD', 'GIR', 'f.jpg', 1)"}),
        cat(app, fx.path()),
        sel(app, cat, win) {
    app.lists = &win;
    // Fills the drive view that the look-ups below search; they find nothing before it is loaded.
    sel.LoadModels();
  }
  FixtureDb fx;
  ScriptedPrompt prompt;
  AppState app;
  FakeWindow win;
  Catalogue cat;
  ModelSelection sel;
};

// The rows are read one after another into the same app.sel, so what an empty column leaves behind
// is the previous row's value.
TEST_F(Options, RowValuesAndWhatEmptyColumnsLeave) {
  ASSERT_TRUE(sel.GetDialogOptions(0));
  EXPECT_TRUE(app.sel.HasEncoderDialog);  // " Y " trimmed
  EXPECT_TRUE(app.sel.HasFlexIO && app.sel.HasEthernet && app.sel.IsEipDrive);
  EXPECT_EQ(app.sel.MotionOptions, "VEL");
  EXPECT_EQ(app.sel.DriveFamily, F::ZVx);
  ASSERT_TRUE(sel.GetDriveVoltage(0));
  EXPECT_EQ(app.sel.DriveVoltage, 48);

  // The columns behave differently. The encoder flag and the motion options keep their old values
  // when the text is not recognized or empty, while the other three flags turn false and the
  // family becomes Unknown.
  ASSERT_TRUE(sel.GetDialogOptions(1));    // lower-case "y" and empty columns
  EXPECT_TRUE(app.sel.HasEncoderDialog);   // unchanged
  EXPECT_FALSE(app.sel.HasFlexIO || app.sel.HasEthernet || app.sel.IsEipDrive);
  EXPECT_EQ(app.sel.MotionOptions, "VEL");  // unchanged
  EXPECT_EQ(app.sel.DriveFamily, F::Unknown);
  // A found row counts as success even if its voltage is empty, so the old 48 stays in force.
  ASSERT_TRUE(sel.GetDriveVoltage(1));
  EXPECT_EQ(app.sel.DriveVoltage, 48);     // unchanged, still found
  EXPECT_FLOAT_EQ(GetDriveMaxCurrent(&cat.DriveModels()), 3.0f);  // the view stands on the row

  ASSERT_TRUE(sel.GetDialogOptions(2));
  EXPECT_FALSE(app.sel.HasEncoderDialog);
  EXPECT_EQ(app.sel.DriveFamily, F::Unknown);  // "kob" is not "KOB"
  EXPECT_FLOAT_EQ(GetDriveMaxCurrent(&cat.DriveModels()), 1.0f);  // empty "Max Current"

  // An Index that no row has returns false and leaves the view past its end, which is why the
  // maximum below is 1.0 A again.
  EXPECT_FALSE(sel.GetDriveVoltage(250));
  EXPECT_FALSE(sel.GetDialogOptions(99));
  EXPECT_FLOAT_EQ(GetDriveMaxCurrent(&cat.DriveModels()), 1.0f);  // past the end
  EXPECT_TRUE(sel.GetDriveVoltage(140));
  EXPECT_TRUE(sel.GetDriveVoltage(140));  // each look-up starts from the first row
}

// The returned name and the stored base name are separate results. An empty column gives ".jpg"
// and clears the base name, while a refused path or an unknown row gives an empty name and keeps
// it.
TEST_F(Options, BackgroundFileNames) {
  struct Case { int index; const char* name; const char* base; };
  const Case cases[] = {
      {0, "a.b.jpg", "a"},            // up to the first dot
      {1, "plain.jpg", "plain"},      // no dot: ".jpg" added
      {2, ".jpg", ""},                // empty: the sub-model's picture is meant
      {3, "", "kept"},                // a path: refused
      {4, "it's.jpg", "it's"},
      {250, "", "kept"},              // no such row
  };
  for (const Case& c : cases) {
    app.sel.ImageBaseName = "kept";
    EXPECT_EQ(sel.GetBackgroundFilename(c.index), c.name) << c.index;
    EXPECT_EQ(app.sel.ImageBaseName, c.base) << c.index;
  }
}

// "Z" and "VX" make a model programmable. A plain model has neither of these nor "CANOPEN" or
// "IP", so those two kinds are neither plain nor programmable. The markers are matched in upper
// case, which is why "vel pd z" counts as plain.
TEST_F(Options, PlainAndProgrammableModels) {
  struct Case { const char* options; bool plain; bool programmable; };
  const Case cases[] = {
      {"VEL PD", true, false}, {"VEL PD Z", false, true}, {"VEL PD VX", false, true},
      {"VEL PD CANOPEN", false, false}, {"VEL PD IP", false, false}, {"vel pd z", true, false},
  };
  for (const Case& c : cases) {
    app.sel.MotionOptions = c.options;
    EXPECT_EQ(sel.IsPlainModel(), c.plain) << c.options;
    EXPECT_EQ(sel.IsProgrammableModel(), c.programmable) << c.options;
  }
}

TEST_F(Options, CopyMotorToConfig) {
  DriveConfig r;
  r.Motor.R = 1.25;
  r.Motor.L = 3.5;
  r.Motor.partNo = "old";
  CustomMotorParams m;
  m.Current = 2.5;
  m.Volts = 48;
  m.HarmonicGain = 20;
  m.Harmonicphase = -3;
  m.Torque = 1.5;
  m.TorqueUnit = 4;
  m.InertiaUnit = 1;
  m.LeadangleDeg = 12;
  m.LeadangleRps = 9;
  // An empty part number stops the copy before anything is written or the motor list is told.
  sel.CopyMotorToConfig(m, r);  // no name: nothing happens
  EXPECT_EQ(r.Motor.partNo, "old");
  EXPECT_TRUE(win.motorListSelections.empty());

  m.partNo = "HT23-397";
  app.sel.DriveFamily = F::ZVx;
  sel.CopyMotorToConfig(m, r);
  EXPECT_EQ(r.Motor.partNo, "HT23-397");
  EXPECT_EQ(r.Motor.PartNoX, "HT23-397");
  EXPECT_EQ(r.Motor.MotorFlag, "M");
  // The custom motor's Volts value of 48 ends up in PWMmaxPct.
  EXPECT_EQ(r.Motor.PWMmaxPct, 48);
  EXPECT_EQ(r.Motor.Current, 2.5);
  EXPECT_EQ(r.Motor.Harmonicphase, -3);
  EXPECT_EQ(r.Motor.LeadangleRps, 9);
  // The copy sets neither resistance nor inductance, so the record keeps the ones it had.
  EXPECT_EQ(r.Motor.R, 1.25);  // kept
  EXPECT_EQ(r.Motor.L, 3.5);
  EXPECT_EQ(win.motorListSelections, std::vector<std::string>{"HT23-397"});
  app.sel.DriveFamily = F::DAV;  // integrated drives have no motor list
  sel.CopyMotorToConfig(m, r);
  // Still the one entry from the ZVx copy, so the second copy did not try to select a motor in the
  // list.
  EXPECT_EQ(win.motorListSelections.size(), 1u);
}

// --- the KEVA6 model query ---

class FakeLink : public ModelSelectionLink {
 public:
  bool CommPortOpen() const override { return false; }
  void SilentCheckDrive() override {}
  int BeginModelNumberQuery() override {
    log.push_back("begin");
    return reply;
  }
  void EndModelNumberQuery() override { log.push_back("end"); }
  int reply = 0;
  std::vector<std::string> log;
};

// The cases build on one another, since each starts from the model the previous one left. Reply
// 121 means model 73 and 124 means model 76; an unknown reply or none keeps the number already
// there.
TEST_F(Selection, ModelQueryOfKEVA6Drives) {
  FakeLink link;
  sel.SetLink(&link);
  // Gives the query a starting point, since it works on the selected drive and skips CANopen ones.
  Choose(ModelListId::Serial, kKEVA6);  // model 74
  struct Case { int reply; int model; int index; };
  const Case cases[] = {
      {121, 73, kKEVA6},    // 73 is not listed in the fixture: no selection
      {124, 76, kKEVA6CAN},
      {123, 76, kKEVA6CAN}, // unknown reply: model kept, its entry selected again
      {0, 76, kKEVA6CAN},   // no reply: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    link.reply = c.reply;
    link.log.clear();
    // After reply 124 the selected drive is a CANopen one, which would not be asked again. Setting
    // the family back lets the remaining replies reach the query while the model number stays 76.
    if (app.sel.DriveFamily == F::KEVA6CANopen) app.sel.DriveFamily = F::KEVA6;  // the query skips CANopen drives
    EXPECT_EQ(sel.GetModelNumMN(), c.model);
    EXPECT_EQ(win.ListIndex(ModelListId::Serial), c.index);
    // The query is ended even when the reply is unknown or missing.
    EXPECT_EQ(link.log, (std::vector<std::string>{"begin", "end"}));
  }
  // A CANopen drive is not asked.
  Choose(ModelListId::Serial, kKEVA6CAN);
  // Emptied after the choice, so the log shows just what GetModelNumMN does: it returns the known
  // number without starting a query.
  link.log.clear();
  EXPECT_EQ(sel.GetModelNumMN(), 76);
  EXPECT_TRUE(link.log.empty());
}

}  // namespace
}  // namespace zq
