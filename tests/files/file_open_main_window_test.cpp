// File > Open on the started main window with the shipped catalogue: what the
// file's header selects in the window's own lists.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/SerialLinkWiring.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "files/ConfigFile.h"
#include "files/FileCommands.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"
#include "support/hold_ups.h"
#include "support/no_ports.h"
#include "support/user_input.h"

namespace zq::test {
namespace {

class FileOpenMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString settings = dir.filePath("settings.ini");
    {
      SettingsStore s(settings);
      s.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
      s.Save("Startup", "optSerial", "True");
    }
    ApplicationOptions o;
    o.settingsFile = settings;
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    if (SerialLinkWiring* link = SerialLinkOf(app->mainForm())) link->SetPortProvider(std::make_unique<NoPorts>());
    InstallSummary(*app);
    files = &InstallFileCommands(*app);
    ASSERT_TRUE(app->Start());
  }
  QComboBox* List(const char* name) { return app->mainForm().findChild<QComboBox*>(name); }
  int SerialEntryOf(int modelNumber) {
    QComboBox* list = List("ModelList");
    for (int i = 0; i < list->count(); ++i)
      if (list->itemData(i).toInt() == modelNumber) return i;
    return -1;
  }
  // Writes a file of this program with the given header lines and opens it.
  void Open(int modelIndex, int subModelIndex, const std::string& firstName) {
    cfgfile::SaveHeader h;
    h.version = "3.3.10";
    h.modelIndex = modelIndex;
    h.subModelIndex = subModelIndex;
    cfgfile::Records records = app->state().doc.Configs;
    records[0].ConfigName = firstName;
    const std::string bytes = cfgfile::WriteConfigFile(h, records);
    const QString path = dir.filePath("kob.zq");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    app->state().doc.DataChanged = false;
    prompt.PushText(path);
    files->FileOpen();
  }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
  FileCommands* files = nullptr;
};

// A sub-model index of -1 leaves no sub-model selected; 0 or more selects it.
TEST_F(FileOpenMainWindow, ASubModelIndexOfMinusOneLeavesNoSubModelSelected) {
  const int kob = SerialEntryOf(49);
  ASSERT_GE(kob, 0);
  Open(kob, 1, "second");
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(List("ModelList")->currentIndex(), kob);
  ASSERT_GE(List("SubModelList")->count(), 2);
  EXPECT_EQ(List("SubModelList")->currentIndex(), 1);
  EXPECT_EQ(app->state().doc.Configs[0].ConfigName, "second");

  prompt.Clear();
  Open(kob, -1, "none");
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(List("SubModelList")->currentIndex(), -1);
  EXPECT_EQ(app->state().doc.Configs[0].ConfigName, "none");
  EXPECT_FALSE(app->state().doc.DataChanged);
}

// Files far larger than any configuration file, and files of other kinds: each
// open answers within 2 s (a few milliseconds on an idle machine) with the
// program's peak memory under 300 MB, and a refused file changes nothing. The
// longest name a file holds is taken whole, as fast, and so is the largest
// file the format holds (the longest name, then blank lines up to the
// bound): a byte more and it is refused before it is read.
struct LargeFile {
  const char* what;
  // The file: `head`, then `body` `count` times, then `tail`. "{before}" and
  // "{after}" stand for this program's file before and after the first name.
  QByteArray head, body;
  int count;
  QByteArray tail;
  bool refused;
  // Not 0: the body is repeated, the last copy cut short, until the file is
  // this long (`count` is not used).
  qint64 size = 0;
  // What the refusal says besides its first words.
  const char* says = "";
};
const int kMB = 1 << 20;

void PrintTo(const LargeFile& f, std::ostream* os) { *os << f.what; }

// The peak resident memory of this process from the reset on (the kernel's
// high-water mark), in MB.
void ResetPeakMemory() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
long PeakMemoryMB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (f.open(QIODevice::ReadOnly))
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Under AddressSanitizer what earlier tests freed stays resident in its
// quarantine (up to 256 MB), so there the process's peak tells little of the
// open: its own growth is held under 256 MB instead (the program, about 45 MB
// once started, stays under 300 MB).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kQuarantine = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kQuarantine = true;
#else
constexpr bool kQuarantine = false;
#endif
#else
constexpr bool kQuarantine = false;
#endif

class LargeFileOpen : public FileOpenMainWindow, public ::testing::WithParamInterface<LargeFile> {};

