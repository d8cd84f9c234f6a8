// The catalogue's database door and its look-ups, on small catalogues of our own.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/DBOperate.h"
#include "common/Prompt.h"
#include "catalogue/Fixture.h"

namespace zq {
namespace {

using test::FixtureDb;

// Runs the same checks on a file that does not exist and on one that is not a database. In both
// cases the open must fail, one message must give a reason, and the fatal callback must run once.
TEST(DBOperate, MissingOrDamagedCatalogueEndsTheProgramWithTheReason) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("zazudedazava.sqlite");
  const QString damaged = dir.filePath("damaged.sqlite");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A page of 'x' lacks the header that an SQLite file begins with, so the contents cannot be
    // read as a database.
    f.write(QByteArray(4096, 'x'));
  }
  for (const QString& file : {missing, damaged}) {
    SCOPED_TRACE(file.toStdString());
    // Created anew for each file, so the count of one message below belongs to this pass alone.
    ScriptedPrompt prompt;
    int fatal = 0;
    Class_DBOperate db([&] { ++fatal; });
    db.ConnectString = file;
    EXPECT_FALSE(db.DB_Open());
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith("Cannot continue initialization: "));
    // Longer than the fixed opening, so a reason really follows it.
    EXPECT_GT(prompt.Texts()[0].size(), QString("Cannot continue initialization: ").size());
    EXPECT_EQ(fatal, 1);
    // Opening must not have created or changed the file.
    if (file == missing) {
      EXPECT_FALSE(QFile::exists(missing));
    }
  }
}

// A failed open is reported once per catalogue. The three look-ups that follow must return
// quietly, without a second message or a second run of the fatal callback.
TEST(DBOperate, CatalogueLookupsAfterAFatalOpenStaySilent) {
  QTemporaryDir dir;
  ScriptedPrompt prompt;
  AppState app;
  int fatal = 0;
  Catalogue cat(app, dir.filePath("none.sqlite"), [&] { ++fatal; });
  cat.LoadKOBPartList();
  cat.LoadKEVA5PartList();
  // 0 is also the index of a real first row, so a caller that needs to tell the two apart has to
  // look at Failed() or the found flag.
  EXPECT_EQ(cat.GetDriveIndex(20, false), 0);
  EXPECT_TRUE(cat.Failed());
  EXPECT_EQ(fatal, 1);
  EXPECT_EQ(prompt.Texts().size(), 1);
}

