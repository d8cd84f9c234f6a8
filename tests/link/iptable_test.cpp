// The IP address table: sums, the file, the UDP exchanges against the simulated
// drive, and the two editing windows.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/Wait.h"
#include "link/IPDialog.h"
#include "link/IPTable.h"
#include "link/UdpFrame.h"
#include "udp_test_support.h"
#include "support/form_checks.h"
#include "support/user_input.h"

using namespace zq;
using zq::test::UdpRig;

namespace {

// Lays rows of four octets end to end, so octet k of row i sits at entry 4 * i + k. Rows left out
// stay zero, and so do entries 64 and 65, because no sum is computed here; a test that needs a
// valid sum takes Repeat instead.
QByteArray Table(std::initializer_list<std::array<int, 4>> rows) {
  QByteArray t(kIPTableSize, '\0');
  int i = 0;
  for (const auto& r : rows) {
    // Octets above 127 do not fit a signed char, hence the explicit cast; At turns the byte back
    // into 0 to 255.
    for (int k = 0; k < 4; ++k) t[4 * i + k] = static_cast<char>(r[k]);
    ++i;
  }
  return t;
}

// Gives a table with the same address at all sixteen switch positions and a matching sum, ready to
// be served by the simulated drive or printed by Lines. A test that alters an octet afterwards
// must store the sum again, or the table no longer checks.
QByteArray Repeat(std::array<int, 4> r) {
  QByteArray t(kIPTableSize, '\0');
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 4; ++k) t[4 * i + k] = static_cast<char>(r[k]);
  const int s = IPTableSum(t);
  t[64] = static_cast<char>(s / 256);
  t[65] = static_cast<char>(s % 256);
  return t;
}

// Without the cast an octet such as 192 would come back as -64 where char is signed, and
// comparisons with plain numbers would fail.
int At(const QByteArray& b, int i) { return static_cast<uint8_t>(b.at(i)); }

// Joins the simulated drive and recorded prompts of UdpRig to a table link whose file lives in a
// temporary folder. A rig built anew starts with an empty folder and no prompts, so the tests that
// loop over cases build one per case.
struct IPTableRig : UdpRig {
  QTemporaryDir dir;
  // The folder is asked for through a callback that reads dir, so dir is declared first: it exists
  // before the link and is destroyed after it.
  IPTableLink table{*link, [this] { return dir.path(); }};
  // The read's fixed pause long enough for the answer on a loaded machine too.
  IPTableRig() : UdpRig(400) { table.SetTimings({400, 400}); }

