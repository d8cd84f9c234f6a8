#pragma once
// The form every pulse-and-direction dialog is built on: the signal type,
// the quadrature direction, steps per revolution, the step smoothing filter
// and the input noise filter, over the dialog kit. A variant supplies its
// Designer form, hands the core its controls (PulseDirControls), states its
// differences as data (PulseDirVariant) and adds its I/O panel through the
// two panel hooks.
//
// The fill (LoadPulseDir) pins the current record; OK writes that record in
// step-and-direction hardware mode (OpMode 3, command mode and class 7), sets
// DataChanged, hides and renews the mode caption and the summary.
//
// OK stores what the dialog shows: a signal type outside 0..2 (a file or an
// upload) shows "Pulse & Direction" and is stored as 0; the noise filter is
// stored from its box (2143 kHz shows 2.143 and is stored as 2143 again).
// Controls hidden by the current choice store all the same: the direction
// while another signal type than quadrature is chosen, the brake delays while
// the output has no brake function, so a choice made under one setting
// survives a switch to another.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "dialogs/common/SettingsForm.h"
#include "model/DialogCodes.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace zq {

// The core's controls on a variant's form (the Designer form's own).
struct PulseDirControls {
  // The signal type: three option buttons (optPulseDir, optPulsePulse, optQuad)
  // or one list (ListPulseType).
  std::array<QRadioButton*, 3> typeOptions{};
  QComboBox* typeList = nullptr;
  // The direction options and what is shown with them (FrameDir, or DirIsCW
  // with the two options).
  QRadioButton* dir0 = nullptr;  // optDir0 "A leads B"
  QRadioButton* dir1 = nullptr;  // optDir1 "B leads A"
  std::vector<QWidget*> directionGroup;
  QLineEdit* spr = nullptr;          // SPR
  QLineEdit* stepFilter = nullptr;   // txtStepFilterFreq
  QLineEdit* noiseFilter = nullptr;  // txtNoiseFilter
  QAbstractButton* ok = nullptr;
  QAbstractButton* cancel = nullptr;
  QAbstractButton* help = nullptr;
};

// The controls every pulse-and-direction form names alike; the signal type
// and what shows the direction are the variant's.
template <class Ui>
PulseDirControls CommonPulseDirControls(Ui& ui) {
  PulseDirControls c;
  c.dir0 = ui.optDir0;
  c.dir1 = ui.optDir1;
  c.spr = ui.SPR;
  c.stepFilter = ui.txtStepFilterFreq;
  c.noiseFilter = ui.txtNoiseFilter;
  c.ok = ui.OK;
  c.cancel = ui.Cancel;
  c.help = ui.Help;
  return c;
}

// Forms with a signal-type list and the direction as DirIsCW with its options.
template <class Ui>
PulseDirControls ListPulseDirControls(Ui& ui) {
  PulseDirControls c = CommonPulseDirControls(ui);
  c.typeList = ui.ListPulseType;
  c.directionGroup = {ui.DirIsCW, ui.optDir0, ui.optDir1};
  return c;
}

// What differs between the pulse-and-direction dialogs, as data.
struct PulseDirVariant {
  const char* name = "PulseDirDialog";
  NoiseRule noise = NoiseRule::Divide15;
  // What OK renews besides the mode caption and the motion rows.
  bool renewsIO = false;
};

class PulseDirDialogBase : public SettingsForm {
  Q_OBJECT
 public:
  static constexpr const char* kHelpPage = "DigitalPosn.html";

  PulseDirDialogBase(DialogHost& host, const PulseDirVariant& variant);
  ~PulseDirDialogBase() override;

  const PulseDirVariant& variant() const { return variant_; }

  // Fills every control from the current record (and pins it for OK).
  Q_INVOKABLE void LoadPulseDir();
  // The direction controls shown exactly while "A/B Quadrature" is chosen.
  void ShowHideOptions();
  // The signal type entry chosen (0..2), -1 when none.
  int PulseTypeChosen() const;

 protected:
  // After setupUi: binds the core to the variant's controls.
  void BindCore(const PulseDirControls& controls);

  // The I/O panel of a variant: filled after the core, stored after it.
  virtual void LoadPanel(const DriveConfig& r) { (void)r; }
  virtual void StorePanel(DriveConfig& r) { (void)r; }

  void Activate() override;
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override { return QString::fromLatin1(kHelpPage); }

 private:
  void ChoosePulseType(int entry);

  const PulseDirVariant& variant_;
  PulseDirControls c_;
};

}  // namespace zq
