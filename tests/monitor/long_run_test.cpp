// A status monitor left open for a shift, against the simulated drive: after
// many more poll cycles it holds what it held after a few (heap, widgets, and
// the objects under the window), while what it reads changes every cycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#ifdef __SANITIZE_ADDRESS__
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime has the call but ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "monitor_rig.h"
#include "ui_ExecStatus.h"

using namespace zq;
using namespace zq::test;

namespace {

// glibc keeps up to seven freed blocks of each small size per thread for
// reuse and counts them as in use; how many it holds drifts by tens of KB
// over a run. The heap is measured where that cache is off.
constexpr const char* kNoThreadCache = "glibc.malloc.tcache_count=0";

[[maybe_unused]] bool ThreadCacheOff() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  return tunables && std::strstr(tunables, kNoThreadCache);
}

// The bytes the process holds on the heap now, where the allocator tells.
std::optional<long long> HeapInUse() {
#ifdef __SANITIZE_ADDRESS__
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  if (ThreadCacheOff()) return static_cast<long long>(mallinfo2().uordblks);
  return std::nullopt;
#else
  return std::nullopt;
#endif
}

// Runs the current test again in a process of its own with glibc's cache
// off; true when this process measures the heap itself instead.
bool MeasuredHere() {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  return true;
#else
  if (ThreadCacheOff()) return true;
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(kNoThreadCache));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(t->test_suite_name()),
                                                          QString::fromLatin1(t->name()))});
  EXPECT_TRUE(MonitorRig::Until([&] { return child.state() == QProcess::NotRunning; }, 180000));
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
  return false;
#endif
}

struct Held {
  std::optional<long long> heap;
  int widgets = 0;        // every widget of the process
  int windowObjects = 0;  // the window's objects, its own included
};

class LongRun : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    std::string why;
    if (!(rig = TryRig(GetParam(), why))) GTEST_SKIP() << why;
  }
  std::unique_ptr<MonitorRig> rig;
};

INSTANTIATE_TEST_SUITE_P(Links, LongRun, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(LongRun, MonitorLeftOpenHoldsSteady) {
  if (!MeasuredHere()) return;
  // Caches of fonts, pictures and the like fill in the first cycles.
  constexpr int kWarmUp = 12;
  constexpr int kMeasured = 32;
  // Less than 200 bytes a cycle; after the warm-up the heap moves by a couple
  // of KB either way from cycle to cycle.
  constexpr long long kSlackBytes = 6 * 1024;

  sim::TextPersona& p = rig->Persona();
  ExecStatus& w = rig->OpenWindow(0.1);
  int cycles = 0;
  std::map<int, Held> at;
  // Taken at the same step of every cycle: right after its last query went out.
  w.Engine().Session().sent = [&](const QByteArray& text) {
    if (text != "IT\r") return;
    ++cycles;
    if (cycles == kWarmUp || cycles == kWarmUp + kMeasured)
      at[cycles] = {HeapInUse(), static_cast<int>(QApplication::allWidgets().size()),
                    static_cast<int>(w.findChildren<QObject*>().size()) + 1};
    // A running machine: inputs, status and counts change from cycle to cycle.
    p.inputs = cycles % 2 ? "000000001" : "111111110";
    p.statusWord = cycles % 2 ? 0x0205 : 0x0001;
    p.values["IE"] = QByteArray::number(cycles * 4099, 16).toUpper();
    // The simulated drive's logs are the test's, not the monitor's.
    QTimer::singleShot(0, &rig->drive, [this] { rig->ClearLogs(); });
  };
  ASSERT_TRUE(MonitorRig::Until([&] { return cycles >= kWarmUp + kMeasured; }, 60000)) << cycles << " cycles";
  const QString lastCount = w.ui().EncoderCount->text();
  ClickAt(w.ui().OK);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->window.isNull(); }));

  // The values kept coming in.
  EXPECT_FALSE(lastCount.isEmpty());
  EXPECT_TRUE(rig->prompts.Texts().isEmpty()) << rig->prompts.Texts().join('|').toStdString();
  const Held& before = at[kWarmUp];
  const Held& after = at[kWarmUp + kMeasured];
  EXPECT_EQ(after.widgets, before.widgets);
  EXPECT_EQ(after.windowObjects, before.windowObjects);
  if (!before.heap || !after.heap) return;  // no allocator figures on this platform
  EXPECT_LT(*after.heap - *before.heap, kSlackBytes)
      << "held " << *before.heap << " bytes after " << kWarmUp << " cycles, " << *after.heap << " after "
      << kWarmUp + kMeasured;
}

}  // namespace
