/*
 * Plays the main window for the selection code. FakeWindow implements both the view given to
 * ModelSelection and the list view that AppState points to, so one object receives everything a
 * selection shows. Setters store their values in public fields or add to logs and counters, and
 * getters answer from those fields or from values a test has put there. Changing a list's index
 * runs no handler; the selection code has to drive what follows. The one call back is in
 * ShowBackground, which needs the selection pointer set beforehand. Fields keep their values
 * between selections, so a test resets what it wants to compare.
 */
#pragma once
// A main window without widgets: it keeps the three lists and records what the
// model selection did to it, so tests can read it back like a user would.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ModelSelection.h"
#include "model/AppState.h"

namespace zq::test {

class FakeWindow : public ModelSelectionView, public ModelListView {
 public:
  struct List {
    std::vector<std::pair<QString, int>> items;
    // -1 means no entry is selected; the getters below then answer with 0 or an empty string
    // instead of reading items.
    int index = -1;
  };

  ModelSelection* selection = nullptr;  // for ShowBackground, which asks for the picture name
  bool ethernet = false;
  // Indexed by the numeric value of ModelListId, so the three list ids must have the values 0 to
  // 2.
  List lists[3];

  // What the window shows.
  bool subModelListVisible = false;
  bool motionEnabled = false;
  MotionFace face = MotionFace::MotionUp;
  QString motionDesc;
  bool ioVisible = false;
  bool encoderVisible = false;
  bool encoderLine[4] = {false, false, false, false};  // 1..3
  int panelHeight = 0, gridHeight = 0;
  QString motorLine;
  std::map<MenuEntry, bool> menuVisible, menuEnabled, menuChecked;
  bool rs232 = false, rs485 = false;
  QString background;      // file name ShowBackground found
  QString loadedImage;     // file loaded by the sub-model selection
  std::set<std::string> enabledDialogs;
  std::vector<std::pair<std::string, int>> pictureCalls;  // "ShowBackground", "MoveLines", "MoveHotSpots"
  int motorListLoads = 0, motorInfoLoads = 0, motionSummaries = 0, ioSummaries = 0, wholeSummaries = 0;
  std::vector<std::string> motorListSelections;
  int motorPosition[4] = {0, 0, 0, 0};
  // Stays at the bare heading until a test sets it, because SummarizeMotion counts its calls and
  // does not write a text.
  QString motionSummaryText = "Motion Mode:";
  std::optional<int> slider[2];  // [0] motor dialog, [1] integrated motor dialog (visible when set)
  std::optional<bool> activeMotorDialogCustom;

  // Handler runs, to tell how often a selection ran.
  int subModelClicks = 0;

  List& L(ModelListId id) { return lists[static_cast<int>(id)]; }
  const List& L(ModelListId id) const { return lists[static_cast<int>(id)]; }
  QStringList Texts(ModelListId id) const {
    QStringList t;
    for (const auto& it : L(id).items) t << it.first;
    return t;
  }

  // ModelListView and ModelSelectionView
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override {
    const List& l = L(ethernet ? ModelListId::Ethernet : ModelListId::Serial);
    return l.index >= 0 ? l.items[static_cast<size_t>(l.index)].second : 0;
  }
  std::string SelectedSubModelText() const override { return ListText(ModelListId::SubModel).toStdString(); }

  int ListCount(ModelListId id) const override { return static_cast<int>(L(id).items.size()); }
  int ListIndex(ModelListId id) const override { return L(id).index; }
  QString ListText(ModelListId id) const override {
    const List& l = L(id);
    return l.index >= 0 ? l.items[static_cast<size_t>(l.index)].first : QString();
  }
  // Uses at(), so an index outside the list throws and fails the test instead of reading past the
  // end.
  int ItemData(ModelListId id, int i) const override { return L(id).items.at(static_cast<size_t>(i)).second; }
  // Replaces the whole list, which also puts its index back to -1 without counting as a sub-model
  // click.
  void ClearList(ModelListId id) override { L(id) = List{}; }
  void AddListItem(ModelListId id, const QString& text, int data) override { L(id).items.emplace_back(text, data); }
  // Stores the index without a range check. For the sub-model list it counts the call even when
  // the index stays the same.
  void SetListIndex(ModelListId id, int index) override {
    L(id).index = index;
    if (id == ModelListId::SubModel) ++subModelClicks;
  }
  void SetSubModelListVisible(bool v) override { subModelListVisible = v; }

