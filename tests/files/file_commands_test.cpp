// File > Open, Save, Save As against a stand-in main window: the dialogs and
// messages as the user sees them, what changes on success, and that a failed
// open or save changes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cfloat>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

#include "common/Prompt.h"
#include "files/ConfigFile.h"
#include "files/FileCommands.h"
#include "model/ConfigDefaults.h"
#include "model/ControlModeCodec.h"
#include "support/qt_print.h"

using namespace zq;

namespace {

// The host hands this out as the program title, and the success message and the open errors are
// expected to carry it. Save errors are expected with an empty title instead.
const QString kTitle = QStringLiteral("DARododo");

// The main window as the file commands see it: lists with a selection, a log
// of the handlers that ran.
class FakeHost : public ConfigFileHost, public ModelListView {
 public:
  // The host registers itself as app.lists and keeps a reference to app, so the AppState has to
  // outlive it. The fixture gets this by declaring app before host.
  explicit FakeHost(AppState& app) : app_(app) { app_.lists = this; }

  // ModelListView
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return 0; }
  std::string SelectedSubModelText() const override { return ""; }

  QString ProgramTitle() const override { return kTitle; }
  QString DialogFolder() const override { return folder; }
  void SetDialogFolder(const QString& f) override { folder = f; }
  void SetCaption(const QString& c) override { caption = c; }
  bool EthernetChosen() const override { return ethernet; }
  // The serial and the Ethernet list keep separate selections and separate counts, so choosing in
  // one leaves the index of the other as it was.
  int ModelIndex(bool e) const override { return e ? ethernetModel : serialModel; }
  int ModelCount(bool e) const override { return e ? ethernetCount : serialCount; }
  int SubModelIndex() const override { return subModel; }
  int SubModelCount() const override { return subModels; }
  // Answers for an entry that need not be selected, and changes nothing, so a sub-model index can
  // be judged before any Select handler runs. An entry that is not in families, or is not KOB, has
  // no sub-models. The 4 must match what SelectModel puts into subModels: entries 0 to 3 exist,
  // and the tests expect 4 to be refused.
  std::optional<int> SubModelCountOf(bool e, int index) const override {
    const auto it = families.find({e, index});
    if (it == families.end() || it->second != DriveFamilyCode::KOB) return std::nullopt;
    return 4;
  }
  int CommIndex() const override { return comm; }
  // Entries 0 to 2 exist. A file naming entry 5 is refused, and the save test uses 2, the last
  // one.
  int CommCount() const override { return 3; }
  bool MultipleConfigs() const override { return multiple; }

  // Only the interface changes here. Neither list's model selection nor app_.sel follows until
  // SelectModel runs.
  void SelectInterface(bool e) override {
    ethernet = e;
    log << QStringLiteral("interface %1").arg(e ? "ethernet" : "serial");
  }
  // Plays the model handler: it moves the list selection and refills the parts of app_.sel that
  // depend on the model. The log entry shows which list was used, so a test can tell entry 5 of
  // one list from entry 5 of the other.
  void SelectModel(bool e, int index) override {
    (e ? ethernetModel : serialModel) = index;
    const auto it = families.find({e, index});
    // An entry without a family in the map counts as GIR, so tests register only the entries that
    // need another family.
    app_.sel.DriveFamily = it == families.end() ? DriveFamilyCode::GIR : it->second;
    app_.sel.HasFlexIO = pointModels.count({e, index}) > 0;
    app_.sel.HasEthernet = e;
    // A number made up from the index, far from the 20 to 27 of MapFileDriveCode. Entry 11 gives
    // 111, so a test that later finds 25 knows that the file's own drive identity was written
    // after the selection.
    app_.sel.ModelNumber = 100 + index;
    // Selecting a model drops the sub-model, so a sub-model has to be selected after its model or
    // it is lost.
    subModel = -1;
    subModels = app_.sel.DriveFamily == DriveFamilyCode::KOB ? 4 : 0;
    log << QStringLiteral("model %1 %2").arg(e ? "ethernet" : "serial").arg(index);
  }
  void SelectSubModel(int index) override {
    subModel = index;
    log << QStringLiteral("sub-model %1").arg(index);
  }
  void SelectComm(int index) override {
    comm = index;
    log << QStringLiteral("comm %1").arg(index);
  }
  // The bool is logged as a number, hence "multiple 1" and "multiple 0" in the expected logs.
  void SetMultipleConfigs(bool checked) override {
    multiple = checked;
    log << QStringLiteral("multiple %1").arg(checked);
  }
  // Translates the drive code of an old file into a model number: code 3 gives 21 and code 0 gives
  // 20. A code outside 0 to 7 gives 0.
  int MapFileDriveCode(int code) const override {
    static const int models[] = {20, 22, 23, 21, 24, 25, 26, 27};
    return code >= 0 && code <= 7 ? models[code] : 0;
  }
  // Pure arithmetic without a range check: model 21 is entry 11 of the serial list and entry 1 of
  // the Ethernet list. The result names an existing entry only if it is also below ModelCount of
  // that list, which is how the tests make a model missing by lowering a count.
  int GetDriveIndex(int modelNumber, bool e) const override { return e ? modelNumber - 20 : modelNumber - 10; }
  // Copies just enough to recognise the motor afterwards. Volts lands in PWMmaxPct, an otherwise
  // unrelated field, so finding 75 there proves that this handler ran with the file's motor.
  void CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) override {
    config.Motor.PartNoX = config.Motor.partNo = motor.partNo;
    config.Motor.PWMmaxPct = motor.Volts;
    log << QStringLiteral("copy motor %1").arg(Q(motor.partNo));
  }
  void ShowMotionMode() override { log << QStringLiteral("motion mode"); }
  void SummarizeAll() override { log << QStringLiteral("summary"); }

  static QString Q(const std::string& s) { return QString::fromStdString(s); }

  AppState& app_;
  QString folder = QStringLiteral("/program/folder");
  // The caption before any file is named. Opening and Save As are expected to append " - " and the
  // path, while a plain Save and every failure tested here leave this text alone.
  QString caption = QStringLiteral("DARododo  V3.3.10");
  bool ethernet = false;
  // The starting selection is serial entry 4 with no sub-model. Several tests rely on these
  // values, for example the saved header that begins its model line with "4,".
  int serialModel = 4, ethernetModel = 0, subModel = -1, subModels = 0, comm = 1;
  int serialCount = 20, ethernetCount = 5;
  bool multiple = false;
  // The key is the interface (true for Ethernet) and the list index.
  std::map<std::pair<bool, int>, DriveFamilyCode> families;
  std::set<std::pair<bool, int>> pointModels;  // models with configurable points
  // Handlers append in the order they run. Tests compare the whole list, so an extra, missing or
  // reordered call fails them.
  QStringList log;
};

