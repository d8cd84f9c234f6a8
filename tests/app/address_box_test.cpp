// Leaving the drive's address box, whichever way the user leaves it: a bad
// address is refused with one message, a good one is kept in the settings and
// the drive at it identified.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/MainFormModels.h"
#include "catalogue/DriveView.h"
#include "common/Conversation.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "support/user_input.h"
#include "support/told_texts.h"

using namespace zq;
using namespace zq::test;

namespace {

const char* const kInvalid = "Invalid IP address.  Example of a valid address: 192.168.0.20";

enum class Leave { Tab, ShiftTab, ClickElsewhere, OtherWindow };

struct LeaveCase {
  const char* what;
  Leave how;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class AddressBox : public DriveRig {
 protected:
  QComboBox* Box() { return run->ui().txtIPComboBox; }
  // A click into the box, everything in it selected and `text` typed over it.
  void TypeAddress(const QString& text) {
    ActivateWindowOf(Box());
    ClickAt(Box()->lineEdit());
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    ASSERT_EQ(Box()->currentText(), text);
  }
  // The drive at the address was asked who it is.
  bool Identified() const {
    for (const QByteArray& d : udpDrive.ReceivedWith(UdpOpBinaryCommand))
      if (d.mid(2, 1) == "C") return true;
    return false;
  }
};

class AddressBoxLeft : public AddressBox, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void LeaveBox(Leave how) {
    switch (how) {
      case Leave::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
      case Leave::ShiftTab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        break;
      case Leave::ClickElsewhere:
        // The model list: its own list opens, and is closed again afterwards.
        ClickAt(run->ui().eModelList);
        break;
      case Leave::OtherWindow:
        other = std::make_unique<QWidget>();
        other->setObjectName(QStringLiteral("AnotherWindow"));
        other->resize(200, 100);
        other->show();
        ActivateWindowOf(other.get());
        break;
    }
    ASSERT_FALSE(Box()->hasFocus());
  }
  // Escape closes the list a click opened.
  void CloseList() {
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  QString Stored(const char* key) const {
    SettingsStore s(SettingsFile());
    return s.Get(QStringLiteral("Startup"), QString::fromLatin1(key), QStringLiteral("<none>"));
  }

  std::unique_ptr<QWidget> other;
};

TEST_P(AddressBoxLeft, BadAddressIsRefusedOnceAndNothingIsKept) {
  AppRun& r = StartEthernet();
  const QString title = r.form().windowTitle();
  TypeAddress(QStringLiteral("192.168.0.300"));
  prompt.Clear();

  LeaveBox(GetParam().how);

  ASSERT_TRUE(WaitUntil([&] { return prompt.Texts().contains(kInvalid); }, 3000));
  Settle(100);
  CloseList();
  EXPECT_EQ(prompt.Texts(), QStringList{kInvalid});
  EXPECT_EQ(Box()->currentText(), "192.168.0.300");  // as typed
  EXPECT_EQ(Box()->findText(QStringLiteral("192.168.0.300")), -1);
  EXPECT_EQ(Stored("DriveIPAddrIndex"), "<none>");
  EXPECT_EQ(r.form().windowTitle(), title);
  EXPECT_TRUE(udpDrive.received.isEmpty());
}

TEST_P(AddressBoxLeft, GoodAddressIsKeptAndItsDriveIdentified) {
  startAddress = QString::fromLatin1(kNoDriveAddress);  // 127.0.0.1 is a new address
  AppRun& r = StartEthernet();
  ASSERT_EQ(Stored("DriveIPAddrIndex"), "<none>");
  // The drive at the address is the one selected: its identification selects nothing.
  udpDrive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
  udpDrive.eipText = "none";
  TypeAddress(QStringLiteral("127.0.0.1"));
  r.form().setWindowTitle(QString());
  prompt.Clear();

  LeaveBox(GetParam().how);

  ASSERT_TRUE(WaitUntil([&] { return Identified() && !Conversation::Running(); }, 3000));
  Settle();
  CloseList();
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(Stored("DriveIPAddrIndex"), QString::number(Box()->findText(QStringLiteral("127.0.0.1"))));
  EXPECT_TRUE(r.form().windowTitle().startsWith(QStringLiteral("127.0.0.1 "))) << r.form().windowTitle().toStdString();
}

// The box's own history list, opened and closed again, is not a way out of it.
TEST_F(AddressBox, OpeningItsOwnListIsNotLeavingIt) {
  StartEthernet();
  TypeAddress(QStringLiteral("192.168.0.300"));
  prompt.Clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return Box()->view()->isVisible(); }, 2000));
  Settle(100);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }, 2000));
  Settle(100);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(udpDrive.received.isEmpty());
}

