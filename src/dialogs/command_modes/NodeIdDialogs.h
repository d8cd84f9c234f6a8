#pragma once
// The CANopen node-ID dialogs. CANopenNodeIDSelect edits which of eight ranges
// of sixteen node IDs the record's NodeID names (the front-panel switch picks
// the ID inside the range); CANopenNodeIDSelectDAV edits the whole node ID and
// the CAN bit rate of the DAV CANopen drive. Neither talks to the drive.
#include <QString>

#include "dialogs/common/SettingsForm.h"

namespace Ui {
class CANopenNodeIDSelect;
class CANopenNodeIDSelectDAV;
}

class QLineEdit;

namespace zq {

using CommandModeHost = DialogHost;

// Both forms: OK stores and hides, Close, Esc and the close box hide.
class CANopenNodeIDSelect : public SettingsForm {
  Q_OBJECT
 public:
  explicit CANopenNodeIDSelect(CommandModeHost& host, QWidget* parent = nullptr);
  ~CANopenNodeIDSelect() override;
  Ui::CANopenNodeIDSelect* ui() const { return ui_; }

  // Shows the current record's range and returns its text (the NodeID itself
  // when it is no range index).
  QString getNodeIDRange();
  // The text getNodeIDRange gives, the window left as it is (the summary's).
  QString RangeText() const;
  void OK_Click() { RunOk(); }
  void Close_Click() { Cancel(); }
  void HelpButton_Click() { Help(); }

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override;

 private:
  void Fill();
  Ui::CANopenNodeIDSelect* ui_;
};

class CANopenNodeIDSelectDAV : public SettingsForm {
  Q_OBJECT
 public:
  explicit CANopenNodeIDSelectDAV(CommandModeHost& host, QWidget* parent = nullptr);
  ~CANopenNodeIDSelectDAV() override;
  Ui::CANopenNodeIDSelectDAV* ui() const { return ui_; }

  // Writes the current record's node ID into the box and returns that text.
  QString getNodeIDRange();
  // The text getNodeIDRange gives, the window left as it is (the summary's).
  QString RangeText() const;
  // What the main window does before showing the form: bit rate and node ID
  // of the current record.
  void Fill();

  void OK_Click() { RunOk(); }
  void Close_Click() { Cancel(); }
  void HelpButton_Click() { Help(); }
  void txtNodeID_LostFocus() { boxes().Leave(nodeIdBox_); }

 protected:
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override;

 private:
  Ui::CANopenNodeIDSelectDAV* ui_;
  QLineEdit* nodeIdBox_ = nullptr;
};


}  // namespace zq
