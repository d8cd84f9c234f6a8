#include "common/RecordGates.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/Prompt.h"
#include "common/RecordWatch.h"
#include "common/UnsavedChanges.h"

namespace zq {

bool TakeWindowChanges(int record) {
  // Every open record window on the record taken, as its OK stores it; a
  // window opened from another one first, since its OK hands its values to
  // that one.
  auto depth = [](QWidget* form) {
    int hops = 0;
    for (auto* w = dynamic_cast<RecordWindow*>(form); w && w->OuterWindow() && hops < 8;
         w = dynamic_cast<RecordWindow*>(w->OuterWindow()))
      ++hops;
    return hops;
  };
  std::vector<std::pair<int, QPointer<QWidget>>> windows;
  for (QWidget* form : RecordWatch::instance().OpenRecordWindows()) {
    auto* w = dynamic_cast<RecordWindow*>(form);
    if (w && (record == kEveryRecord || w->EditedRecord() == record)) windows.emplace_back(depth(form), form);
  }
  std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [hops, form] : windows) {
    if (!form || !form->isVisible()) continue;  // closed by an OK before it
    QPushButton* ok = nullptr;
    for (const char* button : {"OK", "cmdOK", "OKButton"})
      if ((ok = form->findChild<QPushButton*>(QLatin1String(button)))) break;
    if (!ok) continue;
    ok->click();
    // An OK that refused a value has said why and left its window open.
    if (form && form->isVisible()) return false;
  }
  return true;
}

bool AskToReplace(const QString& text, const QString& title) {
  return Prompt::Question(text, title, PromptButtons::OkCancel, PromptIcon::Question, PromptAnswer::Cancel) ==
         PromptAnswer::Ok;
}

bool MayReplaceRecords(const AppState& state, const std::function<bool()>& ask) {
  return !UnsavedChanges(state) || ask();
}

bool MayReplaceRecords(const AppState& state, bool tell, const std::function<bool(bool unsaved)>& ask) {
  const bool unsaved = UnsavedChanges(state);
  return !(unsaved || tell) || ask(unsaved);
}

}  // namespace zq
