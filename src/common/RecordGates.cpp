#include "common/RecordGates.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/Prompt.h"
#include "common/RecordWatch.h"
#include "common/UnsavedChanges.h"

namespace zq {

bool TakeWindowChanges(int record) {
  RecordWatch& watch = RecordWatch::instance();
  // A window opened from another one first: its OK hands its values to that
  // one, which then holds them as its own change.
  auto depth = [](QWidget* form) {
    int hops = 0;
    for (auto* w = dynamic_cast<RecordWindow*>(form); w && w->OuterWindow() && hops < 8;
         w = dynamic_cast<RecordWindow*>(w->OuterWindow()))
      ++hops;
    return hops;
  };
  std::vector<std::pair<int, QPointer<QWidget>>> windows;
  for (QWidget* form : watch.OpenRecordWindows()) {
    auto* w = dynamic_cast<RecordWindow*>(form);
    if (w && (record == kEveryRecord || w->EditedRecord() == record)) windows.emplace_back(depth(form), form);
  }
  std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [hops, form] : windows) {
    // Closed by an OK before it (the window it was opened from), or opened
    // only to look: it adds nothing, not even its mode, and stays as it is.
    if (!form || !form->isVisible() || !watch.HoldsChange(form)) continue;
    auto* w = dynamic_cast<RecordWindow*>(form.data());
    if (w && !w->Commit()) return false;
  }
  return true;
}

bool AskToReplace(const QString& text, const QString& title) {
  return Prompt::Question(text, title, PromptButtons::OkCancel, PromptIcon::Question, PromptAnswer::Cancel) ==
         PromptAnswer::Ok;
}

bool MayReplaceRecords(const AppState& state, const std::function<bool()>& ask) {
  return MayReplaceRecords(state, false, [&ask](bool) { return ask(); });
}

bool MayReplaceRecords(const AppState& state, bool tell, const std::function<bool(bool unsaved)>& ask) {
  const bool unsaved = UnsavedChanges(state);
  return !(unsaved || tell) || ask(unsaved);
}

}  // namespace zq
