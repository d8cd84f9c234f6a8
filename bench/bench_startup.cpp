// Starts the program 10 times offscreen, each in a fresh process, and reports
// the median time from process start to the main window shown and the resident
// memory at that moment. The program reports and ends itself when
// ZQ_STARTUP_PROBE is set.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zqsetup");
  constexpr int kRuns = 10;

  // A settings store of its own, past the one-time notice.
  QTemporaryDir config;
  if (!config.isValid()) return 2;
  {
    QSettings s(config.path() + QStringLiteral("/DI Zavodizuzaze/DI Zavodizuzaze.ini"),
                QSettings::IniFormat);
    s.setValue(QStringLiteral("Startup/DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
    s.sync();
  }

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  env.insert(QStringLiteral("ZQ_STARTUP_PROBE"), QStringLiteral("1"));

  std::vector<double> times;
  std::vector<double> rss;
  for (int i = 0; i < kRuns; ++i) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    if (!p.waitForStarted(10000)) {
      std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
      return 1;
    }
    QByteArray out;
    double shownMs = -1;
    while (shownMs < 0 && p.state() != QProcess::NotRunning) {
      if (!p.waitForReadyRead(30000)) break;
      out += p.readAllStandardOutput();
      if (out.contains("zq_main_window_shown")) shownMs = clock.nsecsElapsed() / 1e6;
    }
    p.waitForFinished(10000);
    out += p.readAllStandardOutput();
    const int at = out.indexOf("rss_kb=");
    if (shownMs < 0 || at < 0) {
      std::fprintf(stderr, "run %d: no report from the program\n%s\n", i + 1,
                   p.readAllStandardError().constData());
      return 1;
    }
    const double kb = out.mid(at + 7).split('\n').value(0).trimmed().toDouble();
    std::printf("run %d: %.1f ms, %.1f MB\n", i + 1, shownMs, kb / 1024.0);
    times.push_back(shownMs);
    rss.push_back(kb / 1024.0);
  }
  std::sort(times.begin(), times.end());
  const double median = (times[kRuns / 2 - 1] + times[kRuns / 2]) / 2.0;
  std::printf("startup_ms_median: %.0f\n", median);
  std::printf("rss_mb: %.0f\n", *std::max_element(rss.begin(), rss.end()));
  return 0;
}