// One record per family, each made distinct, and the values that need care.
void FillEveryFamily(AppState& app) {
  for (int f = 0; f < 16; ++f) {
    app.sel.DriveFamily = static_cast<DriveFamilyCode>(f % 12);
    InitVars(app);
    DriveConfig c = app.doc.Configs[f];
    c.Speed = 1.5 + f;
    // Modes run from 11 to 19 and then repeat, so f = 2 gives 13 and f = 6 gives 17, two of the
    // second-speed modes handled below.
    c.CommandMode = 11 + f % 9;
    c.ControlClass = 11;
    c.NodeID = static_cast<int16_t>(f);
    c.CanBitRate = static_cast<int16_t>(f % 8);
    c.Motor.partNo = "MOTOR-" + std::to_string(f);
    // Points are numbered from 1. The function stays within 0 to 7 here; the value 8 is given only
    // to point #3, and only in the modes tested below.
    for (int n = 1; n <= kFlexIOPoints; ++n)
      c.FlexIO[n] = FlexIOPoint{static_cast<uint8_t>(1 + (f + n) % 3), static_cast<uint8_t>(n % 2),
                                static_cast<uint8_t>(f % 3), static_cast<uint8_t>((f + n) % 8)};
    // The second-speed modes make point #3 the change-speed input.
    if (c.CommandMode == 13 || c.CommandMode == 14 || c.CommandMode == 17 || c.CommandMode == 18)
      c.FlexIO[3] = FlexIOPoint{static_cast<uint8_t>(1 + f % 3), 0, static_cast<uint8_t>(f % 3), 8};
    app.doc.Configs[f] = c;
  }
  // This record carries the text cases: quotes and commas inside a quoted field, carets, and
  // characters outside ASCII.
  DriveConfig& q = app.doc.Configs[5];
  // Strings in the records are UTF-8, so each curly quote takes three bytes here. The literal is
  // split before the B because B is a hex digit and would otherwise be read as part of the \x9C
  // escape.
  q.ConfigName = "Axis 'A', \xE2\x80\x9C" "B\xE2\x80\x9D";  // curly quotes are Windows-1252
  q.Motor.partNo = "HT,23 \xC3\xA9";
  q.Custom.partNo = "my ^fast^ motor";
  // This record carries the numeric extremes, so a number written with too few digits or read into
  // too narrow a type shows up as a difference after reopening.
  DriveConfig& x = app.doc.Configs[9];
  x.Speed = DBL_MAX;
  // The largest 15-digit value that still fits a double. Rounded up in the last digit,
  // 1.79769313486232e308 would already lie beyond DBL_MAX.
  x.Accel = -1.79769313486231e308;
  x.IdleCurrentPct = INT32_MAX;
  x.StepsPerRev = INT32_MIN;
  x.NodeID = INT16_MAX;
  x.CanBitRate = INT16_MIN;
  x.ReportedSpeed = FLT_MAX;
  // The smallest positive double, a denormal. Anything that flushes denormals to zero would lose
  // it.
  x.AnalogFilter = 4.94065645841247e-324;
  x.CommandMode = 17;
  x.FlexIO[1] = FlexIOPoint{3, 1, 3, 7};
  x.FlexIO[3] = FlexIOPoint{3, 0, 2, 8};
}

// The document as the file would hold it, to compare two documents.
std::string AsFile(const AppState& app) {
  // Only the version is set in the header, so the result depends on the records and not on what
  // the lists have selected. A field that the file does not store cannot make two documents differ
  // here.
  cfgfile::SaveHeader h;
  h.version = "3.3.10";
  try {
    return cfgfile::WriteConfigFile(h, app.doc.Configs);
  } catch (const cfgfile::FileFailure& f) {
    // A document that no file can hold still yields a comparable text. Two such documents compare
    // equal when they fail for the same reason, even if other records differ.
    return "(no file can hold it: " + f.Description() + ")";
  }
}

// The member order matters: files is built from app and host, and host from app, so each is
// constructed after what it refers to and destroyed before it. GoogleTest makes a new fixture for
// each test, so nothing carries over from one to the next.
class FileCommandsTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    app.VersionString = "3.3.10";
    app.sel.DriveFamily = DriveFamilyCode::GIR;
    InitVars(app);
    // Serial entry 7 and Ethernet entry 2 are the models with sub-models. Tests that need another
    // one add it themselves.
    host.families[{false, 7}] = DriveFamilyCode::KOB;
    host.families[{true, 2}] = DriveFamilyCode::KOB;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
  // Before-and-after comparisons therefore also work for a target that does not exist, but tests
  // that must tell the two apart ask QFile::exists.
  static QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // QFile::copy refuses to overwrite, so an existing target is removed first. A failed ASSERT here
  // leaves only this helper; the calling test goes on.
  void CopyFixture(const char* name, const QString& to) {
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZQ_TEST_DATA_DIR "/") + name, to));
  }

  QTemporaryDir dir;
  AppState app;
  FakeHost host{app};
  FileCommands files{app, host};
  ScriptedPrompt prompt;
};

// ---- saving -------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveAsThenOpenGivesBackTheRecordsOfEveryFamily) {
  FillEveryFamily(app);
  app.doc.DataChanged = true;
  const std::string saved = AsFile(app);
  const QString path = Path("all.zq");

  // Answers are queued before the command runs, because the dialogs are answered inside the call.
  prompt.PushText(path);
  files.MenuSave_Click();  // no file name yet: Save As
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(prompt.Requests()[0].kind, PromptKind::SaveFile);
  EXPECT_EQ(prompt.Requests()[0].filter, "Zazudedazava Files (*.zq)");
  EXPECT_EQ(prompt.Requests()[0].defaultText, "/program/folder");
  EXPECT_EQ(host.folder, "");  // later dialogs start where the last one ended
  EXPECT_EQ(host.caption, "DARododo  V3.3.10 - " + path);
  EXPECT_EQ(app.ConfigFileName, path.toStdString());
  EXPECT_FALSE(app.doc.DataChanged);
  // Five header lines and 28 lines for each of the 16 records make 453 line ends.
  EXPECT_EQ(Contents(path).count('\n'), 5 + 16 * 28);

  // Something else in the document, then the file again.
  app.sel.DriveFamily = DriveFamilyCode::GIR;
  InitVars(app);
  prompt.Clear();
  prompt.PushText(path);
  files.FileOpen();
  EXPECT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  // Comparing the serialized forms covers all 16 records at once. The checks after it name single
  // values, so that a loss common to both writings cannot hide.
  EXPECT_EQ(AsFile(app), saved);
  EXPECT_EQ(app.doc.Configs[5].ConfigName, "Axis 'A', \xE2\x80\x9C" "B\xE2\x80\x9D");
  EXPECT_EQ(app.doc.Configs[5].Motor.partNo, "HT,23 \xC3\xA9");
  EXPECT_EQ(app.doc.Configs[9].IdleCurrentPct, INT32_MAX);
  EXPECT_EQ(app.doc.Configs[9].FlexIO[1].Priority, 3);
  // The file's drive (GIR) has no configurable points, so no mode dedicates
  // one: point #3 comes back as the plain fields of its byte, the same byte.
  EXPECT_EQ(app.doc.Configs[9].FlexIO[3].IOFunction, 0);
  EXPECT_EQ(app.doc.Configs[9].FlexIO[3].Priority, 3);
}

