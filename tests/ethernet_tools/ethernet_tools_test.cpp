// The Ethernet tools on the started program: the Drive and Tools menu entries,
// an outside tool (a test script) with the link released and taken back, and a
// client of the exchange link changing the window's settings.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/EthernetToolsWiring.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "ui_MainForm.h"  // before the fixture, so the form header is generated for this target
#include "app/app_fixture.h"
#include "catalogue/ModelSelection.h"
#include "common/Wait.h"
#include "common/WaitWindow.h"
#include "link/DriveLink.h"
#include "link/IPDialog.h"
#include "link/IPTable.h"
#include "link/UdpLink.h"
#include "sim/SimDrive.h"
#include "sim/UdpDrive.h"
#include "support/form_checks.h"
#include "support/user_input.h"

using namespace zq;
using namespace zq::test;

namespace {

struct Ports : PortProvider {
  QStringList names;
  QStringList PortNames() const override { return names; }
  bool Exists(const QString& n) const override { return QFileInfo::exists(PortDevicePath(n)); }
  std::unique_ptr<PortIo> Create() const override { return std::make_unique<QtPortIo>(); }
};

class EthernetToolsOnMainForm : public AppTest {
 protected:
  // Starts the program with the simulated drive on a pseudo-terminal as its
  // only port and the UDP side on loopback; `serial` chooses the interface.
  AppRun& StartWith(bool serial) {
    {
      SettingsStore s(SettingsFile());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
      s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), serial ? QStringLiteral("True") : QStringLiteral("False"));
      s.Save(QStringLiteral("Startup"), QStringLiteral("commPort"), drive.PortName());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DRIVEIPAddr0"), QStringLiteral("127.0.0.1"));
    }
    run = std::make_unique<AppRun>(SettingsFile());
    SerialLinkWiring* link = SerialLinkOf(run->form());
    if (!link) throw std::runtime_error("the serial link is not installed");
    auto ports = std::make_unique<Ports>();
    ports->names = {drive.PortName()};
    link->SetPortProvider(std::move(ports));
    LinkTimings t;
    t.replyMs = 400;
    t.modeSwitchMs = t.reconnectPauseMs = t.reconnectSettleMs = t.uploadReconnectPauseMs = 10;
    t.powerUpAnswerMs = t.powerUpIdentifyMs = 10;
    link->link().SetTimings(t);
    TransferWiring* transfer = TransferOf(run->form());
    if (!transfer) throw std::runtime_error("the UDP link is not installed");
    transfer->udp().SetDrivePort(udpDrive.Port());
    transfer->udp().SetReplyWaitMs(300);
    tools = EthernetToolsOf(run->form());
    if (!tools) throw std::runtime_error("the Ethernet tools are not installed");
    OutsideToolTimings ot;
    ot.pollMs = 50;
    ot.afterQtMs = 20;
    tools->tools().SetTimings(ot);
    run->app->Start();
    DelayMs(30);
    serialLink = &link->link();
    udp = &transfer->udp();
    return *run;
  }
  void SetUp() override { ASSERT_TRUE(drive.Start()) << "no pseudo-terminal"; }

  sim::SimDrive drive;
  sim::UdpDrive udpDrive{0};
  EthernetToolsWiring* tools = nullptr;
  DriveLink* serialLink = nullptr;
  UdpLink* udp = nullptr;
  QTemporaryDir toolDir;
};

TEST_F(EthernetToolsOnMainForm, DriveMenuEntriesRefuseTheSerialInterface) {
  AppRun& r = StartWith(true);
  ASSERT_TRUE(r.ui().optSerial->isChecked());
  prompt.Clear();
  r.ui().MenuIPtable->trigger();
  r.ui().MenuDriveDisc->trigger();
  r.ui().MenuPingDrive->trigger();
  EXPECT_EQ(prompt.Texts(), (QStringList{QStringLiteral("IP table is not available in serial interface mode."),
                                         QStringLiteral("Drive Discovery is not available using the RS-232/422 interface."),
                                         QStringLiteral("Ping not available in serial interface mode.")}));
  EXPECT_FALSE(tools->discovery().InterfaceDialog().isVisible());
  EXPECT_FALSE(r.ui().MenuFirmwareDownloader->isVisible());
}

