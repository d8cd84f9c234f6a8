#pragma once
// The control-mode menu: the small modeless form from which the user picks
// how the drive is commanded. Every activation lays the mode buttons out for
// the selected drive; a mode button opens the settings dialog of that mode
// for the drive's class (filled for the current record) or writes the
// program or hub mode straight into the current record.
#include <QString>

#include "dialogs/common/SettingsForm.h"

class QPushButton;

namespace Ui {
class MotionMenu;
}

namespace zq {

class CommandModeDialogs;
using CommandModeHost = DialogHost;
class ModeDialog;

// What activation decided for the selected drive.
struct MotionMenuFlags {
  bool z = false;       // the drive has the stored Z program
  bool vx = false;      // the drive has the indexer program
  bool modbus = false;  // the Modbus button is offered
};

// Cancel, Esc and the close box hide it. Enter presses the button of the
// record's mode where that button only opens the mode's form, else Cancel (a
// button focused by the user takes its own Enter).
class MotionMenu : public SettingsForm {
  Q_OBJECT
 public:
  MotionMenu(CommandModeHost& host, CommandModeDialogs& dialogs, QWidget* parent = nullptr);
  ~MotionMenu() override;

  Ui::MotionMenu* ui() const { return ui_; }
  // The program button (PelProgram).
  QPushButton* ProgramButton() const { return programButton_; }
  const MotionMenuFlags& flags() const { return flags_; }
  int OuterHeightTwips() const { return outerHeightTwips_; }

  void Form_Activate();
  void PulseDirMode_Click();
  void VelocityMode_Click();
  // The dialog the pulse and velocity buttons open for the selected drive.
  QString PulseDirFormName() const;
  QString VelocityFormName() const;
  void KWLmode_Click();
  void Z_KWLmode_Click();
  void ModbusMode_Click();
  void PelProgram_Click();
  void HubProg_Click();
  void Cancel_Click();

  // The form the Modbus button shows for the drive, with its caption.
  struct Target {
    QString form;
    QString caption;  // empty: the form keeps its own
    bool kwlFill = false;
  };
  Target ModbusTarget() const;
  Target KWLTarget(bool withZ) const;

 protected:
  void Activate() override { Form_Activate(); }

 private:
  void SetHeight(int twips, int cancelTopTwips);
  // The button that opens the form of the record's mode on this drive, shown
  // or not; nullptr for none and for the modes whose button writes the record.
  QPushButton* CurrentModeButton() const;
  void SetProgramMode();
  void OpenKWL(bool withZ);

  Ui::MotionMenu* ui_;
  CommandModeDialogs& dialogs_;
  QPushButton* programButton_ = nullptr;
  MotionMenuFlags flags_;
  int outerHeightTwips_ = 0;
};

}  // namespace zq