// Records in the second-speed modes with the default points (as the velocity
// dialog of a drive without points leaves them) are saved, and opened again as
// the file's drive reads them: with configurable points point #3 is the mode's
// change-speed input, without them the point it was. Saving again writes the
// same file.
TEST_F(FileCommandsTest, SecondSpeedModesWithDefaultPointsAreSavedAndOpened) {
  // Serial entry 7 gets configurable points and entry 4 does not, which is the one difference that
  // decides how point #3 is read back below.
  host.pointModels.insert({false, 7});
  // Leaves out the file choosers, so an empty list means that neither saving nor opening
  // complained.
  auto messages = [this] {
    QStringList m;
    for (const PromptRequest& r : prompt.Requests())
      if (r.kind == PromptKind::Message) m << r.text;
    return m;
  };
  struct Case {
    int model;
    FlexIOPoint third;  // point #3 after opening
  };
  // Both expected points are readings of one byte. Priority counts in eights, so {3, 0, 2, 0}
  // gives 2*8 + 0 and {3, 0, 1, 8} gives 1*8 + 8, both 16. With 3*64 = 192 for the state, that is
  // the 208 looked for in the file.
  for (const Case& c : {Case{4, {3, 0, 2, 0}}, Case{7, {3, 0, 1, 8}}}) {
    SCOPED_TRACE(c.model);
    // The model is selected before InitVars, so the defaults are set up with this drive's family
    // and points already in app.sel.
    host.SelectModel(false, c.model);
    InitVars(app);
    for (int i = 0; i < kConfigCount; ++i) {
      DriveConfig& r = app.doc.Configs[i];
      r.CommandMode = 13 + i % 6;  // 13 to 18
      r.ControlClass = ControlMode::AnalogVel;
      DecodeControlMode(r);
    }
    const std::string saved = AsFile(app);
    const QString path = Path(QStringLiteral("speed2-%1.zq").arg(c.model));
    prompt.Clear();
    prompt.PushText(path);
    files.DoSaveAs();
    ASSERT_EQ(messages(), QStringList{});
    // The line must occur once for each record, in modes 13 to 18 alike: the third number stays
    // 208 whether or not the mode uses point #3 for the speed change.
    EXPECT_EQ(Contents(path).count("\r\n192,192,208,112\r\n"), kConfigCount);  // the sums of the defaults

    // Puts the defaults back, so the modes and points checked below can only have come from the
    // file.
    InitVars(app);
    prompt.PushText(path);
    files.FileOpen();
    ASSERT_EQ(messages(), QStringList{});
    // Modes 15 and 16 are left out because they are not second-speed modes. The index gives the
    // mode as 13 + i % 6, so records 0, 1, 4 and 5 cover the four that are.
    for (int i : {0, 1, 4, 5}) {  // modes 13, 14, 17, 18
      const FlexIOPoint& p = app.doc.Configs[i].FlexIO[3];
      // The fields are uint8_t, so the failure text converts them to int; streamed directly they
      // would appear as characters.
      EXPECT_TRUE(p.State == c.third.State && p.InputOrOutput == c.third.InputOrOutput &&
                  p.Priority == c.third.Priority && p.IOFunction == c.third.IOFunction)
          << "record " << i << ": priority " << int(p.Priority) << " function " << int(p.IOFunction);
    }
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole files.
    EXPECT_TRUE(AsFile(app) == saved);
  }
}

// A name the file cannot carry (read from the drive or an older file) is
// reported when saving, naming its configuration; nothing is written.
TEST_F(FileCommandsTest, SaveReportsANameTheFileCannotCarry) {
  const QString path = Path("names.zq");
  app.ConfigFileName = path.toStdString();
  app.doc.DataChanged = true;
  // Configurations are named by one hex digit, so record 14 is reported as E, as record 11 is
  // reported as B in the next test.
  app.doc.Configs[14].ConfigName = "Axis \"X\"";
  files.DoSave();
  ASSERT_EQ(prompt.Requests().size(), 1u);
  EXPECT_EQ(prompt.Texts()[0],
            "Error saving file: " + path +
                "\nThe record of configuration E: the configuration name \"Axis \"X\"\" holds a "
                "double quote (\"), which a configuration file cannot carry");
  EXPECT_EQ(prompt.Titles()[0], "");
  EXPECT_TRUE(app.doc.DataChanged);
  // The name is refused without leaving even an empty or partial file behind.
  EXPECT_FALSE(QFile::exists(path));
}

