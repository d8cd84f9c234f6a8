/*
 * Wraps QSerialPort behind the PortIo interface and lists the computer's serial ports. QtPortIo
 * passes on incoming data and device loss as signals, while a failed opening is reported through
 * the result of Open and its reason argument. SystemPortProvider names the ports and creates
 * QtPortIo objects, and MakeDefaultPortProvider returns it unless another maker has been set.
 */
#include "link/PortIo.h"

#include <QCollator>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <unistd.h>

namespace zq {

QString PortFailureText(PortFailure why) {
  switch (why) {
    case PortFailure::NoSuchPort:
      return QStringLiteral("There is no such port on this computer (is the adapter plugged in?).");
    case PortFailure::InUse:
      return QStringLiteral("The port is in use by another program; close that program and choose the port again.");
    case PortFailure::NoPermission:
      return QStringLiteral("You have no permission to use the port. Ask your administrator to add your user to the dialout group, then log in again.");
    case PortFailure::Lost:
      return QStringLiteral("The port stopped working (was the cable or adapter pulled out?).");
    case PortFailure::Other:
      return QStringLiteral("The port could not be opened.");
    case PortFailure::None:
      // Gives the empty string, which NotAvailableText tests for before adding a reason.
      break;
  }
  return QString();
}

QString PortDevicePath(const QString& name) {
  return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

PortFailure ClassifyOpenFailure(bool exists, bool accessible, bool qtSaysNotFound,
                                bool qtSaysPermission) {
  // The order decides. A missing device comes first, then missing access rights, because a refusal
  // means "in use" only when the user could otherwise read and write the device.
  if (!exists || qtSaysNotFound) return PortFailure::NoSuchPort;
  if (!accessible) return PortFailure::NoPermission;
  if (qtSaysPermission) return PortFailure::InUse;  // accessible, yet refused: busy or locked
  return PortFailure::Other;
}

QtPortIo::QtPortIo(QObject* parent) : PortIo(parent), port_(new QSerialPort(this)) {
  connect(port_, &QSerialPort::readyRead, this, &PortIo::readyRead);
  connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // Errors raised while the port is closed, such as a failed opening, are left to Open to
    // report.
    if (!port_->isOpen()) return;
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
        e == QSerialPort::WriteError) {
      // Cleared before the signal, so a receiver does not meet the old error. The port is not
      // closed here.
      port_->clearError();
      emit failed(PortFailure::Lost);
    }
  });
}

QtPortIo::~QtPortIo() = default;

bool QtPortIo::Open(const QString& name, PortFailure* why) {
  if (port_->isOpen()) port_->close();
  port_->setPortName(name);
  // The chain stops at the first step that fails, so a port that opens but refuses a setting
  // counts as not opened and is closed below.
  if (port_->open(QIODevice::ReadWrite) && port_->setBaudRate(QSerialPort::Baud9600) &&
      port_->setDataBits(QSerialPort::Data8) && port_->setParity(QSerialPort::NoParity) &&
      port_->setStopBits(QSerialPort::OneStop) && port_->setFlowControl(QSerialPort::NoFlowControl)) {
    if (why) *why = PortFailure::None;
    return true;
  }
  // Read before closing and clearing, which would lose the cause.
  const QSerialPort::SerialPortError e = port_->error();
  if (port_->isOpen()) port_->close();
  port_->clearError();
  if (why) {
    const QByteArray path = PortDevicePath(name).toLocal8Bit();
    const bool exists = QFileInfo::exists(QString::fromLocal8Bit(path));
    // Tests this user's rights on the device file without opening it.
    const bool accessible = exists && ::access(path.constData(), R_OK | W_OK) == 0;
    *why = ClassifyOpenFailure(exists, accessible, e == QSerialPort::DeviceNotFoundError,
                               e == QSerialPort::PermissionError);
  }
  return false;
}

void QtPortIo::Close() {
  if (port_->isOpen()) port_->close();
}

bool QtPortIo::IsOpen() const { return port_->isOpen(); }

qint64 QtPortIo::Write(const QByteArray& bytes) {
  if (!port_->isOpen()) return -1;
  // Bytes are only queued here and leave later, so closing right after a write can lose them.
  return port_->write(bytes);
}

QByteArray QtPortIo::ReadAll() { return port_->isOpen() ? port_->readAll() : QByteArray(); }

qint64 QtPortIo::BytesAvailable() const { return port_->isOpen() ? port_->bytesAvailable() : 0; }

void QtPortIo::TakeWaiting() {
  if (!port_->isOpen()) return;
  // The port's own read: what the device holds goes into its buffer and out
  // through readyRead, and no other event is served.
  port_->waitForReadyRead(0);
  if (!port_->isOpen()) return;  // the read found the device gone
  if (port_->error() == QSerialPort::TimeoutError) port_->clearError();  // nothing was waiting
  // The event loop may hold the device's read notice from a poll before this
  // read; served now it would find the line empty and the port would call the
  // device lost. Re-arming the notifier drops that notice.
  for (QSocketNotifier* notice : port_->findChildren<QSocketNotifier*>()) {
    // Write notifiers and disabled ones are passed over; the toggle would switch a disabled one
    // on.
    if (notice->type() != QSocketNotifier::Read || !notice->isEnabled()) continue;
    notice->setEnabled(false);
    notice->setEnabled(true);
  }
}

// The names are full device paths, which PortDevicePath returns unchanged.
QStringList SystemPortProvider::PortNames() const {
  QStringList names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    names << info.systemLocation();
  QCollator order;
  order.setNumericMode(true);  // ttyUSB2 before ttyUSB10
  // Sorting comes before the cut, so the ports dropped are the last in numeric order.
  std::sort(names.begin(), names.end(), order);
  // The list keeps at most 20 ports, as it always has.
  while (names.size() > 20) names.removeLast();
  return names;
}

bool SystemPortProvider::Exists(const QString& name) const {
  return QFileInfo::exists(PortDevicePath(name));
}

std::unique_ptr<PortIo> SystemPortProvider::Create() const { return std::make_unique<QtPortIo>(); }

namespace {
// The function-local static is set up on first use, so a maker can be stored even during static
// initialization.
PortProviderMaker& DefaultMaker() {
  static PortProviderMaker maker = nullptr;
  return maker;
}
}  // namespace

// Passing null brings back SystemPortProvider. Providers already made are not affected.
void SetDefaultPortProviderMaker(PortProviderMaker maker) { DefaultMaker() = maker; }

std::unique_ptr<PortProvider> MakeDefaultPortProvider() {
  if (DefaultMaker()) return DefaultMaker()();
  return std::make_unique<SystemPortProvider>();
}

}  // namespace zq
