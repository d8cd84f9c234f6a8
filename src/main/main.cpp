// The program: one application object, started once; it reads no command line.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"

namespace {

// Resident memory of this process in kB, from /proc.
long ResidentKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  // The title of every message box and input box that gives none of its own.
  QApplication::setApplicationName(QStringLiteral("DARododo"));
  zq::Application app;
  // Folders above app/ plug into the main window here, before its load runs.
  zq::InstallSummary(app);
  zq::InstallFileCommands(app);
  if (!app.Start()) return 1;

  // The start-up benchmark: report once the main window is on screen, then end.
  if (qEnvironmentVariableIsSet("ZQ_STARTUP_PROBE")) {
    QTimer::singleShot(0, [] {
      std::printf("zq_main_window_shown rss_kb=%ld\n", ResidentKb());
      std::fflush(stdout);
      ::_exit(0);
    });
  }
  return qapp.exec();
}
