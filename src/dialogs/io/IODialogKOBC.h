#pragma once
// The I/O dialog of integrated CANopen drives: one configurable output and one
// configurable input (IN3), each carrying one function chosen from a list and
// stored in the fixed-I/O fields through the shared code tables.
#include "dialogs/common/SettingsForm.h"
#include "ui_IODialogKOBC.h"

namespace zq {

class IODialogKOBC : public SettingsForm {
  Q_OBJECT
 public:
  explicit IODialogKOBC(DialogHost& host);

  // The opening: chooses the output list for the connected drive's firmware,
  // pins the current record and shows it.
  void Load();
  // KOB17 with firmware 1.0 or older has no brake and no tach function (a
  // drive not yet identified, firmware 0, gets the full list).
  bool ShortOutputList() const;

  Ui::IODialogKOBC ui;

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override { return QStringLiteral("ConfigSoftware_InputsOutputs.html"); }

 private:
  void FillOutputList(bool shortList);
  void OnOutputChosen();

  bool shortList_ = false;
};

}  // namespace zq
