// Identification over the UDP link, with a stand-in for the UDP side.
#include <gtest/gtest.h>

#include <map>

#include "serial_test_support.h"
#include "support/no_ports.h"

using namespace zq;
using namespace zq::test;

namespace {

// Answers binary commands as an Ethernet drive would, into the reply store.
struct AnsweringUdp : EthernetTransport {
  bool eip = false;
  // Keyed by the exact command bytes. A command with no entry counts as an empty answer, so
  // erasing an entry makes the drive silent for that command.
  std::map<QByteArray, QByteArray> answers;
  QList<QByteArray> asked;
  void UDPSendKWL(const QByteArray&) override {}
  void UDPSendACLpacket(uint8_t) override {}
  void UDP_ACLcommand(const QByteArray& bytes, int count, ReplyBytes& reply) override {
    Answer(bytes, count, reply);
  }
  void UDP_ACLcommandBuf(const QByteArray& bytes, int count, ReplyBytes& reply) override {
    Answer(bytes, count, reply);
  }
  bool QueryEIP() override { return eip; }
  // Both command entry points end here. The command is logged before its answer is looked up, so
  // asked also holds commands that got no reply. An answer longer than count is added whole, not
  // cut.
  void Answer(const QByteArray& bytes, int count, ReplyBytes& reply) {
    asked << bytes;
    // The count check keeps operator[] from inserting an empty entry for an unknown command.
    const QByteArray a = answers.count(bytes) ? answers[bytes] : QByteArray();
    if (a.size() < count) return;  // too few: the exchange gives nothing
    for (char c : a) reply.Add(static_cast<uint8_t>(c));
  }
};

// eModels and eNames are parallel: index 1 is model 55 and "KOB17". A test that adds to one must
// add to the other at the same place, or lookups by model and by name disagree.
struct EthernetSelector : FakeSelector {
  std::vector<int> eModels{20, 55, 90};
  std::vector<std::string> eNames{"ZQ-20", "KOB17", "KOB23-E"};
  int eSelected = 0;
  std::vector<int> eSelections;
  int EthernetIndexOfModel(int model) const override {
    for (size_t i = 0; i < eModels.size(); ++i)
      if (eModels[i] == model) return static_cast<int>(i);
    return -1;
  }
  int SelectedEthernetIndex() const override { return eSelected; }
  int EthernetIndexOfName(const std::string& name) const override {
    for (size_t i = 0; i < eNames.size(); ++i)
      if (eNames[i] == name) return static_cast<int>(i);
    return -1;
  }
  // Logs each call, even one that picks the current index again. A test that sets eSelected
  // directly leaves no trace in eSelections.
  void SelectEthernetIndex(int index) override {
    eSelected = index;
    eSelections.push_back(index);
  }
  int EIPmodel(int model) const override { return model == 87 ? 89 : model; }
};

struct EthernetRig {
  AppState state;
  InterfaceFlagView view;
  NoPorts ports;
  EthernetSelector selector;
  RecordingHost host;
  AnsweringUdp udp;
  ScriptedPrompt prompts;
  DriveLink link{state, ports};
  EthernetRig() {
    view.ethernet = true;
    state.lists = &view;
    link.SetHost(&host);
    link.SetSelector(&selector);
    link.SetEthernet(&udp);
    udp.answers["C"] = QByteArray("\x07\x14", 2);  // 1.07, model 20
    // The digits are hexadecimal: 0041 is 0x41, the letter A that ends the expected "1.07A".
    udp.answers["y\x8E"] = "0041";
  }
};

TEST(EthernetIdentification, ReadsVersionAndSelectsTheModel) {
  EthernetRig rig;
  // Starts away from index 0, so finding model 20 there has to move the selection.
  rig.selector.eSelected = 1;
  const DriveAnswer a = rig.link.CheckDrive(true, true, true);
  ASSERT_TRUE(a.Answered());
  EXPECT_EQ(rig.host.driveVersion, "1.07A");
  EXPECT_TRUE(rig.state.fw.Fw107A);
  EXPECT_FALSE(rig.state.fw.Fw120N);  // this flag is learnt on the serial link only
  EXPECT_EQ(rig.selector.eSelections, std::vector<int>{0});
  // Compares the whole log, so an extra command or another order fails too.
  EXPECT_EQ(rig.udp.asked, (QList<QByteArray>{"C", "y\x8E"}));
}

TEST(EthernetIdentification, NotRespondingAsksForTheAddress) {
  EthernetRig rig;
  rig.udp.answers.erase("C");
  // A value set beforehand shows that a failed identification leaves the stored version alone.
  rig.state.fw.FirmwareVersion = 1.05;
  EXPECT_FALSE(rig.link.CheckDrive(true, true, false).Answered());
  EXPECT_EQ(rig.prompts.Texts(), QStringList{"The drive is not responding.  Is the IP address correct?"});
  EXPECT_DOUBLE_EQ(rig.state.fw.FirmwareVersion, 1.05);
}

TEST(EthernetIdentification, IntegratedDriveSubModelRules) {
  const QString notCorrect = "Sub Model ID read from KOB is not correct[13].";
  // An expected {1, 1} means index 1 was selected twice. In the row with {2, 1}, model 90 is first
  // found at index 2, then its part name "KOB17-C-3" leads to the KOB17 entry at index 1.
  const struct {
    const char* name;
    char model;
    QByteArray subReply;
    bool checkSelect;
    bool answered;
    QStringList texts;
    std::vector<int> eSelections;
    std::vector<int> subSelections;
  } table[] = {
      {"accepted", 55, "0003", true, true, {}, {1, 1}, {3}},
      {"13 is above the Ethernet limit", 55, "000D", true, true, {notCorrect}, {1, 1}, {13}},
      // Sub-model 0 is in no list: nothing is selected in its place.
      {"unreadable goes on with sub-model 0", 55, "", true, false,
       {"Failed to read Sub Model ID.",
        "This drive model was not found in the database.  Drive model = 55, sub model = 0.  You may need a "
        "software update."},
       {}, {}},
      {"part of another list entry", 90, "0003", true, false, {}, {2, 1}, {}},
      {"no list check: selected, no sub-model", 55, "0003", false, true, {}, {1}, {}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    EthernetRig rig;
    // QByteArray(1, x) is one byte of value x, so the reply is the version byte 7 followed by the
    // model.
    rig.udp.answers["C"] = QByteArray(1, 7) + QByteArray(1, c.model);
    rig.udp.answers["y\x90"] = c.subReply;
    // Gives sub-model 13 a part name, so that row can still select it after its message.
    rig.selector.kobParts[{55, 13}] = "KOB17-C-E-13";
    rig.selector.kobParts[{90, 3}] = "KOB17-C-3";
    const DriveAnswer a = rig.link.CheckDrive(c.checkSelect, true, false);
    EXPECT_EQ(a.Answered(), c.answered);
    EXPECT_EQ(rig.prompts.Texts(), c.texts);
    EXPECT_EQ(rig.selector.eSelections, c.eSelections);
    EXPECT_EQ(rig.selector.subSelections, c.subSelections);
    EXPECT_EQ(rig.state.sel.SubModelID, 0);  // not written on this link
  }
}

TEST(EthernetIdentification, EipDriveIsMappedToItsTwin) {
  EthernetRig rig;
  rig.udp.eip = true;
  rig.udp.answers["C"] = QByteArray("\x07\x57", 2);  // 87
  // The twin's sub-model 1, which its list offers.
  rig.udp.answers["y\x90"] = "0001";
  rig.selector.kobParts[{89, 1}] = "KOB4221P-1E";
  // The twin becomes index 3 in both lists. Model 87 is in neither, so a lookup without the
  // mapping would return -1.
  rig.selector.eModels.push_back(89);
  rig.selector.eNames.push_back("KOB4221P");
  rig.link.CheckDrive(true, false, false);
  EXPECT_EQ(rig.link.IdentifiedModel, 89);
  // Stops the test here when nothing was selected, because front() on an empty vector is
  // undefined.
  ASSERT_FALSE(rig.selector.eSelections.empty());
  EXPECT_EQ(rig.selector.eSelections.front(), 3);
}

}  // namespace