TEST_F(EthernetToolsOnMainForm, DriveMenuEntriesOverEthernet) {
  AppRun& r = StartWith(false);
  ASSERT_TRUE(r.ui().optEthernet->isChecked());
  r.ui().txtIPComboBox->setEditText(QStringLiteral("127.0.0.1"));
  prompt.Clear();
  r.ui().MenuPingDrive->trigger();
  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_TRUE(prompt.Texts().first().startsWith(QStringLiteral("Drive Response:")));
  EXPECT_EQ(prompt.Titles().first(), QStringLiteral("Ping Message"));

  // The IP table: the EtherNet/IP query first, then the 16-row window with rows 1..E open.
  udpDrive.ClearLog();
  r.ui().MenuIPtable->trigger();
  EXPECT_EQ(udpDrive.ReceivedWith(80).size(), 1);
  IPDialog& d = tools->ipDialog();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.Octet(1, 0)->isEnabled());
  EXPECT_TRUE(d.Octet(1, 14)->isEnabled());
  EXPECT_FALSE(d.Octet(1, 15)->isEnabled());
  d.ReadFromDrive_Click();
  EXPECT_EQ(d.Octet(4, 3)->text(), QStringLiteral("40"));
  EXPECT_TRUE(FormLooksRight(d));
  // A message raised from the IP table belongs to it, not to the main window.
  d.activateWindow();
  d.Octet(4, 3)->setText(QStringLiteral("x"));
  prompt.Clear();
  d.SaveToDrive_Click();
  ASSERT_EQ(prompt.Texts(), QStringList{QStringLiteral("Non-numeric octet in table, valid range = 0 to 254.")});
  EXPECT_EQ(prompt.Requests().front().owner, &d);

  r.ui().MenuDriveDisc->trigger();
  EXPECT_TRUE(tools->discovery().InterfaceDialog().isVisible());
  tools->discovery().InterfaceDialog().NetworkInfoCancelButton_Click();
}

// The IP table asks the drive before its window can appear: a drive that does
// not answer shows a wait window naming it and its address, and Cancel there
// opens nothing and says nothing. Without Cancel the window comes when the
// query has run out, as the query's answer changes nothing there.
TEST_F(EthernetToolsOnMainForm, IpTableWaitsVisiblyForASilentDrive) {
  AppRun& r = StartWith(false);
  ASSERT_TRUE(r.ui().optEthernet->isChecked());
  r.ui().txtIPComboBox->setEditText(QStringLiteral("127.0.0.1"));
  udp->SetReplyWaitMs(1500);
  // The cancelled query's answer may still come for a while, and the next
  // query waits for it first: here it starts once that time is up.
  udp->SetDrainHoldMs(300);
  udpDrive.silent = true;
  IPDialog& d = tools->ipDialog();
  const QString text =
      QStringLiteral("Waiting for the drive %1 at 127.0.0.1 to answer...").arg(r.ui().eModelList->currentText());

  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Cancel" : "no answer");
    ASSERT_TRUE(WaitUntil([&] { return !udp->Draining(); }, 5000));
    d.hide();
    prompt.Clear();
    QString seenTitle, seenText;
    bool fits = false, modal = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      WaitWindow* wait = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ww = qobject_cast<WaitWindow*>(w); ww && ww->isVisible()) wait = ww;
      if (!wait || !seenTitle.isEmpty()) return;
      seenTitle = wait->windowTitle();
      seenText = wait->Text();
      fits = TextsFit(*wait);
      modal = QApplication::activeModalWidget() == wait;
      if (cancel) Click(wait->findChild<QPushButton*>(QStringLiteral("Cancel")));
    });
    watch.start();
    r.ui().MenuIPtable->trigger();
    watch.stop();

    EXPECT_EQ(seenTitle, QStringLiteral("IP Table"));
    EXPECT_EQ(seenText, text);
    EXPECT_TRUE(fits);
    EXPECT_TRUE(modal);
    EXPECT_EQ(d.isVisible(), !cancel);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(QLatin1Char('|')).toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<WaitWindow*>(w) && w->isVisible()) << "a wait window is left";
  }
}

