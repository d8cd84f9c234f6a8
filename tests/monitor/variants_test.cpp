// The monitors of the KEVA drives, the integrated KOB and DAV drives and the
// KOB11 model against the simulated drive, on both links: what each cycle
// asks, which reply characters light which indicator, the buttons, the
// layouts by model and sub-model, closing, and that the records stay as
// they were.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "catalogue/Catalogue.h"
#include "model/ConfigDefaults.h"
#include "monitor/VariantWindows.h"
#include "monitor_rig.h"
#include "support/hold_ups.h"
#include "support/form_checks.h"
#include "ui_ExecStatusKEVA.h"
#include "ui_ExecStatusKOB.h"
#include "ui_ExecStatusNewKOB11.h"

using namespace zq;
using namespace zq::test;

namespace {

// The main window's lists and catalogue as the integrated drives' window reads them.
class VariantHost : public RigHost {
 public:
  using RigHost::RigHost;
  // The cases set these fields before opening a window, which reads them through the overrides
  // below.
  QString model = QStringLiteral("KOB2321");
  QString sub;
  // Borrowed, not owned: whoever sets it must keep the catalogue alive while a window may still
  // ask for it. Null by default.
  Catalogue* cat = nullptr;
  QString ModelText() const override { return model; }
  QString SubModelText() const override { return sub; }
  Catalogue* catalogue() override { return cat; }
};

using Cmds = QList<QByteArray>;

// Fixture for one link kind per run. SetUp builds the simulated drive and the host and snapshots
// the records, Open shows one window at a time, Close ends it through its own button, and
// ExpectRecordsUntouched compares the state with the snapshot. Several cases share one fixture, so
// each has to set the drive replies and the selection it depends on.
class Variants : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    std::string why;
    // A link that cannot be set up here skips the test instead of failing it. TearDown runs even
    // then, with no rig and no window, so it has to cope with both being null.
    if (!(rig = TryRig(GetParam(), why))) GTEST_SKIP() << why;
    host = std::make_unique<VariantHost>(rig->state);
    state().sel.DriveFamily = DriveFamilyCode::KEVA6;
    state().sel.ModelNumber = 43;
    InitVars(state());
    // These two marks give the snapshot something to lose: a window that reset the configurations
    // or cleared the changed flag would no longer match. They have to be set after InitVars and
    // before Records().
    state().doc.Configs[3].ConfigName = "kept";
    state().doc.DataChanged = true;
    records = Records(state());
  }
  void TearDown() override {
    // The window goes before the rig because it was built on the rig's link. After a proper close
    // the pointer is already null, and deleting null does nothing.
    delete window.data();
    rig.reset();
  }
  AppState& state() { return rig->state; }

  // Opens a window of type W and returns it by reference; the fixture keeps only a guarded
  // pointer, since the window deletes itself on closing. The reference is therefore dead once
  // Close() has run. A scale of 0.3 cuts the engine's waits to three tenths; cases that measure
  // real time pass 1.0.
  template <class W>
  W& Open(double scale = 0.3) {
    // Emptied before the new window is shown, so the log begins with this window's start sequence
    // and positions counted from index 0 are right.
    rig->ClearLogs();
    delete window.data();  // one left by a case that failed before it closed
    auto* w = new W(*host, *rig->link);
    // Set before show(), so that the start sequence already runs at this scale.
    w->Engine().SetTimeScale(scale);
    QObject::connect(w, &MonitorWindow::closed, [this] { closed = true; });
    window = w;
    w->show();
    return *w;
  }
  // The first cycle ran to `last`, its last query.
  bool Cycled(const QByteArray& last, int n = 1) const { return rig->Commands().count(last) >= n; }
  // Close clicked where it is; the window goes once its closing steps are done.
  void Close() {
    // Finds the button by object name, so one helper serves all three window types. The ASSERT
    // below leaves only this helper, not the calling test; a window still open then is deleted by
    // the next Open or by TearDown.
    ClickAt(window->findChild<QPushButton*>(QStringLiteral("OK")));
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }, 5000));
  }
  // Silences polling so that a case sees only the commands of its own clicks. The order matters:
  // first no new cycle can start, then the running exchange ends, and only then is the log
  // cleared. Clearing earlier would let the rest of a cycle slip into the log.
  void Quiet(MonitorWindow& w) {
    w.Engine().Timer1.stop();
    MonitorRig::Until([&] { return !w.Engine().Busy(); });
    rig->ClearLogs();
  }
  QString Picture(const QString& name) const {
    return MonitorWindow::PictureOf(window->findChild<QWidget*>(name));
  }
  // isVisibleTo also counts hidden parents up to the window, so a label inside a hidden frame is
  // not shown. A name that is not found reads as hidden too, so a misspelt name would satisfy an
  // expectation of "hidden".
  bool Shown(const QString& name) const {
    QWidget* w = window->findChild<QWidget*>(name);
    return w && w->isVisibleTo(window.data());
  }
  void ExpectRecordsUntouched() { ExpectRecordsKept(state(), records); }
  // The commands from the first query of the cycle on.
  Cmds From(const QByteArray& first) const {
    // Works on one copy of the log, so the index and the slice belong together. If the command has
    // not been sent the result is empty, which lets a waiting condition such as
    // From("MN").contains("AL") simply stay false.
    const Cmds c = rig->Commands();
    const int i = static_cast<int>(c.indexOf(first));
    return i < 0 ? Cmds() : c.mid(i);
  }

  std::unique_ptr<MonitorRig> rig;
  std::unique_ptr<VariantHost> host;
  // Becomes null by itself when the window is destroyed; Close() waits for exactly that.
  QPointer<MonitorWindow> window;
  // The state's records as SetUp left them, the reference for ExpectRecordsUntouched.
  std::string records;
  bool closed = false;
};

