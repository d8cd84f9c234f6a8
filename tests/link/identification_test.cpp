// Identification against the simulated drive on a pseudo-terminal.
#include <gtest/gtest.h>

#include <functional>

#include "serial_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

class Identification : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal"; }
  SerialRig rig;
};

TEST_F(Identification, PlainDriveReadsFirmwareModelAndAddress) {
  rig.drive.id = {};
  rig.drive.id.firmwareCode = 7;
  rig.drive.id.model = 41;
  rig.drive.id.revision = 'A';
  rig.drive.id.protocolWord = 2;
  rig.drive.id.address = '!';
  rig.selector.selected = 0;  // model 20 selected, model 41 connected

  const DriveAnswer a = rig.link->CheckDrive(true, true, false);

  ASSERT_TRUE(a.Answered());
  EXPECT_EQ(a.items, (std::vector<uint8_t>{7, 41}));
  EXPECT_TRUE(a.otherModel);
  EXPECT_FLOAT_EQ(rig.state.fw.FirmwareVersion, 1.07f);
  EXPECT_EQ(rig.state.fw.FirmwareRevision, "A");
  EXPECT_EQ(rig.host.driveVersion, "1.07A");
  EXPECT_EQ(rig.link->IdentifiedModel, 41);
  EXPECT_EQ(rig.selector.selections, std::vector<int>{1});
  // Whoever asked says what the selection did, once (the reset, a file left).
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join("|").toStdString();
  EXPECT_EQ(rig.state.AddressPrefix, "!");
  // "C", the revision letter, then the address query ending with its second question.
  EXPECT_EQ(rig.drive.Commands(), (QList<QByteArray>{"C", "y\x8E", "y\x92", "y\x39"}));
}

TEST_F(Identification, SameModelSelectsNothingAndNoAddressMeansNoSecondQuery) {
  rig.drive.id.model = 20;
  rig.drive.id.protocolWord = 0;
  rig.state.AddressPrefix = "5";
  const DriveAnswer a = rig.link->CheckDrive(true, true, false);
  ASSERT_TRUE(a.Answered());
  EXPECT_FALSE(a.otherModel);
  EXPECT_TRUE(rig.selector.selections.empty());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
  EXPECT_EQ(rig.state.AddressPrefix, "");
  EXPECT_EQ(rig.drive.Commands().last(), QByteArray("y\x92"));
}

