// The status monitor window as the user sees and uses it, against the
// simulated drive: its pictures and values, its buttons clicked where they
// are, closing by button, close box and Esc, and when its session restarts.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "monitor_rig.h"
#include "support/hold_ups.h"
#include "ui_ExecStatus.h"

using namespace zq;
using namespace zq::test;

namespace {

class Window : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    std::string why;
    if (!(rig = TryRig(GetParam(), why))) GTEST_SKIP() << why;
  }
  Ui::ExecStatus& ui() { return rig->window->ui(); }
  QString Picture(const char* name) const {
    return ExecStatus::PictureOf(rig->window->findChild<QWidget*>(QString::fromLatin1(name)));
  }
  bool Filled(const char* name) const {
    return rig->window->findChild<QWidget*>(QString::fromLatin1(name))->property("filled").toBool();
  }
  bool CycleDone(int n = 1) const { return rig->Commands().count("IT") >= n; }
  // Room for a session begun under a busy machine as well as for its close.
  void WaitClosed() { ASSERT_TRUE(MonitorRig::Until([&] { return rig->window.isNull(); }, 10000)); }
  std::unique_ptr<MonitorRig> rig;
};

INSTANTIATE_TEST_SUITE_P(Links, Window, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(Window, StartsUnknownThenShowsTheDrive) {
  sim::TextPersona& p = rig->Persona();
  p.inputs = "000000001";
  p.outputs = "000000111";
  p.statusWord = 0x0205;  // Enabled, Fault, Alarm
  p.alarmWord = 0x0009;   // motor stall, over temp
  p.values = {{"IV", "599"}, {"IA", "-2.5"}, {"IE", "-1200"}, {"IT", "95"}};
  ExecStatus& w = rig->OpenWindow();
  EXPECT_EQ(w.windowTitle(), "Drive Status Monitor");
  // Nothing read yet: neither dark nor lit, neither filled nor hollow.
  for (const char* n : {"INlo_0", "INlo_8", "OUTlo_0", "OUTlo_3"}) EXPECT_EQ(Picture(n), "LEDunknown") << n;
  for (const char* n : {"StatusLED_0", "AlarmLED_13"}) {
    EXPECT_TRUE(rig->window->findChild<QWidget*>(QString::fromLatin1(n))->property("unknown").toBool()) << n;
    EXPECT_FALSE(Filled(n));
  }
  EXPECT_EQ(ui().MotorSpeed->text(), "");
  EXPECT_EQ(Picture("Play"), "PlayGreen");
  EXPECT_EQ(Picture("Pause"), "PauseGray");

  ASSERT_TRUE(MonitorRig::Until([&] { return CycleDone(); }));
  MonitorRig::Until([&] { return ui().DriveTemperature->text() != ""; }, 1000);
  EXPECT_EQ(Picture("INlo_0"), "LEDblack");  // X1: "1"
  for (const char* n : {"INlo_1", "INlo_7", "INlo_8"}) EXPECT_EQ(Picture(n), "LEDgreen") << n;
  EXPECT_EQ(Picture("OUTlo_3"), "LEDorange");  // Y4: "0"
  for (const char* n : {"OUTlo_0", "OUTlo_1", "OUTlo_2"}) EXPECT_EQ(Picture(n), "LEDblack") << n;
  EXPECT_TRUE(Filled("StatusLED_0"));
  EXPECT_FALSE(rig->window->findChild<QWidget*>(QStringLiteral("AlarmLED_13"))->property("unknown").toBool());
  EXPECT_TRUE(Filled("StatusLED_2"));
  EXPECT_TRUE(Filled("StatusLED_9"));
  EXPECT_FALSE(Filled("StatusLED_3"));
  EXPECT_TRUE(Filled("AlarmLED_0"));
  EXPECT_TRUE(Filled("AlarmLED_3"));
  EXPECT_FALSE(Filled("AlarmLED_1"));
  EXPECT_EQ(ui().MotorSpeed->text(), "  9.98");
  EXPECT_EQ(ui().AnalogVolts->text(), "  -2.50");
  EXPECT_EQ(ui().EncoderCount->text(), "-1200");
  EXPECT_EQ(ui().DriveTemperature->text(), "  9.50");
  // Hidden bits are kept up to date but never seen.
  EXPECT_FALSE(ui().StatusLED_1->isVisible());
  EXPECT_FALSE(ui().lblStatusBit_1->isVisible());
  EXPECT_FALSE(ui().AlarmLED_4->isVisible());
  EXPECT_TRUE(ui().AlarmLED_5->isVisible());

  // A drive that is not enabled: Enable grey, Disable red.
  p.statusWord = 0;
  ASSERT_TRUE(MonitorRig::Until([&] { return Picture("Play") == "PlayGray"; }, 4000));
  EXPECT_EQ(Picture("Pause"), "PauseRed");
  ClickAt(ui().OK);
  WaitClosed();
}

TEST_P(Window, ButtonsClickedWhereTheyAreSendThePartsTexts) {
  ExecStatus& w = rig->OpenWindow();
  ASSERT_TRUE(MonitorRig::Until([&] { return CycleDone(); }));
  w.Engine().Timer1.stop();
  MonitorRig::Until([&] { return !w.Engine().Busy(); });
  rig->ClearLogs();
  struct Click {
    QPushButton* button;
    QList<QByteArray> sent;
  };
  const std::vector<Click> clicks = {
      {ui().HI_0, {"BO3", "IH1"}}, {ui().LO_0, {"BO3", "IL1"}}, {ui().HI_1, {"MO3", "IH2"}},
      {ui().LO_1, {"MO3", "IL2"}}, {ui().HI_2, {"AO3", "IH3"}}, {ui().LO_2, {"AO3", "IL3"}},
      {ui().HI_3, {"IH4"}},        {ui().LO_3, {"IL4"}},        {ui().Play, {"ME"}},
      {ui().Pause, {"MD"}},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    rig->ClearLogs();
    ClickAt(c.button);
    MonitorRig::Until([&] { return rig->Commands().size() >= c.sent.size(); }, 1000);
    DelayMs(20);
    EXPECT_EQ(rig->Commands(), c.sent);
  }
  rig->ClearLogs();
  ClickAt(ui().OK);
  WaitClosed();
  QList<QByteArray> closing{"MO1", "BO4", "AO2"};
  if (rig->Serial()) closing << "QT";
  EXPECT_EQ(rig->Commands(), closing);
  EXPECT_EQ(rig->state.guards.HostMode, !rig->Serial());
}

TEST_P(Window, CloseBoxAndEscWhileAQueryWaitsCloseSafely) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "close box" : "Esc");
    rig.reset();
    rig = std::make_unique<MonitorRig>(GetParam());
    if (rig->Serial()) rig->drive.lateTextReplyMs["IA"] = 5000;
    else rig->udpDrive.lateTextReplyMs["IA"] = 5000;
    ExecStatus& w = rig->OpenWindow(1.0);
    QElapsedTimer clock;
    HoldUps held;
    bool busy = false, stayed = false;
    DoWhen close([&] { return rig->Commands().contains("IA"); },
                 [&, way] {
                   QTimer::singleShot(30, &w, [&, way] {
                     clock.start();
                     held = HoldUps();
                     busy = w.Engine().Busy();
                     if (way == 0) w.close();
                     else QTest::keyClick(&w, Qt::Key_Escape);
                     // The window waits for its closing steps; it is not gone yet.
                     stayed = w.isVisible();
                   });
                 });
    WaitClosed();
    EXPECT_TRUE(close.done);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(stayed);
    // Well within the query's second; a stretch the process was held off is no
    // time of the wait's.
    EXPECT_LT(clock.elapsed() - held.HeldMs(), 700);
    const QList<QByteArray> c = rig->Commands();
    EXPECT_FALSE(c.mid(c.indexOf("IA") + 1).contains("IE"));
    EXPECT_TRUE(c.endsWith(rig->Serial() ? QByteArray("QT") : QByteArray("AO2")));
  }
}

