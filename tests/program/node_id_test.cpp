// The CANopen node ID of the records against the selected model: a node ID
// that the model cannot keep never goes to the drive unseen. A model pick
// gives it the start value, as a fresh pick does; one that a file brings is
// shown as it is (summary, node-ID window) and the download refuses it,
// naming the configuration.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "catalogue/ModelSelection.h"
#include "common/FormRegistry.h"
#include "files/ConfigFile.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kNodeIdRangeForm = "CANopenNodeIDSelect";
const char* const kNodeIdDavForm = "CANopenNodeIDSelectDAV";

// What the user finds and what the drive gets.
struct NodeIdLook {
  cfgfile::Records records;
  QStringList summary;
  QStringList rangeEntries;  // the range window's list, its choice last
  QByteArray sent;           // the image after "d"; empty when nothing went
  QStringList told;          // what the download said
};

class NodeIdTest : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
  static QComboBox* RangeList() {
    QWidget* form = FormRegistry::instance().Loaded(QString::fromLatin1(kNodeIdRangeForm));
    return form ? form->findChild<QComboBox*>(QStringLiteral("UpperNodeID")) : nullptr;
  }

  // The summary, the range window as the Motion button opens it (then
  // closed), and a Download to the drive of the model selected.
  NodeIdLook Look() {
    NodeIdLook look;
    AppState& st = run->state();
    look.records = st.doc.Configs;
    look.summary = SummaryCells(run->ui().Summary);
    PerformAll(Main(), QString(), {Click("", "Motion")});
    QComboBox* list = RangeList();
    if (!list || !list->isVisible()) {
      ADD_FAILURE() << "the node-ID window did not open";
      return look;
    }
    for (int i = 0; i < list->count(); ++i) look.rangeEntries << list->itemText(i);
    look.rangeEntries << QStringLiteral("shown: ") + list->currentText();
    PerformAll(Main(), QString(), {Click(kNodeIdRangeForm, "Close")});

    serialDrive.id.model = static_cast<uint8_t>(st.sel.ModelNumber);
    serialDrive.id.subModel = st.sel.SubModelID;
    st.InertiaSet = true;  // no question about the load inertia first
    prompt.Clear();
    serialDrive.ClearLog();
    ActivateWindowOf(Main());
    Click(run->ui().Download);
    QApplication::processEvents();
    look.sent = serialDrive.LastDownload();
    look.told = prompt.Texts();
    prompt.Clear();
    return look;
  }

  void WriteFile(const QString& path, const std::function<void(cfgfile::Records&)>& edit) {
    AppState st = run->state();
    st.doc.Configs.fill(DriveConfig{});
    InitVars(st);
    for (DriveConfig& c : st.doc.Configs) c.Unconfigured = false;
    edit(st.doc.Configs);
    cfgfile::SaveHeader h;
    h.version = run->state().VersionString;
    h.modelIndex = run->ui().ModelList->currentIndex();
    h.subModelIndex = run->ui().SubModelList->currentIndex();
    const std::string bytes = cfgfile::WriteConfigFile(h, st.doc.Configs);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
};

Step NodeIdModel(const char* entry) { return Choose("", "ModelList", entry); }
Step NodeIdSubModel(const char* entry) { return Choose("", "SubModelList", entry); }
std::vector<Step> DavNodeIdSteps(const char* id) {
  return {NodeIdModel("DAV2431C"), NodeIdSubModel("00"), Click("", "Motion"), Type(kNodeIdDavForm, "txtNodeID", id),
          Click(kNodeIdDavForm, "OK")};
}

struct NodeIdPicksRow {
  const char* name;
  std::vector<Step> before;  // only the second run makes these
};

void PrintTo(const NodeIdPicksRow& r, std::ostream* os) { *os << r.name; }

class NodeIdAfterPicks : public NodeIdTest, public ::testing::WithParamInterface<NodeIdPicksRow> {};

