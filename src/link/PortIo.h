#pragma once
// The serial port behind the link, and the list of ports. Both come from a
// provider so tests can use a pseudo-terminal (not in the system's port list)
// or a port that fails on purpose.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QSerialPort;

namespace zq {

enum class PortFailure { None, NoSuchPort, InUse, NoPermission, Lost, Other };

// Why a port would not open or stopped working, in words for the user.
QString PortFailureText(PortFailure why);

class PortIo : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Opens at 9600 baud, 8 data bits, no parity, 1 stop bit.
  virtual bool Open(const QString& name, PortFailure* why) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual qint64 Write(const QByteArray& bytes) = 0;
  virtual QByteArray ReadAll() = 0;
  virtual qint64 BytesAvailable() const = 0;
  // Takes in what the device holds already, through readyRead as usual, and
  // serves no other event (a wait that runs out of time calls this before it
  // decides).
  virtual void TakeWaiting() {}
 signals:
  void readyRead();
  // The open port failed (device gone, read error); emitted once per failure.
  void failed(zq::PortFailure why);
};

class PortProvider {
 public:
  virtual ~PortProvider() = default;
  // Device names of the ports present, in the order the list shows them.
  virtual QStringList PortNames() const = 0;
  virtual bool Exists(const QString& name) const = 0;
  virtual std::unique_ptr<PortIo> Create() const = 0;
};

// The real thing: QSerialPort and the system's port list.
class QtPortIo : public PortIo {
  Q_OBJECT
 public:
  explicit QtPortIo(QObject* parent = nullptr);
  ~QtPortIo() override;
  bool Open(const QString& name, PortFailure* why) override;
  void Close() override;
  bool IsOpen() const override;
  qint64 Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override;
  qint64 BytesAvailable() const override;
  void TakeWaiting() override;

 private:
  QSerialPort* port_;
};

class SystemPortProvider : public PortProvider {
 public:
  QStringList PortNames() const override;
  bool Exists(const QString& name) const override;
  std::unique_ptr<PortIo> Create() const override;
};

// The provider a link gets when its owner names none: the system's ports. A
// process that must leave the machine's ports alone (a test program) puts its
// own maker in place once, before any window is made.
using PortProviderMaker = std::unique_ptr<PortProvider> (*)();
void SetDefaultPortProviderMaker(PortProviderMaker maker);
std::unique_ptr<PortProvider> MakeDefaultPortProvider();

// Device path of a port name ("ttyUSB0" or "/dev/ttyUSB0").
QString PortDevicePath(const QString& name);
// Tells "held by another program" from "no permission" for a device that
// refused to open: Qt reports both as a permission error.
PortFailure ClassifyOpenFailure(bool exists, bool accessible, bool qtSaysNotFound,
                                bool qtSaysPermission);

}  // namespace zq