  // Replaces the file with exactly these bytes; without text mode the line ends stay as the test
  // wrote them. The file object closes on return, so the content can be read at once. A failed
  // ASSERT leaves this helper but not the test that called it.
  void WriteFile(const QByteArray& text) {
    QFile f(dir.path() + QStringLiteral("/IPTable.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Gives an empty array when the file cannot be opened, which then fails the caller's checks on
  // its content.
  QByteArray ReadFile() {
    QFile f(dir.path() + QStringLiteral("/IPTable.dat"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Prints the first count entries in the file's form, one decimal number to a line. A count of 66
  // gives a whole file and 65 drops the low byte of the sum; count must not pass the table's size.
  static QByteArray Lines(const QByteArray& table, int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) text += QByteArray::number(At(table, i)) + "\r\n";
    return text;
  }
};

}  // namespace

TEST(IPTableFormat, SumsAndFixedTable) {
  // 16 x 192.168.0.40: 16 x 400 = 6400, stored as 25, 0.
  const QByteArray all40 = Repeat({192, 168, 0, 40});
  EXPECT_EQ(IPTableSum(all40), 6400);
  EXPECT_EQ(At(all40, 64), 25);
  EXPECT_EQ(At(all40, 65), 0);
  EXPECT_TRUE(IPTableSumOk(all40));

  // The table of a drive without a rotary switch, around 192.168.0.77.
  const QByteArray t = NoSwitchIPTable({192, 168, 0, 77});
  // Row 1 is the address passed in; the other rows are the same whatever it is. The octets add up
  // to 40 + 437 + 381 + 391 + 4950 = 6199, the last term being the eleven rows from .40 to .140.
  const QByteArray expected = Table({{10, 10, 10, 10},
                                     {192, 168, 0, 77},
                                     {192, 168, 1, 20},
                                     {192, 168, 1, 30},
                                     {192, 168, 0, 40},
                                     {192, 168, 0, 50},
                                     {192, 168, 0, 60},
                                     {192, 168, 0, 70},
                                     {192, 168, 0, 80},
                                     {192, 168, 0, 90},
                                     {192, 168, 0, 100},
                                     {192, 168, 0, 110},
                                     {192, 168, 0, 120},
                                     {192, 168, 0, 130},
                                     {192, 168, 0, 140},
                                     {0, 0, 0, 0}});
  // The comparison takes in entries 64 and 65, which are zero in both: NoSwitchIPTable leaves the
  // sum to the datagram.
  EXPECT_EQ(t, expected);
  const QByteArray d = IPTableWriteDatagram(t);
  // Two command bytes, 64 octets and two sum bytes. This is an ASSERT because the lines below
  // index up to byte 67.
  ASSERT_EQ(d.size(), 68);
  EXPECT_EQ(At(d, 0), 0);
  EXPECT_EQ(At(d, 1), 24);
  EXPECT_EQ(At(d, 66), 24);  // 6199 = 24 * 256 + 55
  EXPECT_EQ(At(d, 67), 55);

  // Entries 64 and 65 of the argument do not reach the datagram.
  QByteArray junk = all40;
  junk[64] = static_cast<char>(0xAB);
  junk[65] = static_cast<char>(0xCD);
  const QByteArray dj = IPTableWriteDatagram(junk);
  // The sum is worked out afresh from the octets: 6400 again, so 25 and 0 in place of the junk.
  EXPECT_EQ(At(dj, 66), 25);
  EXPECT_EQ(At(dj, 67), 0);
}

TEST(IPTableFile, SavedTableLoadsBackUnchanged) {
  IPTableRig rig;
  QByteArray t = Repeat({192, 168, 0, 40});
  t[7] = static_cast<char>(254);
  t[64] = t[65] = '\0';  // the save computes the sum itself
  EXPECT_EQ(rig.table.FileSaveIPTable(t), IPTableResult::Done);
  EXPECT_EQ(rig.prompts.Texts().last(),
            QStringLiteral("The IP address table has been saved in file ") + rig.dir.path() +
                QStringLiteral("/IPTable.dat"));
  const QByteArray text = rig.ReadFile();
  EXPECT_EQ(text.count("\r\n"), 66);
  EXPECT_TRUE(text.startsWith("192\r\n168\r\n0\r\n40\r\n192\r\n168\r\n0\r\n254\r\n"));
  const int s = IPTableSum(t);
  EXPECT_TRUE(text.endsWith(QByteArray::number(s / 256) + "\r\n" + QByteArray::number(s % 256) + "\r\n"));

  QByteArray back(kIPTableSize, '\0');
  EXPECT_EQ(rig.table.FileReadIPtable(back), IPTableResult::Done);
  // The comparison stops at the octets because t still has zeros where its sum belongs, while back
  // got the sum from the file.
  EXPECT_EQ(back.left(64), t.left(64));
  EXPECT_TRUE(IPTableSumOk(back));
  EXPECT_EQ(rig.prompts.Texts().last(), QStringLiteral("IP table file read successful."));
}

// A file that is there but holds no table names its fault and the line; the
// caller's table keeps every entry, whatever the fault.
TEST(IPTableFile, BadFilesGiveTheirMessageAndChangeNothing) {
  const QByteArray good = IPTableRig::Lines(Repeat({192, 168, 0, 40}), 66);
  // The right last line would be 0. With 1 the file claims 25 * 256 + 1 = 6401 against octets that
  // add up to 6400, so the format passes and the sum does not.
  QByteArray badSum = IPTableRig::Lines(Repeat({192, 168, 0, 40}), 65) + "1\r\n";
  struct Case {
    const char* name;
    QByteArray text;  // null: no file; "dir": a folder in its place
    QString message;  // "{path}" stands for the file's path
    QString title;
    IPTableResult result;
  };
  const QString notANumber = QStringLiteral("Bad IP table file format: line 2 of {path} is not a number from 0 to 255.");
  const Case cases[] = {
      {"65 lines", IPTableRig::Lines(Repeat({192, 168, 0, 40}), 65),
       QStringLiteral("Bad IP table file format: {path} ends after line 65; the table has 66 lines."), QString(),
       IPTableResult::BadFormat},
      {"empty", QByteArray(""), QStringLiteral("Bad IP table file format: {path} is empty; the table has 66 lines."),
       QString(), IPTableResult::BadFormat},
      {"wrong sum", badSum, QStringLiteral("IP table file failed checksum"), QString(), IPTableResult::BadSum},
      {"abc", QByteArray("192\r\nabc\r\n"), notANumber, QString(), IPTableResult::BadFormat},
      {"empty line", QByteArray("192\r\n\r\n168\r\n"), notANumber, QString(), IPTableResult::BadFormat},
      {"above a byte", QByteArray("192\r\n300\r\n"), notANumber, QString(), IPTableResult::BadFormat},
      {"negative", QByteArray("192\r\n-1\r\n"), notANumber, QString(), IPTableResult::BadFormat},
      {"long line", QByteArray("192\r\n") + QByteArray(200, '1') + "\r\n", notANumber, QString(),
       IPTableResult::BadFormat},
      {"67 lines", good + "0\r\n",
       QStringLiteral("Bad IP table file format: line 67 of {path} is past the table's 66 lines."), QString(),
       IPTableResult::BadFormat},
      {"missing", QByteArray(), QStringLiteral("File IpTable.dat not found."), QStringLiteral("File Not Found."),
       IPTableResult::FileError},
      {"folder", QByteArray("dir"), QStringLiteral("The IP table file {path} could not be read: "),
       QStringLiteral("File Error"), IPTableResult::FileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig per case keeps one case's file and prompts from reaching the next; the count of
    // one prompt below depends on it.
    IPTableRig rig;
    const QString path = rig.dir.path() + QStringLiteral("/IPTable.dat");
    // QByteArray("") is empty but not null, so the "empty" case writes a file of no bytes, while
    // the "missing" case, a null array, writes none.
    if (c.text == "dir") ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("IPTable.dat")));
    else if (!c.text.isNull()) rig.WriteFile(c.text);
    // The sevens occur in none of the files as an entry, so a single entry written before the
    // fault was found would show up in the comparison at the end.
    QByteArray t(kIPTableSize, '\x07');
    EXPECT_EQ(rig.table.FileReadIPtable(t), c.result);
    ASSERT_EQ(rig.prompts.Texts().size(), 1);
    const QString message = QString(c.message).replace(QStringLiteral("{path}"), path);
    // For the folder only the start is compared, since a reason follows the colon and the test
    // does not fix its wording.
    if (c.text == "dir") EXPECT_TRUE(rig.prompts.Texts().first().startsWith(message)) << rig.prompts.Texts().first().toStdString();
    else EXPECT_EQ(rig.prompts.Texts().first(), message);
    EXPECT_EQ(rig.prompts.Titles().first(), c.title);
    EXPECT_EQ(t, QByteArray(kIPTableSize, '\x07'));
  }
}

// A number with a fraction is rounded before it is stored, and the sum is checked against the
// rounded octets. Rounding halves up would give 21 + 22 = 43 and fail the sum of 42 in the file.
TEST(IPTableFile, NumbersRoundAndAFailureAfterGoodLinesKeepsTheTable) {
  IPTableRig rig;
  // 20.5 and 21.5 round half to even: 20 + 22 = 42.
  QByteArray text = "20.5\r\n21.5\r\n";
  // Starts at 2 because two octets are already in the text; the 64 octet lines are then followed
  // by the two sum lines, 0 and 42.
  for (int i = 2; i < 64; ++i) text += "0\r\n";
  rig.WriteFile(text + "0\r\n42\r\n");
  QByteArray t(kIPTableSize, '\x07');
  EXPECT_EQ(rig.table.FileReadIPtable(t), IPTableResult::Done);
  EXPECT_EQ(At(t, 0), 20);
  EXPECT_EQ(At(t, 1), 22);
  EXPECT_EQ(At(t, 65), 42);

  const QByteArray before = t;
  rig.WriteFile("10\n20\n21\nxyz\n");
  EXPECT_EQ(rig.table.FileReadIPtable(t), IPTableResult::BadFormat);
  EXPECT_EQ(t, before);
}

TEST(IPTableFile, SaveThatCannotWriteSaysSo) {
  IPTableRig rig;
  // A folder where the file should be: nothing can be written there.
  ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("IPTable.dat")));
  // A failed save returns its own result and gives one prompt, with the path followed by a full
  // stop.
  EXPECT_EQ(rig.table.FileSaveIPTable(Repeat({1, 2, 3, 4})), IPTableResult::FileError);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral("The IP address table could not be saved in file ") +
                                             rig.dir.path() + QStringLiteral("/IPTable.dat.")});
  // The save must not clear away what stands in the file's place.
  EXPECT_TRUE(QFileInfo(rig.dir.path() + QStringLiteral("/IPTable.dat")).isDir());
}