// A name is as long as the file holds it: "é" is two bytes in the record but
// one in the file, so 32767 of them are saved and opened whole, and one more
// is refused naming the configuration.
TEST_F(FileCommandsTest, LongNamesAreCountedInTheFilesBytes) {
  const std::string e = "\xC3\xA9";  // é
  auto repeated = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += e;
    return s;
  };
  // The message quotes the first 40 characters of the name and then an ellipsis. They are counted
  // as characters: 40 times é is 80 bytes of UTF-8.
  std::string shown;
  for (int i = 0; i < 40; ++i) shown += e;
  shown += "\xE2\x80\xA6";  // …
  struct Case {
    size_t chars;
    bool saved;
  };
  // The last two cases sit on either side of the limit. 32767 times é takes 65534 bytes in memory,
  // so a check that counted UTF-8 bytes would wrongly refuse it, and 20000 (40000 bytes) as well.
  for (const Case c : {Case{20000, true}, Case{32767, true}, Case{32768, false}}) {
    SCOPED_TRACE(c.chars);
    const QString path = Path(QStringLiteral("long-%1.zq").arg(c.chars));
    InitVars(app);
    // Without a known file name the menu command goes through Save As. A name left from the
    // previous round would make it write to that file instead.
    app.ConfigFileName.clear();
    app.doc.DataChanged = true;
    app.doc.Configs[11].ConfigName = repeated(c.chars);
    // The part number is capped at the limit, so in the refused case the configuration name is the
    // only text that is too long and the message has to name it.
    app.doc.Configs[11].Motor.partNo = repeated(std::min<size_t>(c.chars, 32767));
    const std::string saved = AsFile(app);
    prompt.Clear();
    prompt.PushText(path);
    files.MenuSave_Click();
    if (!c.saved) {
      ASSERT_EQ(prompt.Requests().size(), 2u);
      EXPECT_EQ(prompt.Texts()[1].toStdString(),
                "Error saving file: " + path.toStdString() + "\nThe record of configuration B: the configuration name \"" +
                    shown + "\" holds more than 32767 characters, which a configuration file cannot carry");
      EXPECT_TRUE(app.doc.DataChanged);
      EXPECT_FALSE(QFile::exists(path));
      continue;
    }
    ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
    EXPECT_FALSE(app.doc.DataChanged);
    // In the file é is the single byte E9, and the configuration name stands alone on its line in
    // double quotes.
    EXPECT_TRUE(Contents(path).contains("\r\n\"" + QByteArray(static_cast<int>(c.chars), '\xE9') + "\"\r\n"));

    InitVars(app);
    prompt.Clear();
    prompt.PushText(path);
    files.FileOpen();
    ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
    EXPECT_TRUE(app.doc.Configs[11].ConfigName == repeated(c.chars));
    EXPECT_TRUE(app.doc.Configs[11].Motor.partNo == repeated(c.chars));
    EXPECT_TRUE(AsFile(app) == saved);
  }
}

// With a file name known, the menu command saves straight away: the only request is the message
// that reports success. The host's selections are set so that each one shows in the header of the
// written file.
TEST_F(FileCommandsTest, SaveWritesToTheKnownFileAndSaysSo) {
  app.ConfigFileName = Path("known.zq").toStdString();
  app.doc.DataChanged = true;
  host.ethernet = true;
  host.ethernetModel = 3;
  // Set directly and not through SelectModel, which would reset the sub-model and replace the
  // whole selection.
  app.sel.DriveFamily = DriveFamilyCode::KOB;  // a model with sub-models
  host.subModel = 2;
  host.multiple = true;
  host.comm = 2;
  files.MenuSave_Click();
  ASSERT_EQ(prompt.Requests().size(), 1u);
  EXPECT_EQ(prompt.Texts()[0], "Data saved to file: " + Path("known.zq"));
  EXPECT_EQ(prompt.Titles()[0], kTitle);
  EXPECT_FALSE(app.doc.DataChanged);
  EXPECT_EQ(host.caption, "DARododo  V3.3.10");  // Save leaves the caption
  const QByteArray text = Contents(Path("known.zq"));
  // The header is the version, the Ethernet flag, the sub-model index, the model index with its
  // label, and the multiple-configurations flag.
  EXPECT_TRUE(text.startsWith("3.3.10\r\n#TRUE#\r\n2\r\n3,\"; drive model\"\r\n#TRUE#\r\n")) << text.left(60).toStdString();
  // The sub-model line of the header is one match and the serial port index of the 16 records
  // gives the other 16. The check is "at least" because other fields may also be a lone 2.
  EXPECT_GE(text.count("\r\n2\r\n"), 17) << "the serial port index in every record";
}

// The sub-model list of a model without sub-models may still hold a
// selection of the model picked before: the file names no sub-model.
TEST_F(FileCommandsTest, AModelWithoutSubModelsIsSavedWithNone) {
  app.ConfigFileName = Path("plain.zq").toStdString();
  app.sel.DriveFamily = DriveFamilyCode::ZVx;
  host.subModel = 2;
  files.MenuSave_Click();
  // The family decides, not the list: subModel is 2, yet the third line says -1. The 4 after it is
  // the host's default serial model.
  EXPECT_TRUE(Contents(Path("plain.zq")).startsWith("3.3.10\r\n#FALSE#\r\n-1\r\n4,")) << Contents(Path("plain.zq")).left(40).toStdString();
}

// Calls DoSave directly. MenuSave_Click would turn to Save As when no file name is known, while
// DoSave simply returns without asking, writing or clearing DataChanged.
TEST_F(FileCommandsTest, SaveWithoutAFileNameDoesNothing) {
  app.doc.DataChanged = true;
  files.DoSave();
  EXPECT_TRUE(prompt.Requests().empty());
  EXPECT_TRUE(app.doc.DataChanged);
}

TEST_F(FileCommandsTest, SaveAsCancelledChangesNothing) {
  app.doc.DataChanged = true;
  // An empty optional stands for a cancelled file dialog.
  prompt.PushText(std::nullopt);
  files.DoSaveAs();
  EXPECT_EQ(prompt.Requests().size(), 1u);
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_EQ(app.ConfigFileName, "");
  EXPECT_EQ(host.caption, "DARododo  V3.3.10");
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The chooser is given "plant", so it cannot know that plant.zq would be replaced. The command
// adds the extension and then has to ask about that file itself.
TEST_F(FileCommandsTest, SaveAsAddsTheExtensionAndAsksBeforeReplacingThatFile) {
  const QString existing = Path("plant.zq");
  // The fixture is from an older file version, so the first line alone shows whether it was
  // replaced: it begins with 3.3.10 only after a new save.
  CopyFixture("v2_0_5.zq", existing);
  const QByteArray before = Contents(existing);
  // No clicked, or Enter (the question's default): the file stays.
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "No");
    prompt.Clear();
    prompt.PushText(Path("plant"));
    if (enter) prompt.PushEnter();
    else prompt.Push(PromptAnswer::No);
    files.DoSaveAs();
    ASSERT_EQ(prompt.Requests().size(), 2u);
    EXPECT_EQ(prompt.Texts()[1], "plant.zq already exists.\nDo you want to replace it?");
    EXPECT_EQ(Contents(existing), before);
    EXPECT_EQ(app.ConfigFileName, "");
  }

  prompt.Clear();
  prompt.PushText(Path("plant"));
  prompt.Push(PromptAnswer::Yes);
  files.DoSaveAs();
  EXPECT_EQ(app.ConfigFileName, existing.toStdString());
  EXPECT_TRUE(Contents(existing).startsWith("3.3.10\r\n"));
}

