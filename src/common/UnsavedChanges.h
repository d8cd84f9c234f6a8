#pragma once
// What every question about unsaved changes counts: the records changed since
// they were last saved or downloaded, and a change the user made in an open
// record window that its OK has not stored yet.
#include <QStringList>

#include "model/AppState.h"

namespace zq {

// The records or an open window hold a change nothing saved or downloaded.
bool UnsavedChanges(const AppState& state);
// An open record window holds a change its OK has not stored.
bool WindowsHoldChanges();

}  // namespace zq