// Runs each TEST_P twice, once per link, and puts the link's name into the test name so that a
// failure tells which link it came from.
INSTANTIATE_TEST_SUITE_P(Links, Variants, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

// ---------------------------------------------------------------- the cycles and closing

TEST_P(Variants, EachMonitorAsksItsCycleAndClosesWithItsOwnSequence) {
  // One window with its expected traffic: the commands right after opening, one full polling cycle
  // in order, and the last command on closing.
  struct Case {
    const char* name;
    DriveFamilyCode family;
    Cmds start;
    Cmds cycle;
    QByteArray quit;  // serial link only
  };
  const Case cases[] = {
      {"ExecStatusKEVA", DriveFamilyCode::KEVA6, {"HR", "IFD", "HR", "MN", "MO", "AO", "BO"},
       {"ISX", "IOY", "IS", "IO", "IV1", "IA", "SC", "IE", "SC", "AL"}, "QT"},
      {"ExecStatusKOB", DriveFamilyCode::KOB, {"HR", "MN", "MO", "AO", "BO"},
       {"ISX", "IOY", "SC", "SC", "AL", "IF", "IV1", "IA", "IE", "IT"}, "QT"},
      {"ExecStatusNewKOB11", DriveFamilyCode::KOB, {"HR", "MN", "MO", "AO", "BO"},
       {"ISX", "IOY", "SC", "SC", "AL", "IF", "IV1", "IE", "IT"}, "HM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig->ClearLogs();
    // The settings the drive reports at the start. Closing has to write the same ones back: "1"
    // for "MO" returns as "MO1", "4" for "BO" as "BO4" and "2" for "AO" as "AO2". They differ from
    // each other, so a mix-up would show.
    rig->Persona().mo = "1";
    rig->Persona().ao = "2";
    rig->Persona().bo = "4";
    state().sel.DriveFamily = c.family;
    const QString name = QString::fromLatin1(c.name);
    // The three branches have different pointer types, so each is cast to the common base for the
    // conditional to compile.
    MonitorWindow* w = name == "ExecStatusKEVA" ? static_cast<MonitorWindow*>(&Open<ExecStatusKEVA>())
                       : name == "ExecStatusKOB" ? static_cast<MonitorWindow*>(&Open<ExecStatusKOB>())
                                                 : static_cast<MonitorWindow*>(&Open<ExecStatusNewKOB11>());
    EXPECT_EQ(w->windowTitle(), "Drive Status Monitor");
    // The third "ISX" can only come once two whole cycles are finished, and those two are compared
    // below. The first query serves as the counter because it occurs once per cycle, while "SC"
    // occurs twice.
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count(c.cycle.first()) >= 3; }, 10000));
    Close();
    const Cmds all = rig->Commands();
    EXPECT_EQ(all.mid(0, c.start.size()), c.start) << all.join(' ').toStdString();
    // Located by search instead of by the length of the start sequence, so the cycle is compared
    // from its first query wherever that falls.
    const int first = static_cast<int>(all.indexOf(c.cycle.first()));
    EXPECT_EQ(all.mid(first, c.cycle.size()), c.cycle);
    EXPECT_EQ(all.mid(first + c.cycle.size(), c.cycle.size()), c.cycle);
    // "IFD" may be sent by the KEVA window only; for that window this line passes either way, and
    // the start sequence above does the checking.
    EXPECT_FALSE(all.contains("IFD") && name != "ExecStatusKEVA");
    // The settings are asked in the order MO, AO, BO but restored in the order MO, BO, AO. Only
    // the tail of the log is compared, because closing can fall anywhere in a cycle.
    Cmds closing{"MO1", "BO4", "AO2"};
    if (rig->Serial()) closing << c.quit;
    EXPECT_EQ(all.mid(all.size() - closing.size()), closing);
    // Over the serial link the quit command ends host mode. Over UDP no quit command is sent and
    // the flag stays set.
    EXPECT_EQ(state().guards.HostMode, !rig->Serial());
    EXPECT_TRUE(rig->prompts.Texts().isEmpty());
    ExpectRecordsUntouched();
  }
}

// ---------------------------------------------------------------- indicators by reply

TEST_P(Variants, ReplyCharactersLightTheRightIndicators) {
  // One set of simulated replies and the two indicator patterns they must give. Position i of a
  // pattern is indicator index i, which is not the order of the characters in the reply.
  struct Case {
    const char* what;
    const MonitorProfile* profile;
    QByteArray isx, ioy, is, io;
    int inputs, outputs;
    QString in, out;  // "d" dark, "l" lit, "-" never set
  };
  // Traced for "KEVA X0 and IN8": the first character of "ISX" is "1", so index 8 goes dark, and
  // the first of "IS" is "1", so index 7 does; the other fourteen are lit. In "KOB11 00001010" the
  // 5th to 8th characters 1, 0, 1, 0 are X4 to X1, so from X1 upwards the pattern is d, l, d, l. A
  // position the reply does not reach counts as lit.
  const Case cases[] = {
      // KEVA: "ISX" X0 first then X7..X1 (indexes 8..15); "IS" IN8..IN1.
      {"KEVA X0 and IN8", &KevaProfile(), "10000000", "00000100", "10000000", "00001000", 16, 7,
       "lllllllddlllllll", "llldlld"},
      {"KEVA X1 and IN1", &KevaProfile(), "00000001", "00000000", "00000001", "00000001", 16, 7,
       "dlllllllldllllll", "dllllll"},
      {"KEVA short replies light the rest", &KevaProfile(), "1", "00000", "1", "0000", 16, 7, "lllllllddlllllll",
       "lllllll"},
      // KOB: the 6th..8th characters are EN, DIR, STEP; the 8th of "IOY" is OUT.
      {"KOB 00000101", &KobProfile(), "00000101", "00000001", "", "", 3, 5, "dld", "----d"},
      {"KOB OUT off", &KobProfile(), "00000010", "00000000", "", "", 3, 5, "ldl", "----l"},
      // KOB11: X4..X1 from the 5th..8th, dark on "0"; Y2, Y1 from the 7th and 8th.
      {"KOB11 00001010", &Kob11Profile(), "00001010", "00000010", "", "", 4, 2, "dldl", "ld"},
      {"KOB11 short", &Kob11Profile(), "0000", "0000001", "", "", 4, 2, "llll", "ld"},
  };
  // The family stays the same for all rows, so the differences between the patterns come from the
  // profile and the replies.
  state().sel.DriveFamily = DriveFamilyCode::KEVA5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rig is reused for each row. The old engine goes, its form leaves the registry and the
    // view starts empty, so indicators set by the row before cannot pass for this row's.
    rig->engine.reset();
    if (rig->form) FormRegistry::instance().Unregister(rig->form.get());
    rig->view = RecordingView{};
    sim::TextPersona& p = rig->Persona();
    p.inputs = c.isx;
    p.outputs = c.ioy;
    p.inputsIS = c.is;
    p.outputsIO = c.io;
    rig->ClearLogs();
    // No window here: the engine drives a recording view, which notes what it is told to show.
    // Load() comes before Activate(), as in the other tests that use a bare engine.
    MonitorEngine& e = rig->Make(*c.profile);
    e.Load();
    e.Activate();
    // "AL" alone is not enough: it ends the KEVA cycle but stands in the middle of the KOB and
    // KOB11 cycles. Waiting for the cycle to stop as well makes sure the whole cycle has been
    // handled.
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("AL") >= 1 && !e.CycleRunning; }, 5000));
    e.RequestClose();
    ASSERT_TRUE(MonitorRig::Until([&] { return e.Finished(); }));
    // Reset by hand, since the same rig serves the next row and a flag left set would look like
    // that row's finish.
    rig->finished = false;
    EXPECT_EQ(rig->view.Pattern(IndicatorGroup::Input, c.inputs), c.in);
    EXPECT_EQ(rig->view.Pattern(IndicatorGroup::Output, c.outputs), c.out);
  }
  ExpectRecordsUntouched();
}

