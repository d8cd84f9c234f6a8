#pragma once
// The reference velocity dialog (drives that are neither KOB, DAV nor GIR):
// the velocity core with the analog range list, the second-speed box, and the
// Y2 output options with the tach list.
#include "dialogs/velocity_pulse/VelocityDialogBase.h"
#include "ui_VelocityDialog.h"

namespace zq {

class VelocityDialog : public VelocityDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "VelocityDialog";

  explicit VelocityDialog(DialogHost& host);
  ~VelocityDialog() override;

  // The form's controls (tests click them).
  const Ui::VelocityDialog& form() const { return ui; }

 protected:
  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;

 private:
  Ui::VelocityDialog ui;
};

}  // namespace zq
