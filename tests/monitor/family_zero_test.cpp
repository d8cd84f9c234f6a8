// The family-0 monitor against the simulated drive, on a pseudo-terminal and
// on UDP: what a session sends and in what order, which reply characters
// light which of its indicators, its one output pair and its closing; its
// queries never carry the address character and never reach a serial port
// while the UDP link is chosen.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "model/ConfigDefaults.h"
#include "monitor/ExecStatusDD.h"
#include "monitor_rig.h"
#include "support/form_checks.h"
#include "ui_ExecStatusDD.h"

using namespace zq;
using namespace zq::test;

namespace {

// The opening commands in the order they must go out. They are compared with the very front of the
// drive's log, so an extra command before or between them fails the test as surely as a missing
// one.
const QList<QByteArray> kFamilyZeroStart{"HR", "MN", "MO", "AO", "BO"};
// One whole poll cycle. "SC" stands twice in a row on purpose, and "IT" comes last, which is why
// other cases wait for "IT" as the sign that a first cycle has gone through its queries.
const QList<QByteArray> kFamilyZeroCycle{"ISX", "IOY", "SC", "SC", "AL", "IF", "IV1", "IA", "IT"};

// Cases run either on a bare engine, through Open and Close, with results read from the rig's
// view, or on the real window, through OpenWindow and CloseWindow. Both use the same rig, and
// Fresh gives a loop a new one for each of its cases.
class FamilyZero : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override { Fresh(); }
  // The window was built on the rig's host and link, so it has to go while the rig still exists.
  // After a normal close the pointer is already null and the delete does nothing.
  void TearDown() override { delete window.data(); }
  void Fresh() {
    delete window.data();
    rig.reset();
    std::string why;
    if (!(rig = TryRig(GetParam(), why))) GTEST_SKIP() << why;
    rig->state.sel.DriveFamily = DriveFamilyCode::GIR;
    InitVars(rig->state);
    // These two marks are set after InitVars, which could otherwise overwrite them, and before the
    // snapshot below. A session that reset the document or its changed flag would then differ from
    // the snapshot.
    rig->state.doc.Configs[5].ConfigName = "kept";
    rig->state.doc.DataChanged = true;
    records = Records(rig->state);
  }
  // Load comes before Activate, and the engine stays with the rig: the returned reference is good
  // only until the next Fresh.
  MonitorEngine& Open() {
    MonitorEngine& e = rig->Make(FamilyZeroProfile());
    e.Load();
    e.Activate();
    return e;
  }
  // Closing sends commands of its own and takes time. A test may compare the closing commands only
  // after this has returned, when the engine has reported that it finished.
  void Close() {
    rig->engine->RequestClose();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->finished; }));
  }
  ExecStatusDD& OpenWindow() {
    delete window.data();  // one left by a case that failed before it closed
    window = new ExecStatusDD(rig->host, *rig->link);
    // Shortens the session's waits to three tenths. It is set before the window is shown, so that
    // the opening queries run on the short times too.
    window->Engine().SetTimeScale(0.3);
    window->show();
    return *window;
  }
  void CloseWindow() {
    ClickAt(window->ui().OK);
    // The window deletes itself once its closing steps are over, so the null pointer is the sign
    // that everything it had to send has gone out.
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }));
  }
  void SetReply(const QByteArray& line, const QByteArray& reply) {
    if (rig->Serial()) rig->drive.SetTextReply(line, reply);
    else rig->udpDrive.textReplies[line] = reply;
  }
  // The numbers are the settings the simulated drive reported at the start (MO 1, AO 2, BO 4), now
  // put back. The order differs from the asking order, which was MO, AO, BO. Only the serial
  // session ends with "QT".
  QList<QByteArray> Closing() const {
    QList<QByteArray> c{"MO1", "BO4", "AO2"};
    if (rig->Serial()) c << "QT";
    return c;
  }
  void ExpectRecordsUntouched() { ExpectRecordsKept(rig->state, records); }
  std::unique_ptr<MonitorRig> rig;
  QPointer<ExecStatusDD> window;
  std::string records;
};

