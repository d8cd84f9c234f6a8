#pragma once
// The velocity dialog of integrated drives with four configurable I/O points:
// the velocity core with the fixed 0..5 V analog range, the run/stop and
// change-speed boxes that set the points' command mode, and the four point
// controls, kept consistent and stored with the fixed-I/O fields on OK.
// The KOB11 form is the same dialog with the KOB11 point controls, its frame
// captions and LimitInputs kept "not used"; like every velocity form it
// stores ControlClass 11 (the record's grouping of the velocity modes), so
// the summary and the report show its records as velocity records.
#include <array>
#include <memory>

#include "dialogs/common/FlexIoBinding.h"
#include "dialogs/velocity_pulse/VelocityDialogBase.h"
#include "ui_VelocityDialogFlexIO.h"

namespace zq {

class UCFlexIO;

// What differs between the two forms.
struct FlexVelocityForm {
  VelocityVariant core;
  const char* title = "Velocity Control Mode";
  FlexIoFrames frames;
  FlexIoRules rules;
};

class VelocityDialogFlexIO : public VelocityDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "VelocityDialogFlexIO";
  static constexpr const char* kKob11Name = "VelocityDialogFlexIOKOB11";
  static const FlexVelocityForm& Standard();
  static const FlexVelocityForm& Kob11();

  VelocityDialogFlexIO(DialogHost& host, const FlexVelocityForm& form);
  ~VelocityDialogFlexIO() override;

  // The openers' way in: fills from the current record and shows, except that
  // a dialog still open on that record, unchanged since the fill, keeps what
  // the user has typed.
  void Open();

  const Ui::VelocityDialogFlexIO& form() const { return ui; }
  UCFlexIO* Point(int k) const { return binding_->Point(k); }
  FlexIoBinding& binding() const { return *binding_; }

 protected:
  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;
  void PanelFields(VelocityFields& f, const DriveConfig& r) override;
  QString HelpPage() const override;

 private:
  // The command mode the boxes give (11..18), handed to the four points.
  void UpdateCommandMode();

  const FlexVelocityForm& form_;
  DriveConfig filled_;  // the record as the fill read it
  Ui::VelocityDialogFlexIO ui;
  std::unique_ptr<FlexIoBinding> binding_;
};

}  // namespace zq
