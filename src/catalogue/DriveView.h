#pragma once
// The drive table as the main window keeps it: all rows of [Drives] in "Index"
// order and a current row. A look-up walks from the first row and stops on the
// row it wanted, or past the end; the current row gives "Max Current".
#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

#include "model/Units.h"

namespace zq {

class DriveView : public DriveTableView {
 public:
  // Reads every row of [Drives] from the catalogue file. On failure the view
  // keeps what it held and `error` gets the reason (and `errorNumber` the
  // database's own code, 0 when it has none).
  bool Load(const QString& catalogueFile, QString* error = nullptr, int* errorNumber = nullptr);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const QSqlRecord& Row(int i) const { return rows_.at(static_cast<size_t>(i)); }
  static int IndexOf(const QSqlRecord& row);  // the row's "Index"

  // Walks from the first row to the one whose "Index" is `index`; stands on it
  // (true) or past the last row (false).
  bool Seek(int index);
  void MoveFirst() { pos_ = 0; }
  void MovePastEnd() { pos_ = RowCount(); }
  // The current row, or nullptr when the view stands outside its rows.
  const QSqlRecord* Current() const;

  std::optional<float> CurrentRowMaxCurrent() const override;

 private:
  std::vector<QSqlRecord> rows_;
  int pos_ = 0;
};

}  // namespace zq
