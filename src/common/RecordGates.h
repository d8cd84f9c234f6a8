#pragma once
// The two gates every command of the main window passes on its way to the
// records, so that what the user changed in an open record window is never
// dropped or left behind without a word:
//  * a command that takes the records (Download, Save, Save As, Print, a
//    copy's source) takes the change of each open window that holds one, as
//    that window's OK would store it, and nothing from a window that holds
//    none (a window opened only to look adds nothing, not even its mode);
//  * a command that replaces or resets the records (a model pick, the user's
//    own included, an interface switch, a file opened, an upload, a greeting
//    of another model, a factory restore) asks first when anything is
//    unsaved, in the records or in a window, and its Cancel, the default,
//    leaves everything as it was.
#include <QString>
#include <functional>

#include "model/AppState.h"

namespace zq {

// ---- commands that take the records ----
// Every record, for TakeWindowChanges.
inline constexpr int kEveryRecord = -1;
// Each open record window on configuration `record` (kEveryRecord: on any,
// a window kept on another configuration than the selected one included)
// that holds a change the user made (RecordWatch::HoldsChange, what a window
// opened from it would hand back counted) is stored by its own commit
// (RecordWindow::Commit), exactly as a click on its OK stores it; a window
// opened from another one goes before that one. A window that holds none
// adds nothing, not even its mode, and stays open as it is. False when an
// OK refused a value: its window stays open, having said why, and the
// command does nothing (windows taken before it stay taken).
bool TakeWindowChanges(int record);

// ---- commands that replace or reset the records ----
// Such a command asks before it changes anything at all, and its Cancel
// leaves everything as it was: the interface, the model lists (a list shows
// a new entry only once the answer takes it), the records and every window's
// change. One question per command: the selections it runs keep to the answer.

// The question of such a command: OK and Cancel, Cancel the default (Enter
// keeps everything). True on OK.
bool AskToReplace(const QString& text, const QString& title);
// Runs `ask`, the command's own question, only when anything is unsaved
// (UnsavedChanges: the records, or a change an open window holds). True: the
// command goes on (nothing unsaved, or the answer takes it). False: it
// changes nothing.
bool MayReplaceRecords(const AppState& state, const std::function<bool()>& ask);
// The same for a command whose question has more to tell than the unsaved
// changes (which of 16 configurations an upload replaces): `ask` learns
// whether anything is unsaved, and runs also when nothing is while `tell`.
bool MayReplaceRecords(const AppState& state, bool tell, const std::function<bool(bool unsaved)>& ask);

}  // namespace zq