// Row F (Use DHCP) is as fixed as row 0: a click there and typing change
// nothing, and a save sends the row as the last read from the drive or the
// file left it, while the rows between take what the user types.
TEST_F(EthernetToolsOnMainForm, IpTableRowFKeepsWhatWasLastRead) {
  AppRun& r = StartWith(false);
  ASSERT_TRUE(r.ui().optEthernet->isChecked());
  r.ui().txtIPComboBox->setEditText(QStringLiteral("127.0.0.1"));
  tools->ipTable().SetTimings({400, 2000});  // the read's answer in time on a loaded machine too
  QTemporaryDir folder;
  r.state().ProgramFolder = folder.path().toStdString();

  // Every row its own address; rows E and F differ between the drive and the file.
  auto table = [](std::array<int, 4> e, std::array<int, 4> f) {
    QByteArray t(kIPTableSize, '\0');
    for (int i = 0; i < 14; ++i)
      for (int k = 0; k < 4; ++k) t[4 * i + k] = static_cast<char>(k == 3 ? 20 + i : 192 - 24 * k);
    for (int k = 0; k < 4; ++k) {
      t[4 * 14 + k] = static_cast<char>(e[k]);
      t[4 * 15 + k] = static_cast<char>(f[k]);
    }
    const int s = IPTableSum(t);
    t[64] = static_cast<char>(s / 256);
    t[65] = static_cast<char>(s % 256);
    return t;
  };
  udpDrive.ipTable = table({10, 1, 1, 14}, {169, 254, 3, 9});
  const QByteArray fromFile = table({10, 2, 2, 14}, {172, 16, 8, 33});
  {
    QFile f(folder.path() + QStringLiteral("/IPTable.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < kIPTableSize; ++i) f.write(QByteArray::number(static_cast<uint8_t>(fromFile[i])) + "\r\n");
  }

  r.form().show();
  r.ui().MenuIPtable->trigger();
  IPDialog& d = tools->ipDialog();
  ASSERT_TRUE(d.isVisible());
  for (int k = 1; k <= 4; ++k) {
    EXPECT_FALSE(d.Octet(k, 0)->isEnabled());
    EXPECT_FALSE(d.Octet(k, 15)->isEnabled());
    EXPECT_TRUE(d.Octet(k, 14)->isEnabled());
  }

  // Clicks into a box and types over its text, as a user would.
  auto typeOver = [&d](QLineEdit* box, const QString& text) {
    ActivateWindowOf(&d);
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, box->mapTo(&d, ClickPoint(*box)));
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != &d) focus = &d;
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
  };

  struct Source {
    const char* name;
    const char* button;
    QByteArray table;
  };
  for (const Source& src : {Source{"drive", "ReadFromDrive", udpDrive.ipTable}, Source{"file", "ReadFromFile", fromFile}}) {
    SCOPED_TRACE(src.name);
    Click(d.findChild<QPushButton*>(QString::fromLatin1(src.button)));
    for (int k = 1; k <= 4; ++k)
      ASSERT_EQ(d.Octet(k, 15)->text(), QString::number(static_cast<uint8_t>(src.table[60 + k - 1])));
    typeOver(d.Octet(4, 15), QStringLiteral("5"));
    typeOver(d.Octet(4, 14), QStringLiteral("7"));
    EXPECT_EQ(d.Octet(4, 15)->text(), QString::number(static_cast<uint8_t>(src.table[63])));
    EXPECT_EQ(d.Octet(4, 14)->text(), QStringLiteral("7"));

    udpDrive.ClearLog();
    prompt.Clear();
    Click(d.findChild<QPushButton*>(QStringLiteral("SaveToDrive")));
    const QList<QByteArray> writes = udpDrive.ReceivedWith(24);
    ASSERT_EQ(writes.size(), 1) << prompt.Texts().join(QLatin1Char('|')).toStdString();
    const QByteArray sent = writes.first().mid(2, 64);
    QByteArray expected = src.table.left(64);
    expected[4 * 14 + 3] = 7;
    EXPECT_EQ(sent.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
  }
}

// The PC's address under the drive address is the one its datagrams to the
// drive leave from, not the socket's "any address".
TEST_F(EthernetToolsOnMainForm, OwnAddressIsTheOneTowardsTheDrive) {
  AppRun& r = StartWith(false);
  ASSERT_TRUE(r.ui().optEthernet->isChecked());
  ASSERT_EQ(r.ui().txtIPComboBox->currentText(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(r.ui().myIP->text(), QStringLiteral("127.0.0.1"));
}

// The IP table window opened from the menu on a drive at 127.0.0.1, with its
// file in a folder of the test's own. Every row holds an address of its own,
// the locked recovery row 0 included.
class IpTableWindow : public EthernetToolsOnMainForm {
 protected:
  IPDialog& Open() {
    AppRun& r = StartWith(false);
    EXPECT_TRUE(r.ui().optEthernet->isChecked());
    r.ui().txtIPComboBox->setEditText(QStringLiteral("127.0.0.1"));
    tools->ipTable().SetTimings({400, 2000});  // the read's answer in time on a loaded machine too
    r.state().ProgramFolder = folder.path().toStdString();
    QByteArray t(kIPTableSize, '\0');
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 4; ++k) t[4 * i + k] = static_cast<char>(i == 0 ? 10 : k == 3 ? 100 + i : 192 - 40 * k);
    const int s = IPTableSum(t);
    t[64] = static_cast<char>(s / 256);
    t[65] = static_cast<char>(s % 256);
    udpDrive.ipTable = t;
    r.form().show();
    // Drive > IP Table, clicked where the user clicks it.
    ActivateWindowOf(&r.form());
    QMenuBar* bar = r.form().menuBar();
    QMenu* menu = r.ui().MenuDrive;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    EXPECT_TRUE(WaitUntil([&] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(r.ui().MenuIPtable).center());
    if (menu->isVisible()) menu->close();
    QApplication::processEvents();
    IPDialog& d = tools->ipDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  QPushButton* Button(IPDialog& d, const char* name) { return d.findChild<QPushButton*>(QString::fromLatin1(name)); }
  // Clicks into a box and types over its text, as a user would.
  void TypeOver(IPDialog& d, QLineEdit* box, const QString& text) {
    ActivateWindowOf(&d);
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, box->mapTo(&d, ClickPoint(*box)));
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, box);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
  }
  static QStringList Shown(IPDialog& d) {
    QStringList texts;
    for (int i = 0; i < 16; ++i)
      for (int k = 1; k <= 4; ++k) texts << d.Octet(k, i)->text();
    return texts;
  }
  // The 64 octets of the one table written to the drive since the log was cleared.
  QStringList Sent() {
    const QList<QByteArray> writes = udpDrive.ReceivedWith(24);
    if (writes.size() != 1) return {QStringLiteral("%1 writes").arg(writes.size())};
    QStringList octets;
    for (int i = 2; i < 66; ++i) octets << QString::number(static_cast<uint8_t>(writes.first().at(i)));
    return octets;
  }
  QString FilePath() const { return folder.path() + QStringLiteral("/IPTable.dat"); }

  QTemporaryDir folder;
};

// A file that is there but holds no table says what is wrong with it, naming
// the line (or the sum that fails, or why it cannot be read), and changes no
// box (the locked recovery row neither), so Save to Drive then sends the
// table the user saw. Only a file that is not there is "not found".
TEST_F(IpTableWindow, FileThatIsNoTableNamesTheLineAndChangesNoBox) {
  IPDialog& d = Open();
  Click(Button(d, "ReadFromDrive"));
  ASSERT_EQ(d.Octet(4, 0)->text(), QStringLiteral("10"));
  TypeOver(d, d.Octet(4, 2), QStringLiteral("77"));  // an edit not yet sent is shown too
  const QStringList shown = Shown(d);
  ASSERT_EQ(shown[4 * 2 + 3], QStringLiteral("77"));

  auto lines = [this](int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) text += QByteArray::number(static_cast<uint8_t>(udpDrive.ipTable[i])) + "\r\n";
    return text;
  };
  // The sum's low byte one off.
  const QByteArray badSum =
      lines(65) + QByteArray::number((static_cast<uint8_t>(udpDrive.ipTable[65]) + 1) % 256) + "\r\n";
  enum class Kind { Text, Missing, Folder };
  struct Case {
    const char* name;
    QByteArray text;
    QString message;  // "{path}": the file's path; ends with "...": its start
    Kind kind = Kind::Text;
  };
  const Case cases[] = {
      {"damaged", "abc\r\n",
       QStringLiteral("Bad IP table file format: line 1 of {path} is not a number from 0 to 255.")},
      // A configuration file saved under the table's name.
      {"foreign", "3.3.10\r\n#TRUE#\r\n-1\r\n4,\"; drive model\"\r\n#FALSE#\r\n\"Config 1\",1,2000\r\n",
       QStringLiteral("Bad IP table file format: line 1 of {path} is not a number from 0 to 255.")},
      {"binary", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + QByteArray(200, '\0'),
       QStringLiteral("Bad IP table file format: line 1 of {path} is not a number from 0 to 255.")},
      {"a number out of range", QByteArray(lines(66)).replace(0, 2, "300"),
       QStringLiteral("Bad IP table file format: line 1 of {path} is not a number from 0 to 255.")},
      {"truncated", lines(40),
       QStringLiteral("Bad IP table file format: {path} ends after line 40; the table has 66 lines.")},
      {"empty", QByteArray(), QStringLiteral("Bad IP table file format: {path} is empty; the table has 66 lines.")},
      {"a line too many", lines(66) + "0\r\n",
       QStringLiteral("Bad IP table file format: line 67 of {path} is past the table's 66 lines.")},
      {"wrong sum", badSum, QStringLiteral("IP table file failed checksum")},
      {"a folder", QByteArray(), QStringLiteral("The IP table file {path} could not be read: ..."), Kind::Folder},
      {"missing", QByteArray(), QStringLiteral("File IpTable.dat not found."), Kind::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(FilePath());
    QDir(FilePath()).removeRecursively();
    if (c.kind == Kind::Folder) {
      ASSERT_TRUE(QDir().mkpath(FilePath()));
    } else if (c.kind == Kind::Text) {
      QFile f(FilePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.text);
    }
    prompt.Clear();
    Click(Button(d, "ReadFromFile"));
    const QString message = QString(c.message).replace(QStringLiteral("{path}"), FilePath());
    ASSERT_EQ(prompt.Texts().size(), 1) << prompt.Texts().join(" | ").toStdString();
    if (message.endsWith(QStringLiteral("...")))
      EXPECT_TRUE(prompt.Texts()[0].startsWith(message.chopped(3))) << prompt.Texts()[0].toStdString();
    else
      EXPECT_EQ(prompt.Texts()[0], message);
    EXPECT_EQ(prompt.Texts()[0].contains(QStringLiteral("not found")), c.kind == Kind::Missing);
    EXPECT_EQ(Shown(d), shown);
    udpDrive.ClearLog();
    Click(Button(d, "SaveToDrive"));
    EXPECT_EQ(Sent(), shown);
  }
}

// An edit neither sent nor saved is not dropped without a question: OK,
// Cancel and the close box ask, and Enter there keeps the window and the edit,
// which Save to Drive then sends. Once sent, the way out asks nothing.
TEST_F(IpTableWindow, WayOutAsksBeforeDroppingAnEdit) {
  IPDialog& d = Open();
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"OK", [&] { Click(Button(d, "OKButton")); }},
      {"Cancel", [&] { Click(Button(d, "CancelButton")); }},
      {"close box", [&] {
         d.windowHandle()->close();
         QApplication::processEvents();
       }},
  };
  int octet = 70;
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    if (!d.isVisible()) run->ui().MenuIPtable->trigger();
    ASSERT_TRUE(d.isVisible());
    Click(Button(d, "ReadFromDrive"));
    const QString typed = QString::number(++octet);
    TypeOver(d, d.Octet(4, 1), typed);
    prompt.Clear();
    prompt.PushEnter();
    leave();
    ASSERT_EQ(prompt.Requests().size(), 1u);
    const PromptRequest& q = prompt.Requests().front();
    EXPECT_EQ(q.text, QStringLiteral("The changes to the IP address table have neither been sent to the drive nor "
                                     "saved to a file.  Close the window and discard them?"));
    EXPECT_EQ(q.title, QStringLiteral("Edit IP Address Table"));
    EXPECT_EQ(q.buttons, PromptButtons::YesNo);
    EXPECT_EQ(q.defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(q.owner, &d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Octet(4, 1)->text(), typed);

    udpDrive.ClearLog();
    Click(Button(d, "SaveToDrive"));
    const QStringList sent = Sent();
    ASSERT_EQ(sent.size(), 64) << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(sent[4 * 1 + 3], typed);
    prompt.Clear();
    leave();
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(d.isVisible());
  }

  // Letting an edit go: the next opening shows the table as last sent.
  run->ui().MenuIPtable->trigger();
  const QStringList kept = Shown(d);
  TypeOver(d, d.Octet(4, 5), QStringLiteral("9"));
  prompt.Clear();
  prompt.Push(PromptAnswer::Yes);
  Click(Button(d, "CancelButton"));
  EXPECT_EQ(prompt.Texts().size(), 1);
  EXPECT_FALSE(d.isVisible());
  run->ui().MenuIPtable->trigger();
  EXPECT_EQ(Shown(d), kept);
}