// The first file dialog starts in the program's folder, every later one in
// the folder last used, whichever command it was; a cancelled dialog changes
// neither.
TEST_F(FileCommandsTest, FileDialogsStartInTheProgramFolderThenInTheFolderLastUsed) {
  QDir(dir.path()).mkpath("first");
  QDir(dir.path()).mkpath("second");
  FillEveryFamily(app);
  struct Step {
    const char* what;
    std::function<void()> run;
    std::optional<QString> answer;  // the file chosen, nullopt: cancelled
    QString startsIn;
  };
  // The steps run in order and build on each other. Each startsIn is the folder of the last dialog
  // that was not cancelled: after saving second/b.zq the cancelled open starts in "second", and so
  // does the open that follows it. first/a.zq has to be saved by the second step before the third
  // can open it.
  const Step steps[] = {
      {"first dialog, cancelled", [&] { files.DoSaveAs(); }, std::nullopt, "/program/folder"},
      {"second dialog", [&] { files.DoSaveAs(); }, Path("first/a.zq"), "/program/folder"},
      {"open after a save", [&] { files.FileOpen(); }, Path("first/a.zq"), Path("first")},
      {"save into another folder", [&] { files.DoSaveAs(); }, Path("second/b.zq"), Path("first")},
      {"cancelled open", [&] { files.FileOpen(); }, std::nullopt, Path("second")},
      {"open after the cancel", [&] { files.FileOpen(); }, Path("first/a.zq"), Path("second")},
      {"save as after an open", [&] { files.DoSaveAs(); }, std::nullopt, Path("first")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    prompt.Clear();
    // With unsaved changes FileOpen would ask its question first, and the chooser would no longer
    // be request 0.
    app.doc.DataChanged = false;
    prompt.PushText(step.answer);
    step.run();
    ASSERT_GE(prompt.Requests().size(), 1u);
    const PromptRequest& chooser = prompt.Requests()[0];
    EXPECT_TRUE(chooser.kind == PromptKind::SaveFile || chooser.kind == PromptKind::OpenFile);
    EXPECT_EQ(chooser.defaultText, step.startsIn);
    // A single request also means that the chosen file was saved or opened without an error
    // message.
    EXPECT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  }
}

// Each failure is tried twice, once through Save with a known name and once through Save As. In
// both the old contents, the file name, the caption and DataChanged have to stay as they were.
TEST_F(FileCommandsTest, AFailedSaveLeavesTheOldFileAndTheDocumentState) {
  struct Case {
    const char* what;
    // Runs inside the loop, not when the table is built, because it changes process limits or the
    // document. It returns the path to save to.
    std::function<QString(FileCommandsTest&)> target;  // prepares the failure
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"folder path through a file",
       [](FileCommandsTest& t) {
         // An ordinary file is created where the path needs a folder, so nothing can be created
         // beneath it, whatever the user's rights.
         QFile f(t.Path("plainfile"));
         f.open(QIODevice::WriteOnly);
         return t.Path("plainfile/inside.zq");
       },
       [] {}},
      {"disk full while writing",  // holds for root too
       [](FileCommandsTest& t) {
         t.CopyFixture("sixteen.zq", t.Path("full.zq"));
         // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Once it is
         // ignored, the write fails with an error that the save code can report.
         std::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit drops to 1000 bytes. The hard limit stays unlimited, so the undo
         // step can raise the soft one again without special rights.
         rlimit small{1000, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &small);
         return t.Path("full.zq");
       },
       [] {
         rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
       }},
      {"a value the file cannot hold",
       [](FileCommandsTest& t) {
         t.CopyFixture("sixteen.zq", t.Path("bad.zq"));
         // Function 15 cannot be stored for this point, so the failure comes from the record's
         // contents while the disk and the folder are fine.
         t.app.doc.Configs[12].FlexIO[3].IOFunction = 15;
         return t.Path("bad.zq");
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs the undo step when the round ends, also when an ASSERT returns early; otherwise the
    // file size limit would stay in force for the tests that follow. It is created before target
    // runs, so the preparation is covered too.
    struct Undo {
      std::function<void()> f;
      ~Undo() { f(); }
    } undo{c.undo};
    const QString target = c.target(*this);
    const QByteArray before = Contents(target);
    for (int saveAs = 0; saveAs <= 1; ++saveAs) {
      prompt.Clear();
      app.doc.DataChanged = true;
      app.ConfigFileName = saveAs ? "" : target.toStdString();
      if (saveAs) prompt.PushText(target);
      files.MenuSave_Click();
      // Save gives only the error, Save As the chooser and the error. There is no question about
      // replacing the existing file here, because the chosen name already has its extension and
      // was not altered by the command.
      ASSERT_EQ(prompt.Requests().size(), saveAs ? 2u : 1u) << prompt.Texts().join("|").toStdString();
      // The file, then why it failed.
      const QString head = "Error saving file: " + target + "\n";
      EXPECT_TRUE(prompt.Texts().back().startsWith(head)) << prompt.Texts().back().toStdString();
      EXPECT_GT(prompt.Texts().back().size(), head.size());
      EXPECT_EQ(prompt.Titles().back(), "");
      EXPECT_TRUE(app.doc.DataChanged);
      EXPECT_EQ(app.ConfigFileName, saveAs ? "" : target.toStdString());
      EXPECT_EQ(host.caption, "DARododo  V3.3.10");
      EXPECT_EQ(Contents(target), before);
    }
    // Matches names that continue after ".zq", as a temporary file beside the target would. The
    // target itself ends there and is not counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(".zq.").size(), 0) << "temporary files left";
  }
  app.doc.Configs[12].FlexIO[3].IOFunction = 0;
}

// The folder can be read and entered but takes no new files, while the file inside it keeps its
// own permissions. Saving must report the failure and not touch the old contents.
TEST_F(FileCommandsTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the disk-full case covers it";
  const QString sub = Path("locked");
  QDir().mkdir(sub);
  CopyFixture("sixteen.zq", sub + "/old.zq");
  QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QByteArray before = Contents(sub + "/old.zq");
  app.ConfigFileName = (sub + "/old.zq").toStdString();
  app.doc.DataChanged = true;
  files.DoSave();
  // Write permission returns before the checks, so the temporary directory can be removed even if
  // one of them fails.
  QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // value(0) gives an empty string when no message was shown, so a missing message fails the check
  // and does not read past the list.
  EXPECT_TRUE(prompt.Texts().value(0).startsWith("Error saving file: " + sub + "/old.zq\n"));
  EXPECT_EQ(Contents(sub + "/old.zq"), before);
  EXPECT_TRUE(app.doc.DataChanged);
}

// ---- opening ------------------------------------------------------------------

TEST_F(FileCommandsTest, OpenSelectsTheFilesModelAndTakesAllRecords) {
  // Record 1 is current while opening, which is why CurrentMotorName is expected to become that
  // record's motor, KOB23-A.
  app.doc.CurrentConfigIndex = 1;
  const QString path = Path("six.zq");
  CopyFixture("sixteen.zq", path);
  prompt.PushText(path);
  files.FileOpen();
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(prompt.Requests()[0].kind, PromptKind::OpenFile);
  EXPECT_EQ(prompt.Requests()[0].filter, "Zazudedazava Files (*.cnf *.zq)");
  // The interface comes before the model, and the display is refreshed last, once the records are
  // in place.
  EXPECT_EQ(host.log, QStringList({"interface serial", "model serial 12", "multiple 1", "motion mode", "summary"}));
  EXPECT_EQ(app.doc.Configs[3].ConfigName, "Press 'fast' ^1 \xE2\x82\xAC");
  EXPECT_EQ(app.doc.Configs[1].Motor.partNo, "KOB23-A");
  EXPECT_EQ(app.CurrentMotorName, "KOB23-A");
  EXPECT_FALSE(app.doc.DataChanged);
  EXPECT_TRUE(app.InertiaSet);
  EXPECT_FALSE(app.guards.Busy);
  EXPECT_EQ(app.ConfigFileName, path.toStdString());
  EXPECT_EQ(host.caption, "DARododo  V3.3.10 - " + path);
}

// The question comes before the file dialog, so a single request proves that no file was chosen.
// AsFile and the empty log show that neither the records nor the selections were touched.
TEST_F(FileCommandsTest, OpenWithUnsavedChangesAsksAndCancelKeepsEverything) {
  app.doc.DataChanged = true;
  const std::string before = AsFile(app);
  // Cancel clicked, or Enter (the question's default): no file chooser, nothing read.
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Cancel");
    prompt.Clear();
    if (enter) prompt.PushEnter();
    else prompt.Push(PromptAnswer::Cancel);
    files.FileOpen();
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Texts()[0], FileCommands::OpenQuestion());
    EXPECT_EQ(prompt.Titles()[0], "Open");
    EXPECT_EQ(prompt.Requests()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt.Requests()[0].icon, PromptIcon::Question);
    EXPECT_TRUE(app.doc.DataChanged);
    EXPECT_EQ(AsFile(app), before);
    EXPECT_TRUE(host.log.isEmpty());
  }

  // OK goes on to the file dialog; cancelling it changes nothing either.
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  prompt.PushText(std::nullopt);
  files.FileOpen();
  EXPECT_EQ(prompt.Requests().size(), 2u);
  EXPECT_TRUE(app.doc.DataChanged);
  // The guard has to be released on the cancelled path as well as after a completed open.
  EXPECT_FALSE(app.guards.Busy);
}

