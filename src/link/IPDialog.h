#pragma once
// The two windows titled "Edit IP Address Table". IPDialog shows all 16 switch
// positions; IPDialogNoSwitch (drives without a rotary switch) shows the fixed
// recovery address and one normal address and writes a fixed table around it.
// Both are modeless, hidden (not deleted) by OK and Cancel, and keep their
// boxes' contents between showings. OK, Cancel and the close box ask before
// they let go of boxes changed since the table was last read or saved.
#include <QWidget>
#include <array>
#include <memory>

class QCloseEvent;
class QHideEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace Ui {
class IPDialog;
class IPDialogNoSwitch;
}

namespace zq {

class IPTableLink;

// Numeric text as the octet checks read it (blanks around it allowed); false
// for an empty or non-numeric text.
bool OctetNumber(const QString& text, double* value);

class IPDialog : public QWidget {
  Q_OBJECT
 public:
  explicit IPDialog(IPTableLink& table, QWidget* parent = nullptr);
  ~IPDialog() override;

  // Row i (0..15), box k (1..4: first octet in box 1).
  QLineEdit* Octet(int k, int i) const;
  QLabel* SwitchLabel(int i) const;
  // The menu command enables the boxes of rows 1 to 14 (E) before it shows the dialog.
  void EnableRows();

  void ReadFromDrive_Click();
  void ReadFromFile_Click();
  void SaveToFile_Click();
  void SaveToDrive_Click();
  void OKButton_Click();
  void CancelButton_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Form_Load();
  // The boxes now hold what the drive or the file holds.
  void Keep();
  bool Edited() const;
  // True when the window may go: nothing edited, or the user lets the edit go
  // (the boxes then show the table as last read or saved again).
  bool MayClose();
  bool ValidateIPTable();
  QByteArray TableFromBoxes() const;
  void ShowTable(const QByteArray& table);

  std::unique_ptr<Ui::IPDialog> ui_;
  IPTableLink& table_;
  std::array<QLabel*, 16> labels_{};
  std::array<std::array<QLineEdit*, 16>, 4> octets_{};
  // The boxes' texts when the table was last read or saved (empty at first).
  std::array<std::array<QString, 16>, 4> kept_{};
};

class IPDialogNoSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit IPDialogNoSwitch(IPTableLink& table, QWidget* parent = nullptr);
  ~IPDialogNoSwitch() override;

  // Box k (1..4) of the recovery row (index 0) or the normal row (index 1).
  QLineEdit* Octet(int k, int index) const;

  // The leading number of `text` (0 when there is none), rounded and kept within 0..254.
  static int ValidateOctet(const QString& text);

  void ReadFromDrive_Click();
  void SaveToDrive_Click();
  void OKButton_Click();
  void CancelButton_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool ValidateIPTable(const QByteArray& table);
  void Keep();
  bool MayClose();  // as IPDialog's, for the "Normal" boxes

  std::unique_ptr<Ui::IPDialogNoSwitch> ui_;
  IPTableLink& table_;
  std::array<std::array<QLineEdit*, 2>, 4> octets_{};
  // The "Normal" boxes' texts when last read or sent (empty at first).
  std::array<QString, 4> kept_{};
};

}  // namespace zq
