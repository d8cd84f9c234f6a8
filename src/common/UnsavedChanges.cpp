#include "common/UnsavedChanges.h"

#include <QWidget>

#include "common/RecordWatch.h"

namespace zq {

bool UnsavedChanges(const AppState& state) { return state.doc.DataChanged || WindowsHoldChanges(); }

bool WindowsHoldChanges() { return RecordWatch::instance().HoldsChanges(); }

QStringList WindowsHoldingChanges(int record) {
  QStringList titles;
  for (QWidget* form : RecordWatch::instance().OpenRecordWindows()) {
    auto* window = dynamic_cast<RecordWindow*>(form);
    if (!window || window->EditedRecord() != record || window->UserChanges().isEmpty()) continue;
    titles << RecordWatch::WindowName(form);
  }
  return titles;
}

}  // namespace zq
