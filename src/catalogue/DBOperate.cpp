/*
 * Gives each catalogue look-up a private SQLite connection and hands the rows back as copies.
 * Construction registers a uniquely named Qt connection; DB_Open must succeed before DB_Select or
 * DB_Excute, which return nullopt on a closed connection. The destructor closes and unregisters
 * it. A RecordSet can outlive its connection because the rows are read in full first.
 */
#include "catalogue/DBOperate.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "common/Prompt.h"

namespace zq {

namespace {

// SQLite's own "SQL error or missing database" code: a statement the catalogue
// cannot answer (no such table or column). Such look-ups count as not found.
const QString kSqliteStatementError = QStringLiteral("1");

// Values are bound by position in list order, so params must match the placeholders of the
// statement one for one. On false the reason is in q.lastError().
bool ExecPrepared(QSqlQuery& q, const QString& sql, const QVariantList& params) {
  if (!q.prepare(sql)) return false;
  for (const QVariant& p : params) q.addBindValue(p);
  return q.exec();
}

}  // namespace

QVariant RecordSet::Value(int row, const QString& column) const {
  if (row < 0 || row >= RecordCount()) return {};
  const QSqlRecord& r = rows_[static_cast<size_t>(row)];
  const int i = r.indexOf(column);
  return i < 0 ? QVariant() : r.value(i);
}

// The first row stands for the whole set, so an empty result reports no column even where the
// table has it.
bool RecordSet::HasColumn(const QString& column) const {
  return !rows_.empty() && rows_.front().indexOf(column) >= 0;
}

Class_DBOperate::Class_DBOperate(std::function<void()> onFatal) : onFatal_(std::move(onFatal)) {
  // The object's own address in hex keeps the name unique among living objects, so nested look-ups
  // do not share a connection.
  name_ = QStringLiteral("zq-catalogue-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
}

Class_DBOperate::~Class_DBOperate() {
  DB_Close();
  // Qt wants no live handle on a connection that is being removed, so the member is replaced by an
  // empty one first.
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

bool Class_DBOperate::IsOpen() const { return db_.isOpen(); }

bool Class_DBOperate::DB_Open() {
  QString reason;
  lastErrorNumber_ = 0;
  if (!QFileInfo(ConnectString).isFile()) {
    // SQLite would report only "unable to open database file"; say which file.
    reason = ConnectString.isEmpty() ? QStringLiteral("no catalogue file was given.")
                                     : QStringLiteral("%1 was not found.").arg(ConnectString);
  } else {
    db_.setDatabaseName(ConnectString);
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db_.open()) {
      reason = db_.lastError().text();
      lastErrorNumber_ = db_.lastError().nativeErrorCode().toInt();
    } else {
      // Opening is lazy: a file that is no database shows only on the first read.
      QSqlQuery probe(db_);
      if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        reason = probe.lastError().text();
        lastErrorNumber_ = probe.lastError().nativeErrorCode().toInt();
      }
    }
  }
  if (reason.isEmpty()) return true;
  lastError_ = reason;
  // A file that opened but failed the probe is still open here; closing it makes IsOpen() false
  // after a failure.
  DB_Close();
  if (!ShowOpenFailure) return false;
  Prompt::Message(QStringLiteral("Cannot continue initialization: ") + reason, QString());
  if (onFatal_) onFatal_();
  return false;
}

std::optional<RecordSet> Class_DBOperate::DB_Select(const QString& sql, const QVariantList& params) {
  if (!db_.isOpen()) {
    lastError_ = QStringLiteral("The catalogue is not open.");
    return std::nullopt;
  }
  std::vector<QSqlRecord> rows;
  {
    QSqlQuery q(db_);
    // Each row is visited once and copied out, so Qt need not cache the result for moving
    // backwards.
    q.setForwardOnly(true);
    if (!ExecPrepared(q, sql, params)) {
      const QSqlError err = q.lastError();
      lastError_ = err.text();
      lastErrorNumber_ = err.nativeErrorCode().toInt();
      if (err.nativeErrorCode() != kSqliteStatementError) Prompt::Message(lastError_, QString());
      return std::nullopt;
    }
    while (q.next()) rows.push_back(q.record());
  }
  return RecordSet(std::move(rows));
}

std::optional<int> Class_DBOperate::DB_Excute(const QString& sql, const QVariantList& params) {
  if (!db_.isOpen()) {
    lastError_ = QStringLiteral("The catalogue is not open.");
    return std::nullopt;
  }
  QSqlQuery q(db_);
  if (!ExecPrepared(q, sql, params)) {
    lastError_ = q.lastError().text();
    lastErrorNumber_ = q.lastError().nativeErrorCode().toInt();
    return std::nullopt;
  }
  return q.numRowsAffected();
}

void Class_DBOperate::DB_Close() {
  if (db_.isOpen()) db_.close();
}

}  // namespace zq