// Checks how the same kind of reply becomes a number on each monitor: KEVA reads decimal always,
// KOB by the drive's format letter, with the analog input scaled only in hexadecimal.
TEST_P(Variants, ValuesAreReadAsEachMonitorReadsThem) {
  struct Case {
    const char* what;
    const MonitorProfile* profile;
    char format;
    QByteArray iv, ia;
    QString speed, volts;
  };
  // Speed is the reply divided by 60: 599 / 60 = 9.98, and hex 0257 is 599 as well. KEVA stops
  // reading "5A9" at the letter, so 5 / 60 gives 0.08, and "1F" gives 1.00. For KOB hex 2000 is
  // 8192 and shows 2.50; C000 is -16384 as a signed 16-bit number and shows -5.00. In decimal 4.5
  // stays 4.50.
  const Case cases[] = {
      {"KEVA decimal whatever IF says", &KevaProfile(), 'H', "599", "2.5", "  9.98", "  2.50"},
      {"KEVA hex digits read as decimal", &KevaProfile(), 'H', "5A9", "1F", "  0.08", "  1.00"},
      {"KOB hex analog input scaled", &KobProfile(), 'H', "0257", "2000", "  9.98", "  2.50"},
      {"KOB hex negative", &KobProfile(), 'H', "0257", "C000", "  9.98", "  -5.00"},
      {"KOB decimal unscaled", &KobProfile(), 'D', "599", "4.5", "  9.98", "  4.50"},
  };
  state().sel.DriveFamily = DriveFamilyCode::KEVA5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig->engine.reset();
    if (rig->form) FormRegistry::instance().Unregister(rig->form.get());
    rig->view = RecordingView{};
    sim::TextPersona& p = rig->Persona();
    p.format = c.format;
    p.values = {{"IV", c.iv}, {"IA", c.ia}, {"IE", "12"}, {"IT", "250"}};
    rig->ClearLogs();
    MonitorEngine& e = rig->Make(*c.profile);
    e.Load();
    e.Activate();
    // Only the KOB monitor keeps the drive's format: KEVA sends "IFD" but reads decimal anyway.
    p.format = c.format;
    // The value that arrives last in the profile's cycle. Once it is there, speed and volts have
    // been shown too, because "IV1" and "IA" are asked before "IE" and "IT".
    const MonitorValue last = c.profile == &KobProfile() ? MonitorValue::Temperature : MonitorValue::Encoder;
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->view.values.count(last) > 0; }, 5000));
    e.RequestClose();
    ASSERT_TRUE(MonitorRig::Until([&] { return e.Finished(); }));
    EXPECT_EQ(rig->view.values[MonitorValue::Speed], c.speed);
    EXPECT_EQ(rig->view.values[MonitorValue::Volts], c.volts);
    // KEVA has no "IT" in its cycle, so no temperature may ever reach the view.
    EXPECT_EQ(rig->view.values.count(MonitorValue::Temperature), c.profile == &KobProfile() ? 1u : 0u);
  }
}

// ---------------------------------------------------------------- KEVA

TEST_P(Variants, KevaModelNumberAnswerAndTheSerialModelList) {
  // One answer to "MN" and the model the engine has to end up with.
  struct Case {
    const char* what;
    QByteArray mn;     // the drive's answer to "MN"
    bool canOpen;
    int model;         // the model the window lays out for
  };
  // The selected model is 43 throughout, so 43 means that the answer was not used. Only "y"
  // changes it. "{" is the character with code 123, and an answer of two bytes is refused even
  // though its first byte alone would count.
  const Case cases[] = {
      {"y is model 73", "y", false, 73},
      {"code 123 leaves the model", "{", false, 43},
      {"two bytes are not taken", "yy", false, 43},
      {"no answer", "", false, 43},
      {"CANopen asks nothing", "y", true, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig->ClearLogs();
    // A new list, not an emptied one: Qt 6.4 compares an emptied list with an
    // empty new one by memcmp on a null pointer (undefined behaviour).
    state().sel.ModelNumber = 43;
    state().sel.DriveFamily = c.canOpen ? DriveFamilyCode::KEVA6CANopen : DriveFamilyCode::KEVA6;
    rig->Persona().mnReply = c.mn;
    rig->Persona().modelByte = 0;
    ExecStatusKEVA& w = Open<ExecStatusKEVA>();
    ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("AL"); }, 6000));
    // The answer lays out the window; the model selected stays.
    EXPECT_EQ(state().sel.ModelNumber, 43);
    // The engine's own model number: the drive's answer if one was taken, otherwise the selected
    // one. The layout follows this number and not the selection.
    EXPECT_EQ(w.Engine().DriveModelNum, c.model);
    EXPECT_EQ(rig->Commands().contains("MN"), !c.canOpen);
    // 73 lays out as 43 does: all sixteen inputs, OUT1..OUT4 and Y1..Y3.
    EXPECT_TRUE(Shown("INlo_0"));
    EXPECT_TRUE(Shown("HI_6"));
    Close();
    ExpectRecordsUntouched();
  }
}

