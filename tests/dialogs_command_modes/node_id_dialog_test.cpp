// The CANopen node-ID dialogs.
#include "dialogs/command_modes/NodeIdDialogs.h"
#include "modes_fixture.h"
#include "ui_CANopenNodeIDSelect.h"
#include "ui_CANopenNodeIDSelectDAV.h"

namespace zq::test {
namespace {

// Each drive goes with one dialog. The KOB's record holds the number of a range, chosen from a
// list; the DAV's holds the whole node ID, typed into a box, together with a bit rate.
const Drive kKobCan{"KOB CAN", DriveFamilyCode::KOBCANopen, 60};
const Drive kDavCan{"DAV CAN", DriveFamilyCode::DAVCANopen, 146};

// The stored number is the upper hex digit of the range: 7 is shown as 0x70 - 0x7F, and choosing
// entry 2, 0x20 - 0x2F, stores 2. Close leaves the record alone, and only OK writes it.
TEST_F(ModesTest, RangeFormShowsAndStoresTheRange) {
  Select(kKobCan);
  record().NodeID = 7;
  CANopenNodeIDSelect form(host);
  EXPECT_EQ(form.getNodeIDRange(), "0x70 - 0x7F");
  form.show();
  EXPECT_TRUE(FormLooksRight(form));
  form.ui()->UpperNodeID->setCurrentIndex(2);
  form.Close_Click();
  EXPECT_EQ(record().NodeID, 7);
  EXPECT_EQ(form.ui()->UpperNodeID->currentText(), "0x20 - 0x2F");  // the user's choice stays shown
  form.ui()->OK->click();
  EXPECT_EQ(record().NodeID, 2);
  EXPECT_TRUE(app.doc.DataChanged);
  // Exactly one refresh after both Close and OK, so Close asked for none.
  EXPECT_EQ(host.allRefreshes, 1);
  EXPECT_FALSE(form.isVisible());
}

// A node ID that names no range is shown as it is, in an entry of its own
// that goes once the record names a range; OK on it keeps the record's value.
TEST_F(ModesTest, RangeFormShowsANodeIdOfNoRangeAndKeepsIt) {
  Select(kKobCan);
  CANopenNodeIDSelect form(host);
  QComboBox* list = form.ui()->UpperNodeID;
  // 8 is the first number past the ranges 0 to 7. The list has 9 entries in every round, so the
  // extra entry is replaced each time and does not pile up.
  for (int id : {42, 8, -1}) {
    record().NodeID = static_cast<int16_t>(id);  // a whole node ID from another drive's file
    EXPECT_EQ(form.getNodeIDRange(), QString::number(id));
    EXPECT_EQ(list->count(), 9);
    form.OK_Click();
    // OK stores the number shown, not the entry's place in the list: 42 comes back as 42.
    EXPECT_EQ(record().NodeID, id);
  }
  record().NodeID = 42;
  form.getNodeIDRange();
  // A real range chosen while the extra entry is present still stores its own number, and the next
  // fill brings the list back to 8 entries.
  list->setCurrentIndex(3);
  form.OK_Click();
  EXPECT_EQ(record().NodeID, 3);
  EXPECT_EQ(form.getNodeIDRange(), "0x30 - 0x3F");
  EXPECT_EQ(list->count(), 8);
}

// Leaving the box brings its text into range: 200 becomes 127, and a text that is no number
// becomes 0. The bit rate is stored as its place in the list.
TEST_F(ModesTest, DavFormClampsOnLeavingAndStoresNodeIdAndBitRate) {
  Select(kDavCan);
  record().NodeID = 5;
  record().CanBitRate = 3;
  CANopenNodeIDSelectDAV form(host);
  form.Fill();
  form.show();
  EXPECT_TRUE(FormLooksRight(form));
  EXPECT_EQ(form.ui()->cmbBitRate->currentText(), "250 kbps");
  EXPECT_EQ(form.getNodeIDRange(), "5");
  Type(&form, "txtNodeID", "200");
  EXPECT_EQ(form.ui()->txtNodeID->text(), "127");
  Type(&form, "txtNodeID", "abc");
  EXPECT_EQ(form.ui()->txtNodeID->text(), "0");
  // setText() moves no focus, so OK has to read the box itself.
  form.ui()->txtNodeID->setText("99");  // OK pressed without leaving the box
  form.ui()->cmbBitRate->setCurrentIndex(7);
  form.ui()->OK->click();
  EXPECT_EQ(record().NodeID, 99);
  EXPECT_EQ(record().CanBitRate, 7);
}

// 300 is above the limit of 127 and 9 has no entry in the list, which leaves nothing selected. An
// OK without a change must store neither 127 nor -1.
TEST_F(ModesTest, DavFormKeepsValuesOutsideItsRangesUnlessChanged) {
  Select(kDavCan);
  record().NodeID = 300;
  record().CanBitRate = 9;
  CANopenNodeIDSelectDAV form(host);
  form.Fill();
  EXPECT_EQ(form.ui()->cmbBitRate->currentIndex(), -1);
  form.OK_Click();
  EXPECT_EQ(record().NodeID, 300);
  EXPECT_EQ(record().CanBitRate, 9);
}

TEST_F(ModesTest, NodeIdFormWritesTheRecordItWasFilledFrom) {
  Select(kKobCan);
  app.doc.CurrentConfigIndex = 1;
  CANopenNodeIDSelect form(host);
  // This call fills the form and ties it to record 1. The current index then moves to 6, yet OK
  // writes to record 1.
  form.getNodeIDRange();
  form.ui()->UpperNodeID->setCurrentIndex(4);
  app.doc.CurrentConfigIndex = 6;
  const int16_t before = app.doc.Configs[6].NodeID;
  form.OK_Click();
  EXPECT_EQ(app.doc.Configs[1].NodeID, 4);
  EXPECT_EQ(app.doc.Configs[6].NodeID, before);
}

TEST_F(ModesTest, NodeIdHelpPagePerDrive) {
  struct Case {
    Drive drive;
    // Null where a drive has no help page, in which case no page may be opened.
    const char* page;
  };
  Drive kob17 = kKobCan;
  kob17.model = 56;
  // One form serves all the drives, so the page has to be picked at the click. The first two cases
  // differ only in the model number.
  CANopenNodeIDSelect form(host);
  for (const Case& c : {Case{kob17, "/help/Hardware_CANopen_KOB17.html"},
                        Case{kKobCan, "/help/Hardware_CANopen_KOB.html"},
                        Case{kDavCan, "/help/Hardware_CANopen.html"}, Case{kZVx, nullptr}}) {
    Select(c.drive);
    helpPages.clear();
    form.HelpButton_Click();
    EXPECT_EQ(helpPages, c.page ? std::vector<QString>{QString::fromLatin1(c.page)} : std::vector<QString>{})
        << c.drive.name;
  }
}

}  // namespace
}  // namespace zq::test
