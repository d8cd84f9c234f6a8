#pragma once
// Whether a check box shows its tick; a missing box counts as clear.
#include <QCheckBox>

namespace zq {

inline bool Ticked(const QCheckBox* box) { return box && box->checkState() == Qt::Checked; }

}  // namespace zq
