#pragma once
// The advanced analog settings: the analog input's offset, deadband and filter
// frequency of the dialog that opened the window (the opener). The window
// edits copies: the opener hands its three values in, gets them back on OK,
// and stores them in the record on its own OK. Auto Offset has the connected
// drive measure its input offset and puts the value into the offset box.
#include "dialogs/common/SettingsForm.h"
#include "dialogs/velocity_pulse/AnalogOpener.h"
#include "ui_AdvancedSettings.h"

namespace zq {

class AutoOffsetExchange;

class AdvancedSettings : public SettingsForm {
  Q_OBJECT
 public:
  static constexpr const char* kName = "AdvancedSettings";

  // `exchange` null: the program has no drive link here; Auto Offset is disabled.
  AdvancedSettings(DialogHost& host, AutoOffsetExchange* exchange);
  ~AdvancedSettings() override;

  // Fills the three boxes with `values`, makes `opener` the opener and shows the window.
  void Open(const AnalogLocals& values, AnalogOpener opener);

  // Asks, then measures over the chosen link (AutoOffset and OK are disabled
  // meanwhile; Cancel or the close box end the wait).
  void AutoOffset_Click();
  bool Waiting() const { return waiting_; }

  const Ui::AdvancedSettings& form() const { return ui; }

 protected:
  void Activate() override;
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override;
  SettingsForm* Outer() const override;
  void FillFrom(const DriveConfig& shown) override;

 private:
  void SetOffsetLimits();
  void Fill(const AnalogLocals& values);
  AnalogLocals Edited();
  void SetWaiting(bool on);

  Ui::AdvancedSettings ui;
  AutoOffsetExchange* exchange_;
  AnalogOpener opener_;
  bool waiting_ = false;
};

}  // namespace zq
