// The text-field exchange link: publishing, the "update" request, and the
// per-user local socket with its line protocol.
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Wait.h"
#include "link/ExchangeLink.h"
#include "support/isolation.h"

using namespace zq;

namespace {

struct FakeWindow : ExchangeHost {
  QString address = QStringLiteral("192.168.0.40");
  int port = 2;
  int portCount = 4;
  bool ethernet = false;
  bool reconnect = true;
  QString subModel = QStringLiteral("KEVA5CN-R-3");
  QString prefix = QStringLiteral("!");
  QStringList calls;

  QString AddressText() const override { return address; }
  void SetAddressText(const QString& t) override { address = t; }
  int PortPosition() const override { return port; }
  // Logs the request before the range check, so a position past the list shows in calls while port
  // stays put: 9 with four ports logs "port 9" and leaves 2.
  void SelectPort(int p) override {
    calls << QStringLiteral("port %1").arg(p);
    if (p >= 0 && p < portCount) port = p;
  }
  bool EthernetOn() const override { return ethernet; }
  bool SerialOn() const override { return !ethernet; }
  // Logged even if Ethernet is already on, so a test can tell a needless choice from none at all.
  void ChooseEthernet() override {
    calls << QStringLiteral("ethernet");
    ethernet = true;
  }
  void ChooseSerial() override {
    calls << QStringLiteral("serial");
    ethernet = false;
  }
  void SetReconnectEnabled(bool on) override { reconnect = on; }
  QString SubModelText() const override { return subModel; }
  QString AddressPrefix() const override { return prefix; }
};

// The window must stay declared ahead of the link: members are built in that order, and the link
// takes the window in its constructor.
struct Rig {
  FakeWindow window;
  ExchangeLink link{window};
  // Writes the four items as a client would. Nothing reaches the window until SyncDDELink runs.
  void Set(const QString& ip, const QString& port, const QString& opt, const QString& mbox) {
    link.SetItem(QStringLiteral("DDELinkIPText"), ip);
    link.SetItem(QStringLiteral("DDELinkComPortText"), port);
    link.SetItem(QStringLiteral("DDELinkComOptText"), opt);
    link.SetItem(QStringLiteral("DDEmbox"), mbox);
  }
  QString I(const char* name) const { return link.Item(QString::fromLatin1(name)); }
};

}  // namespace

TEST(ExchangeLinkSync, PublishesTheSettingsInForce) {
  Rig r;
  r.link.SyncDDELink();
  EXPECT_EQ(r.I("DDELinkIPText"), QStringLiteral("192.168.0.40"));
  EXPECT_EQ(r.I("DDELinkComPortText"), QStringLiteral("2"));
  EXPECT_EQ(r.I("DDELinkComOptText"), QStringLiteral("serial"));
  EXPECT_EQ(r.I("DDELinkRS485AddressText"), QStringLiteral("!"));
  EXPECT_EQ(r.I("DDELinkUseAddressText"), QStringLiteral("true"));

  // With "-A-" where "-R-" stood, the next sync empties both address items rather than leaving the
  // old "!" and "true".
  r.window.subModel = QStringLiteral("KEVA5CN-A-3");
  r.link.SyncDDELink();
  EXPECT_EQ(r.I("DDELinkRS485AddressText"), QString());
  EXPECT_EQ(r.I("DDELinkUseAddressText"), QString());

  // Over Ethernet the two address items keep what they held.
  r.window.ethernet = true;
  // The sync before left this item empty, so a marker is needed to tell an untouched item from one
  // emptied again.
  r.link.SetItem(QStringLiteral("DDELinkUseAddressText"), QStringLiteral("kept"));
  r.link.SyncDDELink();
  EXPECT_EQ(r.I("DDELinkComOptText"), QStringLiteral("ethernet"));
  EXPECT_EQ(r.I("DDELinkUseAddressText"), QStringLiteral("kept"));
  // Publishing only reads the window; a call logged here would mean the sync had changed the port
  // or interface.
  EXPECT_TRUE(r.window.calls.isEmpty());
}

