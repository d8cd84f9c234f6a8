#pragma once
// The encoder dialogs: EncoderDialog (separate motors: counts, phase sense,
// single-ended) and EncoderDialogKOB (integrated motors: the counts come from
// the drive's motor and cannot be edited). The stall rules are one copy.
#include "dialogs/common/SettingsForm.h"
#include "ui_EncoderDialog.h"
#include "ui_EncoderDialogKOB.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zq {

class EncoderForm : public SettingsForm {
  Q_OBJECT
 public:
  // False after the message when stall prevention is checked with fewer than
  // 2000 counts; the box stays as the user set it.
  bool CheckStallLines();
  // The number the counts box starts with (0 when none).
  double Counts() const;

 protected:
  // The controls both forms have.
  struct Controls {
    QCheckBox* chkCorrect;
    QLineEdit* txtMaxTorque;
    QCheckBox* chkAttemptsFault;
    QLineEdit* txtAttempts;
    QCheckBox* chkStallDetect;
    QLineEdit* txtEncCounts;
    QLabel* lblLines;
  };
  EncoderForm(DialogHost& host, const QString& name, QString stallMessage);
  void Setup(const Controls& c);
  // Opening steps 1, 2, 4 (stall detection) and 5, then the stall prevention
  // rules (steps 6 and 7) unless `lockPrevention` (KOB11 step and direction).
  void FillStall(bool lockPrevention);
  // OK: the fields both forms store.
  void StoreStall(DriveConfig& r);
  QString HelpPage() const override { return QStringLiteral("ConnectingEncoder.html"); }

  Controls c_{};

 private:
  void OnCorrectToggled(bool on);
  QString stallMessage_;
};

class EncoderDialog : public EncoderForm {
  Q_OBJECT
 public:
  explicit EncoderDialog(DialogHost& host);
  void Load();
  Ui::EncoderDialog ui;

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;

 private:
  void ShowPhasePicture();
};

class EncoderDialogKOB : public EncoderForm {
  Q_OBJECT
 public:
  explicit EncoderDialogKOB(DialogHost& host);
  // Takes the record's encoder resolution from the drive's integrated motor
  // first (kept, and said, when the catalogue has no row for it).
  void Load();
  Ui::EncoderDialogKOB ui;

  static QString NoRowMessage(int32_t kept);

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
};

}  // namespace zq
