// The program itself with a simulated drive behind it: the serial drive on a
// pseudo-terminal (the only port the program's list shows) and the UDP drive
// on 127.0.0.1. For trying the program by hand or with xdotool on a real
// display. Commands on standard input, one per line:
//   serial <model> <sub> [firmware]   the serial drive's identity
//   udp <model> [sub] [firmware]      the UDP drive's identity
//   restart                           the serial drive restarts (power-up message)
//   udp-restart                       the UDP drive restarts
//   pull                              the serial cable is pulled
//   silent on|off                     both drives answer nothing / again
//   delay <ms>                        every answer of both drives waits this long
//   log                               the commands each drive got, then clears them
//   text on|off                       the drives' text sessions answer / not
//   image <bytes>                     the serial drive's image length (a KOB11's is shorter)
// The serial drive holds what a Download gave it, and answers it to an Upload.
// Usage: zq_sim_program [--udp-port N]   (run from the program's folder)
#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "app/Application.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"
#include "link/UdpFrame.h"
#include "sim/SimDrive.h"
#include "sim/UdpDrive.h"

namespace {

QString g_port;

// The program sees the simulated drive's terminal as its one port.
struct SimPorts : zq::PortProvider {
  QStringList PortNames() const override { return {g_port}; }
  bool Exists(const QString& name) const override {
    return zq::PortDevicePath(name) == zq::PortDevicePath(g_port) && QFileInfo::exists(zq::PortDevicePath(name));
  }
  std::unique_ptr<zq::PortIo> Create() const override { return std::make_unique<zq::QtPortIo>(); }
};

void Say(const QString& s) {
  std::fprintf(stderr, "sim: %s\n", s.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("DARododo"));
  uint16_t udpPort = zq::kDriveUdpPort;
  for (int i = 1; i + 1 < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--udp-port")) udpPort = QString(argv[i + 1]).toUShort();

  zq::sim::SimDrive serial;
  if (!serial.Start()) {
    Say(QStringLiteral("cannot open a pseudo-terminal"));
    return 1;
  }
  g_port = serial.PortName();
  // A drive answers an upload with what the last download gave it.
  QObject::connect(&serial, &zq::sim::SimDrive::command, &serial, [&serial](const QByteArray& c) {
    if (c.startsWith('d')) serial.id.image = serial.LastDownload();
  });
  zq::sim::UdpDrive udp(udpPort);
  if (!udp.IsListening()) Say(QStringLiteral("UDP port %1 is taken: no UDP drive").arg(udpPort));
  Say(QStringLiteral("serial drive on %1, UDP drive on 127.0.0.1:%2").arg(g_port).arg(udpPort));
  zq::SetDefaultPortProviderMaker([]() -> std::unique_ptr<zq::PortProvider> { return std::make_unique<SimPorts>(); });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[512];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf - 1);
    if (n <= 0) {
      input.setEnabled(false);
      return;
    }
    for (const QByteArray& raw : QByteArray(buf, static_cast<int>(n)).split('\n')) {
      const QList<QByteArray> w = raw.trimmed().split(' ');
      const QByteArray cmd = w.value(0);
      if (cmd.isEmpty()) continue;
      auto arg = [&](int i, int dflt) { return w.size() > i ? w[i].toInt() : dflt; };
      if (cmd == "serial") {
        serial.id.model = arg(1, serial.id.model);
        serial.id.subModel = arg(2, serial.id.subModel);
        serial.id.firmwareCode = arg(3, serial.id.firmwareCode);
      } else if (cmd == "image") {
        serial.id.imageLength = arg(1, serial.id.imageLength);
      } else if (cmd == "udp") {
        udp.modelNumber = static_cast<uint8_t>(arg(1, udp.modelNumber));
        if (w.size() > 2) udp.yValues[0x90] = static_cast<uint16_t>(arg(2, 0));
        udp.firmwareCode = static_cast<uint8_t>(arg(3, udp.firmwareCode));
      } else if (cmd == "restart") {
        serial.Restart(static_cast<uint8_t>(serial.id.firmwareCode), static_cast<uint8_t>(serial.id.model));
      } else if (cmd == "udp-restart") {
        udp.Restart(udp.firmwareCode, udp.modelNumber);
      } else if (cmd == "pull") {
        serial.PullCable();
      } else if (cmd == "silent") {
        const bool on = w.value(1) != "off";
        serial.failure = on ? zq::sim::Failure::Silent : zq::sim::Failure::None;
        udp.silent = on;
      } else if (cmd == "delay") {
        serial.replyDelayMs = udp.replyDelayMs = arg(1, 0);
      } else if (cmd == "text") {
        serial.persona.enabled = udp.persona.enabled = w.value(1) != "off";
      } else if (cmd == "log") {
        QStringList s, u;
        for (const QByteArray& c : serial.Commands()) s << QString::fromLatin1(c.toPercentEncoding());
        for (const QByteArray& c : udp.received) u << QString::fromLatin1(c.toHex());
        Say(QStringLiteral("serial got: %1").arg(s.join(' ')));
        Say(QStringLiteral("udp got: %1").arg(u.join(' ')));
        serial.ClearLog();
        udp.ClearLog();
      } else {
        Say(QStringLiteral("unknown command %1").arg(QString::fromLatin1(cmd)));
        continue;
      }
      Say(QStringLiteral("done: %1").arg(QString::fromLatin1(raw.trimmed())));
    }
  });

  zq::Application app;
  zq::InstallSummary(app);
  zq::InstallFileCommands(app);
  if (!app.Start()) return 1;
  return qapp.exec();
}
