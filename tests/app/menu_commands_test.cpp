// The Drive and Help menu commands, run through their menu items, with the
// messages the user sees and what the simulated drive received.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <functional>
#include <memory>
#include <vector>

#include "app/DialogLaunch.h"
#include "app/HelpBrowserView.h"
#include "app/HelpWindows.h"
#include "app/PictureWiring.h"
#include "drive_rig.h"
#include "launch_forms.h"
#include "link/UdpFrame.h"

using namespace zq;
using namespace zq::test;

namespace {

// Fixture for menu commands run against a simulated serial or UDP drive. A test starts one of the
// links, registers fakes for the windows it expects, triggers the menu item, and then compares the
// prompt texts, the fakes' counters and the log of what the drive received. Settle comes before
// reading a log that may still be filling.
class MenuOnDrive : public DriveRig {
 protected:
  // A disabled QAction ignores trigger(), so without the first step a test could find that nothing
  // happened for the wrong reason.
  void Trigger(QAction* item) {
    item->setEnabled(true);  // availability is the model selection's business
    item->trigger();
  }
  // Stand-ins for the windows of the monitor subsystem; each closes once shown.
  FakeForm* Register(const char* name) {
    const QString n = QString::fromLatin1(name);
    forms.push_back(std::make_unique<FakeForm>(n));
    FakeForm* f = forms.back().get();
    // The monitors are shown modally, so a fake that stayed open would keep the test waiting
    // inside the menu command.
    f->closeWhenShown = true;
    // The factory hands out the same fake each time, so shownModal adds up over several triggers
    // until a test sets it back.
    LauncherOf(run->form())->RegisterForm(n, [f] { return f; });
    return f;
  }
  void Select(const char* model) {
    SelectModel(model);
    prompt.Clear();
  }
  // Letters of the binary commands the UDP drive received.
  QByteArray UdpLetters() const {
    QByteArray letters;
    for (const QByteArray& d : udpDrive.ReceivedWith(UdpOpBinaryCommand)) letters += d.mid(2, 1);
    return letters;
  }
  std::vector<std::unique_ptr<FakeForm>> forms;
};

// ---- Clear Alarm ----

TEST_F(MenuOnDrive, ClearAlarmOverSerialReportsWhatTheStatusWordSays) {
  struct Case {
    const char* name;
    std::function<void(sim::SimDrive&)> drive;
    const char* message;
    bool sendsN;
  };
  // Only bit 0x0200 of the status word counts as a fault that stays: 0x01FF has all nine bits
  // below it set and still reads as cleared. The closing "n" is left out just for that staying
  // fault; a silent or garbled drive still gets it.
  const std::vector<Case> cases = {
      {"fault stays", [](sim::SimDrive& d) { d.id.statusWord = 0x0200; },
       "The fault will not clear.  Perhaps cycling the power will help.", false},
      {"fault gone", [](sim::SimDrive& d) { d.id.statusWord = 0x0000; }, "The fault has been cleared.", true},
      {"other bits only", [](sim::SimDrive& d) { d.id.statusWord = 0x01FF; }, "The fault has been cleared.", true},
      {"silent drive", [](sim::SimDrive& d) { d.failure = sim::Failure::Silent; },
       "Drive is not reporting whether or not the fault has been cleared.", true},
      {"garbled status", [](sim::SimDrive& d) { d.failure = sim::Failure::Garbled; },
       "Drive is not reporting whether or not the fault has been cleared.", true},
  };
  AppRun& r = StartSerial();
  bool clearingWhenSent = false;
  // Samples the guard at the moment "z" reaches the drive. Looking after the command would be too
  // late, as the guard is down again by then.
  QObject::connect(&serialDrive, &sim::SimDrive::command, [&](const QByteArray& c) {
    if (c == "z") clearingWhenSent = r.state().guards.ClearingFault;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure set by an earlier case would last into the next one, so it is taken back before
    // the case sets up its own drive.
    serialDrive.failure = sim::Failure::None;
    c.drive(serialDrive);
    serialDrive.ClearLog();
    prompt.Clear();
    clearingWhenSent = false;
    Trigger(r.ui().MenuClearFault);
    Settle();
    EXPECT_EQ(prompt.Texts(), QStringList{c.message});
    EXPECT_EQ(prompt.Titles(), QStringList{"DARododo"});
    // The status is asked for with "y" and the byte 0x80. The exact list also shows that a silent
    // or garbled answer leads to no second "y".
    QList<QByteArray> expected{"z", QByteArray("y\x80", 2)};
    if (c.sendsN) expected << "n";
    EXPECT_EQ(serialDrive.Commands(), expected);
    EXPECT_TRUE(clearingWhenSent);  // no fault window while the fault is being cleared
    // Checked in each case, so the guard must also come down when the drive never gave a usable
    // answer.
    EXPECT_FALSE(r.state().guards.ClearingFault);
  }
}

TEST_F(MenuOnDrive, ClearAlarmOverUdp) {
  AppRun& r = StartEthernet();
  // Over UDP the status word is the drive's value number 0x80, the same number the serial test
  // sees after "y".
  udpDrive.yValues[0x80] = 0x0200;
  Trigger(r.ui().MenuClearFault);
  EXPECT_EQ(prompt.Texts(), QStringList{"The fault will not clear.  Perhaps cycling the power will help."});
  Settle();
  EXPECT_EQ(UdpLetters(), "zy");
  // The log is emptied so that the second run is compared alone; otherwise its letters would
  // follow the "zy" of the first.
  udpDrive.ClearLog();
  prompt.Clear();
  udpDrive.yValues[0x80] = 0;
  Trigger(r.ui().MenuClearFault);
  EXPECT_EQ(prompt.Texts(), QStringList{"The fault has been cleared."});
  Settle();
  EXPECT_EQ(UdpLetters(), "zyn");
}

// ---- Restore Factory Defaults ----

TEST_F(MenuOnDrive, RestoreFactoryDefaultsOverSerial) {
  AppRun& r = StartSerial();
  serialDrive.id.image = sim::UdpDrive::CountingImage();
  // Cancel, or Enter: nothing goes to the drive, nothing is uploaded over the records.
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Cancel");
    prompt.Clear();
    // A marker in the records: an upload would overwrite the name, so finding it again proves that
    // none took place.
    r.state().doc.Configs[0].ConfigName = "mine";
    if (enter) prompt.PushEnter();
    else prompt.Push(PromptAnswer::Cancel);
    Trigger(r.ui().MenuRestore);
    EXPECT_EQ(prompt.Texts(), QStringList{"Do you want to erase all the information in your drive and restore "
                                          "factory default values?"});
    EXPECT_EQ(prompt.Titles(), QStringList{"Reset Drive Data"});
    Settle();
    EXPECT_TRUE(serialDrive.Received().isEmpty());
    EXPECT_EQ(r.state().doc.Configs[0].ConfigName, "mine");
  }

  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  Trigger(r.ui().MenuRestore);
  Settle();
  // The code of the setting, in one write; then identification, the upload and "C" once more.
  EXPECT_TRUE(serialDrive.Received().startsWith("i0815"));
  // One reset and no bad code mean that the drive accepted the command at the first try and that
  // it was not sent twice.
  EXPECT_EQ(serialDrive.FactoryResets(), 1);
  EXPECT_EQ(serialDrive.BadCodes(), 0);
  const QList<QByteArray> commands = serialDrive.Commands();
  EXPECT_TRUE(commands.contains("u"));
  EXPECT_EQ(commands.last(), "C");
  // The message is looked up by its text, since its place among the other messages is not fixed
  // here. indexOf gives -1 when it is missing, and the check below stops the test before that is
  // used as an index.
  const int done = prompt.Texts().indexOf(
      "All drive settings have been reset to the factory defaults.  Your motor selection may also have changed.");
  ASSERT_GE(done, 0) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(prompt.Titles()[done], "Restore Factory Defaults");
  EXPECT_FALSE(prompt.Texts().join("|").contains("0815"));  // the code is never shown
}

// The drive may have taken the reset and be answering late: the one message
// says that the reset went out and that the records are not the drive's.
TEST_F(MenuOnDrive, RestoreFactoryDefaultsStopsAfterASilentDrivesCheck) {
  AppRun& r = StartSerial();
  // Silenced only after the start, so the link is already up and the reset command is the first
  // thing to go unanswered.
  serialDrive.failure = sim::Failure::Silent;
  prompt.Push(PromptAnswer::Ok);
  Trigger(r.ui().MenuRestore);
  Settle();
  EXPECT_TRUE(serialDrive.Received().startsWith("i0815"));
  EXPECT_FALSE(serialDrive.Commands().contains("u"));
  // The list is complete: the question and one message. A separate time-out message from the drive
  // check would make this fail.
  EXPECT_EQ(prompt.Texts(),
            (QStringList{"Do you want to erase all the information in your drive and restore factory default values?",
                         "The command to restore the factory defaults was sent, but the drive did not respond after "
                         "it.  The drive's settings may have been reset; the configuration shown is still the one "
                         "from before, not the drive's."}));
  // value(1) gives an empty string when there is no second title, so a missing message fails the
  // comparison and does not end the test program.
  EXPECT_EQ(prompt.Titles().value(1), "Restore Factory Defaults");
}

TEST_F(MenuOnDrive, RestoreFactoryDefaultsOverUdpSendsTheWholeCommand) {
  AppRun& r = StartEthernet();
  // The drive of the model selected: its settings are read back under it.
  udpDrive.modelNumber = static_cast<uint8_t>(r.state().sel.ModelNumber);
  prompt.Push(PromptAnswer::Ok);
  Trigger(r.ui().MenuRestore);
  Settle();
  const auto binary = udpDrive.ReceivedWith(UdpOpBinaryCommand);
  ASSERT_FALSE(binary.isEmpty());
  // Letter, reply count, then the code: the one command that travels whole.
  EXPECT_EQ(binary.first().mid(2), QByteArray("i\0" "0815", 6));
  // Over UDP the upload has an operation code of its own, so it is looked for there and not among
  // the command letters.
  EXPECT_FALSE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  EXPECT_EQ(binary.last().mid(2, 1), "C");
  EXPECT_TRUE(prompt.Titles().contains("Restore Factory Defaults")) << prompt.Texts().join(" | ").toStdString();
}

// Records holding an unsaved change: the upload after the reset asks first,
// as the Upload button does, and Enter, the question's default, keeps them;
// the last message then says that they are not the drive's.
TEST_F(MenuOnDrive, RestoreFactoryDefaultsAsksBeforeReplacingUnsavedRecords) {
  const QString erase =
      "Do you want to erase all the information in your drive and restore factory default values?";
  const QString replace =
      "You have made changes without Saving or Downloading.  Do you really want to upload and replace your program?";
  const QString done =
      "All drive settings have been reset to the factory defaults.  Your motor selection may also have changed.";
  const QString kept =
      "All drive settings have been reset to the factory defaults.  The configuration shown was kept and is not the "
      "drive's.";
  // Four runs, each link with each answer, and each starts the program anew so that no record or
  // answer is left from the run before.
  for (const bool udp : {false, true}) {
    for (const bool enter : {true, false}) {
      SCOPED_TRACE(std::string(udp ? "UDP" : "serial") + (enter ? ", Enter" : ", OK"));
      AppRun& r = udp ? StartEthernet() : StartSerial();
      // Both simulated drives get the image, so the set-up is the same whichever link this run
      // uses.
      serialDrive.id.image = udpDrive.image = sim::UdpDrive::CountingImage();
      // The drive of the model selected: its settings are read back under it.
      serialDrive.id.model = r.state().sel.ModelNumber;
      udpDrive.modelNumber = static_cast<uint8_t>(r.state().sel.ModelNumber);
      // 1.25 has an exact binary form, so the plain comparison further down is reliable. It serves
      // as the mark of a record that was not replaced.
      r.state().doc.Current().RunCurrent = 1.25;
      // This flag is what brings up the second question.
      r.state().doc.DataChanged = true;
      prompt.Clear();
      // Answers are used in the order they are queued: this OK goes to the erase question, the
      // next one to the question about replacing the records.
      prompt.Push(PromptAnswer::Ok);
      if (enter) prompt.PushEnter();
      else prompt.Push(PromptAnswer::Ok);
      Trigger(r.ui().MenuRestore);
      Settle();
      EXPECT_EQ(prompt.Texts(), (QStringList{erase, replace, enter ? kept : done}));
      EXPECT_EQ(prompt.Titles().mid(0, 2), (QStringList{"Reset Drive Data", "Open"}));
      // The drive was reset either way; the records follow it only on OK.
      EXPECT_EQ(udp ? udpDrive.ReceivedWith(UdpOpBinaryCommand).value(0).mid(2, 1) : serialDrive.Received().left(1),
                "i");
      // The sign of an upload differs by link: an operation code over UDP, the letter "u" over
      // serial.
      const bool uploaded =
          udp ? !udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty() : serialDrive.Commands().contains("u");
      EXPECT_EQ(uploaded, !enter);
      EXPECT_EQ(r.state().doc.Current().RunCurrent == 1.25, enter);
      // Kept records still count as unsaved, while an upload clears the flag.
      EXPECT_EQ(r.state().doc.DataChanged, enter);
    }
  }
}

// ---- Alarm History ----

TEST_F(MenuOnDrive, AlarmHistoryIsReadAndShownOverEitherLink) {
  // The length is given because the data holds zero bytes: without it the array would end at the
  // first zero and keep only 2 of the 16 bytes.
  const QByteArray history("\x80\x01\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12\x34", 16);
  AppRun& r = StartSerial();
  FakeForm* window = Register("AlarmHistory");
  serialDrive.id.alarmHistory = history;
  Trigger(r.ui().MenuHistory);
  EXPECT_EQ(window->shownModal, 1);
  EXPECT_EQ(window->alarms, history);
  EXPECT_TRUE(prompt.Texts().isEmpty());
  // The threshold has to be 1 after a read that worked and, further down, after one that timed
  // out, so neither way out may leave it changed.
  EXPECT_EQ(link().RThreshold(), 1);

  serialDrive.failure = sim::Failure::Silent;
  Trigger(r.ui().MenuHistory);
  // Still the count from the first read: without an answer the window is not opened a second time.
  EXPECT_EQ(window->shownModal, 1);
  EXPECT_EQ(prompt.Texts(), QStringList{"The drive is not responding to the \"a\" command.  Is it connected to the "
                                        "right port and turned on?"});
  EXPECT_EQ(prompt.Titles(), QStringList{"Alarm History Upload "});
  EXPECT_EQ(prompt.Requests().front().icon, PromptIcon::Question);
  EXPECT_EQ(link().RThreshold(), 1);
}

// An answer that comes after the time-out is the alarm history, not the drive's
// own messages: a 240 in it must not say the drive waits for a reflash.
TEST_F(MenuOnDrive, AlarmHistoryAnsweredLateStartsNoDriveMessage) {
  // The bytes are chosen to look like the drive's own messages: 0xF0 is 240, and 0xF1, 7, 'Z' has
  // the form of the 241, 7, 'Q' sent at the end, which shows as "1.07 Q". Taken for a message, the
  // history would change the version label to "1.07 Z".
  const QByteArray history("\xF0\x00\x00\xF1\x07Z\xFF\x07\x14\x00\x00\x00\x00\x00\x00\x00", 16);
  AppRun& r = StartSerial();
  FakeForm* window = Register("AlarmHistory");
  // The label is kept from before the command, so the check does not depend on what the start
  // wrote into it.
  const QString label = r.ui().DriveVersion->text();
  serialDrive.id.alarmHistory = history;
  serialDrive.replyDelayMs = 700;  // after the 400 ms the rig allows
  Trigger(r.ui().MenuHistory);
  // Waits past the 700 ms delay, so the late answer has arrived before anything is checked.
  Settle(1200);
  EXPECT_EQ(window->shownModal, 0);
  EXPECT_EQ(prompt.Texts(), QStringList{"The drive is not responding to the \"a\" command.  Is it connected to the "
                                        "right port and turned on?"});
  EXPECT_EQ(r.ui().DriveVersion->text(), label);
  EXPECT_EQ(serialDrive.Commands().last(), "a");  // no greeting answered
  EXPECT_EQ(link().RThreshold(), 1);

  // Once the line is quiet the drive's own messages are taken again.
  serialDrive.replyDelayMs = 0;
  // Proves that the late bytes were dropped without leaving the program deaf: a real message must
  // still reach the label.
  serialDrive.SendMessage(241, 7, 'Q');
  Settle(300);
  EXPECT_EQ(r.ui().DriveVersion->text(), "1.07 Q");
}

TEST_F(MenuOnDrive, AlarmHistoryOverUdp) {
  const QByteArray history("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07", 16);
  AppRun& r = StartEthernet();
  FakeForm* window = Register("AlarmHistory");
  udpDrive.alarmHistory = history;
  Trigger(r.ui().MenuHistory);
  EXPECT_EQ(window->alarms, history);
  EXPECT_EQ(window->shownModal, 1);
  // Set only after the first read succeeded, so the same window shows both outcomes and its count
  // must stay at 1.
  udpDrive.replyDelayMs = 2000;  // too late
  Trigger(r.ui().MenuHistory);
  EXPECT_EQ(window->shownModal, 1);
  EXPECT_EQ(prompt.Texts(), QStringList{"The drive is not responding to the \"a\" command.  Is the IPaddress "
                                        "correct?  Is drive connected and powered on?"});
}

TEST_F(MenuOnDrive, AlarmHistoryWithoutAPortDoesNothing) {
  // Started without a port. The command is then expected to end quietly, with neither a window nor
  // a time-out message.
  AppRun& r = StartSerial(false);
  FakeForm* window = Register("AlarmHistory");
  Trigger(r.ui().MenuHistory);
  EXPECT_EQ(window->shownModal, 0);
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

// ---- Status Monitor ----

TEST_F(MenuOnDrive, StatusMonitorOfEachDriveClassAfterTheDriveCheck) {
  // The two DAV models lead to different monitors, so the choice can't be made from the first
  // letters of the model name alone.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"ZQ2-24S", "ExecStatusDD"},    {"ZQ2-24-Z", "ExecStatus"},        {"KEVA6-Q-220", "ExecStatusKEVA"},
      {"KEVA5-48", "ExecStatusKEVA"}, {"KOB2311", "ExecStatusKOB"},      {"DAV2411", "ExecStatusKOB"},
      {"DAV2421", "ExecStatusFlexIO"}};
  AppRun& r = StartSerial();
  // Keys are std::string so that the comparison below is between texts and not between the
  // addresses of two literals.
  std::map<std::string, FakeForm*> monitors;
  // ExecStatusNewKOB11 is registered although no case expects it, so opening it by mistake would
  // be counted too.
  for (const char* n : {"ExecStatus", "ExecStatusDD", "ExecStatusKEVA", "ExecStatusKOB", "ExecStatusNewKOB11",
                        "ExecStatusFlexIO"})
    monitors[n] = Register(n);
  for (const auto& [model, monitor] : cases) {
    SCOPED_TRACE(model);
    Select(model);
    // The same fakes serve all the cases, so their counts start from zero for each model.
    for (auto& [n, f] : monitors) f->shownModal = 0;
    serialDrive.ClearLog();
    Trigger(r.ui().MenuIOStatus);
    // Checks every monitor, not just the expected one, so a second window opened by the same
    // command fails the test.
    for (auto& [n, f] : monitors) EXPECT_EQ(f->shownModal, n == monitor ? 1 : 0) << n;
    EXPECT_TRUE(serialDrive.Commands().contains("C"));  // the drive check ran first
  }
}

TEST_F(MenuOnDrive, StatusMonitorRefusals) {
  AppRun& r = StartSerial(false);
  FakeForm* monitor = Register("ExecStatus");
  Select("ZQ2-24-Z");
  Trigger(r.ui().MenuIOStatus);
  EXPECT_EQ(prompt.Texts(), QStringList{"You must select a serial port before you can use the status monitor"});
  EXPECT_EQ(monitor->shownModal, 0);
}

TEST_F(MenuOnDrive, StatusMonitorOnEthernetSkipsTheCheckAndNeedsADrive) {
  AppRun& r = StartEthernet();
  FakeForm* monitor = Register("ExecStatus");
  Select("ZQ7-80-ZE");
  // Emptied after the selection, so that the check for no traffic covers the menu command alone.
  udpDrive.ClearLog();
  Trigger(r.ui().MenuIOStatus);
  EXPECT_EQ(monitor->shownModal, 1);
  EXPECT_TRUE(udpDrive.received.isEmpty());
  // An index of -1 leaves the list without a selection, which is how the program sees that no
  // drive is chosen.
  r.ui().eModelList->setCurrentIndex(-1);
  Trigger(r.ui().MenuIOStatus);
  EXPECT_EQ(prompt.Texts(), QStringList{"You must select a drive before you can use the status monitor"});
  EXPECT_EQ(monitor->shownModal, 1);
}

// ---- Quick decel, self test, help ----

TEST_F(MenuOnDrive, QuickDecelRateKeepsOnlyValuesInsideItsRange) {
  struct Case {
    std::optional<QString> answer;
    double stored;
  };
  // The cases build on each other, as a refused answer keeps the value stored before it. "1"
  // leaves the initial 100, and "3000", "abc" and Cancel leave the 2999.9 taken earlier, so both 1
  // and 3000 lie outside the range. "250 rev" is taken as 250: text after the number does no harm.
  const std::vector<Case> cases = {{QStringLiteral("1"), 100},      {QStringLiteral("1.5"), 1.5},
                                   {QStringLiteral("2999.9"), 2999.9}, {QStringLiteral("3000"), 2999.9},
                                   {QStringLiteral("abc"), 2999.9},  {std::nullopt, 2999.9},
                                   {QStringLiteral("250 rev"), 250}};
  AppRun& r = StartSerial(false);
  r.state().doc.Current().QuickDecel = 100;
  r.state().doc.DataChanged = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
    // Read before the trigger, because the question must offer the value in force at that moment
    // as its default.
    const double before = r.state().doc.Current().QuickDecel;
    prompt.Clear();
    prompt.PushText(c.answer);
    Trigger(r.ui().MenuQuickDecel);
    // Exactly one request also means that a refused value brings no error message. The check is
    // fatal because the lines below index the first request.
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].text, "Set Quick Decel Rate (used at limits and faults) in rev/sec/sec");
    EXPECT_EQ(prompt.Requests()[0].title, "DARododo");
    EXPECT_EQ(prompt.Requests()[0].defaultText, QString::number(before));
    EXPECT_DOUBLE_EQ(r.state().doc.Current().QuickDecel, c.stored);
  }
  // A value taken is an unsaved change the quit question protects.
  EXPECT_TRUE(r.state().doc.DataChanged);
}