// One KEVA model with the layout it must give. In the two strings each position is one row:
// "........ssssssss" hides IN1..IN8 and shows X0..X7, and "....sss" hides OUT1..OUT4 and shows
// Y1..Y3.
struct LayoutCase {
  const char* what;
  int model;
  QString subText;     // the main window's sub-model list
  int driveSubModel;   // what the drive reports to "y" 0x90
  QString inputs;      // 16 characters, "s" shown, "." hidden (IN1..IN8, X0..X7)
  QString outputs;     // 7 rows
  // inLeft: the IN indicators stand left of their labels. xLeft: the X column has moved into the
  // IN column's place. yUp: the Y rows have moved up into the rows of the first outputs.
  bool inLeft, xLeft, yUp;
  // Label index to expected text; indexes left out are not checked.
  std::map<int, QString> captions;
};

// Opens the window for each model and checks, in turn, whether the sub-model was requested, which
// rows are visible, where they stand and what they are called.
TEST_P(Variants, KevaLayoutByModelAndSubModel) {
  const QString x8[8] = {"X0", "X1(cwjog)", "X2(ccwjog)", "X3", "X4", "X5", "X6(ccwlimit)", "X7(cwlimit)"};
  // Some models are laid out by the sub-model text and others by what the drive reports. The two
  // rows for 87 show that the text is compared with its case: "ZA" brings IN1..IN8 and OUT1..OUT4,
  // while "za" falls back to the small layout of X0..X4 with Y1 and Y2.
  const LayoutCase cases[] = {
      {"41", 41, "", 0, "........ssssssss", "....sss", false, true, true, {{8, x8[0]}, {9, x8[1]}, {15, x8[7]}}},
      {"46", 46, "", 0, "ssssssssssssssss", "sssssss", false, false, false, {{0, "IN1"}, {14, x8[6]}}},
      {"79 R", 79, "ZR", 0, "........sssss...", "....ss.", false, true, true, {{12, "X4"}, {9, "X1"}}},
      {"82 without Z", 82, "A", 0, "........sssss...", "....ss.", false, true, true, {{9, "X1"}}},
      {"87 ZA", 87, "ZA", 0, "sssssssssssss...", "ssssss.", false, false, false,
       {{0, "IN1/cwjog"}, {1, "IN2/ccwjog"}, {4, "IN5"}, {5, "IN6"}, {6, "IN7/cwlim"}, {9, "X1"}}},
      {"87 za lower case", 87, "za", 0, "........sssss...", "....ss.", false, true, true, {}},
      {"79 Z only", 79, "Z", 0, "ssssssssssssssss", "sssssss", false, false, false,
       {{0, "IN1"}, {8, "X0/index"}, {9, "X1/cwjog"}}},
      {"80 listed, no layout row", 80, "", 0, "ssssssssssssssss", "sssssss", false, false, false, {{8, "X0/index"}}},
      {"81 sub-model 5", 81, "", 5, "sssssssssssss...", "ssssss.", true, false, false, {{0, "IN1"}, {12, "X4"}}},
      {"260 sub-model 2", 260, "", 2, "........sssss...", "....ss.", false, true, true, {{12, "X4"}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    rig->ClearLogs();
    state().sel.ModelNumber = c.model;
    host->sub = c.subText;
    // Set for every row, but the drive is asked for it only if KevaNeedsSubModel() says so for the
    // model.
    rig->drive.id.subModel = c.driveSubModel;
    ExecStatusKEVA& w = Open<ExecStatusKEVA>();
    ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("AL"); }, 6000));
    // Over UDP the sub-model request never reaches the drive: sub-model 0.
    const bool subRead = KevaNeedsSubModel(c.model);
    const int sub = rig->Serial() ? c.driveSubModel : 0;
    // Takes the small layout as the expectation when the drive's sub-model cannot arrive. For 81
    // with sub-model 5 the serial link expects thirteen inputs, while over UDP the window works
    // with 0 and shows X0..X4 only. If the value is not needed, or is the same, the row's own
    // expectation holds.
    const LayoutCase expect =
        subRead && sub != c.driveSubModel ? LayoutCase{"", 0, "", 0, "........sssss...", "....ss.", false, true, true, {}}
                                          : c;
    if (subRead) {
      EXPECT_EQ(w.LastSubModel(), sub);
      const Cmds cmds = rig->Commands();
      const int hm = static_cast<int>(cmds.indexOf("HM"));
      ASSERT_GE(hm, 0);
      // "HM" leaves the text mode for the binary request and "HR" returns to it. The length 2 is
      // given because the request is raw bytes and not text.
      const Cmds want = rig->Serial() ? Cmds{"HM", QByteArray("y\x90", 2), "HR"} : Cmds{"HM", "HR"};
      EXPECT_EQ(cmds.mid(hm, want.size()), want);
      // The layout has to be settled before the first poll.
      EXPECT_LT(hm, cmds.indexOf("ISX"));
    } else {
      EXPECT_FALSE(rig->Commands().contains("HM"));
    }
    // Rebuilds the patterns from what is visible. Each indicator must agree with its label, and
    // each output's two buttons with its indicator, so half a row left showing fails here.
    QString inputs, outputs;
    for (int i = 0; i < 16; ++i) {
      const bool s = Shown(QStringLiteral("INlo_%1").arg(i));
      EXPECT_EQ(s, Shown(QStringLiteral("XLabel_%1").arg(i))) << i;
      inputs += s ? 's' : '.';
    }
    for (int i = 0; i < 7; ++i) {
      const bool s = Shown(QStringLiteral("HI_%1").arg(i));
      EXPECT_EQ(s, Shown(QStringLiteral("LO_%1").arg(i)));
      EXPECT_EQ(s, Shown(QStringLiteral("OUTlo_%1").arg(i)));
      outputs += s ? 's' : '.';
    }
    EXPECT_EQ(inputs, expect.inputs.left(16));
    EXPECT_EQ(outputs, expect.outputs);
    Ui::ExecStatusKEVA& ui = w.ui();
    // The places: indicator before label when moved left; the X column in
    // the IN column's place; Y1..Y3 in the rows of OUT1..OUT3.
    EXPECT_EQ(ui.INlo_0->x() < ui.XLabel_0->x(), expect.inLeft);
    // The label keeps its distance of 285 from the indicator in both places: 405 - 120 and 1605 -
    // 1320. The column moves as a whole.
    EXPECT_EQ(ui.INlo_8->x(), expect.xLeft ? MonitorTwips(120) : MonitorTwips(1320));
    EXPECT_EQ(ui.XLabel_8->x(), expect.xLeft ? MonitorTwips(405) : MonitorTwips(1605));
    // The Y rows move together: 1840 to 720 and 2400 to 1280 are both 1120 up, so the spacing
    // between them is unchanged.
    EXPECT_EQ(ui.HI_4->y(), MonitorTwips(expect.yUp ? 720 : 1840));
    EXPECT_EQ(ui.HI_6->y(), MonitorTwips(expect.yUp ? 1280 : 2400));
    // Y1 must sit beside its button just as OUT1's label sits beside its own; a label left behind
    // by the move would show here.
    EXPECT_EQ(ui.Y1->y() - ui.HI_4->y(), ui.OutLabel_0->y() - ui.HI_0->y());
    for (const auto& [i, caption] : expect.captions)
      EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("XLabel_%1").arg(i))->text(), caption) << i;
    EXPECT_EQ(ui.Y3->text(), "Y3");
    EXPECT_EQ(ui.OutLabel_3->text(), "OUT4");
    EXPECT_TRUE(FormLooksRight(w));
    Close();
    ExpectRecordsUntouched();
  }
}