TEST(IPTableDrive, ReadsTheDrivesTable) {
  IPTableRig rig;
  rig.drive.ipTable = Repeat({192, 168, 0, 41});
  // Starts with the wrong size on purpose: the read has to give the array its full length itself
  // and may not rely on the caller for it.
  QByteArray t(1, '\0');
  EXPECT_EQ(rig.table.ReadIPtable(t), IPTableResult::Done);
  EXPECT_EQ(t, rig.drive.ipTable);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral("IP table upload from drive successful.")});
  ASSERT_EQ(rig.drive.ReceivedWith(23).size(), 1);
  // The request is the number 23 in two bytes, high byte first, with nothing after it. The
  // explicit length is needed because the leading zero would otherwise end the string.
  EXPECT_EQ(rig.drive.ReceivedWith(23).first(), QByteArray("\x00\x17", 2));
}

// Once the request has been sent, a failed read replaces the caller's table by a single zero byte,
// so the size tells a caller that there is no table. This differs from FileReadIPtable, which
// leaves the caller's entries alone. An answer that is too short counts as no answer.
TEST(IPTableDrive, FailedReadsLeaveOneZeroByte) {
  struct Case {
    sim::UdpDrive::Reply reply;
    QString message;
    IPTableResult result;
  };
  const Case cases[] = {
      {sim::UdpDrive::Reply::Silent, QStringLiteral("Read IP Table: No response from drive"),
       IPTableResult::NoResponse},
      {sim::UdpDrive::Reply::Short, QStringLiteral("Read IP Table: No response from drive"),
       IPTableResult::NoResponse},
      {sim::UdpDrive::Reply::BadSum, QStringLiteral("IPtable upload failed checksum"), IPTableResult::BadSum},
  };
  for (const Case& c : cases) {
    IPTableRig rig;
    rig.drive.ipTableReply = c.reply;
    QByteArray t = Repeat({1, 1, 1, 1});
    EXPECT_EQ(rig.table.ReadIPtable(t), c.result);
    EXPECT_EQ(t, QByteArray(1, '\0'));
    EXPECT_EQ(rig.prompts.Texts(), QStringList{c.message});
  }
}