  // The call is logged before the pointer is checked, so a test without a selection still sees it.
  // Ethernet rows have an Index from 100 up in the drive table: the second Ethernet entry, index
  // 1, asks for row 101, while serial entries use their list index unchanged.
  void ShowBackground(int family) override {
    pictureCalls.emplace_back("ShowBackground", family);
    if (!selection) return;
    const int index = ethernet ? L(ModelListId::Ethernet).index + 100 : L(ModelListId::Serial).index;
    background = selection->GetBackgroundFilename(index);
  }
  void MoveLines(int family) override { pictureCalls.emplace_back("MoveLines", family); }
  void MoveHotSpots(int family) override { pictureCalls.emplace_back("MoveHotSpots", family); }
  // The folder is dropped, so tests compare bare file names; two files of the same name in
  // different folders look alike here.
  void LoadMainImage(const QString& path) override { loadedImage = QFileInfo(path).fileName(); }
  void SetHotspotVisible(SerialHotspot s, bool v) override { (s == SerialHotspot::RS232 ? rs232 : rs485) = v; }
  void SetMotionEnabled(bool e) override { motionEnabled = e; }
  void SetMotionFace(MotionFace f) override { face = f; }
  void SetMotionDesc(const QString& c) override { motionDesc = c; }
  void SetIOVisible(bool v) override { ioVisible = v; }
  void SetEncoderVisible(bool v) override { encoderVisible = v; }
  void SetEncoderLineVisible(int line, bool v) override { encoderLine[line] = v; }
  void SetGridHeights(int panel, int grid) override {
    panelHeight = panel;
    gridHeight = grid;
  }
  void SetMotorLine(const QString& t) override { motorLine = t; }
  void SetMenuVisible(MenuEntry e, bool v) override { menuVisible[e] = v; }
  void SetMenuEnabled(MenuEntry e, bool v) override { menuEnabled[e] = v; }
  void SetMenuChecked(MenuEntry e, bool v) override { menuChecked[e] = v; }
  void PlaceMotorAndMotionPanel(int a, int b, int c, int d) override {
    motorPosition[0] = a; motorPosition[1] = b; motorPosition[2] = c; motorPosition[3] = d;
  }
  QString MotionSummary() const override { return motionSummaryText; }
  void SummarizeMotion() override { ++motionSummaries; }
  void SummarizeIO() override { ++ioSummaries; }
  void SummarizeAll() override { ++wholeSummaries; }
  void EnableDialog(const std::string& name) override { enabledDialogs.insert(name); }
  void LoadMotorList(bool) override { ++motorListLoads; }
  void SetMotorList(const std::string& part) override { motorListSelections.push_back(part); }
  void LoadMotorInfo() override { ++motorInfoLoads; }
  std::optional<int> MotorSliderMaxCurrent(bool integrated) const override { return slider[integrated ? 1 : 0]; }
  void SetMotorSliderMaxCurrent(bool integrated, int v) override { slider[integrated ? 1 : 0] = v; }
  std::optional<bool> ActiveMotorDialogCustom() const override { return activeMotorDialogCustom; }

  // Searches the whole log since construction, so a match may come from an earlier selection in
  // the same test.
  bool Called(const std::string& what, int family) const {
    for (const auto& c : pictureCalls)
      if (c.first == what && c.second == family) return true;
    return false;
  }
};

// Empty files standing in for pictures.
inline void TouchFiles(const QString& folder, const QStringList& names) {
  // Creates missing parent folders too, which matters for a nested folder such as "ZQI/J".
  QDir().mkpath(folder);
  for (const QString& n : names) {
    QFile f(QDir(folder).filePath(n));
    // Opening for writing is enough to create the file; QFile closes it when f goes out of scope.
    f.open(QIODevice::WriteOnly);
  }
}

}  // namespace zq::test
