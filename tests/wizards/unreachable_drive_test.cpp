// The smoothing wizard and the self test when the drive cannot be reached: no
// link to send on, a link lost before Start, a drive that answers nothing.
// Each case says why once, sends nothing that moves the motor, and leaves the
// window ready for another try, which runs once the drive is back. And every
// showing of the wizard starts from the record's values.
#include <gtest/gtest.h>

#include "dialogs/motor/WizardTexts.h"
#include "wizard_rig.h"

using namespace zq;
using namespace zq::test;

namespace {

using Cmds = QList<QByteArray>;

enum class Fault { NoPort, LostPort, SilentDrive };
enum class Window { SelfTest, Wizard };

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::NoPort: return "NoPort";
    case Fault::LostPort: return "LostPort";
    case Fault::SilentDrive: return "SilentDrive";
  }
  return "";
}

const QString kCannotConnect = QStringLiteral(
    "Cannot connect to drive. Make sure the IP address is correct. If so, cycle the drive power and wait 5 secs. "
    "before turning it back on.");

using FaultCase = std::tuple<Window, LinkKind, Fault>;

class UnreachableDrive : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    std::tie(window, kind, fault) = GetParam();
    rig = std::make_unique<WizardRig>(kind);
    rig->Persona().controlMode = 7;
  }
  bool Udp() const { return kind == LinkKind::Udp; }

  void Break() {
    switch (fault) {
      case Fault::NoPort:
        if (Udp()) rig->udp->Close();
        else rig->serial->CommList_Click(0);  // "NONE"
        break;
      case Fault::LostPort:
        // A pulled adapter; over UDP the drive's end goes away (port unreachable).
        if (Udp()) rig->udpDrive.Unplug();
        else emit rig->ptyPorts.last->failed(PortFailure::Lost);
        break;
      case Fault::SilentDrive:
        if (Udp()) rig->udpDrive.silent = true;
        else rig->drive.failure = sim::Failure::Silent;
        break;
    }
    DelayMs(50);
  }
  void Mend() {
    switch (fault) {
      case Fault::NoPort:
      case Fault::LostPort:
        if (Udp()) {
          ASSERT_TRUE(rig->udp->InitWSock());
          ASSERT_TRUE(rig->udpDrive.Replug());
        } else {
          rig->serial->CommList_Click(1);
          ASSERT_TRUE(rig->link->Usable());
        }
        break;
      case Fault::SilentDrive:
        rig->udpDrive.silent = false;
        rig->drive.failure = sim::Failure::None;
        break;
    }
    DelayMs(100);  // what reopening the port wrote has reached the drive
    // Lines sent while the link was down never reach the drive: start afresh.
    rig->MonitorRig::ClearLogs();
    rig->sentSinceClear.clear();
    sent.clear();
  }
  // What the user is told, in order: the link's own message, then the window's.
  void ExpectToldOnce(const QString& what) {
    const QStringList texts = rig->prompts.Texts();
    switch (fault) {
      case Fault::NoPort:
        EXPECT_EQ(texts, QStringList{NoLinkText(what, Udp())});
        break;
      case Fault::LostPort:
        if (Udp()) {
          // One message: the link's that it cannot reach the drive when the
          // system reports the bounce, else the window's that the drive is silent.
          ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
          EXPECT_TRUE(texts[0] == kCannotConnect || texts[0] == NotRespondingText(true)) << texts[0].toStdString();
        } else {
          ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
          EXPECT_TRUE(texts[0].startsWith("The connection on port")) << texts[0].toStdString();
          EXPECT_EQ(rig->prompts.Titles()[0], "COM Error");
          EXPECT_EQ(texts[1], NoLinkText(what, false));
        }
        break;
      case Fault::SilentDrive:
        EXPECT_EQ(texts, QStringList{NotRespondingText(Udp())});
        break;
    }
  }
  void ExpectNoMotion() {
    for (const QByteArray& c : sent) EXPECT_FALSE(IsMotion(c)) << "sent " << c.toStdString();
    for (const QByteArray& c : rig->Commands()) EXPECT_FALSE(IsMotion(c)) << "drive got " << c.toStdString();
    EXPECT_FALSE(sent.contains("CM21") || sent.contains("CM7")) << "the drive's mode was changed";
    EXPECT_FALSE(rig->Persona().jogging);
    EXPECT_EQ(rig->Persona().controlMode, 7);
  }
  // Records what the window's session sends, and still counts it for the rig.
  void Capture(TextSession& session) {
    rig->Count(session);
    auto counted = session.sent;
    session.sent = [this, counted](const QByteArray& text) {
      counted(text);
      for (const QByteArray& line : text.split('\r'))
        if (!line.isEmpty()) sent.append(line);
    };
  }

  Window window = Window::SelfTest;
  LinkKind kind = LinkKind::Serial;
  Fault fault = Fault::NoPort;
  std::unique_ptr<WizardRig> rig;
  Cmds sent;
};