// An octet of 300 makes the address invalid, so neither call sends anything. The read stays silent
// and keeps the caller's table, unlike a read that fails after sending; the write does tell the
// user.
TEST(IPTableDrive, InvalidAddressReadsNothingAndWriteSaysItCannotSend) {
  IPTableRig rig;
  rig.address = QStringLiteral("192.168.0.300");
  QByteArray t = Repeat({1, 2, 3, 4});
  const QByteArray before = t;
  EXPECT_EQ(rig.table.ReadIPtable(t), IPTableResult::NotSent);
  EXPECT_EQ(t, before);
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
  EXPECT_EQ(rig.table.DownloadIPtable(t), IPTableResult::NotSent);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral("Can't send download packet to drive")});
  // Gives a datagram sent by mistake time to arrive, since checking at once could pass too early.
  DelayMs(50);
  EXPECT_TRUE(rig.drive.received.isEmpty());
}

TEST(IPTableDrive, WriteAnswers) {
  struct Case {
    sim::UdpDrive::Reply reply;
    QString message;
    QString title;
    IPTableResult result;
  };
  // A short answer is Other here, with the same message as a garbled one, although for a read it
  // counts as NoResponse.
  const Case cases[] = {
      {sim::UdpDrive::Reply::Normal,
       QStringLiteral("IP address table saved to drive.  Addresses become active on next power cycle."), QString(),
       IPTableResult::Done},
      {sim::UdpDrive::Reply::Nak, QStringLiteral("Checksum error.  The IP table did not download correctly."),
       QStringLiteral("Checksum Error"), IPTableResult::Nak},
      {sim::UdpDrive::Reply::Garbled, QStringLiteral("Drive responded to download with neither an ack nor a nak."),
       QString(), IPTableResult::Other},
      {sim::UdpDrive::Reply::Short, QStringLiteral("Drive responded to download with neither an ack nor a nak."),
       QString(), IPTableResult::Other},
      {sim::UdpDrive::Reply::Silent, QStringLiteral("The IP table download was not acknowledged."), QString(),
       IPTableResult::NoResponse},
  };
  for (const Case& c : cases) {
    IPTableRig rig;
    rig.drive.ipTableReply = c.reply;
    QByteArray t = Repeat({192, 168, 0, 55});
    // Stale sum entries in the caller's table must not spoil the write. The drive's copy below has
    // to equal Repeat's, with the true sum 25, 240.
    t[64] = t[65] = '\x33';
    EXPECT_EQ(rig.table.DownloadIPtable(t), c.result);
    EXPECT_EQ(rig.prompts.Texts(), QStringList{c.message});
    EXPECT_EQ(rig.prompts.Titles(), QStringList{c.title});
    if (c.result == IPTableResult::Done) {
      EXPECT_EQ(rig.drive.ipTable, Repeat({192, 168, 0, 55}));
    }
    if (c.result == IPTableResult::NoResponse) {
      EXPECT_EQ(rig.prompts.Requests().front().icon, PromptIcon::Question);
    }
  }
}