// A click on the serial option leaves the box for a link that has no use for
// the address: nothing is said about it and nothing is asked of any drive.
TEST_F(AddressBox, ChoosingTheSerialLinkLeavesTheAddressAlone) {
  StartEthernet();
  TypeAddress(QStringLiteral("192.168.0.300"));
  prompt.Clear();
  ClickAt(run->ui().optSerial);
  ASSERT_TRUE(run->ui().optSerial->isChecked());
  Settle(100);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(udpDrive.received.isEmpty());
}

// A click on a button that leaves the box on a new address, its press held
// for a moment as a user's is: the click is the button's (its exchange runs
// and identifies the drive at the address), and leaving the box asks the
// drive nothing more once that exchange has ended.
struct ButtonCase {
  const char* what;
  QPushButton* Ui::MainForm::*button;
  int opcode;  // what the button's exchange sends
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.what; }

class AddressBoxLeftByAClick : public AddressBox, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AddressBoxLeftByAClick, TheClickIsTakenAndTheDriveIdentifiedAfterIt) {
  const ButtonCase& c = GetParam();
  startAddress = QString::fromLatin1(kNoDriveAddress);  // 127.0.0.1 is a new address
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
  udpDrive.eipText = "none";
  udpDrive.image = RecordImage(r.state(), r.state().doc.Current());
  r.state().InertiaSet = true;
  r.state().doc.DataChanged = false;
  prompt.fallback.answer = PromptAnswer::Ok;
  TypeAddress(QStringLiteral("127.0.0.1"));
  prompt.Clear();
  udpDrive.ClearLog();
  // Slow answers: whatever asks the drive while the button is held still
  // waits when it comes up.
  udpDrive.replyDelayMs = 300;

  QPushButton* button = r.ui().*c.button;
  QWindow* window = r.form().windowHandle();
  const QPoint at = button->mapTo(&r.form(), button->rect().center());
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_FALSE(Box()->hasFocus());
  // The user's press lasts a moment (the program runs meanwhile); it ends
  // early when the drive is asked something before the button came up.
  WaitUntil([&] { return !udpDrive.received.isEmpty(); }, 300);
  const int askedWhileHeld = static_cast<int>(udpDrive.received.size());
  udpDrive.replyDelayMs = 0;  // an answer on its way still comes late
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);

  ASSERT_TRUE(WaitUntil([&] { return transfer().LastOutcome() == TransferOutcome::Done && !Conversation::Running(); },
                        8000))
      << prompt.Texts().join(" | ").toStdString();
  Settle(300);
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(askedWhileHeld, 0);
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
  // The button's exchange identified the drive; nothing asked it after.
  int firstTransfer = -1, lastIdentify = -1;
  for (int i = 0; i < udpDrive.received.size(); ++i) {
    const QByteArray& d = udpDrive.received[i];
    if (UdpFrameOpcode(d) == c.opcode && firstTransfer < 0) firstTransfer = i;
    if (UdpFrameOpcode(d) == UdpOpBinaryCommand && d.mid(2, 1) == "C") lastIdentify = i;
  }
  EXPECT_GE(firstTransfer, 0);
  EXPECT_GE(lastIdentify, 0);
  EXPECT_LT(lastIdentify, firstTransfer);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AddressBoxLeftByAClick,
                         ::testing::Values(ButtonCase{"Upload", &Ui::MainForm::Upload, UdpOpUploadImage},
                                           ButtonCase{"Download", &Ui::MainForm::Download, UdpOpDownloadImage}),
                         [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.what); });

// Every EtherNet/IP drive of the catalogue that comes in sub-models: the drive
// at the address reports its own model number and a sub-model other than the
// one selected. Leaving the box selects the drive's sub-model, and a Download
// started on another sub-model takes the drive's before it sends.
struct EipSubModelCase {
  QString model;
  int listed = 0;    // the catalogue's model number
  int reported = 0;  // what the drive itself answers
  QString firstSub, driveSub;
  int driveSubId = 0;
};