TEST(ExchangeLinkSync, UpdateAppliesAddressPortAndInterface) {
  struct Case {
    const char* name;
    bool ethernetBefore;
    QString port, opt;
    QStringList calls;
    int portAfter;
    bool ethernetAfter;
    bool reconnect;
  };
  // Each case starts at port 2 of 0 to 3. An interface call is expected only where the interface
  // changes, apart from the port: "already on Ethernet" logs "port 1" alone. "2.5" gives 2, where
  // rounding halves up would give 3.
  const Case cases[] = {
      {"port -1 means Ethernet whatever the text", false, "-1", "serial", {"port 0", "ethernet"}, 0, true, true},
      {"port 3 and ethernet", false, "3", "ethernet", {"port 3", "ethernet"}, 3, true, false},
      {"already on Ethernet", true, "1", "ethernet", {"port 1"}, 1, true, false},
      {"serial", true, "1", "serial", {"port 1", "serial"}, 1, false, true},
      {"any other text means serial", true, "2", "Ethernet", {"port 2", "serial"}, 2, false, true},
      {"empty port counts 0", false, "", "serial", {"port 0"}, 0, false, true},
      {"leading number", false, "3abc", "serial", {"port 3"}, 3, false, true},
      {"rounded half to even", false, "2.5", "serial", {"port 2"}, 2, false, true},
      {"beyond the list: passed over", false, "9", "serial", {"port 9"}, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.window.ethernet = c.ethernetBefore;
    // Starts from the opposite value, so the check below passes only if the update really set it.
    r.window.reconnect = !c.reconnect;
    // Both address items are filled first, so finding them empty afterwards shows that the update
    // cleared them.
    r.link.SetItem(QStringLiteral("DDELinkRS485AddressText"), QStringLiteral("x"));
    r.link.SetItem(QStringLiteral("DDELinkUseAddressText"), QStringLiteral("true"));
    r.Set(QStringLiteral("192.168.0.50"), c.port, c.opt, QStringLiteral("update"));
    r.link.SyncDDELink();
    EXPECT_EQ(r.window.address, QStringLiteral("192.168.0.50"));
    EXPECT_EQ(r.window.calls, c.calls);
    EXPECT_EQ(r.window.port, c.portAfter);
    EXPECT_EQ(r.window.ethernet, c.ethernetAfter);
    // For "-1" the reconnect column only picks the starting value; the result is not checked.
    if (c.port != QLatin1String("-1")) {
      EXPECT_EQ(r.window.reconnect, c.reconnect);
    }
    // Emptied: the request, the port and the two address items; the others keep the client's values.
    EXPECT_EQ(r.I("DDEmbox"), QString());
    EXPECT_EQ(r.I("DDELinkComPortText"), QString());
    EXPECT_EQ(r.I("DDELinkRS485AddressText"), QString());
    EXPECT_EQ(r.I("DDELinkUseAddressText"), QString());
    EXPECT_EQ(r.I("DDELinkIPText"), QStringLiteral("192.168.0.50"));
    EXPECT_EQ(r.I("DDELinkComOptText"), c.opt);
    // The next tick publishes the settings now in force.
    r.link.SyncDDELink();
    // The text comes from the window, not from the request: after "9" it reads "2", and after "-1"
    // it reads "0".
    EXPECT_EQ(r.I("DDELinkComPortText"), QString::number(c.portAfter));
  }
}

TEST(ExchangeLinkSync, OnlyTheExactWordIsARequest) {
  for (const char* word : {"Update", "update ", "UPDATE", ""}) {
    Rig r;
    // These values would switch the window to Ethernet at another address if the word were taken
    // for a request.
    r.Set(QStringLiteral("10.0.0.1"), QStringLiteral("-1"), QStringLiteral("ethernet"), QString::fromLatin1(word));
    r.link.SyncDDELink();
    EXPECT_TRUE(r.window.calls.isEmpty()) << word;
    EXPECT_EQ(r.window.address, QStringLiteral("192.168.0.40"));
    EXPECT_EQ(r.I("DDELinkIPText"), QStringLiteral("192.168.0.40"));
    EXPECT_EQ(r.I("DDEmbox"), QString::fromLatin1(word));
  }
}

TEST(ExchangeLinkProtocol, LinesOfGetSetUpdate) {
  Rig r;
  const struct {
    const char* line;
    const char* reply;
  } steps[] = {
      {"SET DDELinkIPText 192.168.0.51", "OK"},
      {"GET DDELinkIPText", "OK 192.168.0.51"},
      {"SET DDELinkComOptText", "OK"},
      {"GET DDELinkComOptText", "OK "},
      {"SET DDELinkComPortText  3", "OK"},  // the value keeps its own leading blank
      {"GET DDELinkComPortText", "OK  3"},
      {"GET ddelinkiptext", "ERR unknown item"},
      {"SET Other 1", "ERR unknown item"},
      {"DELETE DDEmbox", "ERR unknown command"},
      {"UPDATE", "OK"},
      {"GET DDEmbox", "OK update"},
  };
  // The steps share one link and build on each other. No sync runs between them, so "UPDATE"
  // leaves its word waiting in DDEmbox for the last GET to find.
  for (const auto& s : steps) EXPECT_EQ(r.link.Handle(QString::fromLatin1(s.line)), QString::fromLatin1(s.reply)) << s.line;
}

namespace {

// A client of the link: sends lines and reads their replies.
struct Client {
  QLocalSocket socket;
  bool Connect(const QString& path) {
    socket.connectToServer(path);
    return WaitUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, 2000);
  }
  QString Ask(const QByteArray& line) {
    socket.write(line + '\n');
    socket.flush();
    QObject::connect(&socket, &QLocalSocket::readyRead, [] { NotifyWaiters(); });
    if (!WaitUntil([&] { return socket.canReadLine(); }, 2000)) return QStringLiteral("<none>");
    return QString::fromUtf8(socket.readLine()).chopped(1);
  }
};

}  // namespace