// ---- the editing windows ----

namespace {

// Fills the rows from the given one through 15, with boxes numbered from 1 and texts from 0. It
// uses setText, which also works on disabled boxes, so rows the user cannot edit are filled too. A
// later call overwrites an earlier one from its own first row on.
void FillRows(IPDialog& d, int from, std::array<QString, 4> texts) {
  for (int i = from; i < 16; ++i)
    for (int k = 1; k <= 4; ++k) d.Octet(k, i)->setText(texts[k - 1]);
}

}  // namespace

TEST(IPDialogWindow, RowsAreCopiesOfRowZeroAndMenuEnablesOneToE) {
  IPTableRig rig;
  IPDialog d(rig.table);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit IP Address Table"));
  for (int i = 0; i < 16; ++i) {
    // The labels are the switch positions as one hex digit, so row 10 reads A and row 15 reads F.
    EXPECT_EQ(d.SwitchLabel(i)->text(), QString::number(i, 16).toUpper());
    if (i > 0) {
      // Rows lie 24 pixels apart and share their left edge.
      EXPECT_EQ(d.Octet(2, i)->geometry().top() - d.Octet(2, i - 1)->geometry().top(), 24);
      EXPECT_EQ(d.Octet(2, i)->geometry().left(), d.Octet(2, 0)->geometry().left());
    }
    EXPECT_FALSE(d.Octet(1, i)->isEnabled());
    EXPECT_TRUE(d.Octet(1, i)->text().isEmpty());
  }
  // Boxes start disabled; this opens rows 1 to 14 and leaves positions 0 and F closed.
  d.EnableRows();
  EXPECT_FALSE(d.Octet(3, 0)->isEnabled());
  for (int i = 1; i < 15; ++i) EXPECT_TRUE(d.Octet(3, i)->isEnabled());
  EXPECT_FALSE(d.Octet(3, 15)->isEnabled());
}