TEST_F(AddressBox, EtherNetIPDriveGetsItsOwnSubModel) {
  AppRun& r = StartEthernet();
  Ui::MainForm& ui = r.ui();
  auto pickModel = [&](int index) {
    MainForm::SelectEntry(ui.eModelList, index, r.form().hooks.eModelListClick);
  };
  auto pickSub = [&](const QString& text) {
    const int at = ui.SubModelList->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    MainForm::SelectEntry(ui.SubModelList, at, r.form().hooks.subModelListClick);
  };

  std::vector<EipSubModelCase> cases;
  DriveView drives;
  ASSERT_TRUE(drives.Load(ModelsOf(r.form())->catalogue().DbConnectString()));
  for (int i = 0; i < drives.RowCount(); ++i) {
    const QSqlRecord& row = drives.Row(i);
    if (DriveView::IndexOf(row) < 100 || row.value(QStringLiteral("EIP Drive")).toString() != QLatin1String("Y"))
      continue;
    pickModel(DriveView::IndexOf(row) - 100);
    if (ui.SubModelList->isHidden() || ui.SubModelList->count() < 2) continue;
    EipSubModelCase c;
    c.model = ui.eModelList->currentText();
    c.listed = row.value(QStringLiteral("ModelNum")).toInt();
    c.reported = c.listed;
    for (int n = 1; n < 256; ++n)
      if (n != c.listed && EIPmodel(n) == c.listed) c.reported = n;
    c.firstSub = ui.SubModelList->itemText(0);
    const int last = ui.SubModelList->count() - 1;
    c.driveSub = ui.SubModelList->itemText(last);
    c.driveSubId = ui.SubModelList->itemData(last).toInt();
    cases.push_back(c);
  }
  ASSERT_GE(cases.size(), 2u);

  udpDrive.eipText = "EIP";
  r.state().InertiaSet = true;
  for (const EipSubModelCase& c : cases) {
    SCOPED_TRACE(c.model.toStdString());
    pickModel(ui.eModelList->findText(c.model));
    pickSub(c.firstSub);
    udpDrive.modelNumber = static_cast<uint8_t>(c.reported);
    udpDrive.yValues[0x90] = static_cast<uint16_t>(c.driveSubId);
    r.state().doc.DataChanged = false;
    AskNoDriveAddress();  // 127.0.0.1 is a new address
    udpDrive.ClearLog();
    prompt.Clear();

    TypeAddress(QStringLiteral("127.0.0.1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return Identified() && !Conversation::Running(); }, 3000));
    Settle();
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(ui.eModelList->currentText(), c.model);
    EXPECT_EQ(ui.SubModelList->currentText(), c.driveSub);
    EXPECT_EQ(r.state().sel.SubModelID, c.driveSubId);

    // Back on the first sub-model, the Download asks the drive first.
    pickSub(c.firstSub);
    r.state().doc.DataChanged = true;
    udpDrive.ClearLog();
    prompt.Clear();
    ClickAt(ui.Download);
    ASSERT_TRUE(WaitUntil([&] { return !udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty() && !Conversation::Running(); },
                          5000))
        << prompt.Texts().join(" | ").toStdString();
    Settle();
    EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(udpDrive.ReceivedWith(UdpOpDownloadImage).size(), 1);
    EXPECT_EQ(static_cast<uint8_t>(udpDrive.image.at(25)), c.driveSubId);  // the image's sub-model byte
    EXPECT_EQ(ui.eModelList->currentText(), c.model);
    EXPECT_EQ(ui.SubModelList->currentText(), c.driveSub);
    EXPECT_FALSE(r.state().doc.DataChanged);
  }
}

// A drive at the address reporting a sub-model that its model's Ethernet list
// does not offer: leaving the box and a Download each tell the user its
// numbers; the selection stays as it was and nothing is sent.
TEST_F(AddressBox, SubModelTheEthernetListLacksIsNamedAndNothingIsSent) {
  const struct {
    const char* model;
    const char* subModel;
    int connected;
    int connectedSub;
  } table[] = {
      {"KOB2311", "1E", 49, 1},
      {"DAV2421", "2E", 145, 10},
      {"DAV2421", "2E", 49, 1},  // another model: not even the model is selected
  };
  AppRun& r = StartEthernet();
  Ui::MainForm& ui = r.ui();
  udpDrive.eipText = "none";
  r.state().InertiaSet = true;
  prompt.fallback.answer = PromptAnswer::Ok;  // a reset, were it asked, would go ahead
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.connected));
    MainForm::SelectEntry(ui.eModelList, ui.eModelList->findText(QString::fromLatin1(c.model)),
                          r.form().hooks.eModelListClick);
    MainForm::SelectEntry(ui.SubModelList, ui.SubModelList->findText(QString::fromLatin1(c.subModel)),
                          r.form().hooks.subModelListClick);
    ASSERT_EQ(ui.SubModelList->currentText(), QString::fromLatin1(c.subModel));
    const int subModelId = r.state().sel.SubModelID;
    r.state().doc.DataChanged = true;
    udpDrive.modelNumber = static_cast<uint8_t>(c.connected);
    udpDrive.yValues[0x90] = static_cast<uint16_t>(c.connectedSub);
    udpDrive.ClearLog();
    const QStringList told{NotListedText(c.connected, c.connectedSub)};
    auto expectNothingChanged = [&] {
      EXPECT_EQ(ui.eModelList->currentText(), QString::fromLatin1(c.model));
      EXPECT_EQ(ui.SubModelList->currentText(), QString::fromLatin1(c.subModel));
      EXPECT_EQ(r.state().sel.SubModelID, subModelId);
      EXPECT_TRUE(r.state().doc.DataChanged);
    };

    AskNoDriveAddress();  // 127.0.0.1 is a new address
    TypeAddress(QStringLiteral("127.0.0.1"));
    prompt.Clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return Identified() && !Conversation::Running(); }, 3000));
    Settle();
    EXPECT_EQ(prompt.Texts(), told);
    expectNothingChanged();

    udpDrive.ClearLog();
    prompt.Clear();
    ClickAt(ui.Download);
    ASSERT_TRUE(WaitUntil([&] { return Identified() && !Conversation::Running(); }, 3000));
    Settle();
    EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty());
    EXPECT_EQ(prompt.Texts(), told);
    expectNothingChanged();

    // An Upload names the drive once too, and takes nothing.
    r.state().doc.DataChanged = false;  // no question about unsaved records first
    udpDrive.ClearLog();
    prompt.Clear();
    ClickAt(ui.Upload);
    ASSERT_TRUE(WaitUntil([&] { return Identified() && !Conversation::Running(); }, 3000));
    Settle();
    EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
    EXPECT_EQ(prompt.Texts(), told);
    r.state().doc.DataChanged = true;
    expectNothingChanged();
  }
}