TEST_F(FileCommandsTest, OpenOfAnOldFileSelectsThroughTheDriveCode) {
  const QString path = Path("old.cnf");
  CopyFixture("v2_0_5.zq", path);
  // A copy taken before opening. This old format holds one record, which goes to entry 0, and the
  // copy shows that entry 1 was left alone.
  const DriveConfig record1 = app.doc.Configs[1];
  prompt.PushText(path);
  files.FileOpen();
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  // Code 3 is model 21, found at entry 11 of the serial list.
  EXPECT_EQ(host.log, QStringList({"interface serial", "model serial 11", "comm 1", "interface serial",
                                   "copy motor HT23-400", "motion mode", "summary"}));
  // SelectModel set this to 111 for entry 11, so 25 shows that the identity from the file is
  // applied after the model has been selected.
  EXPECT_EQ(app.sel.ModelNumber, 25);  // the drive identity of the file
  EXPECT_EQ(app.sel.SubModelID, 2);
  EXPECT_EQ(app.doc.Configs[0].Speed, 12.5);
  EXPECT_EQ(app.doc.Configs[0].Motor.partNo, "HT23-400");
  // Through CopyMotorToConfig this is the motor's Volts, so the value shows that the handler
  // filled the record and not just that it was logged.
  EXPECT_EQ(app.doc.Configs[0].Motor.PWMmaxPct, 75);
  EXPECT_EQ(app.doc.Configs[1].ConfigName, record1.ConfigName);  // one record only
  EXPECT_EQ(app.doc.Configs[1].Unconfigured, record1.Unconfigured);
}

// A version 1 file names Ethernet first: its drive (code 0, model 20) comes
// from the Ethernet list when that list holds it, else from the serial list,
// whatever interface was chosen before; the file opens on that list's
// interface.
TEST_F(FileCommandsTest, AVersion1FileTakesItsDriveFromTheEthernetListFirst) {
  // Model 20 is Ethernet entry 0 (20 - 20) and serial entry 10 (20 - 10). With an Ethernet count
  // of 0, entry 0 does not exist and the search moves on to the serial list, whose 20 entries
  // include 10.
  struct Case {
    const char* what;
    bool ethernetBefore;
    int ethernetCount;  // 0: the Ethernet list does not hold model 20 (else at entry 0)
    bool ethernet;      // the interface it opens on
    QString model;      // the one model selection
  };
  const Case cases[] = {
      {"from serial, both lists hold it", false, 5, true, "model ethernet 0"},
      {"from Ethernet, both lists hold it", true, 5, true, "model ethernet 0"},
      {"from serial, the serial list holds it", false, 0, false, "model serial 10"},
      {"from Ethernet, the serial list holds it", true, 0, false, "model serial 10"},
  };
  const QString path = Path("v1.cnf");
  CopyFixture("v1_2_0.zq", path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.ethernet = c.ethernetBefore;
    host.serialModel = 4, host.ethernetModel = -1;
    host.ethernetCount = c.ethernetCount;
    // Each round starts from an address other than the file's, so the "2" checked at the end must
    // have been read again in this round.
    app.doc.Configs[0].RS485Address = "9";
    host.log.clear();
    prompt.Clear();
    prompt.PushText(path);
    files.FileOpen();
    ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
    EXPECT_EQ(host.ethernet, c.ethernet);
    // Only the model entries are compared, and there must be exactly one: trying the Ethernet list
    // first must not leave a selection behind when the serial list is the one used.
    EXPECT_EQ(host.log.filter(QRegularExpression(QStringLiteral("^model "))), QStringList{c.model})
        << host.log.join("|").toStdString();
    EXPECT_EQ(app.doc.Configs[0].RS485Address, "2");
  }
}