// The KOB2431C keeps one of eight ranges: after a DAV's whole node ID the
// records, the summary, the range window and the image a Download sends are
// those of a fresh KOB2431C pick.
TEST_P(NodeIdAfterPicks, AKobPickGivesTheRecordsAFreshPicksNodeId) {
  const std::vector<Step> last = {NodeIdModel("KOB2431C"), NodeIdSubModel("00")};
  StartSerial();
  PerformAll(Main(), QString(), last);
  if (HasFatalFailure()) return;
  prompt.Clear();
  const NodeIdLook fresh = Look();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(fresh.sent.isEmpty()) << fresh.told.join(" | ").toStdString();
  ASSERT_TRUE(fresh.summary.contains(QStringLiteral("7,1: 0x01 - 0x0F"))) << fresh.summary.join('\n').toStdString();

  StartSerial();
  prompt.fallback.answer = PromptAnswer::Ok;
  PerformAll(Main(), QString(), GetParam().before);
  if (HasFatalFailure()) return;
  PerformAll(Main(), QString(), last);
  if (HasFatalFailure()) return;
  prompt.Clear();
  const NodeIdLook after = Look();
  if (HasFatalFailure()) return;

  EXPECT_TRUE(SameRecords(fresh.records, after.records));
  EXPECT_EQ(fresh.summary, after.summary);
  EXPECT_EQ(fresh.rangeEntries, after.rangeEntries);
  EXPECT_EQ(fresh.sent.toHex(' ').toStdString(), after.sent.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Picks, NodeIdAfterPicks,
    ::testing::Values(NodeIdPicksRow{"DavNodeId127", DavNodeIdSteps("127")},
                      // Through a model that keeps it, and one that does not take a node ID.
                      NodeIdPicksRow{"DavNodeId8ThenDav2411", [] {
                                 std::vector<Step> s = DavNodeIdSteps("8");
                                 s.push_back(NodeIdModel("DAV2411"));
                                 s.push_back(NodeIdSubModel("00"));
                                 return s;
                               }()},
                      NodeIdPicksRow{"DavNodeId99ThenZq", [] {
                                 std::vector<Step> s = DavNodeIdSteps("99");
                                 s.push_back(NodeIdModel("ZQ5-48-Z"));
                                 return s;
                               }()}),
    [](const ::testing::TestParamInfo<NodeIdPicksRow>& info) { return std::string(info.param.name); });

// A file that gives a KOB2431C record the node ID 127: the summary and the
// range window show 127, the Download sends nothing and names the
// configuration; a range chosen in the window goes to the drive.
TEST_F(NodeIdTest, AFileNodeIdTheKobCannotKeepIsShownAndNotSent) {
  StartSerial();
  PerformAll(Main(), QString(), {NodeIdModel("KOB2431C"), NodeIdSubModel("00")});
  if (HasFatalFailure()) return;
  const QString path = dir.filePath(QStringLiteral("node127.zq"));
  WriteFile(path, [](cfgfile::Records& c) {
    c[0].NodeID = 127;
    c[0].ConfigName = "Conveyor";
    c[1].NodeID = 5;
  });
  if (HasFatalFailure()) return;
  // Another model first: the file selects its own.
  PerformAll(Main(), QString(), {NodeIdModel("ZQ5-48-Z")});
  if (HasFatalFailure()) return;
  OpenFile(*run, path);
  if (HasFatalFailure()) return;
  ASSERT_EQ(run->ui().ModelList->currentText(), "KOB2431C");
  EXPECT_EQ(run->state().doc.Configs[0].NodeID, 127);  // as the file has it

  const NodeIdLook look = Look();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(look.summary.contains(QStringLiteral("7,1: 127"))) << look.summary.join('\n').toStdString();
  EXPECT_EQ(look.rangeEntries.last(), "shown: 127");
  EXPECT_TRUE(look.sent.isEmpty()) << "sent: " << look.sent.toHex(' ').toStdString();
  const QString told = look.told.join(" | ");
  EXPECT_TRUE(told.contains(QStringLiteral("\"Conveyor\""))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("NodeID = 127"))) << told.toStdString();
  EXPECT_FALSE(run->state().doc.DataChanged);
  EXPECT_EQ(run->state().doc.Configs[0].NodeID, 127);

  // OK on the window untouched keeps the file's value.
  PerformAll(Main(), QString(), {Click("", "Motion"), Click(kNodeIdRangeForm, "OK")});
  if (HasFatalFailure()) return;
  EXPECT_EQ(run->state().doc.Configs[0].NodeID, 127);

  // A range chosen: the summary shows it and the drive gets its index.
  PerformAll(Main(), QString(), {Click("", "Motion"), Pick(kNodeIdRangeForm, "UpperNodeID", "0x20 - 0x2F"),
                                 Click(kNodeIdRangeForm, "OK")});
  if (HasFatalFailure()) return;
  const NodeIdLook chosen = Look();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(chosen.summary.contains(QStringLiteral("7,1: 0x20 - 0x2F"))) << chosen.summary.join('\n').toStdString();
  EXPECT_EQ(chosen.rangeEntries.size(), 9) << chosen.rangeEntries.join(", ").toStdString();  // 8 ranges, the choice
  ASSERT_EQ(chosen.sent.size(), kImageSize) << chosen.told.join(" | ").toStdString();
  EXPECT_EQ(static_cast<uint8_t>(chosen.sent[64]), 2);
}

// A node-ID window left open holding a change while another model is
// picked: the pick asks first, and on OK the window of the other kind (a
// whole node ID, or one of eight ranges) closes, since its OK would store its
// kind of value into the new model's record; the Motion button then opens
// the new model's window on what the record holds.
struct OpenAcrossPickRow {
  const char* name;
  const char* firstModel;
  std::vector<Step> open;  // the window opened on the first model
  const char* window;
  const char* secondModel;
};

void PrintTo(const OpenAcrossPickRow& r, std::ostream* os) { *os << r.name; }

class NodeIdWindowAcrossPick : public NodeIdTest, public ::testing::WithParamInterface<OpenAcrossPickRow> {};