TEST_P(LargeFileOpen, AnswersAtOnceWithLittleMemory) {
  const LargeFile& c = GetParam();
  cfgfile::SaveHeader h;
  h.version = "3.3.10";
  cfgfile::Records records = app->state().doc.Configs;
  records[0].ConfigName = "@";
  const QByteArray good = QByteArray::fromStdString(cfgfile::WriteConfigFile(h, records));
  const int at = good.indexOf("\"@\"");
  ASSERT_GT(at, 0);
  auto expand = [&](QByteArray b) {
    return b.replace("{before}", good.left(at)).replace("{after}", good.mid(at + 3));
  };
  const QString path = dir.filePath("large.zq");
  {
    const QByteArray head = expand(c.head), tail = expand(c.tail);
    const qint64 bodyBytes = c.size ? c.size - head.size() - tail.size() : c.body.size() * qint64{c.count};
    ASSERT_GE(bodyBytes, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    if (!c.body.isEmpty()) {
      const QByteArray block = c.body.repeated(std::max<qsizetype>(1, kMB / c.body.size()));
      for (qint64 left = bodyBytes; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    }
    f.write(tail);
    f.close();
    if (c.size) {
      ASSERT_EQ(QFileInfo(path).size(), c.size);
    }
  }
  app->state().doc.Configs[0].ConfigName = "kept";
  app->state().doc.DataChanged = true;
  prompt.Push(PromptAnswer::Ok);
  prompt.PushText(path);
  ResetPeakMemory();
  const long atStart = PeakMemoryMB();
  // The time the program takes: stretches the whole process was held off (a
  // loaded machine, a stop) are left out.
  const HoldUps held;
  QElapsedTimer clock;
  clock.start();
  MainForm& form = app->mainForm();
  ClickMenuEntry(form.menuBar(), form.findChild<QMenu*>("MenuFile"), form.findChild<QAction*>("MenuOpen"));
  QApplication::processEvents();
  const qint64 heldMs = held.HeldMs();
  const qint64 ms = clock.elapsed() - heldMs;
  EXPECT_LT(ms, 2000) << "ms to answer, " << heldMs << " ms held off left out";
  if (kQuarantine) {
    EXPECT_LT(PeakMemoryMB() - atStart, 256) << "growth of the resident memory, MB";
  } else {
    EXPECT_LT(PeakMemoryMB(), 300) << "peak resident memory, MB";
  }
  if (c.refused) {
    ASSERT_EQ(prompt.Requests().size(), 3u);
    EXPECT_TRUE(prompt.Texts()[2].startsWith("Error: couldn't read config file.  ")) << prompt.Texts()[2].toStdString();
    EXPECT_TRUE(prompt.Texts()[2].contains(QString::fromUtf8(c.says))) << prompt.Texts()[2].toStdString();
    EXPECT_LT(prompt.Texts()[2].size(), 400);
    EXPECT_EQ(app->state().doc.Configs[0].ConfigName, "kept");
    EXPECT_TRUE(app->state().doc.DataChanged);
  } else {
    ASSERT_EQ(prompt.Requests().size(), 2u) << prompt.Texts().join("|").toStdString();
    EXPECT_EQ(app->state().doc.Configs[0].ConfigName, std::string(cfgfile::kLongestName, 'N'));
    EXPECT_FALSE(app->state().doc.DataChanged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LargeFileOpen,
    ::testing::Values(
        LargeFile{"Name8MB", "{before}\"", QByteArray(kMB, 'N'), 8, "\"{after}", true},
        LargeFile{"Name50MB", "{before}\"", QByteArray(kMB, 'N'), 50, "\"{after}", true},
        LargeFile{"Line8MB", "3.3.10", QByteArray(",0").repeated(kMB / 2), 8, "", true},
        LargeFile{"Line50MB", "3.3.10", QByteArray(",0").repeated(kMB / 2), 50, "", true},
        LargeFile{"NameOverManyLines", "{before}\"", QByteArray(1000, 'N') + "\r\n", 8 * 1024, "\"{after}", true},
        LargeFile{"NulInTheVersionLine", QByteArray("3\0.3.10\r\n", 9), "", 0, "", true},
        LargeFile{"Utf16", QByteArray("\xFF\xFE" "3\0.\0" "3\0.\0" "1\0" "0\0", 14), QByteArray("\r\0\n\0", 4), kMB,
                  "", true},
        LargeFile{"LongestName", "{before}\"", QByteArray(cfgfile::kLongestName, 'N'), 1, "\"{after}", false},
        LargeFile{"BlankLines64MB", "", QByteArray("\r\n"), 32 * kMB, "", true, 0,
                  "the file is 64.0 MB long, longer than any configuration file (15.1 MB at most)."},
        LargeFile{"LargestFile", "{before}", "\n", 0, "\"" + QByteArray(cfgfile::kLongestName, 'N') + "\"{after}",
                  false, cfgfile::kLargestFile},
        LargeFile{"LargestFileAndAByte", "{before}", "\n", 0,
                  "\"" + QByteArray(cfgfile::kLongestName, 'N') + "\"{after}", true, cfgfile::kLargestFile + 1,
                  "the file is 15848918 bytes long, longer than any configuration file (15848917 bytes at most)."}),
    [](const ::testing::TestParamInfo<LargeFile>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zq::test