// A file without interface lines names an entry of the serial list: it opens
// on the serial option whatever was chosen, also when it names no model.
TEST_F(FileCommandsTest, OpenOfA3_0_11FileChoosesSerialAndSkipsModelIndexMinusOne) {
  host.ethernet = true;
  const QString path = Path("v.zq");
  CopyFixture("v3_0_11.zq", path);
  prompt.PushText(path);
  files.FileOpen();
  EXPECT_EQ(host.log, QStringList({"interface serial", "model serial 6", "motion mode", "summary"}));
  EXPECT_FALSE(host.ethernet);

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray text = f.readAll();
  // Turns the model line into "no model". The rest of the file stays intact, so its records should
  // still be read.
  text.replace("\r\n6,\"; drive model\"", "\r\n-1,\"; drive model\"");
  f.resize(0);
  f.write(text);
  f.close();
  host.log.clear();
  host.ethernet = true;
  // Replaced by "Old F" if the records are taken even though no model was selected.
  app.doc.Configs[15].ConfigName = "mine";
  prompt.PushText(path);
  files.FileOpen();
  EXPECT_EQ(host.log, QStringList({"interface serial", "motion mode", "summary"}));
  // Still the entry chosen by the first open, since index -1 selects nothing.
  EXPECT_EQ(host.serialModel, 6);
  EXPECT_EQ(app.doc.Configs[15].ConfigName, "Old F");
}

TEST_F(FileCommandsTest, OpenSelectsTheSubModelOfAnIntegratedDrive) {
  const QString path = Path("kob.zq");
  CopyFixture("v3_3_0.zq", path);  // Ethernet, sub-model 2, model 5
  // Entry 5 must be a family with sub-models, and the list must have at least 6 entries, for
  // sub-model 2 of model 5 to exist.
  host.families[{true, 5}] = DriveFamilyCode::KOB;
  host.ethernetCount = 6;
  prompt.PushText(path);
  files.FileOpen();
  EXPECT_EQ(host.log, QStringList({"interface ethernet", "model ethernet 5", "sub-model 2", "multiple 0",
                                   "motion mode", "summary"}));
  // A model index beyond the list names no drive the program knows: the file
  // is refused, and nothing is selected or read.
  host.ethernetCount = 5;
  host.log.clear();
  prompt.Clear();
  // Taken after the first, successful open, so the comparison shows that the refused file left
  // those records in place.
  const std::string before = AsFile(app);
  prompt.PushText(path);
  files.FileOpen();
  EXPECT_EQ(prompt.Texts().value(1),
            "Error: couldn't read config file.  " + path + "\nLine 4: the drive model entry 5 is not in the model list.");
  EXPECT_TRUE(host.log.isEmpty()) << host.log.join("|").toStdString();
  EXPECT_EQ(AsFile(app), before);
}

