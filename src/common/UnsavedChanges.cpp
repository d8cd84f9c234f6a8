/*
 * Joins the document's change flag with the shared record watch's answer.
 */
#include "common/UnsavedChanges.h"

#include "common/RecordWatch.h"

namespace zq {

// A set DataChanged skips the window check.
bool UnsavedChanges(const AppState& state) { return state.doc.DataChanged || WindowsHoldChanges(); }

bool WindowsHoldChanges() { return RecordWatch::instance().HoldsChanges(); }

}  // namespace zq