// Clicks the output buttons on a listed model (80) and on another one (43) and compares the
// commands in full.
TEST_P(Variants, KevaOutputButtonsByModel) {
  struct Click {
    const char* button;
    Cmds listed;  // model 80
    Cmds other;   // model 43
  };
  // A Y button first sends a setting command and then the output command; an OUT button sends the
  // output command alone. On model 43 HI and LO of a row send the same setting. On model 80 the LO
  // buttons differ: LO_4 sends "AO3" where HI_4 sends "BO3", and LO_6 sends nothing.
  const Click clicks[] = {
      {"HI_0", {"IH1"}, {"IH1"}},
      {"LO_3", {"IL4"}, {"IL4"}},
      {"HI_4", {"BO3", "IHY1"}, {"BO3", "IHY1"}},
      {"LO_4", {"AO3", "ILY1"}, {"BO3", "ILY1"}},
      {"HI_5", {"MO3", "IHY2"}, {"MO3", "IHY2"}},
      {"LO_5", {"BO3", "ILY2"}, {"MO3", "ILY2"}},
      {"HI_6", {"AO3", "IHY3"}, {"AO3", "IHY3"}},
      {"LO_6", {}, {"AO3", "ILY3"}},
  };
  for (int model : {80, 43}) {
    SCOPED_TRACE(model);
    state().sel.ModelNumber = model;
    ExecStatusKEVA& w = Open<ExecStatusKEVA>();
    ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("AL"); }, 6000));
    // Without this, poll queries would stand between the clicked commands and spoil the exact
    // comparison.
    Quiet(w);
    for (const Click& c : clicks) {
      SCOPED_TRACE(c.button);
      rig->ClearLogs();
      ClickAt(w.findChild<QPushButton*>(QString::fromLatin1(c.button)));
      const Cmds& want = model == 80 ? c.listed : c.other;
      // The result is not asserted, because the comparison below gives the verdict. For the button
      // that sends nothing the count is met at once, so the short delay after it is what would let
      // an unwanted command show up.
      MonitorRig::Until([&] { return rig->Commands().size() >= want.size() && !w.Engine().Busy(); }, 1000);
      DelayMs(30);
      EXPECT_EQ(rig->Commands(), want);
    }
    Close();
    ExpectRecordsUntouched();
  }
}

// ---------------------------------------------------------------- KOB and KOB11

TEST_P(Variants, IntegratedWindowsShowTheEncoderOptionOfThePart) {
  // The real catalogue file from the build directory, since the encoder option is looked up by
  // model and sub-model. It is a local of this test, so the windows that use it are closed inside
  // the loops.
  Catalogue catalogue(state(), QStringLiteral(ZQ_BIN_DIR "/") + QString::fromLatin1(kCatalogueFileName));
  host->cat = &catalogue;
  struct Case {
    const char* what;
    QString sub;
    bool encoder;
  };
  const Case cases[] = {{"with encoder", "01", true}, {"without", "00", false}, {"no sub-model", "", false}};
  state().sel.DriveFamily = DriveFamilyCode::KOB;
  rig->Persona().values = {{"IV", "0"}, {"IA", "0"}, {"IT", "0"}};
  for (bool kob11 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kob11 ? "KOB11 " : "KOB ") + c.what);
      host->sub = c.sub;
      // "IE" goes unanswered at first, so the resolution shows meanwhile.
      rig->Persona().values.remove("IE");
      MonitorWindow& w = kob11 ? static_cast<MonitorWindow&>(Open<ExecStatusNewKOB11>())
                               : static_cast<MonitorWindow&>(Open<ExecStatusKOB>());
      ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("IE"); }, 6000));
      auto* count = w.findChild<QLabel*>(QStringLiteral("EncoderCount"));
      auto* panel = w.findChild<QWidget*>(QStringLiteral("Picture4"));
      EXPECT_EQ(Shown("FrameEncoder"), c.encoder);
      EXPECT_EQ(Shown("AlarmLED_0"), c.encoder);
      EXPECT_EQ(Shown("lblStatusBit_14"), c.encoder);
      // Without the encoder frame the panel below moves up from 488 to 210 to close the gap.
      EXPECT_EQ(panel->y(), MonitorTwips(c.encoder ? 488 : 210));
      if (c.encoder) {
        // Checked only if the frame shows: until a count arrives, the label holds the resolution.
        EXPECT_EQ(count->text(), "4000");
      }
      // "CCW Limit" is the first alarm row, right under the caption without the option.
      auto* ccw = w.findChild<QLabel*>(QStringLiteral("lblStatusBit_15"));
      // mapTo brings both labels into window coordinates, so the comparison holds whatever their
      // parents are.
      EXPECT_EQ(ccw->mapTo(&w, QPoint()).y() < w.findChild<QLabel*>(QStringLiteral("lblStatusBit_14"))->mapTo(&w, QPoint()).y(),
                !c.encoder);
      EXPECT_TRUE(FormLooksRight(w));
      // FFB3 is 65459, and 65459 - 65536 = -77 as a signed 16-bit number.
      rig->Persona().values["IE"] = "FFB3";  // hexadecimal -77
      // The first answered "IE" replaces the resolution, also while the frame is hidden.
      ASSERT_TRUE(MonitorRig::Until([&] { return count->text() == "-77"; }, 8000));
      Close();
    }
  }
  ExpectRecordsUntouched();
}

