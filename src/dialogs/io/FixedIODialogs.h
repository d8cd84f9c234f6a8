#pragma once
// The fixed I/O dialogs: IOdialog and IODialog_KEVA5 share one form (enable
// input, alarm reset, fault, brake, motion/tach output, limits, quick decel).
// The KEVA5 dialog differs in data: its captions, and two exclusive pairs its
// drive has wired to one terminal (X3: enable or alarm reset; on shared-output
// models Y2: brake or motion output).
#include <functional>

#include "dialogs/common/SettingsForm.h"
#include "ui_IOdialog.h"

namespace zq {

class FixedIODialog : public SettingsForm {
  Q_OBJECT
 public:
  enum class Kind { Plain, Keva5 };
  FixedIODialog(DialogHost& host, Kind kind);

  // The opening: pins the current record and shows it in the controls.
  void Load();
  Kind kind() const { return kind_; }
  // The KEVA5 rule: brake and motion output share one terminal (decided at Load).
  bool SharedOutput() const { return shared_; }

  // The alarm history: whether the serial port is open, and the history shown
  // (query, then the window). Set by the installer; unset = nothing happens.
  std::function<bool()> serialPortOpen;
  std::function<void()> showAlarmHistory;

  Ui::IOdialog ui;

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override { return QStringLiteral("ConfigSoftware_InputsOutputs.html"); }

 private:
  void Wire();
  void ShowHistory_Click();
  void Wiring_Click();
  void OnAlarmInputToggled(bool on);
  void OnEnableOptionChosen();
  void OnBrakeToggled(bool on);
  void OnMotionChosen(QAbstractButton* option);
  bool OwnMotionOutput() const;
  void SetFrameCaptions();

  Kind kind_;
  bool shared_ = false;
};

// The form names.
QString FixedIOFormName(FixedIODialog::Kind kind);

}  // namespace zq