// Each case damages a good file in one way and names the message and line it must lead to. The
// file has to be checked in full before the first handler runs, because a selection already made
// could not be taken back unseen.
TEST_F(FileCommandsTest, AFileThatCannotBeReadChangesNothing) {
  const QByteArray good = [] {
    QFile f(QStringLiteral(ZQ_TEST_DATA_DIR "/sixteen.zq"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // Replaces the first occurrence only. A pattern that the fixture does not contain is reported as
  // a test failure, so a case cannot pass by using an undamaged file.
  auto replaced = [&](const QByteArray& from, const QByteArray& to) {
    QByteArray b = good;
    const int at = b.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return b.replace(at, from.size(), to);
  };
  const QByteArray kName0 = "\"Switch Position 0 Configuration\"";
  // Quoted contents are cut after 40 characters: an opening quote and 39 N, or "3.3.10" and 17
  // times ",0". A NUL or control byte counts as one character although it is shown as four, like
  // \x00.
  const QString kMore = QString::fromUtf8("\xE2\x80\xA6");  // ends a shortened quote
  // The file as UTF-16 text, with or without its byte order mark.
  auto Utf16 = [](const QByteArray& bytes, bool little, bool mark) {
    QByteArray out = mark ? QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") : QByteArray();
    for (char c : bytes) out.append(little ? c : '\0').append(little ? '\0' : c);
    return out;
  };
  QByteArray oldFile = [] {
    QFile f(QStringLiteral(ZQ_TEST_DATA_DIR "/v2_0_5.zq"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  struct Case {
    const char* what;
    QByteArray bytes;
    // "{file}" stands for the path, which is known only when the round runs.
    QString message;
    // Runs after the common reset, so a case can depart from the default lists; nullptr keeps
    // them.
    std::function<void(FakeHost&)> setup;
  };
  const Case cases[] = {
      {"truncated in record 5", good.left(good.indexOf("Switch Position 5") - 10),
       "Error: couldn't read config file.  {file}\nLine 169: the file ends too early.", nullptr},
      {"wrong version line", replaced("3.3.10", "3.3.x"),
       "Error: couldn't read config file.  {file}\nLine 1: \"3.3.x\" is not a version number.", nullptr},
      {"version part beyond 16 bits", replaced("3.3.10", "3.3.70000"),
       "Error: incompatible file format, file version: 3.3.70000\n{file}\nLine 1: the version 3.3.70000 does not fit its "
       "fields.",
       nullptr},
      {"Boolean beyond a number", replaced("1.25,2.5,30,40,#TRUE#", "1.25,2.5,30,40,1E+999"),
       "Error: incompatible file format, file version: 3.3.10\n{file}\nLine 6: the number 1E+999 does not fit its field.",
       nullptr},
      {"not a number", replaced("3.5,50,.4", "3.5,50,.4x"),
       "Error: couldn't read config file.  {file}\nLine 7: \".4x\" is not a number.", nullptr},
      {"number too large", replaced("\"CUSTOM-1\",1.8,62.5,0,", "\"CUSTOM-1\",1.8,62.5,99999,"),
       "Error: incompatible file format, file version: 3.3.10\n{file}\nLine 9: the number 99999 does not fit its field.",
       nullptr},
      {"sub-model index beyond the list", replaced("#FALSE#\r\n-1\r\n12,", "#FALSE#\r\n9\r\n7,"),
       "Error: couldn't read config file.  {file}\nLine 3: sub-model entry 9 does not exist for this model.", nullptr},
      {"sub-model index just past the list of 4", replaced("#FALSE#\r\n-1\r\n12,", "#FALSE#\r\n4\r\n7,"),
       "Error: couldn't read config file.  {file}\nLine 3: sub-model entry 4 does not exist for this model.", nullptr},
      {"serial port index beyond the list", QByteArray(oldFile).replace("\r\n1\r\n3,3,3", "\r\n5\r\n3,3,3"),
       "Error: couldn't read config file.  {file}\nLine 21: serial port entry 5 does not exist.", nullptr},
      {"drive model not in the list", oldFile,
       "Error: couldn't read config file.  {file}\nLine 2: the drive model 21 is not in the model list.",
       [](FakeHost& h) { h.ethernet = true, h.app_.sel.HasEthernet = true, h.ethernetCount = 1, h.serialCount = 5; }},
      // Lines and texts longer than any the file holds are refused at once,
      // naming the line; a message quotes a short part, control bytes visibly.
      {"configuration name of 8 MB", replaced(kName0, "\"" + QByteArray(8 << 20, 'N') + "\""),
       "Error: couldn't read config file.  {file}\nLine 30: the line is longer than any line of a configuration "
       "file (33791 characters): \"\"" + QString(39, 'N') + kMore + "\".",
       nullptr},
      {"one line of 8 MB", "3.3.10" + QByteArray(",0").repeated(4 << 20),
       "Error: couldn't read config file.  {file}\nLine 1: the line is longer than any line of a configuration "
       "file (33791 characters): \"3.3.10" + QString(",0").repeated(17) + kMore + "\".",
       nullptr},
      {"name over many lines", replaced(kName0, "\"" + QByteArray(1000, 'N').append("\r\n").repeated(40) + "\""),
       "Error: couldn't read config file.  {file}\nLine 30: the text is longer than any name of a configuration "
       "file (32767 characters): \"" + QString(40, 'N') + kMore + "\".",
       nullptr},
      {"NUL in the version line", replaced("3.3.10", QByteArray("3\0.3.10", 7)),
       "Error: couldn't read config file.  {file}\nLine 1: the line holds a NUL byte, so this is not a "
       "configuration file: \"3\\x00.3.10\".",
       nullptr},
      {"NUL inside a name", replaced(kName0, QByteArray("\"Switch Position 0\0 Configuration of the left axis\"", 51)),
       "Error: couldn't read config file.  {file}\nLine 30: the line holds a NUL byte, so this is not a "
       "configuration file: \"\"Switch Position 0\\x00 Configuration of the" + kMore + "\".",
       nullptr},
      {"UTF-16 text", Utf16(good, true, true),
       "Error: couldn't read config file.  {file}\nLine 1: the file holds UTF-16 text, not a configuration file.",
       nullptr},
      {"big-endian UTF-16 text", Utf16(good, false, true),
       "Error: couldn't read config file.  {file}\nLine 1: the file holds UTF-16 text, not a configuration file.",
       nullptr},
      {"UTF-16 text without a byte order mark", Utf16(good, true, false),
       "Error: couldn't read config file.  {file}\nLine 1: the line holds a NUL byte, so this is not a "
       "configuration file: \"3\\x00.\\x003\\x00.\\x001\\x000\\x00\".",
       nullptr},
      {"control character in a number", replaced("3.5,50,.4", "3.5,50,.4\x01\x7F"),
       "Error: couldn't read config file.  {file}\nLine 7: \".4\\x01\\x7F\" is not a number.", nullptr},
      {"number of 30000 digits", replaced("3.5,50,.4", "3.5," + QByteArray(30000, '9') + ",.4"),
       "Error: incompatible file format, file version: 3.3.10\n{file}\nLine 7: the number " + QString(40, '9') +
           kMore + " does not fit its field.",
       nullptr},
      {"version of 20000 digits", replaced("3.3.10", "3.3." + QByteArray(20000, '7')),
       "Error: incompatible file format, file version: 3.3." + QString(36, '7') + kMore + "\n{file}\nLine 1: the "
           "version 3.3." + QString(36, '7') + kMore + " does not fit its fields.",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives every round the same document, so a change made by one case cannot be hidden by the
    // next.
    FillEveryFamily(app);
    app.doc.DataChanged = true;
    app.ConfigFileName = "/earlier/file.zq";
    app.InertiaSet = false;
    // The selections are set by assignment and not through the handlers, so the log holds only
    // what FileOpen causes.
    host.ethernet = false, host.serialModel = 4, host.ethernetModel = 0, host.subModel = -1;
    host.ethernetCount = 5, host.serialCount = 20;
    app.sel = DriveSelection{};
    if (c.setup) c.setup(host);
    // Read after setup, which may have switched the host to Ethernet.
    const bool ethernetBefore = host.ethernet;
    const std::string before = AsFile(app);
    const QString path = Path("damaged.zq");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    prompt.Clear();
    host.log.clear();
    // DataChanged is true, so the question comes first and needs its own answer before the path.
    // With the error message that makes three requests, and the error is number 2 counting from 0.
    prompt.Push(PromptAnswer::Ok);
    prompt.PushText(path);
    files.FileOpen();
    EXPECT_EQ(prompt.Requests().size(), 3u);
    // The message names the file it could not read.
    EXPECT_EQ(prompt.Texts().value(2), QString(c.message).replace("{file}", path));
    EXPECT_EQ(prompt.Titles().value(2), kTitle);
    EXPECT_EQ(AsFile(app), before);
    EXPECT_TRUE(app.doc.DataChanged);
    EXPECT_EQ(app.ConfigFileName, "/earlier/file.zq");
    EXPECT_FALSE(app.InertiaSet);
    EXPECT_FALSE(app.guards.Busy);
    EXPECT_EQ(host.caption, "DARododo  V3.3.10");
    EXPECT_EQ(host.ethernet, ethernetBefore);
    EXPECT_EQ(host.serialModel, 4) << host.log.join("|").toStdString();
    EXPECT_EQ(host.subModel, -1);
    // Refused before anything was selected: no handler ran.
    EXPECT_TRUE(host.log.isEmpty()) << host.log.join("|").toStdString();
  }
}

// Differs from an unreadable file: opening itself fails, the message gives neither path nor line,
// and Busy has to be cleared on this early way out too.
TEST_F(FileCommandsTest, AFileThatCannotBeOpenedSaysSoAndClearsBusy) {
  prompt.PushText(Path("missing.zq"));
  files.FileOpen();
  ASSERT_EQ(prompt.Requests().size(), 2u);
  EXPECT_EQ(prompt.Texts()[1], "Error: could not open file.");
  EXPECT_EQ(prompt.Titles()[1], kTitle);
  EXPECT_FALSE(app.guards.Busy);
  EXPECT_EQ(app.ConfigFileName, "");
}

}  // namespace