INSTANTIATE_TEST_SUITE_P(Links, FamilyZero, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(FamilyZero, SessionAsksWithoutFormatChangeCyclesWithoutEncoderAndRestoresOnClosing) {
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("ISX") >= 2; }, 8000));
  Close();
  const QList<QByteArray> c = rig->Commands();
  // No "IFD" and no second "HR": the drive keeps its reply format.
  EXPECT_EQ(c.mid(0, kFamilyZeroStart.size()), kFamilyZeroStart);
  // Counting starts at the first "ISX" rather than right after the opening commands. A cycle has
  // nine commands, so the second is compared from first + 9, which also proves that nothing is
  // sent between the two.
  const int first = static_cast<int>(c.indexOf("ISX"));
  EXPECT_EQ(c.mid(first, kFamilyZeroCycle.size()), kFamilyZeroCycle);
  EXPECT_EQ(c.mid(first + kFamilyZeroCycle.size(), kFamilyZeroCycle.size()), kFamilyZeroCycle);
  EXPECT_FALSE(c.contains("IE"));
  // The number of cycles depends on timing, so the closing commands are looked for at the end of
  // the log and not at a fixed place.
  EXPECT_EQ(c.mid(c.size() - Closing().size()), Closing());
  EXPECT_EQ(rig->state.guards.HostMode, !rig->Serial());
  EXPECT_EQ(e.DriveModelNum, 20);
  EXPECT_TRUE(rig->prompts.Texts().isEmpty());
  ExpectRecordsUntouched();
}

// A "1" makes an indicator dark and a "0" lights it. Replies are read from the right end of eight
// characters: in "00000101" the 6th is EN, the 7th DIR and the 8th STEP, so in the order STEP,
// DIR, EN the result is "dld". A reply too short to hold a character counts as "0", hence
// "IS=00000" gives "lll". Without its key a reply changes nothing.
TEST_P(FamilyZero, RepliesLightTheThreeInputsAndTheOutput) {
  struct Case {
    const char* what;
    QByteArray isx, ioy;  // whole replies
    const char* inputs;   // STEP, DIR, EN: d dark, l lit, - untouched
    const char* output;   // OUT
  };
  const std::vector<Case> cases = {
      {"6th-8th are EN DIR STEP", "IS=00000101\r", "IO=00000001\r", "dld", "d"},
      {"all low", "IS=00000000\r", "IO=00000000\r", "lll", "l"},
      {"only the 8th of IO counts", "IS=11111011\r", "IO=11111110\r", "ddl", "l"},
      {"short replies light", "IS=00000\r", "IO=0000000\r", "lll", "l"},
      {"no key: untouched", "XX=00000111\r", "XX=00000001\r", "---", "-"},
      {"IO missing only", "IS=00000111\r", "\r", "ddd", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetReply("ISX", c.isx);
    SetReply("IOY", c.ioy);
    Open();
    // "IT" closes the cycle, so by then the engine is past both replies under test.
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }, 5000));
    EXPECT_EQ(rig->view.Pattern(IndicatorGroup::Input, 3), QString::fromLatin1(c.inputs));
    // The output's indicator has number 4. It is looked up directly because an indicator never set
    // has no entry in the map, and that must be told apart from dark and lit.
    const auto out = rig->view.dark.find({static_cast<int>(IndicatorGroup::Output), 4});
    EXPECT_EQ(QString(out == rig->view.dark.end() ? "-" : out->second ? "d" : "l"), QString::fromLatin1(c.output));
    // No indicator but the listed ones.
    EXPECT_EQ(rig->view.Pattern(IndicatorGroup::Input, 9).mid(3), "------");
    EXPECT_EQ(rig->view.Pattern(IndicatorGroup::Output, 4), "----");
    Close();
  }
}