TEST_F(MenuOnDrive, SelfTestAndHelpPages) {
  AppRun& r = StartSerial(false);
  FakeForm* selfTest = Register("SelfTest");
  Trigger(r.ui().MenuSelfTest);
  EXPECT_EQ(selfTest->shownModal, 1);

  HelpCenter* help = HelpOf(r.form());
  ASSERT_NE(help, nullptr);
  const std::vector<std::pair<QAction*, const char*>> pages = {{r.ui().MenuContents, "index.html"},
                                                               {r.ui().MenuHardwareManuals, "Hardware_Manuals.htm"},
                                                               {r.ui().MenuContactUs, "contact_us.html"}};
  for (const auto& [item, page] : pages) {
    Trigger(item);
    EXPECT_TRUE(help->Screen()->isVisible());
    // The path and the page name are joined without a separator, so HelpPath has to end with one.
    EXPECT_EQ(help->Screen()->browser()->source().toLocalFile(),
              QString::fromStdString(r.state().HelpPath) + QString::fromLatin1(page));
  }

  // The test platform opens no browser, as a machine without one: the user
  // is told, with the address.
  prompt.Clear();
  Trigger(r.ui().MenuWebSite);
  EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("No web browser could open the address "
                                                       "https://www.zavodizuzaze.example/")});

  QStringList opened;
  // From here on the address goes into a list and not to the desktop, so the test can see what
  // would have been opened.
  menus().openWebSite = [&opened](const QString& a) { opened << a; };
  Trigger(r.ui().MenuWebSite);
  // Saved while the program is running and expected at the very next click, so the address must be
  // read from the settings each time and not once at the start. Until a setting exists the
  // built-in address is used.
  r.app->settings().Save(QStringLiteral("Help"), QStringLiteral("WebSite"), QStringLiteral("https://drives.example/"));
  Trigger(r.ui().MenuWebSite);
  EXPECT_EQ(opened, (QStringList{"https://www.zavodizuzaze.example/", "https://drives.example/"}));
}

}  // namespace