// Saving checks the boxes first and sends nothing if one is bad. Row 0 is checked as well although
// the user cannot edit it, as the first case shows: its other rows are good.
TEST(IPDialogWindow, OctetChecksStopTheSave) {
  struct Case {
    const char* name;
    QString row0;     // every box of row 0
    QString rowTen;   // box 4 of row 10
    QString message;  // empty: saved
  };
  const QString nonNumeric = QStringLiteral("Non-numeric octet in table, valid range = 0 to 254.");
  const QString outOfRange = QStringLiteral("Out-of-range octet in table, valid range = 0 to 254.");
  // The limit is 254, so 255 is refused though it fits a byte. A fraction is rounded before use,
  // which makes 254.4 a valid 254, and a number with letters after it is refused, not cut short.
  const Case cases[] = {
      {"row 0 never filled", QString(), QStringLiteral("1"), nonNumeric},
      {"255", QStringLiteral("10"), QStringLiteral("255"), outOfRange},
      {"-1", QStringLiteral("10"), QStringLiteral("-1"), outOfRange},
      {"letters", QStringLiteral("10"), QStringLiteral("1x"), nonNumeric},
      {"254.4", QStringLiteral("10"), QStringLiteral("254.4"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPTableRig rig;
    IPDialog d(rig.table);
    d.EnableRows();
    FillRows(d, 0, {c.row0, c.row0, c.row0, c.row0});
    // Overwrites everything below row 0, so the case's row 0 text stays in that row alone.
    FillRows(d, 1, {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("40")});
    d.Octet(4, 10)->setText(c.rowTen);
    d.findChild<QPushButton*>(QStringLiteral("SaveToDrive"))->click();
    if (c.message.isEmpty()) {
      // Stops the test here if the drive holds no full table, since reading its entries below
      // would run past the end.
      ASSERT_EQ(rig.drive.ipTable.size(), kIPTableSize);
      EXPECT_EQ(At(rig.drive.ipTable, 4 * 10 + 3), 254);
      EXPECT_EQ(At(rig.drive.ipTable, 0), 10);
      EXPECT_TRUE(IPTableSumOk(rig.drive.ipTable));
    } else {
      EXPECT_EQ(rig.prompts.Texts(), QStringList{c.message});
      // Lets a datagram sent in error reach the drive before its absence is checked.
      DelayMs(20);
      EXPECT_TRUE(rig.drive.ReceivedWith(24).isEmpty());
    }
  }
}

TEST(IPDialogWindow, ReadsFillTheBoxesAndFailedReadKeepsThem) {
  IPTableRig rig;
  IPDialog d(rig.table);
  QByteArray drive = Repeat({192, 168, 0, 40});
  // Entry 63 is the last octet of the last row, so finding it in its box shows that the filling
  // runs to the end. The sum changes with it to 6400 - 40 + 99 = 6459, that is 25 and 59, and must
  // be stored again or the read would fail its checksum.
  drive[4 * 15 + 3] = 99;
  const int s = IPTableSum(drive);
  drive[64] = static_cast<char>(s / 256);
  drive[65] = static_cast<char>(s % 256);
  rig.drive.ipTable = drive;
  d.ReadFromDrive_Click();
  EXPECT_EQ(d.Octet(1, 0)->text(), QStringLiteral("192"));
  EXPECT_EQ(d.Octet(4, 15)->text(), QStringLiteral("99"));

  // ReadIPtable hands back one zero byte after a silent drive; the window must not copy that into
  // its boxes.
  rig.drive.ipTableReply = sim::UdpDrive::Reply::Silent;
  d.ReadFromDrive_Click();
  EXPECT_EQ(d.Octet(4, 15)->text(), QStringLiteral("99"));

  // Save to file and read back through the window; a failed load changes no box.
  d.SaveToFile_Click();
  // Changes the box after the save, so that the 99 seen below can only have come from the file.
  d.Octet(4, 15)->setText(QStringLiteral("1"));
  d.ReadFromFile_Click();
  EXPECT_EQ(d.Octet(4, 15)->text(), QStringLiteral("99"));
  // Two good lines and then the end of the file: neither the 1 nor the 2 may reach the first row.
  rig.WriteFile("1\r\n2\r\n");
  d.ReadFromFile_Click();
  EXPECT_TRUE(rig.prompts.Texts().last().startsWith(QStringLiteral("Bad IP table file format: ")));
  EXPECT_EQ(d.Octet(1, 0)->text(), QStringLiteral("192"));
  EXPECT_EQ(d.Octet(4, 15)->text(), QStringLiteral("99"));

  d.show();
  EXPECT_TRUE(zq::test::FormLooksRight(d));
  d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.Octet(1, 0)->text(), QStringLiteral("192"));  // kept for the next showing
}

// Turns whatever was typed into a number from 0 to 254 and refuses nothing. Leading blanks are
// skipped, text after the number is ignored, no number at all gives 0, and values outside the
// range go to its nearer end. Halves round to even: 12.5 gives 12, 13.5 gives 14.
TEST(IPDialogNoSwitchWindow, ValidateOctetTakesTheLeadingNumber) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"300", 254}, {"abc", 0}, {"12abc", 12}, {"", 0}, {" 7", 7}, {"-5", 0},
               {"12.5", 12}, {"13.5", 14}, {"254", 254}, {"1.2.3", 1}};
  for (const auto& c : cases) EXPECT_EQ(IPDialogNoSwitch::ValidateOctet(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(IPDialogNoSwitchWindow, LeavingABoxCleansItAndSaveSendsTheFixedTable) {
  IPTableRig rig;
  IPDialogNoSwitch d(rig.table);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit IP Address Table"));
  d.show();
  EXPECT_TRUE(zq::test::FormLooksRight(d));
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(d.Octet(k, 0)->text(), QStringLiteral("10"));
    EXPECT_FALSE(d.Octet(k, 0)->isEnabled());
    EXPECT_TRUE(d.Octet(k, 1)->isEnabled());
  }
  // Delivers the focus event straight to the box before returning, so this test does not depend on
  // which window is active.
  auto focus = [](QLineEdit* box, QEvent::Type type) {
    QFocusEvent e(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &e);
  };
  d.Octet(1, 1)->setText(QStringLiteral("300"));
  // Entering a box selects its text, so typing replaces the old number.
  focus(d.Octet(1, 1), QEvent::FocusIn);
  EXPECT_EQ(d.Octet(1, 1)->selectedText(), QStringLiteral("300"));
  // Leaving a box puts its text through the same cleaning as ValidateOctet: 300 becomes 254.
  focus(d.Octet(1, 1), QEvent::FocusOut);
  EXPECT_EQ(d.Octet(1, 1)->text(), QStringLiteral("254"));
  d.Octet(2, 1)->setText(QStringLiteral("12abc"));
  focus(d.Octet(2, 1), QEvent::FocusOut);
  EXPECT_EQ(d.Octet(2, 1)->text(), QStringLiteral("12"));

  // A box that never got a number is refused, not sent.
  d.Octet(1, 1)->setText(QStringLiteral("192"));
  d.Octet(2, 1)->setText(QStringLiteral("168"));
  d.Octet(3, 1)->setText(QStringLiteral("0"));
  // Emptied without a focus event, so the cleaning that would turn it into 0 does not run and the
  // save meets an empty box.
  d.Octet(4, 1)->clear();
  d.SaveToDrive_Click();
  EXPECT_EQ(rig.prompts.Texts().last(), QStringLiteral("Invalid octet in table, valid range = 0 to 254."));
  DelayMs(20);
  EXPECT_TRUE(rig.drive.ReceivedWith(24).isEmpty());

  d.Octet(4, 1)->setText(QStringLiteral("77"));
  d.SaveToDrive_Click();
  ASSERT_EQ(rig.drive.ReceivedWith(24).size(), 1);
  QByteArray sent = rig.drive.ReceivedWith(24).first();
  EXPECT_EQ(sent.mid(2, 64), NoSwitchIPTable({192, 168, 0, 77}).left(64));
  EXPECT_EQ(At(sent, 66), 24);
  EXPECT_EQ(At(sent, 67), 55);
}

// The keys of a dialog: Enter in a box leaves it (cleaned) and presses OK, Esc
// presses Cancel, and each opening puts the focus where the first did. An
// address typed but never sent is not let go without a question.
TEST(IPDialogNoSwitchWindow, EnterPressesOkEscCancelAndTheFocusComesBack) {
  IPTableRig rig;
  IPDialogNoSwitch d(rig.table);
  d.show();
  // Keyboard focus is reported for the active window, so the checks on focusWidget need this after
  // showing the window.
  zq::test::ActivateWindowOf(&d);
  ASSERT_EQ(QApplication::focusWidget(), d.Octet(1, 1));
  QTest::keyClicks(d.Octet(1, 1), QStringLiteral("300"));
  // Answers are queued before the key is pressed, because the question is asked and answered while
  // the key click is still being handled. Enter takes the default answer, here No, so pressing it
  // twice by habit does not lose the address.
  rig.prompts.PushEnter();
  QTest::keyClick(d.Octet(1, 1), Qt::Key_Return);
  ASSERT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral(
                                     "The changed address has not been sent to the drive.  Close the window and "
                                     "discard it?")});
  EXPECT_EQ(rig.prompts.Requests().front().defaultAnswer, PromptAnswer::No);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.Octet(1, 1)->text(), QStringLiteral("254"));
  rig.prompts.Push(PromptAnswer::Yes);
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(rig.prompts.Texts().size(), 2);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(d.Octet(1, 1)->text().isEmpty());  // let go
  // Empties the record so that the check at the end of the test covers both later showings.
  rig.prompts.Clear();

  d.show();
  zq::test::ActivateWindowOf(&d);
  EXPECT_EQ(QApplication::focusWidget(), d.Octet(1, 1));
  // Nothing has been typed since the window was reopened, so Esc closes it without asking.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(rig.drive.ReceivedWith(24).isEmpty());

  // After OK clicked, not on OK. Leaving the empty box shows 0 there, which
  // is no edit to ask about.
  d.show();
  zq::test::Click(d.findChild<QPushButton*>(QStringLiteral("OKButton")));
  EXPECT_FALSE(d.isVisible());
  d.show();
  zq::test::ActivateWindowOf(&d);
  EXPECT_EQ(QApplication::focusWidget(), d.Octet(1, 1));
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(QLatin1Char('|')).toStdString();
}