TEST_P(UnreachableDrive, SaysWhyOnceMovesNothingAndARetryRuns) {
  if (window == Window::SelfTest) {
    SelfTest& t = rig->OpenSelfTest(0.2);
    Capture(t.Session());
    Break();  // with the window open and idle
    Ui::SelfTest& u = t.ui();
    ClickAt(u.StartSelfTest);
    // A silent drive is noticed once the mode query's second is up.
    ASSERT_TRUE(MonitorRig::Until([&] { return !rig->prompts.Texts().isEmpty() && u.StartSelfTest->isEnabled(); },
                                  8000));
    DelayMs(2250 * 0.2 + 300);  // a move would have come by now
    ExpectToldOnce(QStringLiteral("the self test"));
    ExpectNoMotion();
    EXPECT_FALSE(t.Running());
    // Idle again, never shown as running.
    EXPECT_TRUE(u.StartSelfTest->isEnabled());
    EXPECT_TRUE(u.QuitSelfTest->isEnabled());
    EXPECT_FALSE(u.StopSelfTest->isEnabled());
    EXPECT_TRUE(t.isVisible());

    Mend();
    rig->prompts.Clear();
    ClickAt(u.StartSelfTest);
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("FL"); }, 8000));
    const Cmds c = rig->Commands();
    ASSERT_GE(c.size(), 9);
    EXPECT_EQ(c.mid(c.indexOf("CM"), 8), (Cmds{"CM", "SK", "CM21", "DI25000", "MR16", "VE.25", "DI12500", "FL"}));
    EXPECT_EQ(t.SavedCM, "7");
    EXPECT_TRUE(u.StopSelfTest->isEnabled());
    ClickAt(u.StopSelfTest);
    // Every line up to the stop's own "SK" and what follows it (the run's
    // first "SK" is in the log already).
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Delivered(); }))
        << rig->Commands().join(' ').toStdString();
    EXPECT_EQ(*rig->After("SK"), Cmds{"CM7"});
    EXPECT_TRUE(rig->prompts.Texts().isEmpty()) << rig->prompts.Texts().join(" | ").toStdString();
    t.close();
    ASSERT_TRUE(rig->SelfTestClosed());
    return;
  }

  // The wizard: the fault is there when it is shown (a link lost while it is
  // open ends it, as every way out does).
  Break();
  Harmonizer& h = rig->OpenHarmonizer(0.2);
  Capture(h.Session());
  Ui::Harmonizer& u = h.ui();
  ASSERT_TRUE(MonitorRig::Until([&] { return h.Ready(); }, 8000));
  DelayMs(300);
  ExpectToldOnce(QStringLiteral("the Waveform Smoothing Wizard"));
  ExpectNoMotion();
  EXPECT_TRUE(u.Start->isEnabled());
  EXPECT_FALSE(u.NextDone->isEnabled());
  EXPECT_FALSE(u.SliderFrame->isEnabled());
  EXPECT_TRUE(h.isVisible());
  EXPECT_EQ(rig->smoothingOffCleared, 0);

  Mend();
  rig->prompts.Clear();
  ClickAt(u.Start);
  ASSERT_TRUE(MonitorRig::Until([&] { return u.NextDone->isEnabled(); }, 8000));
  // The drive is read and prepared first, then it jogs.
  Cmds expected{"HG", "HP", "CM", "CM7", "SR40", "SV", "SV3", "CS1.00", "MD", "ME", "CC3.00", "JS1.00", "CJ"};
  if (!Udp()) expected.prepend("HR");
  ASSERT_TRUE(rig->Logged(static_cast<int>(expected.size())));
  EXPECT_EQ(rig->Commands(), expected);
  EXPECT_TRUE(rig->Persona().jogging);
  EXPECT_EQ(h.SavedCM, 7);
  EXPECT_EQ(rig->smoothingOffCleared, 1);
  EXPECT_TRUE(rig->prompts.Texts().isEmpty()) << rig->prompts.Texts().join(" | ").toStdString();
  ClickAt(u.Cancel);
  ASSERT_TRUE(rig->Left());
  EXPECT_EQ(*rig->After("CJ"), Udp() ? (Cmds{"SJ", "CM7"}) : (Cmds{"SJ", "CM7", "QT"}));
  EXPECT_FALSE(rig->Persona().jogging);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreachableDrive,
    ::testing::Combine(::testing::Values(Window::SelfTest, Window::Wizard),
                       ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                       ::testing::Values(Fault::NoPort, Fault::LostPort, Fault::SilentDrive)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == Window::SelfTest ? "SelfTest" : "Wizard") + "_" +
             Name(std::get<1>(info.param)) + "_" + FaultName(std::get<2>(info.param));
    });