// Two kinds of "nothing" are kept apart: a statement that fails gives no result set, while a table
// without rows gives a result set that is empty.
TEST(DBOperate, SelectOnAMissingTableIsEmptyAndSilent) {
  FixtureDb fx({});
  ScriptedPrompt prompt;
  Class_DBOperate db;
  db.ConnectString = fx.path();
  ASSERT_TRUE(db.DB_Open());
  EXPECT_FALSE(db.DB_Select("Select * From [no such table]").has_value());
  auto rs = db.DB_Select("Select * From [Drives]");
  ASSERT_TRUE(rs.has_value());
  EXPECT_TRUE(rs->Empty());
  db.DB_Close();
  db.DB_Close();  // twice, and on a connection that never opened, does nothing
  Class_DBOperate never;
  never.DB_Close();
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

// Covers the table name in the statement as well as the column names given to Value. An unknown
// column gives an invalid QVariant, not an error.
TEST(DBOperate, ColumnsAreFoundWithoutRegardToCase) {
  FixtureDb fx({"INSERT INTO [Drives] ([Index], [Drive Model], [Max Current]) VALUES (0, 'A', 2.5)"});
  Class_DBOperate db;
  db.ConnectString = fx.path();
  ASSERT_TRUE(db.DB_Open());
  auto rs = db.DB_Select("Select * From [drives]");
  ASSERT_TRUE(rs && rs->RecordCount() == 1);
  EXPECT_EQ(rs->Value(0, "drive model").toString(), "A");
  EXPECT_DOUBLE_EQ(rs->Value(0, "MAX CURRENT").toDouble(), 2.5);
  EXPECT_FALSE(rs->Value(0, "no column").isValid());
}

// Positions count from 1. In "KOB-2311-00" the dash at position 4 is passed over and the one at 9
// splits the text. In "ABCD-" the dash stands exactly at position 5, which leaves an empty sub.
// Without a usable dash both halves hold the whole part number.
TEST(PartNumbers, SplitAtTheFirstDashFromPositionFive) {
  struct Case { const char* part; const char* base; const char* sub; };
  const Case cases[] = {
      {"KOB2311-1E", "KOB2311", "1E"},
      {"KOB-2311-00", "KOB-2311", "00"},   // a dash before position 5 belongs to the base
      {"AB-12", "AB-12", "AB-12"},         // its only dash before position 5
      {"KEVA5CN48-SAL", "KEVA5CN48", "SAL"},
      {"PLAIN", "PLAIN", "PLAIN"},
      {"ABCD-", "ABCD", ""},
  };
  for (const Case& c : cases) {
    const PartNumberSplit s = SplitPartNumber(c.part);
    EXPECT_EQ(s.base, c.base) << c.part;
    EXPECT_EQ(s.sub, c.sub) << c.part;
  }
}

// Refused are the empty name, the two folder names "." and "..", and names holding a slash or a
// backslash. Dots by themselves do no harm, so "..jpg" passes.
TEST(PartNumbers, PictureNamesMustStayInTheirFolder) {
  for (const char* ok : {"kob23.jpg", "abc", "..jpg", "a b.jpg"}) EXPECT_TRUE(IsPlainFileName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../kob23.jpg", "sub/kob23.jpg", "/etc/passwd", "..\\x.jpg"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
}

// Part numbers travel as bound values and the SQL text holds just a question mark. That is why the
// quote in "X'1" needs no escaping and the leading blank of " CV23-1S" survives.
TEST(MotorSql, StatementTextsAndBoundPartNumbers) {
  SqlText s = MotorListSQL("", false);
  EXPECT_EQ(s.sql, "SELECT * FROM [motor params] Where MotorFlag In ('M', 'A') ORDER BY [PartNoX]");
  EXPECT_TRUE(s.params.isEmpty());
  s = MotorListSQL(" CV23-1S", true);
  EXPECT_EQ(s.sql, "SELECT * FROM [phase3 motor params] Where MotorFlag In ('M', 'A') AND [PartNoX] = ? "
                   "ORDER BY [PartNoX]");
  EXPECT_EQ(s.params, QVariantList{" CV23-1S"});
  s = MotorSelectSQL("", false);
  // The optional WHERE clause sits between two fixed blanks, so leaving it out leaves both of them
  // in the text.
  EXPECT_EQ(s.sql, "SELECT * FROM [motor params]  ORDER BY [part number]");  // two blanks
  s = MotorSelectSQL("X'1", false);
  EXPECT_EQ(s.sql, "SELECT * FROM [motor params]  WHERE [part number] = ? ORDER BY [part number]");
  EXPECT_EQ(s.params, QVariantList{"X'1"});
}

// The comparison is exact: " CV23-1S" is found with its leading blank and missed without it. A
// part number listed twice still counts as found, and the flag picks the table, so TS3667 exists
// for three-phase motors alone.
TEST(MotorSql, MotorInDatabaseTakesPartNumbersAsTheyAre) {
  FixtureDb fx({
      "INSERT INTO [motor params] VALUES (' CV23-1S', ' CV23-1S', 3.4, 48, 'M')",
      "INSERT INTO [motor params] VALUES ('HT23-397', 'HT23-397', 2.8, 48, 'M')",
      "INSERT INTO [motor params] VALUES ('HT23-397', 'HT23-397', 2.8, 24, 'M')",
      "INSERT INTO [motor params] VALUES ('O''Brien-1', 'O''Brien-1', 1.0, 24, 'A')",
      "INSERT INTO [phase3 motor params] VALUES ('TS3667', 'TS3667', 2.8, 220, 'M')",
  });
  ScriptedPrompt prompt;
  AppState app;
  Catalogue cat(app, fx.path());
  struct Case { const char* part; bool threePhase; bool found; };
  const Case cases[] = {
      {" CV23-1S", false, true}, {"CV23-1S", false, false}, {"HT23-397", false, true},  // twice
      {"none", false, false}, {"O'Brien-1", false, true}, {"x' OR '1'='1", false, false},
      {"TS3667", true, true}, {"TS3667", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(cat.MotorInDatabase(c.part, c.threePhase), c.found) << c.part;
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

// Gives each test a fresh catalogue with both sub-model tables. The rows hold the odd cases the
// tests rely on: a quote in a part number, a picture name with two dots, one without a dot, and
// two with a path.
class SubModelTables : public ::testing::Test {
 protected:
  SubModelTables()
      : fx({
            // inserted out of order: the part lists come ordered by model, then sub-model
            "INSERT INTO [kob motor params] VALUES (50, 2, 'KOB2321-01', 'KOB2321-01', 0, 0, 1, 4000, 'kob23-enc.jpg')",
            "INSERT INTO [kob motor params] VALUES (49, 5, 'KOB2311-1E', 'KOB2311-1E', 1, 0, 0, 0, 'kob23-net.jpg')",
            "INSERT INTO [kob motor params] VALUES (50, 1, 'KOB2321-00', 'KOB2321-00', 0, 1, 0, 0, 'kob23')",
            "INSERT INTO [kob motor params] VALUES (51, 1, 'KOB24-00', 'KOB24-00', 1, 1, 1, 500, 'abc.def.jpg')",
            "INSERT INTO [kob motor params] VALUES (52, 3, 'KOB2'' 11-00', 'KOB2'' 11-00', 0, 0, 1, 1000, '../up.jpg')",
            "INSERT INTO [kob motor params] VALUES (52, 4, 'KOB2421-09', 'KOB2421-09', 0, 0, 0, 0, 'pics/x.jpg')",
            "INSERT INTO [KEVA5CN Params] VALUES (87, 9, 'KV-SC', 'KV-SC', 0, 0, 0, 0, 'keva5cn-can.jpg')",
            "INSERT INTO [KEVA5CN Params] VALUES (81, 3, 'KEVA5CN24-QA', 'KEVA5CN24-QA', 0, 0, 1, 0, 'k.jpg')",
        }),
        cat(app, fx.path()) {}
  // Declared in this order because cat is built from app and from the path of fx, so both must
  // exist before it and outlive it.
  FixtureDb fx;
  ScriptedPrompt prompt;
  AppState app;
  Catalogue cat;
};

// Expected order by model and sub-model: 49/5, 50/1, 50/2, 51/1, 52/3, 52/4, whatever order the
// rows were inserted in. On the other table 81 comes before 87.
TEST_F(SubModelTables, PartListsFollowModelThenSubModel) {
  cat.LoadKOBPartList();
  cat.LoadKEVA5PartList();
  EXPECT_EQ(cat.KobPartList(), QStringList({"KOB2311-1E", "KOB2321-00", "KOB2321-01", "KOB24-00",
                                            "KOB2' 11-00", "KOB2421-09"}));
  EXPECT_EQ(cat.Keva5PartList(), QStringList({"KEVA5CN24-QA", "KV-SC"}));
}

// An existing table without rows replaces the list by one empty entry. A table that cannot be read
// leaves the list as it was, here still empty, and shows no message.
TEST(SubModelTablesEdge, EmptyTableGivesOneEmptyEntryAndMissingTableKeepsTheList) {
  FixtureDb empty({});
  AppState app;
  Catalogue cat(app, empty.path());
  cat.LoadKOBPartList();
  EXPECT_EQ(cat.KobPartList(), QStringList{QString()});
  // The database itself opens normally; it merely lacks the part table.
  FixtureDb noTables({}, {"CREATE TABLE [Drives] ([Index] INTEGER)"});
  Catalogue other(app, noTables.path());
  ScriptedPrompt prompt;
  other.LoadKOBPartList();
  EXPECT_TRUE(other.KobPartList().isEmpty());
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(SubModelTables, ModelIDsNeedALongEnoughPartNumber) {
  struct Case { bool keva; const char* part; int model; int sub; };
  const Case cases[] = {
      {false, "KOB2321-01", 50, 2},
      {false, "KOB24-00", -1, -1},       // nine characters: not looked up although the row exists
      {false, "KOB2' 11-00", 52, 3},     // a quote is part of the part number
      {false, "KOB2321-01' OR '1'='1", -1, -1},
      {false, "KOB9999-00", -1, -1},     // no row: unchanged
      {true, "KV-SC", 87, 9},            // five characters are enough on the KEVA5CN table
      {true, "KV-S", -1, -1},
  };
  for (const Case& c : cases) {
    // Both start at -1, so a look-up that finds nothing shows up as values left untouched.
    int model = -1, sub = -1;
    if (c.keva) cat.GetKEVA5ModelIDs(c.part, model, sub);
    else cat.GetKOBModelIDs(c.part, model, sub);
    EXPECT_EQ(model, c.model) << c.part;
    EXPECT_EQ(sub, c.sub) << c.part;
  }
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

// The neutral answers for an unknown part are an empty string, false and 0. None of them is an
// error, so callers cannot tell an unknown part from one whose column holds that value.
TEST_F(SubModelTables, OptionsAndPartNumbersOfASubModel) {
  EXPECT_EQ(cat.GetKOBPartNoX(50, 2), "KOB2321-01");
  EXPECT_EQ(cat.GetKOBPartNoX(50, 9), "");
  EXPECT_EQ(cat.GetKEVA5PartNoX(87, 9), "KV-SC");
  EXPECT_TRUE(cat.GetKOBEncoderOption("KOB2321-01"));
  EXPECT_FALSE(cat.GetKOBEncoderOption("KOB2321-00"));
  EXPECT_FALSE(cat.GetKOBEncoderOption("nothing"));
  EXPECT_TRUE(cat.GetKEVA5EncoderOption("KEVA5CN24-QA"));
  EXPECT_EQ(cat.GetKOBEncoderResolution("KOB2321-01"), 4000);
  EXPECT_EQ(cat.GetKOBEncoderResolution("nothing"), 0);
  // Base and sub together name the row: "KOB2311" with "1E" finds KOB2311-1E, whose ZProgram is 1.
  EXPECT_TRUE(cat.KOBHasZProgram("KOB2311", "1E"));
  EXPECT_FALSE(cat.KOBHasZProgram("KOB2321", "00"));
  EXPECT_TRUE(cat.KOBHasVxProgram("KOB2321", "00"));
  EXPECT_FALSE(cat.KOBHasVxProgram("KOB9999", "00"));
}

// The look-up returns the file name and, as a side effect, writes the part before the first dot to
// app.sel.ImageBaseName. A refused name or an unknown part returns an empty string and leaves the
// base name alone.
TEST_F(SubModelTables, PictureNamesSetTheBaseNameAndNeverLeaveTheFolder) {
  struct Case { const char* part; const char* path; const char* base; };
  const Case cases[] = {
      {"KOB2321-01", "kob23-enc.jpg", "kob23-enc"},
      {"KOB24-00", "abc.def.jpg", "abc"},          // up to the first dot
      {"KOB2321-00", "kob23", "previous"},         // no dot: base name kept
      {"KOB2' 11-00", "", "previous"},             // "../up.jpg" is refused
      {"KOB2421-09", "", "previous"},              // "pics/x.jpg" is refused
      {"none", "", "previous"},
  };
  for (const Case& c : cases) {
    // Set again before every look-up, since a successful one overwrites it.
    app.sel.ImageBaseName = "previous";
    EXPECT_EQ(cat.GetKOBImagePath(c.part), c.path) << c.part;
    EXPECT_EQ(app.sel.ImageBaseName, c.base) << c.part;
  }
  app.sel.ImageBaseName = "previous";
  EXPECT_EQ(cat.GetKEVA5ImagePath("KV-SC"), "keva5cn-can.jpg");
  EXPECT_EQ(app.sel.ImageBaseName, "keva5cn-can");
}

// The result counts from the start of the interface's own group: the Ethernet row with Index 103
// gives 3, and model 20 gives 0 in both groups, from rows 0 and 100.
TEST(DriveTable, DriveIndexByInterfaceGroup) {
  FixtureDb fx({
      "INSERT INTO [Drives] ([Index], [Drive Model], [ModelNum]) VALUES (0, 'A', 20)",
      "INSERT INTO [Drives] ([Index], [Drive Model], [ModelNum]) VALUES (1, 'B', 21)",
      "INSERT INTO [Drives] ([Index], [Drive Model], [ModelNum]) VALUES (100, 'A-E', 20)",
      "INSERT INTO [Drives] ([Index], [Drive Model], [ModelNum]) VALUES (103, 'C-E', 75)",
  });
  AppState app;
  Catalogue cat(app, fx.path());
  struct Case { int model; bool ethernet; int index; bool found; };
  const Case cases[] = {
      {21, false, 1, true}, {20, false, 0, true}, {20, true, 0, true}, {75, true, 3, true},
      {75, false, 0, false},  // only among the Ethernet rows
      {99, true, 0, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check fails if the look-up does not
    // write the flag. The flag is needed because index 0 is returned both for the first row and
    // for a model not found.
    bool found = !c.found;
    EXPECT_EQ(cat.GetDriveIndex(c.model, c.ethernet, &found), c.index) << c.model;
    EXPECT_EQ(found, c.found) << c.model;
  }
}

// The order is not a plain offset: code 3 gives 21, between 23 and 24. Codes outside 0 to 7 give
// 0.
TEST(DriveTable, OldFileDriveCodes) {
  const int expected[] = {20, 22, 23, 21, 24, 25, 26, 27};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(MapFileDriveCode(code), expected[code]);
  for (int code : {-1, 8, 100}) EXPECT_EQ(MapFileDriveCode(code), 0);
}

// The name is matched as data, so "it's" finds its row and a text that looks like SQL finds none.
TEST(DriveTable, LineCoordsByPictureName) {
  FixtureDb fx({"INSERT INTO [LineCoords] VALUES ('kob23', 380, 150)",
                "INSERT INTO [LineCoords] VALUES ('it''s', 1, 2)"});
  AppState app;
  Catalogue cat(app, fx.path());
  auto row = cat.LineCoords("kob23");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->value("IO X").toDouble(), 380);
  EXPECT_TRUE(cat.LineCoords("it's").has_value());
  EXPECT_FALSE(cat.LineCoords("kob23' OR '1'='1").has_value());
}

}  // namespace
}  // namespace zq