// In format 'H' the reply is a signed 16-bit hexadecimal word, scaled by 5 / 16384: "6000" is
// 24576 and gives 7.50, "8000" is -32768 and gives -10.00. In format 'D' the same digits are plain
// decimal, so "2000" stays 2000.
TEST_P(FamilyZero, HexadecimalAnalogInputIsScaledToVolts) {
  struct Case {
    char format;
    QByteArray ia;
    QString shown;
  };
  const std::vector<Case> cases = {{'H', "2000", "  2.50"},  // 8192 x 5 / 16384
                                   {'H', "6000", "  7.50"},
                                   {'H', "8000", "  -10.00"},  // a signed word
                                   {'H', "0000", "  0.00"},
                                   {'D', "2000", "2000.00"},  // decimal: unscaled
                                   {'D', "2.5", "  2.50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ia.toStdString() + c.format);
    Fresh();
    rig->Persona().format = c.format;
    rig->Persona().values["IA"] = c.ia;
    Open();
    // Each case has a rig of its own, so a value present here comes from this case's reply and
    // cannot be left over from the one before.
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->view.values.count(MonitorValue::Volts) > 0; }, 5000));
    EXPECT_EQ(rig->view.values.at(MonitorValue::Volts), c.shown);
    // The drive's format stays as it was: the monitor never sets it.
    EXPECT_EQ(rig->Persona().format, c.format);
    Close();
  }
}

TEST_P(FamilyZero, NoModelNumberNoPollingOnEitherLinkButButtonsStillSend) {
  rig->Persona().modelByte = 0;
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("BO"); }, 4000));
  // "BO" is the last opening command. The pause after it leaves time for a first poll, so that the
  // missing "ISX" below means no polling and not just a test that looked too early.
  DelayMs(800);
  EXPECT_EQ(e.DriveModelNum, 0);
  EXPECT_FALSE(e.Timer1.isActive());
  EXPECT_FALSE(rig->Commands().contains("ISX"));
  rig->ClearLogs();
  e.HI_Click(4);
  e.LO_Click(4);
  // The result is not checked here: if fewer than eight commands arrive, the comparison below
  // fails and shows what was sent. Each click sends three settings and then its own command.
  MonitorRig::Until([&] { return rig->Commands().size() >= 8; }, 1000);
  EXPECT_EQ(rig->Commands(),
            (QList<QByteArray>{"AO3", "MO3", "BO3", "IHY1", "AO3", "MO3", "BO3", "ILY1"}));
  rig->ClearLogs();
  Close();
  // The whole log can be compared, without looking only at its end, because no poll runs. The
  // settings were still read at the start, so they are put back even without a model number.
  EXPECT_EQ(rig->Commands(), Closing());
}

