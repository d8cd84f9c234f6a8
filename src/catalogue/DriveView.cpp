/*
 * Reads the drive rows through one short-lived catalogue connection, sorts them by "Index" and
 * keeps them in memory with a cursor. Current and CurrentRowMaxCurrent read whatever row the
 * cursor was left on, so the last move decides the current limit.
 */
#include "catalogue/DriveView.h"

#include <QSqlError>
#include <algorithm>

#include "catalogue/DBOperate.h"

namespace zq {

bool DriveView::Load(const QString& catalogueFile, QString* error, int* errorNumber) {
  // The caller reports a failure in its own words, so the open stays quiet.
  Class_DBOperate db;
  db.ConnectString = catalogueFile;
  auto fail = [&](int number) {
    if (error) *error = db.LastError();
    if (errorNumber) *errorNumber = number;
    return false;
  };
  db.ShowOpenFailure = false;
  if (!db.DB_Open()) return fail(db.LastErrorNumber());
  std::optional<RecordSet> rs = db.DB_Select(QStringLiteral("Select * From [Drives]"));
  if (!rs) return fail(db.LastErrorNumber());
  std::vector<QSqlRecord> rows = rs->Rows();
  // Stable, so rows with the same "Index" keep the order the catalogue gave, and Seek finds the
  // first of them.
  std::stable_sort(rows.begin(), rows.end(), [](const QSqlRecord& a, const QSqlRecord& b) {
    return IndexOf(a) < IndexOf(b);
  });
  rows_ = std::move(rows);
  pos_ = 0;
  return true;
}

// A missing or non-numeric "Index" reads as 0.
int DriveView::IndexOf(const QSqlRecord& row) { return row.value(QStringLiteral("Index")).toInt(); }

bool DriveView::Seek(int index) {
  for (pos_ = 0; pos_ < RowCount(); ++pos_) {
    if (IndexOf(rows_[static_cast<size_t>(pos_)]) == index) return true;
  }
  return false;
}

const QSqlRecord* DriveView::Current() const {
  if (pos_ < 0 || pos_ >= RowCount()) return nullptr;
  return &rows_[static_cast<size_t>(pos_)];
}

std::optional<float> DriveView::CurrentRowMaxCurrent() const {
  const QSqlRecord* row = Current();
  if (!row) return std::nullopt;
  const QVariant v = row->value(QStringLiteral("Max Current"));
  bool ok = false;
  const float value = v.toFloat(&ok);
  // NULL and text that is no number both give nullopt, which tells an unknown limit from a limit
  // of 0.
  if (v.isNull() || !ok) return std::nullopt;
  return value;
}

}  // namespace zq
