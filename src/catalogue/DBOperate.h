#pragma once
// The one door to the catalogue database. Every look-up makes its own object,
// opens, selects, reads and closes; nothing stays open between look-ups.
// Values that come from data always travel as bound parameters, never as text
// pasted into the statement.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace zq {

// The rows of one SELECT, read in full (a client-side record set).
class RecordSet {
 public:
  RecordSet() = default;
  explicit RecordSet(std::vector<QSqlRecord> rows) : rows_(std::move(rows)) {}

  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  const QSqlRecord& Row(int i) const { return rows_.at(static_cast<size_t>(i)); }
  const std::vector<QSqlRecord>& Rows() const { return rows_; }

  // Column of a row by name, without regard to case; an invalid QVariant when
  // the row or the column is missing.
  QVariant Value(int row, const QString& column) const;
  bool HasColumn(const QString& column) const;

 private:
  std::vector<QSqlRecord> rows_;
};

class Class_DBOperate {
 public:
  // `onFatal` runs after a failed open has been reported; the program decides
  // how to end. Without it the caller just sees DB_Open fail.
  explicit Class_DBOperate(std::function<void()> onFatal = {});
  ~Class_DBOperate();
  Class_DBOperate(const Class_DBOperate&) = delete;
  Class_DBOperate& operator=(const Class_DBOperate&) = delete;

  // The catalogue file to open.
  QString ConnectString;
  // False: a failed open is neither shown nor fatal (the caller reports it).
  bool ShowOpenFailure = true;

  // Opens the file read-only and checks that it is a database. A failure shows
  // "Cannot continue initialization: " and the reason, then runs onFatal.
  bool DB_Open();
  // Runs a SELECT with its parameters bound in order. nullopt on failure: a
  // statement the catalogue cannot answer (no such table or column) is silent,
  // anything else (a damaged file) shows the reason.
  std::optional<RecordSet> DB_Select(const QString& sql, const QVariantList& params = {});
  // Runs a statement without rows; the number of rows affected, or nullopt with
  // the reason in LastError() (not shown: the caller decides).
  std::optional<int> DB_Excute(const QString& sql, const QVariantList& params = {});
  // Closes the connection if it is open.
  void DB_Close();

  bool IsOpen() const;
  QString LastError() const { return lastError_; }
  // The database's own code of the last failure; 0 when it has none.
  int LastErrorNumber() const { return lastErrorNumber_; }

 private:
  QString name_;
  QSqlDatabase db_;
  std::function<void()> onFatal_;
  QString lastError_;
  int lastErrorNumber_ = 0;
};

}  // namespace zq