TEST_P(NodeIdWindowAcrossPick, TheOtherKindsWindowCloses) {
  const OpenAcrossPickRow& row = GetParam();
  AppRun& r = StartSerial();
  PerformAll(Main(), QString(), {NodeIdModel(row.firstModel), NodeIdSubModel("00")});
  ASSERT_FALSE(HasFatalFailure());
  PerformAll(Main(), QString(), row.open);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* window = FormRegistry::instance().Loaded(QString::fromLatin1(row.window));
  ASSERT_TRUE(window && window->isVisible());
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);  // the window's change given up for the other model
  PerformAll(Main(), QString(), {NodeIdModel(row.secondModel), NodeIdSubModel("00")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  prompt.Clear();
  const cfgfile::Records records = r.state().doc.Configs;
  const int held = records[0].NodeID;
  ASSERT_LE(held, MaxNodeID(r.state()));
  EXPECT_FALSE(window->isVisible());

  PerformAll(Main(), QString(), {Click("", "Motion")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* dav = FormRegistry::instance().Loaded(QString::fromLatin1(kNodeIdDavForm));
  if (std::string(row.secondModel) == "DAV2431C") {
    ASSERT_TRUE(dav && dav->isVisible());
    EXPECT_EQ(dav->findChild<QLineEdit*>(QStringLiteral("txtNodeID"))->text(), QString::number(held));
  } else {
    ASSERT_NE(RangeList(), nullptr);
    ASSERT_TRUE(RangeList()->isVisible());
    EXPECT_EQ(RangeList()->currentIndex(), held);
  }
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
  NoPrompts("after the pick");
}

INSTANTIATE_TEST_SUITE_P(
    Program, NodeIdWindowAcrossPick,
    ::testing::Values(
        OpenAcrossPickRow{"DavWindowThenKob",
                          "DAV2431C",
                          {Click("", "Motion"), Type(kNodeIdDavForm, "txtNodeID", "127"), Click(kNodeIdDavForm, "OK"),
                           Click("", "Motion"), Type(kNodeIdDavForm, "txtNodeID", "99")},
                          kNodeIdDavForm,
                          "KOB2431C"},
        OpenAcrossPickRow{"RangeWindowThenDav", "KOB2431C", {Click("", "Motion"), Pick(kNodeIdRangeForm, "UpperNodeID", "0x70 - 0x7F")},
                          kNodeIdRangeForm, "DAV2431C"}),
    [](const ::testing::TestParamInfo<OpenAcrossPickRow>& info) { return std::string(info.param.name); });


// Drive > Set Node ID Range... is offered exactly to the KEVA5CN sub-models
// that take a node ID (CANopen), whichever sub-model the model pick found
// first, and leads to the range window.
struct NodeIdMenuRow {
  const char* name;
  const char* model;
  std::vector<const char*> subModels;  // picked in turn; the last decides
  bool offered;
};

void PrintTo(const NodeIdMenuRow& r, std::ostream* os) { *os << r.name; }

class NodeIdMenuBySubModel : public NodeIdTest, public ::testing::WithParamInterface<NodeIdMenuRow> {};

TEST_P(NodeIdMenuBySubModel, FollowsTheSubModelPicked) {
  const NodeIdMenuRow& row = GetParam();
  StartSerial();
  Ui::MainForm& ui = run->ui();
  prompt.fallback.answer = PromptAnswer::Ok;
  PickInList(ui.ModelList, QString::fromLatin1(row.model));
  for (const char* sub : row.subModels) {
    if (HasFatalFailure()) return;
    PickInList(ui.SubModelList, QString::fromLatin1(sub));
  }
  if (HasFatalFailure()) return;
  ASSERT_EQ(ui.SubModelList->currentText(), QString::fromLatin1(row.subModels.back()));
  EXPECT_EQ(ui.MenuNodeID->isVisible(), row.offered);
  if (!row.offered) return;
  ClickMenuEntry(ui.MenuDrive, ui.MenuNodeID);
  QComboBox* list = RangeList();
  ASSERT_TRUE(list && list->isVisible()) << "the node-ID window did not open";
  PerformAll(Main(), QString(), {Click(kNodeIdRangeForm, "Close")});
}

INSTANTIATE_TEST_SUITE_P(
    Keva5cn, NodeIdMenuBySubModel,
    ::testing::Values(NodeIdMenuRow{"SerialToCanopen48", "KEVA5CN48", {"SA", "SC"}, true},
                      NodeIdMenuRow{"SerialToCanopenWithEncoder48", "KEVA5CN48", {"QR", "QC"}, true},
                      NodeIdMenuRow{"SerialToCanopen24", "KEVA5CN24", {"QA", "SC"}, true},
                      NodeIdMenuRow{"CanopenToSerial48", "KEVA5CN48", {"SC", "SA"}, false},
                      NodeIdMenuRow{"CanopenToRs485_24", "KEVA5CN24", {"SC", "QR"}, false}),
    [](const ::testing::TestParamInfo<NodeIdMenuRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
