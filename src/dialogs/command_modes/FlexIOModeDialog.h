#pragma once
// The KWL / Z-program and Modbus dialogs of integrated drives with four
// configurable I/O points: the shared mode dialog (ModeDialog, KWL or Modbus
// by its table) with the speed panel of the velocity modes, the analog frame,
// and the four point controls, kept consistent with one another (the two limit
// inputs as one pair on points #3 and #4, each other function class on one
// point only) and stored back into the record's points and fixed I/O fields
// on OK (FlexIoBinding). The forms differ only in data (FlexIOModeForm): KWLdialogFlexIO,
// KWLdialogFlexIOKOB11 (KWLdialogFlexIO.h) and ModbusDialogFlexIO
// (ModbusDialogFlexIO.h).
//
// Every showing is filled from the record it edits (speeds, analog values,
// points); activating the shown dialog again (back from Help or the advanced
// settings) keeps what the user changed.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dialogs/command_modes/ModeDialog.h"
#include "model/DialogCodes.h"

class QLineEdit;

namespace zq {

class CommandModeDialogs;
class FlexIoBinding;
class UCFlexIO;

// The command-mode list of the KWL and Modbus forms with points (KOB11 aside).
const std::vector<std::pair<const char*, int>>& FlexIOCommandModes();

// The three advanced analog values an opener hands to the advanced analog
// settings form and gets back on its OK.
struct AnalogValues {
  int32_t cmdOffset = 0;  // mV
  int32_t deadband = 0;   // mV
  int32_t filter = 0;     // Hz
};
// Shows the advanced analog settings filled with `values`; its OK calls
// `done` with the edited values. False when the form is not part of the program.
using AdvancedSettingsOpener =
    std::function<bool(const AnalogValues& values, std::function<void(const AnalogValues&)> done)>;

// What differs between the configurable-I/O command-mode forms.
struct FlexIOModeForm {
  const ModeDialogSpec* spec = nullptr;
  std::function<void(QDialog*)> setupUi;
  // The KOB11 form of the point control.
  bool kob11Points = false;
  // The text-command form opened as "KWL Configuration" stores the opener's
  // mode in step mode.
  bool stepModeTakesLocalOpMode = false;
  // Points #1 and #2 pair their limit inputs as #3 and #4 do (on a function change).
  bool pairFirstTwo = false;
  // "Falling Edge Trigger" (chk_FallingEdge): shown in step mode on a KOB11 drive.
  bool fallingEdge = false;
  // Help page; nullptr: the KWL or Z page by LocalOpMode.
  const char* helpPage = nullptr;
};

class FlexIOModeDialog : public ModeDialog {
  Q_OBJECT
 public:
  FlexIOModeDialog(CommandModeHost& host, const FlexIOModeForm& form, QWidget* parent = nullptr);
  ~FlexIOModeDialog() override;

  const FlexIOModeForm& flexForm() const { return form_; }

  // Public variables the Advanced button passes on; filled from the record.
  int32_t LocalCmdOffset = 0;
  int32_t LocalAnalogDeadband = 0;
  int32_t LocalAnalogFilter = 0;

  // Point control k (0 to 3: "Flex I/O #1" to "#4").
  UCFlexIO* Point(int k) const { return points_.at(static_cast<size_t>(k)); }

  // Loads the four points from the record the fill read.
  void SetKOBFlexIO();
  void ShowHideAnalog();
  void Advanced_Click();

  void SetAdvancedSettingsOpener(AdvancedSettingsOpener opener) { openAdvanced_ = std::move(opener); }

  // The fill's last step: the speeds, the analog values and the points.
  void FillDone() override;

 protected:
  void AfterHandler(QObject* control) override;
  void AfterActivate() override;
  void AfterWrite(DriveConfig& r) override;
  QString HelpPage() const override;
  // The advanced analog values it holds (filled from the record, or handed back).
  void HeldInto(DriveConfig& r) const override;

 private:
  void ListCM_Click();
  void ListPulseType_Click();
  void chk_StepSmoothingFilterNotUsed_Click();
  void ShowFallingEdge();
  void StorePoints(DriveConfig& r);
  void FillBox(const char* name, const QString& text);

  const FlexIOModeForm& form_;
  std::array<UCFlexIO*, 4> points_{};
  FlexIoBinding* binding_ = nullptr;
  AdvancedSettingsOpener openAdvanced_;
  int modeIndex_ = -1;  // ListCM entry the points follow
};

}  // namespace zq