TEST(FamilyZeroSerial, MoReplyInTwoPiecesIsStillReadWholeAndPutBackOnClosing) {
  // Each setting waits for its own whole reply: the rest of "MO" must not
  // end the "AO" wait either. The rest goes 150 ms after "MO=", inside the
  // wait for it (300 ms); a machine that held this process (and the drive in
  // it) until the wait was nearly over leaves nothing to judge, and the case
  // runs again.
  constexpr int kRestMs = 150;
  std::string tries;
  for (int run = 0; run < 5; ++run) {
    MonitorRig rig(LinkKind::Serial);
    rig.drive.splitTextReplyMs["MO"] = kRestMs;
    QElapsedTimer clock;
    clock.start();
    qint64 askedAt = -1, restAt = -1;
    int pieces = 0;
    // Called once for each piece the drive sends. The second call for "MO" is therefore the rest
    // of the reply, and its time is taken after it was sent.
    rig.drive.replyOut = [&](const QByteArray& command, const std::function<void()>& send) {
      send();
      if (command == "MO" && ++pieces == 2) restAt = clock.elapsed();
    };
    MonitorEngine& e = rig.Make(FamilyZeroProfile());
    e.Session().sent = [&](const QByteArray& text) {
      if (text == "MO\r") askedAt = clock.elapsed();
    };
    e.Activate();
    // The opening queries go out inside Activate, so the time of "MO" is known by now and the hook
    // is no longer needed.
    e.Session().sent = nullptr;
    MonitorRig::Until([&] { return restAt >= 0; }, 2000);
    const int waitMs = FamilyZeroProfile().queryTimeoutMs * 3 / 10;  // scaled as the rig scales it
    tries += " " + std::to_string(restAt - askedAt);
    // With a wait of 300 ms, a run counts only if the rest went out within 250 ms of the question;
    // 150 ms is normal. Otherwise the engine may rightly have given up, and a new rig tries again.
    if (askedAt < 0 || restAt < 0 || restAt - askedAt > waitMs - 50) continue;
    // Had "MO" ended at its first piece, its value would be missing here, or its late rest would
    // have been taken for the answer to "AO".
    EXPECT_EQ(e.SavedMO, "1");
    EXPECT_EQ(e.SavedAO, "2");
    EXPECT_EQ(e.SavedBO, "4");
    rig.ClearLogs();
    e.RequestClose();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }));
    EXPECT_EQ(rig.Commands(), (QList<QByteArray>{"MO1", "BO4", "AO2", "QT"}));
    return;
  }
  GTEST_SKIP() << "test limit: the rest of the reply never reached the port inside the wait (ms after \"MO\":"
               << tries << ")";
}

TEST(FamilyZeroSerial, AddressCharacterOnlyBeforeEnableAndDisable) {
  MonitorRig rig(LinkKind::Serial);
  rig.state.AddressPrefix = "!";
  rig.drive.id.protocolWord |= 2;
  rig.drive.id.address = '!';
  MonitorEngine& e = rig.Make(FamilyZeroProfile());
  e.Activate();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("IT"); }, 5000));
  e.Play_Click();
  e.Pause_Click();
  e.HI_Click(4);
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }));
  // The raw bytes are examined, since the question is what stood in front of each command on the
  // line.
  const QByteArray raw = rig.drive.Received();
  EXPECT_TRUE(raw.contains("!ME\r")) << raw.toStdString();
  EXPECT_TRUE(raw.contains("!MD\r"));
  // Every other line of the session goes out bare.
  for (const QByteArray& line : raw.split('\r')) {
    // "!QT" is let through as well, but not demanded: the test leaves open how the closing command
    // is addressed.
    if (line.isEmpty() || line == "!ME" || line == "!MD" || line == "!QT") continue;
    EXPECT_FALSE(line.startsWith('!')) << line.toStdString();
  }
  // The leading carriage return ties each text to the start of a line, so "!SC" would not match.
  // "HR" goes without it because it can be the first thing received. The last text also demands
  // that the four output commands follow each other directly.
  for (const char* bare : {"\rSC\r", "\rAL\r", "\rISX\r", "\rIOY\r", "HR\r", "\rMN\r", "\rAO3\rMO3\rBO3\rIHY1\r"})
    EXPECT_TRUE(raw.contains(bare)) << bare;
}