// Turning to another program is not leaving the box: nothing is said, the
// drive is asked nothing and the program stays behind the other one. Back in
// the program, the box is left the way the user leaves it then.
enum class Back { OtherWindowOfTheProgram, MainWindowThenTab };

struct AwayCase {
  const char* what;
  const char* address;
  Back back;
};

void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.what; }

class AddressBoxAway : public AddressBox, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AddressBoxAway, AnotherProgramLeavesNothingAndTheProgramsOwnWindowsStillLeave) {
  const AwayCase& c = GetParam();
  startAddress = QString::fromLatin1(kNoDriveAddress);  // 127.0.0.1 is a new address
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
  udpDrive.eipText = "none";
  QWidget other;
  other.setObjectName(QStringLiteral("AnotherWindow"));
  other.resize(200, 100);
  other.show();
  const QString address = QString::fromLatin1(c.address);
  TypeAddress(address);
  prompt.Clear();

  // The window system hands the activation to a window of another program.
  QApplication::setActiveWindow(nullptr);
  ASSERT_FALSE(Box()->hasFocus());
  Settle(300);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(udpDrive.received.isEmpty());
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_EQ(SettingsStore(SettingsFile()).Get(QStringLiteral("Startup"), QStringLiteral("DriveIPAddrIndex"),
                                              QStringLiteral("<none>")),
            "<none>");