TEST_P(Window, ASessionRestartsAfterAnotherFormOfTheProgramNotAfterAnotherProgram) {
  ExecStatus& w = rig->OpenWindow();
  ASSERT_TRUE(MonitorRig::Until([&] { return CycleDone(); }));
  ClickAt(ui().HI_1);  // "MO3"
  MonitorRig::Until([&] { return !w.Engine().Busy(); });
  rig->ClearLogs();

  // Coming back from another program: the window is activated again, nothing restarts.
  QEvent out(QEvent::WindowDeactivate), in(QEvent::WindowActivate);
  QApplication::sendEvent(&w, &out);
  QApplication::sendEvent(&w, &in);
  DelayMs(600);
  EXPECT_FALSE(rig->Commands().contains("MN"));

  // Another form of the program in front, then gone: the session starts again
  // (the settings recorded at the opening are kept).
  QWidget other;
  other.resize(40, 40);
  FormRegistry::instance().Register(&other, QStringLiteral("ServoFault"));
  other.show();
  DelayMs(100);
  other.hide();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("MN"); }, 2000))
      << rig->Commands().join(' ').toStdString();
  FormRegistry::instance().Unregister(&other);
  const QList<QByteArray> c = rig->Commands();
  const int hr = static_cast<int>(c.indexOf("IFD"));
  ASSERT_GE(hr, 1);
  EXPECT_EQ(c.mid(hr - 1, 4), (QList<QByteArray>{"HR", "IFD", "HR", "MN"}));
  EXPECT_FALSE(c.contains("MO"));
  rig->ClearLogs();
  ClickAt(ui().OK);
  WaitClosed();
  QList<QByteArray> closing{"MO1", "BO4", "AO2"};
  if (rig->Serial()) closing << "QT";
  const QList<QByteArray> c2 = rig->Commands();
  EXPECT_EQ(c2.mid(c2.size() - closing.size()), closing);
  // Replies that went elsewhere while the other form was in front are no silent drive.
  EXPECT_TRUE(rig->prompts.Texts().isEmpty());
}

TEST(WindowEip, ButtonsLockedWhileAnEtherNetIPConnectionIsActive) {
  MonitorRig rig(LinkKind::Udp);
  rig.udpDrive.eipText = "EIP";
  rig.udpDrive.eipState = 0;
  ExecStatus& w = rig.OpenWindow();
  Ui::ExecStatus& ui = w.ui();
  // At load the drive has EtherNet/IP: the ten buttons start disabled ...
  ASSERT_TRUE(MonitorRig::Until([&] { return !ui.Play->isEnabled(); }, 2000));
  for (QPushButton* b : {ui.Pause, ui.HI_0, ui.LO_3}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(ui.OK->isEnabled());
  // ... and follow the connection state every second.
  ASSERT_TRUE(MonitorRig::Until([&] { return ui.Play->isEnabled(); }, 3000));
  EXPECT_TRUE(ui.HI_3->isEnabled());
  rig.udpDrive.eipState = 1;
  ASSERT_TRUE(MonitorRig::Until([&] { return !ui.HI_3->isEnabled(); }, 3000));
  ClickAt(ui.OK);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.window.isNull(); }));
}

}  // namespace
