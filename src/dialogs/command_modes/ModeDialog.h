#pragma once
// The KWL / Z-program and Modbus settings dialogs: one implementation, one
// variant table per drive class (ModeDialogSpec). A variant's Designer form
// supplies the controls; the table says which of the shared behaviours apply
// and with which numbers. The fill procedures (DialogFill.h) write a record
// into any variant by control name; OK writes the record back.
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "model/DialogCodes.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zq {

class DialogHost;
using CommandModeHost = DialogHost;
struct DriveConfig;

enum class ModeDialogKind { Kwl, Modbus };

// A control moved by a layout (pixels; -1 keeps that coordinate).
struct ControlPlace {
  const char* control;
  int left;
  int top;
};

struct ModeLayout {
  int heightTwips = 0;  // outer height; 0 keeps it
  std::vector<ControlPlace> places;
};

// Form heights (outer, twips) chosen by the selected command mode; 0 keeps it.
struct ModeHeights {
  int stepEthernetLink = 0;  // mode 7, Ethernet link chosen
  int stepSerial = 0;        // mode 7 otherwise
  int commandVelocity = 0;   // mode 10
  int otherEthernet = 0;     // other modes, drive on Ethernet
  int otherSerial = 0;
};

// Who may change the address.
enum class AddressLock {
  None,
  KevaSubModelR,  // KWL address buttons disabled for a KEVA drive with "R" sub-model
  KevaSpinner,    // Modbus spinner disabled for KEVA drives (serial layout)
};

enum class FullDuplexRule { Designer, KobFirmware, Always };

// Which reading of the alarm-reset code the EN-input list uses.
enum class AlarmResetSense { None, Kwl, Modbus };

struct ProtocolBit {
  const char* control;
  int bit;
};

struct ModeDialogSpec {
  const char* name = "";
  ModeDialogKind kind = ModeDialogKind::Kwl;
  std::vector<std::pair<const char*, int>> commandModes;  // ListCM text, code
  int autoExecuteIndex = 9;                                    // ListCM entry forced by auto-execute

  // Activation.
  std::vector<const char*> ethernetHides;  // hidden for a drive on Ethernet
  ModeLayout ethernetLayout;
  ModeLayout serialLayout;
  bool serialRestoresDesigner = false;     // serial layout puts moved controls back
  std::vector<const char*> serialShows;
  AddressLock addressLock = AddressLock::None;
  FullDuplexRule fullDuplex = FullDuplexRule::Designer;
  ModeHeights heights;
  int stepIOFramesTop = 0;      // >0: EN-input and output frames follow the mode frames;
                                // the EN-input frame's top in mode 7 (pixels)
  bool limitLists = false;      // CW/CCW limit lists carry LimitInputs
  std::vector<const char*> okShows;  // made visible again at the end of OK

  // OK.
  int protocolBase = 1;                  // KWL: base of ProtocolFlags
  std::vector<ProtocolBit> protocolBits; // KWL: boxes adding their bit
  bool keepOtherFlags = false;           // Modbus: only the word-order bit changes
  NoiseRule noise = NoiseRule::Divide15;
  AlarmResetSense alarmReset = AlarmResetSense::None;
};

class ModeDialog : public QDialog {
  Q_OBJECT
 public:
  // `setupUi` builds the variant's Designer form on this dialog.
  ModeDialog(CommandModeHost& host, const ModeDialogSpec& spec,
             const std::function<void(QDialog*)>& setupUi, QWidget* parent = nullptr);
  ~ModeDialog() override;

  const ModeDialogSpec& spec() const { return spec_; }
  QString name() const { return QString::fromLatin1(spec_.name); }

  // Public variable: the mode the opener asked for (2 KWL/Modbus, 7 Z program);
  // only Help reads it.
  int LocalOpMode = 0;

  // Record the last fill read; OK writes this one.
  int FilledIndex() const { return filledIndex_; }
  void BeginFill(int recordIndex);

  // Controls by name (nullptr when the variant has none).
  template <class T>
  T* Control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

  // Setting from code runs the control's handler, as a user action would.
  void SetCheck(const char* name, bool checked);
  void SetOption(const char* name);                  // selects an option button
  void SetList(const char* name, int index);         // -1 clears the selection
  void SelectByData(const char* name, int data);     // last matching entry; none: unchanged
  void SetBox(const char* name, const QString& text);  // a numeric box as filled
  void SetLabel(const char* name, const QString& text);
  void SetAddress(int address);                      // Modbus address number and spinner

  // Shows the form modeless and activates it (an open form is laid out again).
  void ShowActivated();

  // Handlers (also run from code).
  void Form_Activate();
  void OK_Click();
  void Cancel_Click();
  void Help_Click();
  void ShowModeFrames();
  void RSchar_Click(int index);

  // The outer height last set by a layout rule (twips); 0 before.
  int OuterHeightTwips() const { return outerHeightTwips_; }

  // Runs at the end of the fill procedures, before the form is shown.
  virtual void FillDone() {}

 signals:
  // Cancel or the close box: the owner unloads the form.
  void unloadRequested();

 protected:
  // Variants with controls beyond the table extend the shared steps here:
  // after a control's handler (also when code set the control), after
  // activation, and after OK wrote the record (before the mode is decoded).
  virtual void AfterHandler(QObject* control) { Q_UNUSED(control); }
  virtual void AfterActivate() {}
  virtual void AfterWrite(DriveConfig& r) { Q_UNUSED(r); }

  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect();
  void BuildAddressButtons();
  void ApplyLayout(const ModeLayout& layout);
  void RestoreDesignerPlaces();
  void SetOuterHeight(int twips);
  void SetShown(const char* name, bool shown);
  bool Shown(const char* name) const;
  int ListData(const char* name) const;  // item data of the selection; -1 none
  void RunHandler(QObject* control);

  void chkAutoExecute_Click();
  void ListPulseType_Click();
  void ListY1_Click();
  void chk_FullDuplex_Click();
  void ListX1_Click();
  void ListX2_Click();
  void UpDownAddr_Change();

  // Numeric boxes.
  void LeaveBox(QLineEdit* box);
  bool Edited(const QLineEdit* box) const;
  double BoxValue(const char* name);  // rule applied when edited, then read
  QString SnapNoise(const QString& text);

  void WriteRecord(DriveConfig& r);
  void WriteFixedIO(DriveConfig& r);

  CommandModeHost& host_;
  const ModeDialogSpec& spec_;
  int filledIndex_ = 0;
  int outerHeightTwips_ = 0;
  bool filling_ = false;
  bool addressChosen_ = false;  // the user stepped the address since the fill
  QString filledAddress_;       // the record's address string at the fill
  std::vector<std::pair<QWidget*, QRect>> designer_;
  int designerHeight_ = 0;
  std::vector<QPushButton*> rsChar_;
};

}  // namespace zq