TEST_F(EthernetToolsOnMainForm, DiscoveryTakesTheDriveIntoTheAddressBox) {
  AppRun& r = StartWith(false);
  r.ui().txtIPComboBox->setEditText(QStringLiteral("192.168.0.40"));
  DriveDiscovery& disc = tools->discovery();
  disc.SetProbeWaitMs(400);  // the answer comes in time on a loaded machine too
  disc.SetTargetSource([](const QString& host) {
    QStringList t = DiscoveryTargets(host).mid(0, 2);
    for (const QString& a : t)
      if (!QHostAddress(a).isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8)) return QStringList();
    return t;
  });
  bool controlsOffDuring = false;
  QObject::connect(&disc, &DriveDiscovery::foundDialogShown, [&] {
    controlsOffDuring = !r.ui().centralwidget->isEnabled() && r.ui().menubar->isEnabled();
    QTimer::singleShot(0, [&] { disc.FoundDialog().DriveDiscFoundYesButton_Click(); });
  });
  disc.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_TRUE(controlsOffDuring);
  EXPECT_EQ(r.ui().txtIPComboBox->currentText(), QStringLiteral("127.0.0.1"));
  // The caption names the address now in use.
  EXPECT_TRUE(r.form().windowTitle().startsWith(QStringLiteral("127.0.0.1 DARododo"))) << r.form().windowTitle().toStdString();
  EXPECT_TRUE(r.ui().centralwidget->isEnabled());
  SettingsStore s(SettingsFile());
  bool stored = false;
  for (int i = 0; i < 10; ++i)
    stored = stored || s.Get(QStringLiteral("Startup"), QStringLiteral("DriveIPAddr%1").arg(i), QString()) ==
                           QLatin1String("127.0.0.1");
  EXPECT_TRUE(stored);
}