// OK and the close box ask while the typed address has not reached the
// drive; once Save to Drive has sent it, they close without a word.
TEST(IPDialogNoSwitchWindow, WayOutAsksUntilTheTypedAddressIsSent) {
  IPTableRig rig;
  IPDialogNoSwitch d(rig.table);
  d.show();
  zq::test::Click(d.findChild<QPushButton*>(QStringLiteral("ReadFromDrive")));
  // Makes sure the read filled the box; the edit below is meant to change a number that came from
  // the drive.
  ASSERT_FALSE(d.Octet(4, 1)->text().isEmpty());
  zq::test::Click(d.Octet(4, 1));
  // Selects the number that was read, so that 9 replaces it and is not added to its digits.
  QTest::keyClick(d.Octet(4, 1), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d.Octet(4, 1), QStringLiteral("9"));
  // Drops the prompt of the successful read, leaving the count below to the two questions about
  // closing.
  rig.prompts.Clear();
  // One Enter for the OK button and one for the close box; both take the default and keep the
  // window open.
  rig.prompts.PushEnter();
  rig.prompts.PushEnter();
  zq::test::Click(d.findChild<QPushButton*>(QStringLiteral("OKButton")));
  // Closes through the native window handle, the way the title bar does, and not through a button
  // of the form.
  d.windowHandle()->close();
  QApplication::processEvents();
  EXPECT_EQ(rig.prompts.Texts().size(), 2);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.Octet(4, 1)->text(), QStringLiteral("9"));

  zq::test::Click(d.findChild<QPushButton*>(QStringLiteral("SaveToDrive")));
  ASSERT_EQ(rig.drive.ReceivedWith(24).size(), 1);
  // Two command bytes come first, then entry 7, the fourth octet of row 1.
  EXPECT_EQ(At(rig.drive.ReceivedWith(24).first(), 2 + 7), 9);
  // Clears the save's own message, so that a prompt found after OK could only be a question.
  rig.prompts.Clear();
  zq::test::Click(d.findChild<QPushButton*>(QStringLiteral("OKButton")));
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(QLatin1Char('|')).toStdString();
}