// While the wizard waits for a silent drive the user may leave: the stop goes
// out, nothing is said about the drive, and the mode it never changed stays.
TEST(UnreachableDriveWizard, CancelWhileASilentDriveIsAskedSendsTheStopAndSaysNothing) {
  for (LinkKind kind : {LinkKind::Serial, LinkKind::Udp}) {
    SCOPED_TRACE(Name(kind));
    WizardRig rig(kind);
    rig.Persona().controlMode = 7;
    if (kind == LinkKind::Udp) rig.udpDrive.silent = true;
    else rig.drive.failure = sim::Failure::Silent;
    Harmonizer& h = rig.OpenHarmonizer(0.2);
    // The click comes in the wait that follows the phase query.
    bool clicked = false;
    auto counted = h.Session().sent;
    h.Session().sent = [&, counted](const QByteArray& text) {
      counted(text);
      if (text != "HP\r" || clicked) return;
      clicked = true;
      QTimer::singleShot(0, [&] { ClickAt(h.ui().Cancel); });
    };
    ASSERT_TRUE(rig.Left());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
    const Cmds tail = *rig.After("HP");
    EXPECT_EQ(tail, kind == LinkKind::Udp ? Cmds{"SJ"} : (Cmds{"SJ", "QT"}));
  }
}

// ---------------------------------------------------------------- a new showing

struct RecordCase {
  bool custom;  // the record's custom motor, else its catalogue motor
};

class WizardShowing : public ::testing::TestWithParam<RecordCase> {};

TEST_P(WizardShowing, StartsFromTheRecordsValuesNotTheLastRuns) {
  WizardRig rig(LinkKind::Serial);
  DriveConfig& rec = rig.state.doc.Configs.at(static_cast<size_t>(rig.state.doc.CurrentConfigIndex));
  rec.UseCustomMotor = GetParam().custom;
  rec.Custom.HarmonicGain = 700;
  rec.Custom.Harmonicphase = -5;
  rec.Motor.HarmonicGain = 900;
  rec.Motor.Harmonicphase = 12;
  const int gain = GetParam().custom ? 700 : 900;
  const int phase = GetParam().custom ? -5 : 12;

  // A first run up to the phase step, then Cancel.
  Harmonizer& h = rig.Jogging(0.2);
  Ui::Harmonizer& u = h.ui();
  ClickAt(u.NextDone);
  Key(u.ParamSlider, Qt::Key_PageUp);
  ClickAt(u.NextDone);
  ASSERT_EQ(u.SliderFrame->title(), "Harmonic Phase");
  Key(u.ParamSlider, Qt::Key_PageDown);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("HP-30"); }));
  ClickAt(u.Cancel);
  ASSERT_TRUE(rig.Left());

  // The drive now keeps its smoothing values to itself.
  rig.Persona().silentOn = {"HG", "HP"};
  rig.ClearLogs();
  rig.OpenHarmonizer(0.2);
  // Before the drive is asked: the speed step's slider at rest, the record's values.
  EXPECT_EQ(u.SliderFrame->title(), "Motor Speed");
  EXPECT_EQ(u.ParamSlider->minimum(), 0);
  EXPECT_EQ(u.ParamSlider->maximum(), 500);
  EXPECT_EQ(u.ParamSlider->value(), 0);
  EXPECT_TRUE(u.lblParam->text().isEmpty());
  EXPECT_EQ(h.GainValue, gain);
  EXPECT_EQ(h.PhaseValue, phase);
  ASSERT_TRUE(MonitorRig::Until([&] { return h.Ready(); }, 8000));
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());  // the drive answered the mode
  ClickAt(u.Start);
  ASSERT_TRUE(MonitorRig::Until([&] { return u.NextDone->isEnabled(); }, 8000));
  EXPECT_EQ(u.lblParam->text(), "1.00");
  ClickAt(u.NextDone);
  EXPECT_EQ(u.ParamSlider->value(), gain);
  EXPECT_EQ(u.lblParam->text(), QString::number(gain));
  ClickAt(u.NextDone);
  EXPECT_EQ(u.ParamSlider->value(), phase);
  EXPECT_EQ(u.lblParam->text(), QString::number(phase));
  ClickAt(u.Cancel);
  ASSERT_TRUE(rig.Left());
  EXPECT_EQ(rig.sliders.sets, 0);
}

INSTANTIATE_TEST_SUITE_P(Records, WizardShowing, ::testing::Values(RecordCase{false}, RecordCase{true}),
                         [](const auto& info) { return std::string(info.param.custom ? "Custom" : "Catalogue"); });

}  // namespace
