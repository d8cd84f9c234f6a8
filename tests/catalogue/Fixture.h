#pragma once
// A small catalogue of the tests' own, written to a temporary file.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zq::test {

// Tables with the columns the program reads; tests add the rows they need.
inline QStringList FixtureSchema() {
  return {
      "CREATE TABLE [Drives] ([Index] INTEGER, [Drive Model] TEXT, [ModelNum] INTEGER, [Volts] INTEGER,"
      " [Encoder Dialog] TEXT, [FlexIO] TEXT, [Enet List] TEXT, [EIP Drive] TEXT, [Motion Options] TEXT,"
      " [DriveClass] TEXT, [Background] TEXT, [Max Current] REAL)",
      "CREATE TABLE [motor params] ([part Number] TEXT, [PartNoX] TEXT, [current] REAL, [Volts] INTEGER,"
      " [MotorFlag] TEXT)",
      "CREATE TABLE [phase3 motor params] ([part Number] TEXT, [PartNoX] TEXT, [current] REAL,"
      " [Volts] INTEGER, [MotorFlag] TEXT)",
      "CREATE TABLE [kob motor params] ([MotorModelID] INTEGER, [SubModelID] INTEGER, [part number] TEXT,"
      " [PartNoX] TEXT, [ZProgram] INTEGER, [VxProgram] INTEGER, [EncoderOption] INTEGER,"
      " [EncoderResolution] INTEGER, [ImagePath] TEXT)",
      "CREATE TABLE [KEVA5CN Params] ([MotorModelID] INTEGER, [SubModelID] INTEGER, [part number] TEXT,"
      " [PartNoX] TEXT, [ZProgram] INTEGER, [VxProgram] INTEGER, [EncoderOption] INTEGER,"
      " [EncoderResolution] INTEGER, [ImagePath] TEXT)",
      "CREATE TABLE [LineCoords] ([Image Name] TEXT, [IO X] REAL, [IO Y] REAL)",
  };
}

class FixtureDb {
 public:
  // Writes the schema and then `rows` (INSERT statements) into a fresh file.
  explicit FixtureDb(const QStringList& rows, const QStringList& schema = FixtureSchema()) {
    path_ = dir_.filePath("fixture.sqlite");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture-writer");
      db.setDatabaseName(path_);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      q.exec("PRAGMA synchronous = OFF");  // a scratch file: no need to wait for the disk
      db.transaction();
      for (const QString& s : schema + rows) {
        EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
      }
      q.finish();
      db.commit();
      db.close();
    }
    QSqlDatabase::removeDatabase("fixture-writer");
  }
  QString path() const { return path_; }
  QString dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

}  // namespace zq::test