TEST(IPDialogWindow, EnterInABoxPressesOkAndEscCancel) {
  IPTableRig rig;
  IPDialog d(rig.table);
  // Rows are closed until this call, and a disabled box would take neither the click nor the keys.
  d.EnableRows();
  d.show();
  zq::test::Click(d.Octet(1, 3));
  QTest::keyClicks(d.Octet(1, 3), QStringLiteral("12"));
  // The typed octet is sent nowhere: OK asks, and letting it go empties the box again.
  rig.prompts.Push(PromptAnswer::Yes);
  QTest::keyClick(d.Octet(1, 3), Qt::Key_Enter);
  EXPECT_EQ(rig.prompts.Texts().size(), 1);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(d.Octet(1, 3)->text().isEmpty());
  d.show();
  zq::test::ActivateWindowOf(&d);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(rig.prompts.Texts().size(), 1);  // nothing edited: no question
}

TEST(IPDialogNoSwitchWindow, ReadShowsSwitchPositionOneOnly) {
  IPTableRig rig;
  QByteArray t = Repeat({192, 168, 0, 40});
  // Entries 4 to 7 are row 1. Giving it an address unlike the other rows shows which row the
  // window picks. The sum is 6400 - 400 + 191 = 6191, stored as 24 and 47.
  t[4] = char(172);
  t[5] = 16;
  t[6] = 1;
  t[7] = 2;
  const int s = IPTableSum(t);
  t[64] = static_cast<char>(s / 256);
  t[65] = static_cast<char>(s % 256);
  rig.drive.ipTable = t;
  IPDialogNoSwitch d(rig.table);
  d.ReadFromDrive_Click();
  const QStringList expected = {"172", "16", "1", "2"};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(d.Octet(k, 1)->text(), expected[k - 1]);
    EXPECT_EQ(d.Octet(k, 0)->text(), QStringLiteral("10"));
  }
  // As in the other window, a failed read leaves the boxes as they were.
  rig.drive.ipTableReply = sim::UdpDrive::Reply::Silent;
  d.ReadFromDrive_Click();
  EXPECT_EQ(d.Octet(1, 1)->text(), QStringLiteral("172"));
}
