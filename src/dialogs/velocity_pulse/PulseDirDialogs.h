#pragma once
// The three pulse-and-direction dialogs of the fixed-I/O drives, each the
// core of PulseDirDialogBase on its own Designer form:
//  * PulseDirDialog: the signal type as three options, no I/O (the drives
//    that are neither GIR, KOB nor DAV);
//  * PulseDirDialogDD: the signal type as a list, with the EN input and
//    output functions, tach resolution and brake delays (GIR, and KOB/DAV
//    without configurable points or the KOB11 model);
//  * PulseDirDialogForNewKOB11: the list, with the KOB11 model's two inputs
//    and two outputs, and the noise filter by model (KOB11 register search).
// PulseDirDialogForModel (the model selection) names which one the program opens.
#include "dialogs/velocity_pulse/PulseDirDialogBase.h"
#include "ui_PulseDirDialog.h"
#include "ui_PulseDirDialogDD.h"
#include "ui_PulseDirDialogForNewKOB11.h"

namespace zq {

class PulseDirDialog : public PulseDirDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "PulseDirDialog";
  explicit PulseDirDialog(DialogHost& host);
  ~PulseDirDialog() override;
  const Ui::PulseDirDialog& form() const { return ui; }

 private:
  Ui::PulseDirDialog ui;
};

class PulseDirDialogDD : public PulseDirDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "PulseDirDialogDD";
  explicit PulseDirDialogDD(DialogHost& host);
  ~PulseDirDialogDD() override;
  const Ui::PulseDirDialogDD& form() const { return ui; }

  // The tach list and the brake delays shown by the output function.
  void ListY1_Click();

 protected:
  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;

 private:
  Ui::PulseDirDialogDD ui;
};

class PulseDirDialogForNewKOB11 : public PulseDirDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "PulseDirDialogForNewKOB11";
  explicit PulseDirDialogForNewKOB11(DialogHost& host);
  ~PulseDirDialogForNewKOB11() override;
  const Ui::PulseDirDialogForNewKOB11& form() const { return ui; }

  // The tach list and the brake delays shown by the output 2 function.
  void ListY2_Click();

 protected:
  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;

 private:
  Ui::PulseDirDialogForNewKOB11 ui;
};

}  // namespace zq