TEST_F(EthernetToolsOnMainForm, OutsideToolReleasesTheLinkAndGivesItBack) {
  AppRun& r = StartWith(true);
  ASSERT_FALSE(serialLink->NoCommPort());
  const QString program = toolDir.path() + QStringLiteral("/DI Zavodizuzaze");
  r.state().ProgramFolder = program.toStdString();
  const QString tool = OutsideTools::ZProgrammerPath(program);
  QDir().mkpath(QFileInfo(tool).path());
  // The tool runs until the test has looked: it says when it has started,
  // and ends once it may, however long the machine holds either side.
  const QString started = toolDir.path() + QStringLiteral("/tool-started");
  const QString mayEnd = toolDir.path() + QStringLiteral("/tool-may-end");
  {
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n: > '" + QFile::encodeName(started) + "'\nwhile [ ! -e '" + QFile::encodeName(mayEnd) +
            "' ]; do sleep 0.02; done\n");
  }
  QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  r.form().show();
  drive.ClearLog();

  struct {
    bool seen = false, portOpen = true, udpBound = true, controls = true, menus = true, timer = true;
    bool closed = true, visibleAfterClose = false;
  } during;
  // What the user meets while the tool runs: looked at once the tool has
  // started and the program knows it runs, then the tool may end.
  QElapsedTimer waited;
  waited.start();
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (during.seen) return;
    if (!QFile::exists(started) || !r.state().ProgrammerProcess) {
      // A tool that never comes up is not waited for for ever.
      if (waited.elapsed() > 30000) QFile(mayEnd).open(QIODevice::WriteOnly);
      return;
    }
    during.seen = true;
    during.portOpen = !serialLink->NoCommPort();
    during.udpBound = udp->IsBound();
    during.controls = r.ui().Download->isEnabled() || r.ui().centralwidget->isEnabled();
    during.menus = r.ui().MenuDrive->isEnabled();
    during.timer = tools->exchange().Timer3()->isActive();
    during.closed = r.form().close();
    during.visibleAfterClose = r.form().isVisible();
    QFile(mayEnd).open(QIODevice::WriteOnly);
  });
  look.start();
  r.ui().MenuZProgrammer->trigger();
  look.stop();

  EXPECT_TRUE(during.seen);
  EXPECT_FALSE(during.portOpen);
  EXPECT_FALSE(during.udpBound);
  EXPECT_FALSE(during.controls);
  EXPECT_FALSE(during.menus);
  EXPECT_FALSE(during.timer);
  EXPECT_FALSE(during.closed);  // closing is refused while the tool runs
  EXPECT_TRUE(during.visibleAfterClose);
  EXPECT_TRUE(r.endCodes.empty());

  // Afterwards: controls, menus and timer back, port reopened in host mode, socket bound.
  EXPECT_TRUE(r.ui().centralwidget->isEnabled());
  EXPECT_TRUE(r.ui().MenuDrive->isEnabled());
  EXPECT_TRUE(tools->exchange().Timer3()->isActive());
  EXPECT_TRUE(udp->IsBound());
  ASSERT_FALSE(serialLink->NoCommPort());
  ASSERT_TRUE(WaitUntil([&] { return drive.Received().contains("HM\r"); }, 10000));
  EXPECT_TRUE(drive.Received().startsWith("HR\r"));
  EXPECT_FALSE(r.state().ProgrammerProcess);
  // The serial link answers the simulated drive again.
  drive.ClearLog();
  EXPECT_TRUE(serialLink->SilentCheckDrive(false).Answered());
  EXPECT_TRUE(r.form().isVisible());
}