  if (c.back == Back::OtherWindowOfTheProgram) {
    ActivateWindowOf(&other);
  } else {
    ActivateWindowOf(&r.form());
    ASSERT_TRUE(Box()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  if (ValidIP(address)) {
    ASSERT_TRUE(WaitUntil([&] { return Identified() && !Conversation::Running(); }, 3000));
    Settle();
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  } else {
    ASSERT_TRUE(WaitUntil([&] { return prompt.Texts().contains(kInvalid); }, 3000));
    Settle(100);
    EXPECT_EQ(prompt.Texts(), QStringList{kInvalid});
    EXPECT_TRUE(udpDrive.received.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AddressBoxAway,
    ::testing::Values(AwayCase{"Bad_BackToAnotherWindow", "192.168.0.300", Back::OtherWindowOfTheProgram},
                      AwayCase{"Bad_BackToTheMainWindowThenTab", "192.168.0.300", Back::MainWindowThenTab},
                      AwayCase{"Good_BackToAnotherWindow", "127.0.0.1", Back::OtherWindowOfTheProgram},
                      AwayCase{"Good_BackToTheMainWindowThenTab", "127.0.0.1", Back::MainWindowThenTab}),
    [](const ::testing::TestParamInfo<AwayCase>& i) { return std::string(i.param.what); });

// An address the box refused, left for the serial link, is not remembered at
// exit: the next start, switched to Ethernet, shows the last address kept.
TEST_F(AddressBox, ARefusedAddressIsNotRememberedAtExit) {
  AppRun& r = StartEthernet();
  TypeAddress(QStringLiteral("192.168.0.300"));
  ClickAt(r.ui().optSerial);
  ASSERT_TRUE(r.ui().optSerial->isChecked());
  Settle(100);
  r.form().close();
  ASSERT_EQ(r.endCodes, std::vector<int>{0});

  {
    SettingsStore s(SettingsFile());
    for (int i = 0; i < 10; ++i)
      EXPECT_NE(s.Get(QStringLiteral("Startup"), QStringLiteral("DriveIPAddr%1").arg(i), QString()),
                "192.168.0.300")
          << i;
  }
  AppRun& next = StartSerial(false);
  ClickAt(next.ui().optEthernet);
  ASSERT_TRUE(next.ui().optEthernet->isChecked());
  EXPECT_EQ(Box()->currentText(), "127.0.0.1");
  EXPECT_EQ(Box()->findText(QStringLiteral("192.168.0.300")), -1);
}

// Settings an older build wrote with a refused address in the history: the
// box does not offer it, and the next exit leaves it out of the settings.
TEST_F(AddressBox, ARefusedAddressFromOlderSettingsIsDropped) {
  {
    SettingsStore s(SettingsFile());
    s.Save(QStringLiteral("Startup"), QStringLiteral("DriveIPAddr0"), QStringLiteral("127.0.0.1"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("DriveIPAddr1"), QStringLiteral("192.168.0.300"));
    for (int i = 2; i < 10; ++i)
      s.Save(QStringLiteral("Startup"), QStringLiteral("DriveIPAddr%1").arg(i), QStringLiteral("127.0.0.1"));
  }
  AppRun& r = StartSerial(false);
  EXPECT_EQ(Box()->findText(QStringLiteral("192.168.0.300")), -1);
  r.form().close();
  ASSERT_EQ(r.endCodes, std::vector<int>{0});
  SettingsStore s(SettingsFile());
  for (int i = 0; i < 10; ++i)
    EXPECT_NE(s.Get(QStringLiteral("Startup"), QStringLiteral("DriveIPAddr%1").arg(i), QString()), "192.168.0.300")
        << i;
}

// The drive at the address is asked in an exchange of its own: its wait
// window comes up, and a click on the main window meanwhile starts nothing.
TEST_F(AddressBox, ItsDriveIsAskedInAnExchangeOfItsOwn) {
  startAddress = QString::fromLatin1(kNoDriveAddress);  // 127.0.0.1 is a new address
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
  udpDrive.eipText = "none";
  r.state().doc.DataChanged = false;
  // Only the drive's answer ends the wait, however the machine holds the test up.
  TransferOf(r.form())->udp().SetReplyWaitMs(8000);
  TypeAddress(QStringLiteral("127.0.0.1"));
  prompt.Clear();
  udpDrive.ClearLog();
  std::function<void()> identity;
  udpDrive.answerOut = [&](int opcode, const std::function<void()>& send) {
    const bool asked = opcode == UdpOpBinaryCommand && udpDrive.received.last().mid(2, 1) == "C";
    if (!asked || identity) return send();
    identity = send;
  };
  QElapsedTimer held;
  QString waitTitle;
  DoWhen click(
      [&] {
        if (!identity) return false;
        if (!held.isValid()) held.start();
        return QApplication::activeModalWidget() || held.elapsed() > 2000;
      },
      [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) waitTitle = modal->windowTitle();
        ClickThroughWindow(r.ui().Upload);
        Settle(100);
        identity();
      });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

  ASSERT_TRUE(WaitUntil([&] { return click.done && !Conversation::Running(); }, 10000));
  Settle(100);
  EXPECT_EQ(waitTitle, "Drive Address");
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

// Windows of the program that take the focus while the user has not turned to
// them (a modal window opened over the box, any window during an exchange)
// do not leave it: the drive at the address is not asked.
enum class Over { ModalWindow, WindowDuringAnExchange };

struct OverCase {
  const char* what;
  Over over;
};

void PrintTo(const OverCase& c, std::ostream* os) { *os << c.what; }

class AddressBoxUnderAWindow : public AddressBox, public ::testing::WithParamInterface<OverCase> {};

TEST_P(AddressBoxUnderAWindow, TheBoxIsNotLeft) {
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
  udpDrive.eipText = "none";
  TransferOf(r.form())->udp().SetReplyWaitMs(8000);
  QWidget other;
  other.setObjectName(QStringLiteral("AnotherWindow"));
  other.resize(200, 100);
  other.show();
  TypeAddress(QStringLiteral("127.0.0.1"));
  prompt.Clear();
  udpDrive.ClearLog();

  if (GetParam().over == Over::ModalWindow) {
    ClickMenuEntry(r.ui().MenuHelp, r.ui().MenuAbout);
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    ActivateWindowOf(about);
    ASSERT_FALSE(Box()->hasFocus());
    Settle(300);
    QTest::keyClick(about, Qt::Key_Escape);
    ASSERT_FALSE(about->isVisible());
  } else {
    // Ping: the other window is brought in front while the drive's answer to
    // the query after the probe is held back.
    std::function<void()> eip;
    udpDrive.answerOut = [&](int opcode, const std::function<void()>& send) {
      if (opcode != UdpOpEipQuery || eip) return send();
      eip = send;
    };
    DoWhen front([&] { return bool(eip); },
                 [&] {
                   ActivateWindowOf(&other);
                   Settle(100);
                   eip();
                 });
    ClickDriveMenu(r.ui().MenuPingDrive);
    ASSERT_TRUE(WaitUntil([&] { return front.done && !Conversation::Running(); }, 10000));
    EXPECT_FALSE(prompt.Texts().isEmpty());  // the ping's answer
    prompt.Clear();
  }
  ActivateWindowOf(&r.form());
  Settle(300);
  EXPECT_TRUE(Box()->hasFocus());
  EXPECT_FALSE(Identified());
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, AddressBoxUnderAWindow,
                         ::testing::Values(OverCase{"Modal", Over::ModalWindow},
                                           OverCase{"DuringAnExchange", Over::WindowDuringAnExchange}),
                         [](const ::testing::TestParamInfo<OverCase>& i) { return std::string(i.param.what); });

const LeaveCase kLeaves[] = {
    {"Tab", Leave::Tab},
    {"ShiftTab", Leave::ShiftTab},
    {"ClickElsewhere", Leave::ClickElsewhere},
    {"OtherWindow", Leave::OtherWindow},
};

INSTANTIATE_TEST_SUITE_P(Ways, AddressBoxLeft, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.what); });

// An address whose drive did not answer leaves no address in use: the box
// then cleared and left holds no address either, and is refused as one.
TEST_P(AddressBoxLeft, EmptiedAfterAnUnansweredAddressIsRefused) {
  AppRun& r = StartEthernet();
  AskNoDriveAddress();
  if (HasFatalFailure()) return;
  const QString title = r.form().windowTitle();
  ActivateWindowOf(Box());
  ClickAt(Box()->lineEdit());
  ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }, 2000));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  ASSERT_EQ(Box()->currentText(), QString());
  prompt.Clear();
  udpDrive.ClearLog();

  LeaveBox(GetParam().how);

  ASSERT_TRUE(WaitUntil([&] { return prompt.Texts().contains(kInvalid); }, 3000)) << prompt.Texts().join(" | ").toStdString();
  Settle(100);
  CloseList();
  EXPECT_EQ(prompt.Texts(), QStringList{kInvalid});
  EXPECT_EQ(Box()->currentText(), QString());
  EXPECT_EQ(r.form().windowTitle(), title);
  EXPECT_TRUE(udpDrive.received.isEmpty());
}

}  // namespace
