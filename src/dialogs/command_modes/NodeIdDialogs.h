#pragma once
// The CANopen node-ID dialogs. CANopenNodeIDSelect edits which of eight ranges
// of sixteen node IDs the record's NodeID names (the front-panel switch picks
// the ID inside the range); CANopenNodeIDSelectDAV edits the whole node ID and
// the CAN bit rate of the DAV CANopen drive. Neither talks to the drive.
#include <QDialog>
#include <QString>

namespace Ui {
class CANopenNodeIDSelect;
class CANopenNodeIDSelectDAV;
}

namespace zq {

class DialogHost;
using CommandModeHost = DialogHost;

class CANopenNodeIDSelect : public QDialog {
  Q_OBJECT
 public:
  explicit CANopenNodeIDSelect(CommandModeHost& host, QWidget* parent = nullptr);
  ~CANopenNodeIDSelect() override;
  Ui::CANopenNodeIDSelect* ui() const { return ui_; }

  // Shows the current record's range and returns its text ("" when the
  // record's NodeID is no range index).
  QString getNodeIDRange();
  int FilledIndex() const { return filledIndex_; }

  void OK_Click();
  void Close_Click();
  void HelpButton_Click();

 private:
  void Fill();
  Ui::CANopenNodeIDSelect* ui_;
  CommandModeHost& host_;
  int filledIndex_ = 0;
};

class CANopenNodeIDSelectDAV : public QDialog {
  Q_OBJECT
 public:
  explicit CANopenNodeIDSelectDAV(CommandModeHost& host, QWidget* parent = nullptr);
  ~CANopenNodeIDSelectDAV() override;
  Ui::CANopenNodeIDSelectDAV* ui() const { return ui_; }

  // Writes the current record's node ID into the box and returns that text.
  QString getNodeIDRange();
  // What the main window does before showing the form: bit rate and node ID
  // of the current record.
  void Fill();
  int FilledIndex() const { return filledIndex_; }

  void OK_Click();
  void Close_Click();
  void HelpButton_Click();
  void txtNodeID_LostFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetNodeIdText(int nodeId);
  Ui::CANopenNodeIDSelectDAV* ui_;
  CommandModeHost& host_;
  int filledIndex_ = 0;
  QString filledNodeId_;
};


}  // namespace zq