TEST(FamilyZeroUdp, NothingGoesToTheSerialPortWhileUdpIsChosen) {
  MonitorRig rig(LinkKind::Udp);
  // A serial port is open as well: the monitor leaves it alone.
  if (!rig.drive.Start()) GTEST_SKIP() << "no pseudo-terminal";
  rig.drive.persona.enabled = true;
  rig.ptyPorts.names = {rig.drive.PortName()};
  rig.serial->LoadCommList();
  rig.serial->CommList_Click(1);
  DelayMs(50);
  // Both must hold or the case proves nothing: the serial port has to be open and able to receive,
  // while the link in use is Ethernet.
  ASSERT_TRUE(rig.link->PortOpen());
  ASSERT_TRUE(rig.link->IsEthernet());
  // Whatever opening the port sent is dropped, so that the bytes counted at the end are the
  // monitor's alone.
  rig.drive.ClearLog();
  MonitorEngine& e = rig.Make(FamilyZeroProfile());
  e.Activate();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.udpDrive.textLines.contains("IT"); }, 5000));
  e.HI_Click(4);
  e.Play_Click();
  // The drive's power-up message over UDP is answered nowhere on the serial line.
  e.Session().ProcessChar(255);
  e.Session().ProcessChar(7);
  e.Session().ProcessChar(20);
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }));
  EXPECT_TRUE(rig.drive.Received().isEmpty()) << rig.drive.Received().toStdString();
  // Shows that the click did send its command over UDP, so the silence on the serial line is not
  // that of an idle monitor.
  EXPECT_TRUE(rig.udpDrive.textLines.contains("IHY1"));
}

TEST_P(FamilyZero, WindowShowsThePartsLayoutAndItsButtonsSendThePartsTexts) {
  sim::TextPersona& p = rig->Persona();
  p.inputs = "00000101";
  p.outputs = "00000000";
  p.alarmWord = 0x0211;  // bits 0, 4, 9: hidden ones
  ExecStatusDD& w = OpenWindow();
  Ui::ExecStatusDD& ui = w.ui();
  EXPECT_EQ(w.windowTitle(), "Drive Status Monitor");
  EXPECT_TRUE(FormLooksRight(w));
  EXPECT_EQ(ui.XLabel_0->text(), "STEP");
  EXPECT_EQ(ui.XLabel_1->text(), "DIR");
  EXPECT_EQ(ui.XLabel_2->text(), "EN");
  EXPECT_EQ(ui.Y1->text(), "OUT");
  EXPECT_LT(ui.XLabel_0->y(), ui.XLabel_1->y());
  EXPECT_LT(ui.XLabel_1->y(), ui.XLabel_2->y());
  EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("EncoderCount")), nullptr);
  EXPECT_EQ(w.findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^(HI|LO)_"))).size(), 2);
  // The eleven visible alarm rows, top to bottom in bit order.
  const std::vector<std::pair<int, const char*>> rows = {
      {1, "CCW Limit"},   {2, "CW Limit"},    {3, "over temp"},     {5, "over voltage"},
      {6, "under voltage"}, {7, "overcurrent"}, {8, "open phase"},  {10, "serial comm"},
      {11, "flash memory"}, {12, "move while dis"}, {13, "motor ohms"}};
  int lastY = -1;
  for (const auto& [bit, caption] : rows) {
    auto* led = w.findChild<QLabel*>(QStringLiteral("AlarmLED_%1").arg(bit));
    // Alarm captions continue the numbering of the status captions: bit 1 has label 15 and bit 13
    // has label 27.
    auto* text = w.findChild<QLabel*>(QStringLiteral("lblStatusBit_%1").arg(14 + bit));
    ASSERT_TRUE(led && text) << bit;
    EXPECT_EQ(text->text(), caption);
    EXPECT_TRUE(led->isVisible()) << bit;
    EXPECT_GT(led->y(), lastY) << bit;
    lastY = led->y();
  }
  for (QLabel* hidden : {ui.AlarmLED_0, ui.AlarmLED_4, ui.AlarmLED_9}) EXPECT_FALSE(hidden->isVisible());
  for (QPushButton* b : {ui.Play, ui.Pause, ui.OK, ui.HI_4, ui.LO_4}) EXPECT_TRUE(ClickReaches(*b));

  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("IT") >= 1; }, 5000));
  DelayMs(50);
  EXPECT_EQ(MonitorWindow::PictureOf(ui.INlo_0), "LEDblack");  // STEP
  EXPECT_EQ(MonitorWindow::PictureOf(ui.INlo_1), "LEDgreen");  // DIR
  EXPECT_EQ(MonitorWindow::PictureOf(ui.INlo_2), "LEDblack");  // EN
  EXPECT_EQ(MonitorWindow::PictureOf(ui.OUTlo_4), "LEDorange");
  EXPECT_TRUE(ui.AlarmLED_4->property("filled").toBool());  // kept up to date, never seen
  EXPECT_FALSE(ui.AlarmLED_1->property("filled").toBool());

  // With the timer stopped and the running cycle over, no poll can slip in between a button's
  // commands, and the log can be compared exactly.
  w.Engine().Timer1.stop();
  MonitorRig::Until([&] { return !w.Engine().Busy(); });
  for (auto [button, last] : {std::pair{ui.HI_4, "IHY1"}, std::pair{ui.LO_4, "ILY1"}}) {
    rig->ClearLogs();
    ClickAt(button);
    MonitorRig::Until([&] { return rig->Commands().size() >= 4; }, 1000);
    EXPECT_EQ(rig->Commands(), (QList<QByteArray>{"AO3", "MO3", "BO3", last}));
  }
  rig->ClearLogs();
  CloseWindow();
  EXPECT_EQ(rig->Commands(), Closing());
  ExpectRecordsUntouched();
}

