#pragma once
// The model lists of the main window wired to the catalogue: the catalogue and
// the model selection live here, with the main window as their view. Areas of
// the window that other subsystems draw (picture, lines, summary rows, motor
// and mode dialogs) are reached through the hooks below, which those subsystems
// fill when they install themselves.
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/ModelSelection.h"

class QAction;
class QComboBox;

namespace zq {

class Application;
class MainForm;

struct ModelSelectionHooks {
  // Drive picture (ShowBackground itself is MainFormHooks::showBackground).
  std::function<void(int family)> moveLines;
  std::function<void(int family)> moveHotSpots;
  std::function<void(const QString& path)> loadMainImage;  // default: shown in MainImage
  std::function<void(SerialHotspot, bool)> setHotspotVisible;
  std::function<void(int line, bool)> setEncoderLineVisible;  // EncoderLine1..3
  // Summary grid (default: row 0 and the motion cell of Summary directly).
  std::function<void(const QString&)> setMotorLine;
  std::function<QString()> motionSummary;
  // Dialogs.
  std::function<void(const std::string& name)> enableDialog;
  std::function<void(bool freshRecords)> loadMotorList;
  std::function<void(const std::string& partNo)> setMotorList;
  std::function<void()> loadMotorInfo;
  std::function<void()> putStartMotors;
  // The visible motor dialog's maximum-current slider (integrated: the KOB one).
  std::function<std::optional<int>(bool integrated)> motorSliderMaxCurrent;
  std::function<void(bool integrated, int value)> setMotorSliderMaxCurrent;
  std::function<std::optional<bool>()> activeMotorDialogCustom;
};

class MainFormModels : public QObject, public ModelSelectionView {
  Q_OBJECT
 public:
  MainFormModels(MainForm& form, AppState& app);
  ~MainFormModels() override;

  Catalogue& catalogue() { return *catalogue_; }
  ModelSelection& selection() { return *selection_; }
  ModelSelectionHooks hooks;

  // ModelSelectionView over the main window's controls.
  bool IsEthernet() const override;
  int ListCount(ModelListId list) const override;
  int ListIndex(ModelListId list) const override;
  QString ListText(ModelListId list) const override;
  int ItemData(ModelListId list, int index) const override;
  void ClearList(ModelListId list) override;
  void AddListItem(ModelListId list, const QString& text, int data) override;
  void SetListIndex(ModelListId list, int index) override;
  void SetSubModelListVisible(bool visible) override;
  void AdjustSubModelWidth() override;
  void ShowCaption() override;
  void ShowBackground(int family) override;
  void MoveLines(int family) override;
  void MoveHotSpots(int family) override;
  void LoadMainImage(const QString& path) override;
  void SetHotspotVisible(SerialHotspot spot, bool visible) override;
  void SetMotionEnabled(bool enabled) override;
  void SetMotionFace(MotionFace face) override;
  void SetMotionDesc(const QString& caption) override;
  void SetIOVisible(bool visible) override;
  void SetEncoderVisible(bool visible) override;
  void SetEncoderLineVisible(int line, bool visible) override;
  void SetGridHeights(int panel, int grid) override;
  void SetMotorLine(const QString& text) override;
  void SetMenuVisible(MenuEntry entry, bool visible) override;
  void SetMenuEnabled(MenuEntry entry, bool enabled) override;
  void SetMenuChecked(MenuEntry entry, bool checked) override;
  void ShowHideConfigButtons() override;
  void PlaceMotorAndMotionPanel(int motorLeft, int motorTop, int panelLeft, int panelTop) override;
  void Redraw() override;
  void ShowMotionMode() override;
  QString MotionSummary() const override;
  void SummarizeMotion() override;
  void SummarizeIO() override;
  void SummarizeAll() override;
  void RefillOpenForms() override;
  void EnableDialog(const std::string& name) override;
  void LoadMotorList(bool freshRecords = false) override;
  void SetMotorList(const std::string& partNo) override;
  void LoadMotorInfo() override;
  void PutStartMotors() override;
  std::optional<int> MotorSliderMaxCurrent(bool integrated) const override;
  void SetMotorSliderMaxCurrent(bool integrated, int value) override;
  std::optional<bool> ActiveMotorDialogCustom() const override;

  QComboBox* List(ModelListId list) const;
  // The user moved a list to another entry; taken by the "activated" that
  // follows, so that a pick of the entry shown runs nothing.
  void UserMoved(ModelListId list);
  bool TakeUserMove(ModelListId list);

 private:
  QAction* Menu(MenuEntry entry) const;

  MainForm& form_;
  AppState& app_;
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<ModelSelection> selection_;
  std::array<bool, 3> userMoved_{};
};

// Installs the catalogue and the model selection into the application.
void InstallModelSelection(Application& app);
// The installed model selection of a main window, or nullptr. Code that selects
// a model by itself (drive identification, power-up message, interface switch,
// exchange link) goes through selection().SelectEntry(..., SelectionTrigger::Program)
// or the main window's list hooks; like the user's pick in a list, it asks
// before it resets unsaved records.
MainFormModels* ModelsOf(MainForm& form);

}  // namespace zq