// The first three inputs are named after their function on the plain drives and by number on the
// CANopen ones; the fourth input of KOB11 keeps one caption on both.
TEST_P(Variants, IntegratedInputCaptionsByDrive) {
  struct Case {
    DriveFamilyCode family;
    bool kob11;
    QStringList captions;
  };
  const Case cases[] = {
      {DriveFamilyCode::KOB, false, {"STEP", "DIR", "EN"}},
      {DriveFamilyCode::KOBCANopen, false, {"IN1", "IN2", "IN3"}},
      {DriveFamilyCode::DAVCANopen, false, {"IN1", "IN2", "IN3"}},
      {DriveFamilyCode::DAV, true, {"X1/Step", "X2/Dir", "X3/En"}},
      {DriveFamilyCode::KOBCANopen, true, {"IN1", "IN2", "IN3"}},
  };
  for (const Case& c : cases) {
    state().sel.DriveFamily = c.family;
    MonitorWindow& w = c.kob11 ? static_cast<MonitorWindow&>(Open<ExecStatusNewKOB11>())
                               : static_cast<MonitorWindow&>(Open<ExecStatusKOB>());
    ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("ISX"); }, 6000));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("XLabel_%1").arg(i))->text(), c.captions[i]);
    if (c.kob11) {
      // The object name has to be spelt just like this, as findChild matches it exactly.
      EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("XLable_3"))->text(), "X4/AR");
      EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LegendInText"))->text(), "= high");
    }
    EXPECT_TRUE(FormLooksRight(w));
    Close();
  }
}

// The KOB buttons send three settings before the output command, the KOB11 buttons only the output
// command.
TEST_P(Variants, IntegratedOutputButtons) {
  state().sel.DriveFamily = DriveFamilyCode::KOB;
  {
    ExecStatusKOB& w = Open<ExecStatusKOB>();
    ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("IT"); }, 6000));
    Quiet(w);
    for (const auto& [button, expected] : {std::pair<QPushButton*, Cmds>{w.ui().HI_4, {"AO3", "MO3", "BO3", "IHY1"}},
                                           std::pair<QPushButton*, Cmds>{w.ui().LO_4, {"AO3", "MO3", "BO3", "ILY1"}}}) {
      const Cmds& sent = expected;  // a lambda below captures it
      rig->ClearLogs();
      ClickAt(button);
      MonitorRig::Until([&] { return rig->Commands().size() >= sent.size(); }, 1000);
      DelayMs(30);
      EXPECT_EQ(rig->Commands(), sent);
    }
    Close();
  }
  {
    // KOB11: the command alone, half a second after the click; then polling resumes.
    ExecStatusNewKOB11& w = Open<ExecStatusNewKOB11>(1.0);
    ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("IT"); }, 6000));
    Quiet(w);
    QElapsedTimer clock;
    clock.start();
    ClickAt(w.ui().HI_1);
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IHY2"); }, 2000));
    EXPECT_GE(clock.elapsed(), 450);
    // The log was cleared by Quiet, so the first entry shows that nothing, not even a poll, went
    // ahead of the output command.
    EXPECT_EQ(rig->Commands().first(), "IHY2");
    // Quiet had stopped the timer, so it is the click that sets the polling going again.
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("ISX"); }, 2000));
    rig->ClearLogs();
    ClickAt(w.ui().LO_0);
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("ILY1"); }, 2000));
    EXPECT_FALSE(rig->Commands().contains("AO3"));
    Close();
  }
  ExpectRecordsUntouched();
}

// With no model number from the drive the start sequence still runs, but the cycle does not begin
// until an output button is clicked.
TEST(Kob11Alone, WithoutAModelNumberPollsOnlyAfterAnOutputClick) {
  MonitorRig rig(LinkKind::Serial);
  VariantHost host(rig.state);
  rig.state.sel.DriveFamily = DriveFamilyCode::KOB;
  rig.Persona().modelByte = 0;
  OwnedWindow<ExecStatusNewKOB11> w(new ExecStatusNewKOB11(host, *rig.link));
  w->Engine().SetTimeScale(0.3);
  w->show();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("BO"); }, 4000));
  // Long enough, at three tenths of the normal waits, for a cycle to have shown itself if one had
  // been started.
  DelayMs(800);
  EXPECT_FALSE(rig.Commands().contains("ISX"));
  ClickAt(w->ui().HI_0);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("ISX"); }, 3000));
  // The output command goes first and the polling follows it.
  EXPECT_LT(rig.Commands().indexOf("IHY1"), rig.Commands().indexOf("ISX"));
  // The analog input is never asked for, and its frame stays empty.
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("IT"); }, 3000));
  EXPECT_FALSE(rig.Commands().contains("IA"));
  EXPECT_EQ(w->ui().AnalogVolts->text(), "");
  ClickAt(w->ui().OK);
  ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }, 5000));
  EXPECT_EQ(rig.Commands().last(), "HM");
}

TEST(Kob11Alone, ClosingBeforeTheFirstTickWaitsTheClosingWaitOut) {
  MonitorRig rig(LinkKind::Udp);
  VariantHost host(rig.state);
  rig.state.sel.DriveFamily = DriveFamilyCode::KOB;
  OwnedWindow<ExecStatusNewKOB11> w(new ExecStatusNewKOB11(host, *rig.link));
  w->Engine().SetTimeScale(0.3);
  w->show();
  // An active timer means the start sequence is over, while the first poll has yet to come. That
  // is the moment this test needs.
  ASSERT_TRUE(MonitorRig::Until([&] { return w->Engine().Timer1.isActive(); }, 4000));
  QElapsedTimer clock;
  clock.start();
  w->Engine().RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }, 5000));
  // The closing wait is 2000 ms, scaled by 0.3 to 600; with 20 ms of tolerance the limit is 580.
  EXPECT_GE(clock.elapsed(), 2000 * 0.3 - 20);
  EXPECT_FALSE(rig.Commands().contains("ISX"));
  // Restored back to back; over UDP no "HM".
  EXPECT_EQ(rig.Commands().mid(rig.Commands().size() - 3), (Cmds{"MO1", "BO4", "AO2"}));
}