TEST_F(Identification, MismatchWithoutMessagesStillSelectsQuietly) {
  rig.drive.id.model = 41;
  rig.link->CheckDrive(true, false, false);
  EXPECT_EQ(rig.selector.selections, std::vector<int>{1});
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

struct FlagCase {
  int code;
  char letter;
  bool b, d, k, a107, n120;
};

TEST_F(Identification, FirmwareFlagsFollowTheVersionText) {
  const FlagCase table[] = {
      {6, 0, false, false, false, false, false},   // 1.06, no letter
      {6, 'B', true, false, false, false, false},  // 1.06B
      {10, 0, true, true, true, true, false},      // 1.10: "1.1" is above "1.0"
      {120, 'N', true, true, true, true, true},    // 1.20N
  };
  for (const FlagCase& c : table) {
    rig.state.fw = FirmwareInfo{};
    rig.drive.id.firmwareCode = c.code;
    rig.drive.id.revision = c.letter;
    ASSERT_TRUE(rig.link->CheckDrive(false, false, false).Answered()) << c.code;
    const auto& fw = rig.state.fw;
    EXPECT_EQ(fw.Fw106B, c.b) << c.code << c.letter;
    EXPECT_EQ(fw.Fw106D, c.d) << c.code << c.letter;
    EXPECT_EQ(fw.Fw106K, c.k) << c.code << c.letter;
    EXPECT_EQ(fw.Fw107A, c.a107) << c.code << c.letter;
    EXPECT_EQ(fw.Fw120N, c.n120) << c.code << c.letter;
  }
  // An older drive after a newer one leaves the newer drive's flags set.
  rig.drive.id.firmwareCode = 6;
  rig.drive.id.revision = 0;
  ASSERT_TRUE(rig.link->CheckDrive(false, false, false).Answered());
  EXPECT_TRUE(rig.state.fw.Fw120N);
  EXPECT_EQ(rig.host.driveVersion, "1.06");
}

struct SubModelCase {
  const char* name;
  int model;
  int reported;           // what the drive answers to "y", 0x90
  bool connectedIsOther;  // the selected entry differs from the connected one
  std::vector<int> selections;
  std::vector<int> subSelections;
  QByteArray before;      // what goes ahead of "y", 0x90
};

TEST_F(Identification, IntegratedAndKeva5cnDrivesReadTheirSubModel) {
  const SubModelCase table[] = {
      // Sub-model 13 is accepted on these paths (limits 48 and 18).
      {"KOB17 selected", 55, 13, false, {2}, {13}, "HM"},
      {"KOB17 after another", 55, 13, true, {2}, {13}, "HM"},
      {"KEVA5CN selected", 81, 13, false, {3}, {13}, "QT\rHM\r"},
      {"KEVA5CN after another", 81, 13, true, {3}, {}, "QT\rHM\r"},
  };
  for (const SubModelCase& c : table) {
    SCOPED_TRACE(c.name);
    rig.selector.selections.clear();
    rig.selector.subSelections.clear();
    rig.prompts.Clear();
    rig.drive.id.model = c.model;
    rig.drive.id.subModel = c.reported;
    rig.selector.selected = c.connectedIsOther ? 0 : rig.selector.SerialIndexOfModel(c.model);
    rig.drive.ClearLog();

    const DriveAnswer a = rig.link->CheckDrive(true, true, false);

    ASSERT_TRUE(a.Answered());
    EXPECT_EQ(a.otherModel, c.connectedIsOther);
    EXPECT_EQ(rig.state.sel.SubModelID, c.reported);
    EXPECT_EQ(rig.selector.selections, c.selections);
    EXPECT_EQ(rig.selector.subSelections, c.subSelections);
    EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(rig.drive.Received().contains(c.before + "y\x90")) << rig.drive.Received().toHex().toStdString();
  }
}

TEST_F(Identification, SubModelOutsideItsRangeIsReported) {
  rig.drive.id.model = 55;
  rig.drive.id.subModel = 49;
  rig.selector.kobParts[{55, 49}] = "KOB17-X-49";
  rig.selector.selected = 2;
  rig.link->CheckDrive(true, true, false);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{"Sub Model ID read from KOB is not correct[49]."});

  // The boot-up check allows only 1 to 12.
  rig.prompts.Clear();
  rig.drive.id.subModel = 13;
  rig.link->CheckSubModel(true);
  EXPECT_EQ(rig.state.sel.SubModelID, 13);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{"Sub Model ID from KOB drive on bootup was invalid[13]."});
}

TEST_F(Identification, UnknownSubModelEndsWithoutAnAnswer) {
  rig.drive.id.model = 55;
  rig.drive.id.subModel = 7;
  rig.drive.id.protocolWord = 2;
  rig.state.AddressPrefix = "3";
  const DriveAnswer a = rig.link->CheckDrive(true, false, false);
  EXPECT_FALSE(a.Answered());
  EXPECT_EQ(rig.prompts.Texts(),
            QStringList{"This drive model was not found in the database.  Drive model = 55, sub model = 7."
                        "  You may need a software update."});
  EXPECT_EQ(rig.state.AddressPrefix, "3");  // no address query on this path
  EXPECT_TRUE(rig.selector.selections.empty());
}

TEST_F(Identification, Kob11AsksForItsAddressWithItsOwnSelector) {
  rig.selector.kob11 = true;
  rig.drive.id.model = 99;  // a model identification leaves alone
  rig.drive.id.protocolWord = 3;
  rig.drive.id.address = '@';
  rig.link->CheckDrive(true, true, false);
  EXPECT_EQ(rig.state.AddressPrefix, "@");
  EXPECT_EQ(rig.drive.Commands().last(), QByteArray("y\x31"));
  EXPECT_TRUE(rig.selector.selections.empty());
}

TEST_F(Identification, SilentCheckSelectsItsOwnModelNumbers) {
  // 34, in no identification group, is selected by CheckDrive as any model
  // the list holds (its records are never taken under another model), and
  // by the silent check.
  rig.selector.models.push_back(34);
  rig.drive.id.model = 34;
  EXPECT_TRUE(rig.link->CheckDrive(true, true, false).Answered());
  EXPECT_EQ(rig.selector.selections, std::vector<int>{6});
  rig.selector.selections.clear();
  rig.selector.selected = 0;
  const DriveAnswer a = rig.link->SilentCheckDrive(true);
  ASSERT_TRUE(a.Answered());
  EXPECT_EQ(rig.selector.selections, std::vector<int>{6});
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
  rig.selector.selections.clear();
  rig.link->SilentCheckDrive(false);
  EXPECT_TRUE(rig.selector.selections.empty());
}