TEST_F(EthernetToolsOnMainForm, ExchangeClientChangesAddressPortAndInterface) {
  AppRun& r = StartWith(false);
  const QString path = toolDir.path() + QStringLiteral("/link.DDELink");
  ExchangeLink& link = tools->exchange();
  ASSERT_TRUE(link.Listen(path));
  link.Timer3()->setInterval(30);
  link.StartTimer();

  QLocalSocket c;
  c.connectToServer(path);
  ASSERT_TRUE(WaitUntil([&] { return c.state() == QLocalSocket::ConnectedState; }, 2000));
  QObject::connect(&c, &QLocalSocket::readyRead, [] { NotifyWaiters(); });
  auto ask = [&](const QByteArray& line) {
    c.write(line + '\n');
    c.flush();
    if (!WaitUntil([&] { return c.canReadLine(); }, 2000)) return QString();
    return QString::fromUtf8(c.readLine()).chopped(1);
  };
  DelayMs(80);
  EXPECT_EQ(ask("GET DDELinkComOptText"), QStringLiteral("OK ethernet"));
  EXPECT_EQ(ask("GET DDELinkIPText"), QStringLiteral("OK ") + r.ui().txtIPComboBox->currentText());

  // To serial on the simulated drive's port, with a new address. A client's
  // writes all come between two ticks (a tick in between would publish over
  // them), however long a loaded machine holds this test off.
  link.StopTimer();
  ask("SET DDELinkIPText 127.0.0.7");
  ask("SET DDELinkComPortText 1");
  ask("SET DDELinkComOptText serial");
  ask("UPDATE");
  link.StartTimer();
  ASSERT_TRUE(WaitUntil([&] { return r.ui().optSerial->isChecked(); }, 2000));
  EXPECT_EQ(r.ui().txtIPComboBox->currentText(), QStringLiteral("127.0.0.7"));
  EXPECT_EQ(r.ui().CommList->currentIndex(), 1);
  EXPECT_TRUE(r.form().windowTitle().startsWith(r.ui().CommList->currentText() + QStringLiteral(" DARododo")))
      << r.form().windowTitle().toStdString();
  EXPECT_FALSE(serialLink->NoCommPort());
  EXPECT_TRUE(r.ui().Reconnect->isEnabled());
  EXPECT_TRUE(WaitUntil([&] { return ask("GET DDELinkComOptText") == QLatin1String("OK serial"); }, 2000));

  // A negative port means Ethernet, whatever the interface text says.
  link.StopTimer();
  ask("SET DDELinkComPortText -1");
  ask("UPDATE");
  link.StartTimer();
  ASSERT_TRUE(WaitUntil([&] { return r.ui().optEthernet->isChecked(); }, 2000));
  EXPECT_EQ(r.ui().CommList->currentIndex(), 0);
  EXPECT_TRUE(udp->IsBound());
  EXPECT_TRUE(r.form().windowTitle().startsWith(QStringLiteral("127.0.0.7 DARododo")))
      << r.form().windowTitle().toStdString();
  // A new address while on Ethernet: the caption follows at once. The
  // client writes after the program has published its interface again (an
  // update clears the port item, as a client that writes only the address
  // expects the program's own values there).
  ASSERT_TRUE(WaitUntil([&] { return ask("GET DDELinkComOptText") == QLatin1String("OK ethernet"); }, 2000));
  link.StopTimer();
  ask("SET DDELinkIPText 127.0.0.8");
  ask("UPDATE");
  link.StartTimer();
  EXPECT_TRUE(WaitUntil([&] { return r.form().windowTitle().startsWith(QStringLiteral("127.0.0.8 ")); }, 2000))
      << r.form().windowTitle().toStdString();
}

