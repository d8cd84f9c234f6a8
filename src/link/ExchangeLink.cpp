/*
 * Lets other programs of the same user read and change the connection settings through one-line
 * text commands on a local socket. The commands touch only a table of named items; a 500 ms timer
 * carries values between that table and the host. A tick that finds "update" in the mailbox item
 * applies the table to the host, and any other tick overwrites items with the host's present
 * state. A client therefore sends its SET lines first and UPDATE right after, since a tick in
 * between replaces the address and port it set. Listen and StartTimer are separate calls, and the
 * exchange needs both.
 */
#include "link/ExchangeLink.h"

#include "common/NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "model/Rounding.h"

namespace zq {
namespace {

constexpr int kMaxLine = 4096;
const QString kMbox = QStringLiteral("DDEmbox");
const QString kIP = QStringLiteral("DDELinkIPText");
const QString kPort = QStringLiteral("DDELinkComPortText");
const QString kOpt = QStringLiteral("DDELinkComOptText");
const QString kRs485 = QStringLiteral("DDELinkRS485AddressText");
const QString kUse = QStringLiteral("DDELinkUseAddressText");

// True when a server answers on the socket at `path`.
bool LiveServerAt(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  sockaddr_un addr{};
  // The path must leave room for a closing zero, which the zero-filled address supplies; a longer
  // one counts as not served.
  if (p.size() >= static_cast<int>(sizeof addr.sun_path)) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file whose server has died refuses the connection, so the file's mere existence does
  // not count as a live server.
  const bool live = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return live;
}

// The peer of a local connection runs as this user.
bool SameUser(QLocalSocket* socket) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const int fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

}  // namespace

ExchangeLink::ExchangeLink(ExchangeHost& host, QObject* parent)
    : QObject(parent), host_(host), timer_(new QTimer(this)) {
  timer_->setObjectName(QStringLiteral("Timer3"));
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, &ExchangeLink::SyncDDELink);
  // Every item exists from the start, if empty, because GET, SET and SetItem take a name as valid
  // only when the table already holds it.
  for (const QString& name : ItemNames()) items_.insert(name, QString());
}

ExchangeLink::~ExchangeLink() {
  if (server_) server_->close();
}

const QStringList& ExchangeLink::ItemNames() {
  static const QStringList names = {kMbox, kIP, kPort, kOpt, kRs485, kUse};
  return names;
}

// Empty unless the runtime folder belongs to this user and gives group and others no rights: mode
// 0700 passes, 0750 does not. Listen refuses an empty path. The executable's file name is part of
// the result, so renaming the program moves the socket.
QString ExchangeLink::DefaultSocketPath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) return {};
  struct stat st {};
  if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return {};
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return dir + QLatin1Char('/') + (program.isEmpty() ? QStringLiteral("zqsetup") : program) +
         QStringLiteral(".DDELink");
}

bool ExchangeLink::Listen(const QString& path) {
  if (path.isEmpty()) {
    qWarning("Exchange link not started: no private runtime folder");
    return false;
  }
  // This test must come before removeServer, which would delete the socket file of a running
  // instance. It also refuses a path this object already serves.
  if (LiveServerAt(path)) {
    qWarning("Exchange link not started: %s is in use", qPrintable(path));
    return false;
  }
  QLocalServer::removeServer(path);  // left over from a run that ended abruptly
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    qWarning("Exchange link not started: %s", qPrintable(server->errorString()));
    delete server;
    return false;
  }
  // The earlier server goes only once the new one listens, so a failed call leaves it working.
  delete server_;
  server_ = server;
  path_ = path;
  connect(server_, &QLocalServer::newConnection, this, &ExchangeLink::OnNewConnection);
  return true;
}

bool ExchangeLink::Listening() const { return server_ && server_->isListening(); }

void ExchangeLink::StartTimer() { timer_->start(); }
void ExchangeLink::StopTimer() { timer_->stop(); }

