#pragma once
// The KWL / Z-program and Modbus settings dialogs: one implementation on the
// dialog kit, one variant table per drive class (ModeDialogSpec). A variant's
// Designer form supplies the controls; the table says which of the shared
// behaviours apply and with which numbers, and so which controls the form must
// have: they are checked when the form is made (a missing or misspelt control
// throws MissingControl). The fills (CommandModeDialogs.h) write a record into
// any variant; OK writes the pinned record back. The text-command rules
// (operating modes, protocol flags, address) live here, not in the kit.
#include <QString>
#include <functional>
#include <vector>

#include "dialogs/common/SettingsForm.h"
#include "model/DialogCodes.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zq {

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

struct ProtocolBit {
  const char* control;
  int bit;
};

struct ModeDialogSpec {
  const char* name = "";
  ModeDialogKind kind = ModeDialogKind::Kwl;
  std::vector<std::pair<const char*, int>> commandModes;  // ListCM text, code
  // The entries' change-speed input ("X5=change speed") is named as the
  // drive's velocity window names it.
  bool speed2AsVelocityWindow = false;
  int autoExecuteIndex = 9;  // ListCM entry forced by auto-execute; -1: the box forces none
  bool cancelHides = false;  // Cancel hides (the form stays loaded); else it unloads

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
  bool txDelayBox = true;       // the form has the transmit-delay box (0..32000 ms)
  bool addressButtons = false;  // KWL: the 32 address-character buttons in FrameRS485Addr
  std::vector<const char*> okShows;  // made visible again at the end of OK

  // OK.
  int protocolBase = 1;                  // KWL: base of ProtocolFlags
  std::vector<ProtocolBit> protocolBits; // KWL: boxes adding their bit
  bool keepOtherFlags = false;           // Modbus: only the word-order bit changes
  int wordOrderBit = ProtocolFlag::LittleEndian;  // Modbus: the bit of the little-endian option
  NoiseRule noise = NoiseRule::Divide15;
  // The GIR family's EN-input and output lists with the brake delays; codes
  // by the shared tables (model/DialogCodes.h), the same in both dialogs.
  bool fixedIO = false;
};

class ModeDialog : public SettingsForm {
  Q_OBJECT
 public:
  // `setupUi` builds the variant's Designer form on this dialog.
  ModeDialog(CommandModeHost& host, const ModeDialogSpec& spec,
             const std::function<void(QDialog*)>& setupUi, QWidget* parent = nullptr);
  ~ModeDialog() override;

  const ModeDialogSpec& spec() const { return spec_; }

  // Public variable: the mode the opener asked for (2 KWL/Modbus, 7 Z program);
  // only Help reads it.
  int LocalOpMode = 0;

  // The fill starts: pins the record it reads, OK writes that one, and names
  // the command modes' inputs for the selected drive.
  void BeginFill(int recordIndex);

  // Controls by name (nullptr when the variant has none). The controls its
  // table needs were checked when the form was made.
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

  // Handlers (also run from code).
  void Form_Activate();
  void ShowModeFrames();
  void RSchar_Click(int index);

  // The outer height last set by a layout rule (twips); 0 before.
  int OuterHeightTwips() const { return outerHeightTwips_; }

  // Runs at the end of the fill procedures, before the form is shown.
  virtual void FillDone() {}

 protected:
  // Variants with controls beyond the table extend the shared steps here:
  // after a control's handler (also when code set the control), after
  // activation, and after OK wrote the record (before the mode is decoded).
  virtual void AfterHandler(QObject* control) { Q_UNUSED(control); }
  virtual void AfterActivate() {}
  virtual void AfterWrite(DriveConfig& r) { Q_UNUSED(r); }

  void Activate() override { Form_Activate(); }
  void StoreInto(AppState& s) override;
  void Ok() override;
  QString HelpPage() const override;

 private:
  void RequireControls();
  void Connect();
  void BuildAddressButtons();
  void ApplyLayout(const ModeLayout& layout);
  void RestoreDesignerPlaces();
  void SetOuterHeight(int twips);
  void SetShown(const char* name, bool shown);
  int ListData(const char* name) const;  // item data of the selection; -1 none
  void RunHandler(QObject* control);

  void chkAutoExecute_Click();
  void ListPulseType_Click();
  void ListY1_Click();
  void chk_FullDuplex_Click();
  void ListX1_Click();
  void ListX2_Click();
  void UpDownAddr_Change();

  double BoxValue(const char* name);  // the box's rule applied when edited, then read

  void WriteRecord(DriveConfig& r);
  void WriteFixedIO(DriveConfig& r);

  const ModeDialogSpec& spec_;
  int outerHeightTwips_ = 0;
  std::vector<std::pair<QWidget*, QRect>> designer_;
  int designerHeight_ = 0;
  std::vector<QPushButton*> rsChar_;
};

}  // namespace zq
