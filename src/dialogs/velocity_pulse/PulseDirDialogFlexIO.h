#pragma once
// The pulse-and-direction dialog of KOB and DAV drives with four configurable
// I/O points: the pulse core (PulseDirDialogBase) with the four point
// controls, bound to the record by FlexIoBinding. In step-and-direction mode points #1 and #2 carry the step input
// and are named by the signal type; #3 and #4 take a direction and a function,
// kept consistent by the shared point rules (model/DialogCodes.h: the limit
// pair on #3/#4, one point per function class and direction). OK stores the
// points into the record's FlexIO entries and derives the fixed-I/O fields
// from them; LimitInputs stays "not used" (the limit pair lives in the points).
//
// The KOB11 model's form is the same class on other data (PulseDirFlexIOForm):
// its caption and frame names, the KOB11 point control, a falling-edge box
// for a KOB11 drive and the KOB11 noise-filter register search. Both forms
// store the noise filter they show, in kHz.
#include <array>

#include "dialogs/velocity_pulse/PulseDirDialogBase.h"
#include "ui_PulseDirDialogFlexIO.h"

class QCheckBox;

namespace zq {

class FlexIoBinding;
class UCFlexIO;

// What differs between the form and its KOB11 twin.
struct PulseDirFlexIOForm {
  PulseDirVariant core;
  const char* caption = "";
  std::array<const char*, 4> frameCaptions{};
  bool fallingEdge = false;  // "Falling Edge Trigger" in the first point's frame
  bool kob11Points = false;  // the KOB11 form of the point control
};

class PulseDirDialogFlexIO : public PulseDirDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "PulseDirDialogFlexIO";
  static constexpr const char* kNameKOB11 = "PulseDirDialogFlexIOKOB11";
  static constexpr const char* kHelpPageFlexIO = "PulseDir_FlexIO.html";

  static const PulseDirFlexIOForm& Plain();
  static const PulseDirFlexIOForm& Kob11();

  explicit PulseDirDialogFlexIO(DialogHost& host, const PulseDirFlexIOForm& form = Plain());
  ~PulseDirDialogFlexIO() override;

  const Ui::PulseDirDialogFlexIO& form() const { return ui; }
  const PulseDirFlexIOForm& flexForm() const { return form_; }
  // Point control k (0 to 3: points #1 to #4).
  UCFlexIO* Point(int k) const { return points_.at(static_cast<size_t>(k)); }
  // "Falling Edge Trigger" (KOB11 form only; nullptr on the other).
  QCheckBox* FallingEdgeBox() const { return fallingEdge_; }

  // Names points #1 and #2 by the signal type chosen.
  void ListPulseType_Click();
  void chk_StepSmoothingFilterNotUsed_Click();

 protected:
  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;
  void Activate() override;
  QString HelpPage() const override;

 private:
  void SetStepFilterRange();

  const PulseDirFlexIOForm& form_;
  Ui::PulseDirDialogFlexIO ui;
  std::array<UCFlexIO*, 4> points_{};
  FlexIoBinding* binding_ = nullptr;
  QCheckBox* fallingEdge_ = nullptr;
};

}  // namespace zq