void ExchangeLink::SetItem(const QString& name, const QString& value) {
  if (items_.contains(name)) items_[name] = value;
}

void ExchangeLink::SyncDDELink() {
  if (items_.value(kMbox) == QLatin1String("update")) {
    host_.SetAddressText(items_.value(kIP));
    const double port = PlainLeadingNumber(items_.value(kPort));
    if (port >= 0) {
      // The cap keeps the conversion to int in range: 3000000000 becomes 1000000.
      host_.SelectPort(static_cast<int>(RoundHalfEven(std::min(port, 1e6))));
      // Any text other than exactly "ethernet", even an empty one, chooses serial.
      if (items_.value(kOpt) == QLatin1String("ethernet")) {
        if (!host_.EthernetOn()) host_.ChooseEthernet();
        host_.SetReconnectEnabled(false);
      } else {
        if (!host_.SerialOn()) host_.ChooseSerial();
        host_.SetReconnectEnabled(true);
      }
    } else {
      host_.SelectPort(0);
      host_.ChooseEthernet();
    }
    // Emptying the mailbox makes each request apply once; the next tick copies the host's state
    // back into the items.
    items_[kPort].clear();
    items_[kMbox].clear();
    items_[kRs485].clear();
    items_[kUse].clear();
    return;
  }
  items_[kIP] = host_.AddressText();
  items_[kPort] = QString::number(host_.PortPosition());
  if (host_.EthernetOn()) {
    items_[kOpt] = QStringLiteral("ethernet");
  } else {
    items_[kOpt] = QStringLiteral("serial");
    const bool addressed = host_.SubModelText().contains(QLatin1Char('R'));
    items_[kRs485] = addressed ? host_.AddressPrefix() : QString();
    items_[kUse] = addressed ? QStringLiteral("true") : QString();
  }
}

QString ExchangeLink::Handle(const QString& line) {
  if (line == QLatin1String("UPDATE")) {
    items_[kMbox] = QStringLiteral("update");
    return QStringLiteral("OK");
  }
  const QString verb = line.section(QLatin1Char(' '), 0, 0);
  const int firstBlank = line.indexOf(QLatin1Char(' '));
  const QString rest = firstBlank < 0 ? QString() : line.mid(firstBlank + 1);
  if (verb == QLatin1String("GET")) {
    if (!items_.contains(rest)) return QStringLiteral("ERR unknown item");
    return QStringLiteral("OK ") + items_.value(rest);
  }
  if (verb == QLatin1String("SET")) {
    // Only the first blank separates name from value, so "SET DDELinkComOptText a b" stores "a b",
    // and a SET without a value empties the item.
    const int blank = rest.indexOf(QLatin1Char(' '));
    const QString name = blank < 0 ? rest : rest.left(blank);
    if (!items_.contains(name)) return QStringLiteral("ERR unknown item");
    items_[name] = blank < 0 ? QString() : rest.mid(blank + 1);
    return QStringLiteral("OK");
  }
  return QStringLiteral("ERR unknown command");
}

void ExchangeLink::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Peers of another user are dropped before readyRead is connected, so none of their lines
    // reaches Handle.
    if (!SameUser(socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void ExchangeLink::OnReadyRead(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    // The two extra bytes leave room for CR and LF after 4096 bytes of text; a result without its
    // line feed means the line was longer.
    QByteArray line = socket->readLine(kMaxLine + 2);
    if (!line.endsWith('\n')) {
      socket->write("ERR line too long\n");
      socket->disconnectFromServer();
      return;
    }
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    socket->write(Handle(QString::fromUtf8(line)).toUtf8() + '\n');
  }
  // What is left has no line feed yet. It waits for more data up to 4096 bytes, so an endless line
  // cannot grow the buffer without limit.
  if (socket->bytesAvailable() > kMaxLine) {
    socket->write("ERR line too long\n");
    socket->disconnectFromServer();
  }
}

}  // namespace zq