// Feeds the same three bytes to two sessions that differ only in their rules. KOB11 keeps 200 and
// 220 (C8 and DC) and drops 221; KOB keeps none of them.
TEST(Kob11Alone, KeepsReplyBytesUpTo220) {
  MonitorRig rig(LinkKind::Udp);
  TextSession kob11(*rig.link, Kob11Profile().rules);
  TextSession kob(*rig.link, KobProfile().rules);
  for (uint8_t c : {uint8_t{200}, uint8_t{220}, uint8_t{221}}) {
    kob11.ProcessChar(c);
    kob.ProcessChar(c);
  }
  EXPECT_EQ(kob11.RxBuffer(), QByteArray("\xC8\xDC"));
  EXPECT_EQ(kob.RxBuffer(), QByteArray());
}

}  // namespace

namespace {

// While an EtherNet/IP connection holds the drive, all output buttons as well as Play and Pause
// must be locked, yet closing must stay possible. They are freed again, with the window still
// open, once the connection ends.
TEST(VariantsEip, EveryOutputButtonFollowsTheEtherNetIPConnection) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    MonitorRig rig(LinkKind::Udp);
    VariantHost host(rig.state);
    rig.state.sel.DriveFamily = which == 0 ? DriveFamilyCode::KEVA6 : DriveFamilyCode::KOB;
    rig.state.sel.ModelNumber = 43;
    rig.udpDrive.eipText = "EIP";
    rig.udpDrive.eipState = 1;  // a connection holds the drive
    OwnedWindow<MonitorWindow> w(which == 0   ? static_cast<MonitorWindow*>(new ExecStatusKEVA(host, *rig.link))
                                 : which == 1 ? static_cast<MonitorWindow*>(new ExecStatusKOB(host, *rig.link))
                                              : static_cast<MonitorWindow*>(new ExecStatusNewKOB11(host, *rig.link)));
    w->Engine().SetTimeScale(0.3);
    w->show();
    QList<QPushButton*> buttons{w->findChild<QPushButton*>(QStringLiteral("Play")),
                                w->findChild<QPushButton*>(QStringLiteral("Pause"))};
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->objectName().startsWith(QLatin1String("HI_")) || b->objectName().startsWith(QLatin1String("LO_"))) buttons << b;
    // Play and Pause are two of them; the rest are HI and LO pairs: seven on KEVA, one on KOB and
    // two on KOB11. The count guards the prefix search, since a button it missed would go
    // unchecked.
    EXPECT_EQ(buttons.size(), which == 0 ? 16 : which == 1 ? 4 : 6);
    // True only if every button is in the asked state. With a mixture both all(true) and
    // all(false) are false, so partly locked buttons pass neither wait.
    const auto all = [&](bool on) {
      for (QPushButton* b : buttons)
        if (b->isEnabled() != on) return false;
      return true;
    };
    ASSERT_TRUE(MonitorRig::Until([&] { return all(false); }, 3000));
    DelayMs(1200);  // a check of the connection state keeps them locked
    EXPECT_TRUE(all(false));
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("OK"))->isEnabled());
    rig.udpDrive.eipState = 0;
    ASSERT_TRUE(MonitorRig::Until([&] { return all(true); }, 3000));
    ClickAt(w->findChild<QPushButton*>(QStringLiteral("OK")));
    ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }, 5000));
  }
}

}  // namespace

namespace {

TEST(KobAlone, NothingRecordedRestoresNothingButStillPausesBeforeQT) {
  MonitorRig rig(LinkKind::Serial);
  // Empty answers leave the engine with no settings recorded, so there is nothing to write back on
  // closing.
  for (const char* setting : {"MO", "AO", "BO"}) rig.drive.SetTextReply(setting, QByteArray());
  MonitorEngine& e = rig.Make(KobProfile(), 1.0);
  e.Load();
  e.Activate();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("ISX"); }, 6000));
  EXPECT_TRUE(e.SavedMO.isEmpty() && e.SavedAO.isEmpty() && e.SavedBO.isEmpty());
  rig.ClearLogs();
  QElapsedTimer clock;
  clock.start();
  // Taken when the drive receives the first "QT", not when the engine reports its end, so the
  // pause before the command itself is measured.
  qint64 quitAt = -1;
  QObject::connect(&rig.drive, &sim::SimDrive::command, [&](const QByteArray& c) {
    if (c == "QT" && quitAt < 0) quitAt = clock.elapsed();
  });
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }, 5000));
  // The log was cleared just before closing and the engine was free to poll, so this also shows
  // that no further query went out.
  EXPECT_EQ(rig.Commands(), QList<QByteArray>{"QT"});
  EXPECT_GE(quitAt, 60);
}

}  // namespace

namespace {

TEST(KevaAlone, ClosingDuringTheSubModelRequestGoesBackToTextFirst) {
  MonitorRig rig(LinkKind::Serial);
  VariantHost host(rig.state);
  rig.state.sel.DriveFamily = DriveFamilyCode::KEVA5CN;
  rig.state.sel.ModelNumber = 81;
  // With no answer the window stays in its wait, which gives the close click a moment to fall
  // into.
  rig.drive.SetReply(QByteArray("y\x90", 2), QByteArray());  // no sub-model answer
  OwnedWindow<ExecStatusKEVA> w(new ExecStatusKEVA(host, *rig.link));
  w->Engine().SetTimeScale(1.0);
  QElapsedTimer clock;
  HoldUps held;
  // Armed before show(), because the request already goes out while the window is opening. Clock
  // and hold-up count start at the click, so the time before it is not counted.
  DoWhen close([&] { return rig.Commands().contains(QByteArray("y\x90", 2)); },
               [&] {
                 clock.start();
                 held = HoldUps();
                 ClickAt(w->ui().OK);
               });
  w->show();
  ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }, 5000));
  EXPECT_TRUE(close.done);
  // The 1 s wait ended at the click; a stretch the process was held off is no
  // time of the wait's.
  EXPECT_LT(clock.elapsed() - held.HeldMs(), 800);
  const QList<QByteArray> c = rig.Commands();
  const int y = static_cast<int>(c.indexOf(QByteArray("y\x90", 2)));
  ASSERT_GE(y, 0);
  // "HR" comes first because the drive is still in binary mode after the request and would not
  // take the settings as text. The settings can be restored since they were read before the
  // sub-model was requested.
  EXPECT_EQ(c.mid(y + 1), (QList<QByteArray>{"HR", "MO1", "BO4", "AO2", "QT"}));
  EXPECT_FALSE(rig.state.guards.HostMode);
  EXPECT_FALSE(c.contains("ISX"));
}