TEST_F(EthernetToolsOnMainForm, ExchangeSwitchAsksBeforeResettingChangedRecords) {
  AppRun& r = StartWith(false);
  ASSERT_GE(r.ui().ModelList->currentIndex(), 0) << "no catalogue";
  ExchangeLink& link = tools->exchange();
  link.StopTimer();
  r.state().doc.DataChanged = true;
  r.state().doc.Configs[0].ConfigName = "kept";
  prompt.Clear();
  prompt.Push(PromptAnswer::Cancel);
  link.SetItem(QStringLiteral("DDELinkComPortText"), QStringLiteral("0"));
  link.SetItem(QStringLiteral("DDELinkComOptText"), QStringLiteral("serial"));
  link.SetItem(QStringLiteral("DDEmbox"), QStringLiteral("update"));
  const QString model = r.ui().eModelList->currentText();
  link.SyncDDELink();
  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_EQ(prompt.Texts().first(), ModelSelection::ResetQuestion());
  // Cancel keeps everything: the interface and its model too.
  EXPECT_TRUE(r.ui().optEthernet->isChecked());
  EXPECT_FALSE(r.ui().optSerial->isChecked());
  EXPECT_EQ(r.ui().eModelList->currentText(), model);
  EXPECT_EQ(r.state().doc.Configs[0].ConfigName, "kept");
  EXPECT_TRUE(r.state().doc.DataChanged);

  // OK switches, and the records become the serial model's.
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  link.SetItem(QStringLiteral("DDELinkComPortText"), QStringLiteral("0"));
  link.SetItem(QStringLiteral("DDELinkComOptText"), QStringLiteral("serial"));
  link.SetItem(QStringLiteral("DDEmbox"), QStringLiteral("update"));
  link.SyncDDELink();
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  EXPECT_TRUE(r.ui().optSerial->isChecked());
  EXPECT_NE(r.state().doc.Configs[0].ConfigName, "kept");
}

}  // namespace