TEST(FamilyZeroWindowEip, EnableDisableAndTheOutputPairLockedWhileEtherNetIPIsConnected) {
  MonitorRig rig(LinkKind::Udp);
  rig.udpDrive.eipText = "EIP";
  rig.udpDrive.eipState = 1;
  OwnedWindow<ExecStatusDD> w(new ExecStatusDD(rig.host, *rig.link));
  w->Engine().SetTimeScale(0.3);
  w->show();
  Ui::ExecStatusDD& ui = w->ui();
  ASSERT_TRUE(MonitorRig::Until([&] { return !ui.Play->isEnabled(); }, 3000));
  for (QPushButton* b : {ui.Pause, ui.HI_4, ui.LO_4}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(ui.OK->isEnabled());
  rig.udpDrive.eipState = 0;
  ASSERT_TRUE(MonitorRig::Until([&] { return ui.HI_4->isEnabled(); }, 3000));
  EXPECT_TRUE(ui.Play->isEnabled());
  ClickAt(ui.OK);
  ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }));
}

// The output pair changes all three output settings: with one unread, the
// pair stays off when the EtherNet/IP connection lets go of the drive.
TEST(FamilyZeroWindowEip, APairHeldByAnUnreadSettingStaysOffWhenTheConnectionGoes) {
  MonitorRig rig(LinkKind::Udp);
  rig.udpDrive.eipText = "EIP";
  rig.udpDrive.eipState = 1;
  rig.udpDrive.textReplies["AO"] = "";
  OwnedWindow<ExecStatusDD> w(new ExecStatusDD(rig.host, *rig.link));
  w->Engine().SetTimeScale(0.3);
  w->show();
  Ui::ExecStatusDD& ui = w->ui();
  ASSERT_TRUE(MonitorRig::Until([&] { return !ui.Play->isEnabled(); }, 3000));
  rig.udpDrive.eipState = 0;
  // Enable coming back shows that the window has noticed the lost connection. Only then does a
  // disabled output pair prove that the unread setting holds it.
  ASSERT_TRUE(MonitorRig::Until([&] { return ui.Play->isEnabled(); }, 3000));
  EXPECT_TRUE(ui.Pause->isEnabled());
  EXPECT_FALSE(ui.HI_4->isEnabled());
  EXPECT_FALSE(ui.LO_4->isEnabled());
  EXPECT_EQ(ui.HI_4->toolTip(), "The drive did not report its AO setting, so closing could not put it back.");
  ClickAt(ui.OK);
  ASSERT_TRUE(MonitorRig::Until([&] { return w.isNull(); }));
  // The drive still has its own AO value after closing: nothing was put in place of the setting
  // that could not be read.
  EXPECT_EQ(rig.udpDrive.persona.ao, "2");
}

}  // namespace