TEST(ExchangeLinkSocket, SameUserClientReadsAndUpdates) {
  QTemporaryDir dir;
  Rig r;
  const QString path = dir.path() + QStringLiteral("/zq.DDELink");
  ASSERT_TRUE(r.link.Listen(path));
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());
  r.link.Timer3()->setInterval(20);  // the program's 500 ms, shortened
  r.link.StartTimer();
  EXPECT_EQ(r.link.Timer3()->objectName(), QStringLiteral("Timer3"));

  Client c;
  ASSERT_TRUE(c.Connect(path));
  // Leaves room for about three ticks of 20 ms, so the settings are published before the first
  // GET.
  DelayMs(60);
  EXPECT_EQ(c.Ask("GET DDELinkIPText"), QStringLiteral("OK 192.168.0.40"));
  EXPECT_EQ(c.Ask("GET DDELinkComOptText"), QStringLiteral("OK serial"));
  // The client's writes come between two ticks (a tick in between would
  // publish over them), however long a loaded machine holds this test off.
  r.link.StopTimer();
  EXPECT_EQ(c.Ask("SET DDELinkIPText 127.0.0.5"), QStringLiteral("OK"));
  EXPECT_EQ(c.Ask("SET DDELinkComPortText 3"), QStringLiteral("OK"));
  EXPECT_EQ(c.Ask("SET DDELinkComOptText ethernet"), QStringLiteral("OK"));
  EXPECT_EQ(c.Ask("UPDATE"), QStringLiteral("OK"));
  r.link.StartTimer();
  EXPECT_TRUE(WaitUntil([&] { return r.window.ethernet; }, 2000));
  EXPECT_EQ(r.window.address, QStringLiteral("127.0.0.5"));
  EXPECT_EQ(r.window.port, 3);
  // An emptied DDEmbox shows the request was used up; the interface text alone would not, since
  // the client wrote "ethernet" itself.
  EXPECT_TRUE(WaitUntil([&] { return c.Ask("GET DDELinkComOptText") == QLatin1String("OK ethernet") &&
                                     c.Ask("GET DDEmbox") == QLatin1String("OK "); },
                        2000));

  // A second server on the same path is refused while this one lives.
  Rig other;
  EXPECT_FALSE(other.link.Listen(path));
  EXPECT_TRUE(r.link.Listening());

  // A line without end is cut off.
  c.socket.write(QByteArray(5000, 'x'));
  c.socket.flush();
  EXPECT_TRUE(WaitUntil([&] { return c.socket.state() == QLocalSocket::UnconnectedState; }, 2000));
}

TEST(ExchangeLinkSocket, PeerOfAnotherUserIsDropped) {
  // Only root can take on another user's identity in the child.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user to connect from";
  QTemporaryDir dir;
  // The folder must be open too, or the other user could not reach the socket file inside it.
  QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
  Rig r;
  const QString path = dir.path() + QStringLiteral("/zq.DDELink");
  ASSERT_TRUE(r.link.Listen(path));
  // Open the socket file to everyone: the peer check alone must keep them out.
  QFile::setPermissions(path, QFile::Permissions(0x7777));

  const QByteArray p = QFile::encodeName(path);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. The child
    // leaves by _exit throughout, so it never runs the destructors that would remove the parent's
    // folder.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A failed connect has its own code, so being stopped by file permissions does not pass for
    // the peer check.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
    const char req[] = "GET DDEmbox\n";
    // No SIGPIPE: the program may have dropped us before we write.
    if (::send(fd, req, sizeof req - 1, MSG_NOSIGNAL) < 0) ::_exit(0);  // already dropped
    char buf[64];
    // Waits for an answer or for the link to close the connection; end of file and an error both
    // count as dropped.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::_exit(n > 0 ? 1 : 0);  // 1: it was answered
  }
  ASSERT_GT(child, 0);
  int status = -1;
  // Polls without blocking, since the link that must drop the child is served by this same
  // process.
  EXPECT_TRUE(WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "child status";
}

// Each test process has its own runtime folder, so the program objects that
// tests start side by side never find each other's socket there.
TEST(ExchangeLinkSocket, RuntimeFolderPath) {
  const QString path = ExchangeLink::DefaultSocketPath();
  // An empty root would still let the comparison below hold, on a path outside any private folder.
  ASSERT_FALSE(zq::test::PrivateRoot().isEmpty());
  EXPECT_EQ(path, zq::test::PrivateRoot() + QStringLiteral("/runtime/test_link.DDELink"));
}