TEST_F(Identification, SilentDriveGivesTheMessageAfterItsTimeOut) {
  rig.drive.failure = sim::Failure::Silent;
  rig.state.fw.FirmwareVersion = 1.05;
  rig.state.AddressPrefix = "7";
  TickWatch ticks;
  QElapsedTimer t;
  t.start();
  const DriveAnswer a = rig.link->CheckDrive(true, true, false);
  const qint64 took = t.elapsed();
  EXPECT_FALSE(a.Answered());
  EXPECT_GE(took, rig.link->Timings().replyMs - 5);
  // Not the full second: counted in the loop's ticks, which a loaded machine
  // holding the process off does not add to.
  EXPECT_LT(ticks.TickedMs(), rig.link->Timings().replyMs + 450) << ticks.Report();
  ASSERT_EQ(rig.prompts.Requests().size(), 1u);
  EXPECT_EQ(rig.prompts.Requests()[0].text,
            "The drive is not responding.  Is it connected to the right port and turned on?");
  EXPECT_EQ(rig.prompts.Requests()[0].title, "CheckDrive 0");
  EXPECT_EQ(rig.prompts.Requests()[0].icon, PromptIcon::Question);
  EXPECT_DOUBLE_EQ(rig.state.fw.FirmwareVersion, 1.05);
  EXPECT_EQ(rig.state.AddressPrefix, "7");
  EXPECT_TRUE(ticks.KeptTicking()) << ticks.Report();
}

TEST_F(Identification, FullTimeOutIsOneSecond) {
  rig.link->SetTimings(LinkTimings{});
  rig.drive.failure = sim::Failure::Silent;
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(rig.link->CheckDrive(false, false, false).Answered());
  EXPECT_GE(t.elapsed(), 995);
  EXPECT_LT(t.elapsed(), 1700);  // one wait, not two
}

TEST_F(Identification, CutOffAndGarbledRepliesChangeNothing) {
  // Half an answer to "C" is no answer.
  rig.drive.failure = sim::Failure::CutOff;
  rig.state.fw.FirmwareVersion = 1.05;
  EXPECT_FALSE(rig.link->CheckDrive(true, true, false).Answered());
  EXPECT_EQ(rig.prompts.Texts().size(), 1);
  EXPECT_DOUBLE_EQ(rig.state.fw.FirmwareVersion, 1.05);
  EXPECT_TRUE(rig.selector.selections.empty());

  // Garbled sub-model and address words: told, and the old values stay.
  rig.drive.failure = sim::Failure::None;
  rig.prompts.Clear();
  rig.drive.id.model = 55;
  rig.drive.id.protocolWord = 2;
  rig.selector.selected = 2;
  rig.state.sel.SubModelID = 3;
  rig.drive.SetReply("y\x90", "00Z1");
  rig.drive.SetReply("y\x39", "0?21");
  EXPECT_TRUE(rig.link->CheckDrive(true, true, false).Answered());
  EXPECT_EQ(rig.state.sel.SubModelID, 3);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{"Fail to read Sub Model ID."});
  EXPECT_EQ(rig.state.AddressPrefix, "");

  // A garbled protocol word counts as no addressing.
  rig.drive.failure = sim::Failure::Garbled;
  rig.drive.SetReply("y\x90", QByteArray());
  rig.state.AddressPrefix = "!";
  EXPECT_EQ(rig.link->CheckRS485Address(), "");
}

TEST_F(Identification, SlowDriveWithinTheTimeOutIsHeard) {
  rig.drive.replyDelayMs = 60;  // well under the 400 ms of the rig
  rig.drive.id.model = 41;
  EXPECT_TRUE(rig.link->CheckDrive(true, false, false).Answered());
  EXPECT_EQ(rig.link->IdentifiedModel, 41);
  rig.drive.replyDelayMs = 1500;  // well past it
  EXPECT_FALSE(rig.link->CheckDrive(true, false, false).Answered());
}