// The sub-model answer comes only after the window was closed: the next
// request's answer is its own, not the late sub-model's.
TEST(KevaAlone, ASubModelAnswerAfterTheWindowClosedIsNoLaterRequestsAnswer) {
  MonitorRig rig(LinkKind::Serial);
  VariantHost host(rig.state);
  rig.state.sel.DriveFamily = DriveFamilyCode::KEVA5CN;
  rig.state.sel.ModelNumber = 81;
  rig.drive.id.subModel = 0x0C;
  rig.drive.AnswerLate(QByteArray("y\x90", 2), 2500);
  OwnedWindow<ExecStatusKEVA> w(new ExecStatusKEVA(host, *rig.link));
  w->Engine().SetTimeScale(1.0);
  DoWhen close([&] { return rig.Commands().contains(QByteArray("y\x90", 2)); }, [&] { ClickAt(w->ui().OK); });
  w->show();
  ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }, 5000));
  ASSERT_TRUE(close.done);
  // An identification at once: the drive answers in order, the late sub-model first.
  LinkTimings t = rig.serial->Timings();
  // The identification's answer queues behind the delayed one, so it gets 1.5 s to come.
  t.replyMs = 1500;
  rig.serial->SetTimings(t);
  const DriveAnswer id = rig.serial->CheckDrive(false, false, false);
  ASSERT_TRUE(id.Answered());
  // These are the identification's own items; the late sub-model value 0x0C must not be among
  // them.
  EXPECT_EQ(id.items, (std::vector<uint8_t>{7, 20}));
  EXPECT_EQ(rig.state.fw.FirmwareRevision, "A");
}

}  // namespace

namespace {

TEST(KobAlone, ModelNumberAfterOneAndAHalfSecondsStillPolls) {
  MonitorRig rig(LinkKind::Serial);
  rig.drive.lateTextReplyMs["MN"] = 1500;
  MonitorEngine& e = rig.Make(KobProfile(), 1.0);
  e.Load();
  e.Activate();
  // Checked right after Activate() without any waiting, so Activate() itself has to wait for the
  // late model number before it returns.
  EXPECT_EQ(e.DriveModelNum, 20);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("ISX"); }, 3000));
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }, 5000));
}

TEST(KobAlone, TheAddressCharacterStandsOnlyBeforeTheFirstCommandOfAButton) {
  MonitorRig rig(LinkKind::Serial);
  rig.state.AddressPrefix = "!";
  rig.drive.id.protocolWord = 2;
  rig.drive.id.address = '!';
  MonitorEngine& e = rig.Make(KobProfile());
  e.Load();
  e.Activate();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("ISX"); }, 3000));
  e.Timer1.stop();
  MonitorRig::Until([&] { return !e.Busy(); });
  rig.ClearLogs();
  // The raw bytes are compared instead of the parsed commands, because only they show the prefix
  // and the carriage returns. "!" stands once, at the very beginning, and the three commands after
  // it go without.
  e.HI_Click(4);
  const QByteArray sent("!AO3\rMO3\rBO3\rIHY1\r");
  MonitorRig::Until([&] { return rig.drive.Received().size() >= sent.size(); }, 2000);
  EXPECT_EQ(rig.drive.Received(), sent);
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }, 5000));
}

}  // namespace

namespace {

TEST(KevaAlone, APowerUpMessageIsAnsweredByTheBinaryCommandZeroOverUdp) {
  MonitorRig rig(LinkKind::Udp);
  rig.state.sel.DriveFamily = DriveFamilyCode::KEVA6;
  // The message bytes sit in the middle of an ordinary value reply. The literal is split before
  // "600" because a hexadecimal escape would otherwise take in the digits that follow it.
  rig.udpDrive.textReplies["IV1"] = QByteArray("IV=\xFF\x05\x14" "600\r", 11);
  MonitorEngine& e = rig.Make(KevaProfile());
  e.Load();
  e.Activate();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().count("AL") >= 1 && rig.beeps > 0; }, 5000));
  EXPECT_EQ(rig.driveVersion, "1.05");
  // The answer goes out as a binary command, so it is looked for among the binary letters and not
  // in the text log.
  EXPECT_TRUE(rig.udpDrive.BinaryLetters().contains('0'));
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }, 5000));
}

}  // namespace

namespace {

// Lets another form come to the front and go again, and checks that the window repeats its start
// with the same layout but without reading the drive's settings a second time.
TEST_P(Variants, KevaStartsAgainWhenActiveAgainWithTheSameLayoutAndRecords) {
  state().sel.DriveFamily = DriveFamilyCode::KEVA5CN;
  state().sel.ModelNumber = 81;
  rig->drive.id.subModel = 6;
  // Model 81 would need the sub-model, but the answer "y" makes the engine work with 73, so no
  // "HM" is sent and the sub-model 6 set above plays no part.
  rig->Persona().mnReply = "y";  // 73 afterwards: the layout follows the new model
  ExecStatusKEVA& w = Open<ExecStatusKEVA>();
  ASSERT_TRUE(MonitorRig::Until([&] { return Cycled("AL"); }, 6000));
  EXPECT_EQ(w.Engine().DriveModelNum, 73);
  EXPECT_FALSE(rig->Commands().contains("HM"));
  const QString first = w.ui().XLabel_9->text();
  EXPECT_EQ(first, "X1(cwjog)");
  Quiet(w);  // no cycle's late reply may mix with the model number's one byte
  // Another form of the program in front, then gone.
  QWidget other;
  other.resize(40, 40);
  // Registered as one of the program's forms, so that showing and hiding it counts as the monitor
  // losing and regaining its place in front.
  FormRegistry::instance().Register(&other, QStringLiteral("ServoFault"));
  other.show();
  DelayMs(100);
  other.hide();
  // Quiet emptied the log, so this "MN" belongs to the second start.
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("MN"); }, 3000));
  // Taken out of the registry before the local widget is destroyed at the end of the test.
  FormRegistry::instance().Unregister(&other);
  ASSERT_TRUE(MonitorRig::Until([&] { return From("MN").contains("AL"); }, 6000));
  EXPECT_EQ(w.ui().XLabel_9->text(), first);
  EXPECT_TRUE(Shown("INlo_15"));
  EXPECT_EQ(state().sel.ModelNumber, 81);
  // A second reading would record whatever the drive is set to now, and closing would then restore
  // that instead of the settings found at the opening.
  EXPECT_FALSE(rig->Commands().contains("MO"));  // the settings of the opening are kept
  Close();
  ExpectRecordsUntouched();
}

}  // namespace
