#pragma once
// The velocity dialogs of drives whose I/O lines have fixed places, each the
// core of VelocityDialogBase with its own I/O panel:
//  * VelocityDialogKOB (KOB and DAV drives without configurable points, not
//    the KOB11 model) and VelocityDialogDD (GIR family): one form, the analog
//    range fixed at 0 to 5 V, the second speed as a function of the EN input,
//    one output list with the tach resolution and the brake delays;
//  * VelocityDialogForNewKOB11: input #3 (enable or second speed), input #4
//    (alarm reset), output 1 (fault), output 2 (brake, motion or tach) and the
//    brake delays; the analog choice is hidden on every showing.
// The lists' codes are the kit's (model/DialogCodes.h): alarm reset 1 =
// closing in both twins. The brake delays are checked (0..32000) and stored
// by every one of them.
#include "dialogs/velocity_pulse/VelocityDialogBase.h"
#include "ui_VelocityDialogForNewKOB11.h"
#include "ui_VelocityDialogKOB.h"

namespace zq {

// What differs between the two dedicated-I/O twins besides the core's data.
struct DedicatedVelocityForm {
  VelocityVariant core;
  // The " 0 to 5V" box is enabled and disabled with the analog group (GIR),
  // or stays enabled (KOB).
  bool zeroTo5WithAnalog = false;
};

class VelocityDialogDedicated : public VelocityDialogBase {
  Q_OBJECT
 public:
  ~VelocityDialogDedicated() override;

  const Ui::VelocityDialogKOB& form() const { return ui; }

  // The second-speed box shown for "Change motor speed to".
  void ListX3_Click();
  // The tach list shown for "Tach Out", the brake delays for a brake function.
  void ListY1_Click();

 protected:
  VelocityDialogDedicated(DialogHost& host, const DedicatedVelocityForm& form);

  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;
  void PanelFields(VelocityFields& fields, const DriveConfig& r) override;

 private:
  Ui::VelocityDialogKOB ui;
};

class VelocityDialogKOB final : public VelocityDialogDedicated {
  Q_OBJECT
 public:
  static constexpr const char* kName = "VelocityDialogKOB";
  explicit VelocityDialogKOB(DialogHost& host);
};

class VelocityDialogDD final : public VelocityDialogDedicated {
  Q_OBJECT
 public:
  static constexpr const char* kName = "VelocityDialogDD";
  explicit VelocityDialogDD(DialogHost& host);
};

class VelocityDialogForNewKOB11 final : public VelocityDialogBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "VelocityDialogForNewKOB11";
  explicit VelocityDialogForNewKOB11(DialogHost& host);
  ~VelocityDialogForNewKOB11() override;

  const Ui::VelocityDialogForNewKOB11& form() const { return ui; }

  // The second-speed box shown for "Change motor speed to".
  void ListX3_Click();
  // The tach list shown for "Tach Out", the brake delays for a brake function.
  void ListY2_Click();

 protected:
  // Hides the analog choice: the user sets a fixed speed here.
  void Activate() override;
  void LoadPanel(const DriveConfig& r) override;
  void StorePanel(DriveConfig& r) override;
  void PanelFields(VelocityFields& fields, const DriveConfig& r) override;

 private:
  Ui::VelocityDialogForNewKOB11 ui;
};

// Declares the three forms in the form registry (opened by name: filled, then shown).
void DeclareVelocityIOForms(DialogHost& host, QObject* owner);

}  // namespace zq