TEST_F(Identification, LeavesTextModeForTheAddressQuery) {
  rig.state.guards.HostMode = true;
  rig.drive.binaryMode = false;
  rig.drive.id.protocolWord = 2;
  EXPECT_EQ(rig.link->CheckRS485Address(), "!");
  EXPECT_FALSE(rig.state.guards.HostMode);
  EXPECT_TRUE(rig.drive.Received().startsWith("QT\rHM\r"));
}

TEST_F(Identification, NoPortNoQuestionNoMessage) {
  rig.link->CommList_Click(0);
  EXPECT_FALSE(rig.link->CheckDrive(true, true, false).Answered());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

TEST_F(Identification, ModelNumberQueryTakesItsByteBackOutOfTheRing) {
  rig.drive.SetTextReply("MN", "\x79");
  EXPECT_EQ(rig.link->BeginModelNumberQuery(), 121);
  EXPECT_TRUE(rig.state.guards.HostMode);
  EXPECT_EQ(RxBufCount(rig.link->SerialRx()), 0);
  rig.link->EndModelNumberQuery();
  EXPECT_FALSE(rig.state.guards.HostMode);
  ASSERT_TRUE(rig.DriveGot(9));
  rig.Settle(20);
  EXPECT_EQ(rig.drive.Received(), QByteArray("HR\rMN\rQT\r"));
  EXPECT_TRUE(rig.drive.binaryMode);

  // No answer: an old byte at the ring's write position is not taken for one.
  const uint8_t old = 122;
  RxBufPutBytes(rig.link->SerialRx(), &old, 1);
  RxBufGetByte(rig.link->SerialRx());
  rig.drive.failure = sim::Failure::Silent;
  EXPECT_EQ(rig.link->BeginModelNumberQuery(), 0);
  rig.link->EndModelNumberQuery();
}


// One stray byte in front of or inside a reply: the reply no longer has its
// form, so it counts as no reply and nothing is read from it.
struct StrayCase {
  const char* name;
  QByteArray command;
  int position;  // 0: in front of the reply
  char byte;
  bool answered;
  QStringList texts;
  std::function<void(const SerialRig&)> check;
};

TEST_F(Identification, StrayByteMakesAReplyNoReply) {
  const QString notResponding = "The drive is not responding.  Is it connected to the right port and turned on?";
  const StrayCase table[] = {
      {"identify, in front", "C", 0, 5, false, {notResponding},
       [](const SerialRig& r) {
         EXPECT_DOUBLE_EQ(r.state.fw.FirmwareVersion, 1.05);
         EXPECT_EQ(r.link->IdentifiedModel, 0);
         EXPECT_EQ(r.host.driveVersion, "");
       }},
      {"identify, inside", "C", 1, 60, false, {notResponding},
       [](const SerialRig& r) { EXPECT_EQ(r.link->IdentifiedModel, 0); }},
      {"sub-model, in front", "y\x90", 0, '1', true, {"Fail to read Sub Model ID."},
       [](const SerialRig& r) {
         EXPECT_EQ(r.state.sel.SubModelID, 3);
         EXPECT_EQ(r.selector.subSelections, std::vector<int>{3});
       }},
      {"sub-model, inside", "y\x90", 2, '7', true, {"Fail to read Sub Model ID."},
       [](const SerialRig& r) { EXPECT_EQ(r.state.sel.SubModelID, 3); }},
      {"revision letter, inside", "y\x8E", 2, '4', true, {},
       [](const SerialRig& r) {
         EXPECT_EQ(r.host.driveVersion, "1.07");
         EXPECT_EQ(r.state.fw.FirmwareRevision, "");
       }},
      {"protocol word, inside", "y\x92", 3, '2', true, {},
       [](const SerialRig& r) {
         EXPECT_EQ(r.state.AddressPrefix, "");
         EXPECT_FALSE(r.drive.Commands().contains("y\x39"));
       }},
      {"address character, inside", "y\x39", 2, '2', true, {},
       [](const SerialRig& r) { EXPECT_EQ(r.state.AddressPrefix, ""); }},
  };
  for (const StrayCase& c : table) {
    SCOPED_TRACE(c.name);
    rig.drive.ClearStrays();
    rig.drive.id.model = 55;  // KOB17, sub-model 3: identification asks everything
    rig.drive.id.subModel = 3;
    rig.drive.id.revision = 'A';
    rig.drive.id.protocolWord = c.command == "y\x39" ? 2 : 0;
    rig.drive.id.address = '!';
    rig.selector.selected = 2;
    rig.selector.selections.clear();
    rig.selector.subSelections.clear();
    rig.state.fw = FirmwareInfo{};
    rig.state.fw.FirmwareVersion = 1.05;
    rig.state.sel.SubModelID = 3;
    rig.state.AddressPrefix = "5";
    rig.link->IdentifiedModel = 0;
    rig.host.driveVersion.clear();
    rig.prompts.Clear();
    rig.drive.AddStray(c.command, c.position, c.byte);
    rig.drive.ClearLog();

    const DriveAnswer a = rig.link->CheckDrive(true, true, false);

    EXPECT_EQ(a.Answered(), c.answered);
    EXPECT_EQ(rig.prompts.Texts(), c.texts);
    c.check(rig);
  }
}

TEST_F(Identification, StrayByteSpoilsTheQuietCheckAndTheModelQuery) {
  rig.drive.id.model = 41;
  rig.drive.AddStray("C", 0, 9);
  EXPECT_FALSE(rig.link->SilentCheckDrive(true).Answered());
  EXPECT_TRUE(rig.selector.selections.empty());
  EXPECT_EQ(rig.link->IdentifiedModel, 0);

  // A one-byte answer followed by a stray is not the drive's model code.
  rig.drive.SetTextReply("MN", "\x79");
  rig.drive.AddStray("MN", 1, 'x');
  EXPECT_EQ(rig.link->BeginModelNumberQuery(), 0);
  rig.link->EndModelNumberQuery();
}

// The forms a serial reply comes in, for every group of models identification
// tells apart. Bytes the drive adds behind a reply are not the reply's, and a
// byte waiting before the question is drained: both still identify the drive.
// A stray byte in front of or inside a reply makes it no reply, never
// another drive's identity or word.
namespace forms {

struct Group {
  const char* name;
  int model;
  bool subModel;  // identification asks for the sub-model
};

enum class Outcome {
  Identified,  // everything read
  WordsLost,   // the identity read; the revision, sub-model and address words not
  NoIdentity,  // the identity refused: the drive counts as not answering
};

struct Form {
  const char* name;
  std::function<void(SerialRig&)> arrange;
  Outcome outcome;
};

const QByteArray kWords[] = {"y\x8E", "y\x90", "y\x92", "y\x39"};

}  // namespace forms

TEST_F(Identification, ReplyFormsForEveryModelGroup) {
  using namespace forms;
  const Group groups[] = {
      {"plain", 41, false},
      {"KEVA5CN", 81, true},
      {"integrated", 55, true},
      {"others, listed", 34, false},
  };
  const Form table[] = {
      {"exact", [](SerialRig&) {}, Outcome::Identified},
      {"one byte behind", [](SerialRig& r) { r.drive.behindEveryReply = "\r"; }, Outcome::Identified},
      {"several bytes behind", [](SerialRig& r) { r.drive.behindEveryReply = QByteArray("\r\n\0", 3); },
       Outcome::Identified},
      {"stray byte waiting before the question",
       [](SerialRig& r) {
         r.drive.Send(QByteArray(1, 9));
         SerialRig::Settle(20);
       },
       Outcome::Identified},
      {"stray byte in front of the identity", [](SerialRig& r) { r.drive.AddStray("C", 0, 5); },
       Outcome::NoIdentity},
      {"stray byte inside the identity", [](SerialRig& r) { r.drive.AddStray("C", 1, 60); },
       Outcome::NoIdentity},
      {"stray digit in front of every word",
       [](SerialRig& r) {
         for (const QByteArray& w : kWords) r.drive.AddStray(w, 0, '1');
       },
       Outcome::WordsLost},
      {"stray byte inside every word",
       [](SerialRig& r) {
         for (const QByteArray& w : kWords) r.drive.AddStray(w, 2, '7');
       },
       Outcome::WordsLost},
      {"garbled words",
       [](SerialRig& r) {
         r.drive.SetReply("y\x8E", "0?41");
         r.drive.SetReply("y\x90", "00Z3");
         r.drive.SetReply("y\x92", "0?02");
       },
       Outcome::WordsLost},
  };
  const QString notResponding = "The drive is not responding.  Is it connected to the right port and turned on?";
  for (const Group& g : groups) {
    for (const Form& f : table) {
      SCOPED_TRACE(std::string(g.name) + ", " + f.name);
      SerialRig r;
      ASSERT_TRUE(r.Ready());
      r.selector.models.push_back(34);
      r.selector.names.push_back("PEX");
      r.selector.selected = r.selector.SerialIndexOfModel(g.model);
      r.drive.id.firmwareCode = 7;
      r.drive.id.revision = 'A';
      r.drive.id.model = g.model;
      r.drive.id.subModel = 3;
      r.drive.id.protocolWord = 2;
      r.drive.id.address = '!';
      r.state.fw.FirmwareVersion = 1.05;
      r.state.sel.SubModelID = 13;  // listed too: an unread sub-model keeps it
      r.state.AddressPrefix = "5";
      f.arrange(r);
      r.drive.ClearLog();

      const DriveAnswer a = r.link->CheckDrive(true, true, false);

      if (f.outcome == Outcome::NoIdentity) {
        EXPECT_FALSE(a.Answered());
        EXPECT_EQ(r.prompts.Texts(), QStringList{notResponding});
        EXPECT_DOUBLE_EQ(r.state.fw.FirmwareVersion, 1.05);
        EXPECT_EQ(r.link->IdentifiedModel, 0);
        EXPECT_EQ(r.host.driveVersion, "");
        EXPECT_TRUE(r.selector.selections.empty());
        EXPECT_EQ(r.state.AddressPrefix, "5");
        continue;
      }
      const bool read = f.outcome == Outcome::Identified;
      ASSERT_TRUE(a.Answered());
      EXPECT_EQ(a.items, (std::vector<uint8_t>{7, static_cast<uint8_t>(g.model)}));
      EXPECT_FALSE(a.otherModel);
      EXPECT_EQ(r.link->IdentifiedModel, g.model);
      EXPECT_FLOAT_EQ(r.state.fw.FirmwareVersion, 1.07f);
      EXPECT_EQ(r.host.driveVersion, read ? "1.07A" : "1.07");
      EXPECT_EQ(r.state.AddressPrefix, read ? "!" : "");
      if (g.subModel) {
        EXPECT_EQ(r.state.sel.SubModelID, read ? 3 : 13);
        EXPECT_EQ(r.selector.subSelections, std::vector<int>{read ? 3 : 13});
        EXPECT_EQ(r.prompts.Texts(), read ? QStringList{} : QStringList{"Fail to read Sub Model ID."});
      } else {
        EXPECT_TRUE(r.selector.selections.empty());
        EXPECT_TRUE(r.prompts.Texts().isEmpty()) << r.prompts.Texts().join(" | ").toStdString();
      }
      // Every question once: nothing is asked again.
      const QList<QByteArray> commands = r.drive.Commands();
      for (const QByteArray& c : commands) EXPECT_EQ(commands.count(c), 1) << c.toHex().toStdString();
    }
  }
}

// A model the program does not know, with a byte behind its identity, cannot
// be told from a stray byte in front of a known firmware code: it is refused.
// A firmware code that is a model number, with a stray byte in front, is too.
TEST_F(Identification, AmbiguousIdentityIsRefused) {
  struct Case {
    const char* name;
    int firmwareCode;
    int model;
    std::function<void(sim::SimDrive&)> arrange;
  };
  const Case table[] = {
      {"unknown model, byte behind", 7, 99, [](sim::SimDrive& d) { d.behindEveryReply = "\r"; }},
      {"firmware code 41, stray in front", 41, 20, [](sim::SimDrive& d) { d.AddStray("C", 0, 5); }},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    SerialRig r;
    ASSERT_TRUE(r.Ready());
    r.drive.id.firmwareCode = c.firmwareCode;
    r.drive.id.model = c.model;
    c.arrange(r.drive);
    EXPECT_FALSE(r.link->CheckDrive(true, false, false).Answered());
    EXPECT_FALSE(r.link->SilentCheckDrive(true).Answered());
    EXPECT_EQ(r.link->IdentifiedModel, 0);
    EXPECT_TRUE(r.selector.selections.empty());
  }
}

}  // namespace
