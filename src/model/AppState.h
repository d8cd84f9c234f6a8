#pragma once
// The program's shared state: the 16 configuration records, the selected
// drive model and its options, the connected drive's identity and the guards.
// One AppState is owned by the application object; tests make their own.
#include <array>
#include <string>

#include "model/DriveConfig.h"

namespace zq {

enum class DriveFamilyCode : int {
  GIR = 0, ZVx = 1, KOB = 2, IP = 3, KEVA5 = 4, KEVA6 = 5, KEVA6CANopen = 6,
  ZVxCANopen = 7, KOBCANopen = 8, DAV = 9, DAVCANopen = 10, KEVA5CN = 11, Unknown = 12
};

// The document: all 16 records and which one is being edited.
struct ConfigDocument {
  std::array<DriveConfig, 16> Configs{};
  int CurrentConfigIndex = 0;
  bool DataChanged = false;
  DriveConfig& Current() { return Configs.at(CurrentConfigIndex); }
  const DriveConfig& Current() const { return Configs.at(CurrentConfigIndex); }
};

// What the main window's model lists show as selected. The family and model
// predicates read the selection through this, so they follow the lists at once.
class ModelListView {
 public:
  virtual ~ModelListView() = default;
  virtual bool IsEthernet() const = 0;                 // the Ethernet interface is chosen
  virtual int SelectedModelNumber() const = 0;         // of the list of the chosen interface; 0 when none
  virtual std::string SelectedSubModelText() const = 0;  // "" when none
};

// The selected model and the options copied from its row of the drive table.
struct DriveSelection {
  DriveFamilyCode DriveFamily = DriveFamilyCode::Unknown;
  int ModelNumber = 0;   // refined by sub-model look-ups, identification, "MN"
  int SubModelID = 0;
  double DriveVoltage = 0;
  bool HasEncoderDialog = false;
  bool HasFlexIO = false;
  bool HasEthernet = false;
  bool IsEipDrive = false;
  std::string MotionOptions;   // markers "VEL", "PD", "Z", "VX", "IP", "CANOPEN"
  std::string ImageBaseName;
  std::string EncoderOption;   // set by the sub-model selection
  std::string VelocityDialogForModel;
  std::string PulseDirDialogForModel;

  bool operator==(const DriveSelection& o) const {
    return DriveFamily == o.DriveFamily && ModelNumber == o.ModelNumber && SubModelID == o.SubModelID &&
           DriveVoltage == o.DriveVoltage && HasEncoderDialog == o.HasEncoderDialog && HasFlexIO == o.HasFlexIO &&
           HasEthernet == o.HasEthernet && IsEipDrive == o.IsEipDrive && MotionOptions == o.MotionOptions &&
           ImageBaseName == o.ImageBaseName && EncoderOption == o.EncoderOption &&
           VelocityDialogForModel == o.VelocityDialogForModel && PulseDirDialogForModel == o.PulseDirDialogForModel;
  }
  bool operator!=(const DriveSelection& o) const { return !(*this == o); }
};

// The connected drive as identified, and the firmware feature flags (set, never
// cleared during a run).
struct FirmwareInfo {
  double FirmwareVersion = 0;
  std::string FirmwareRevision;
  bool Fw106B = false, Fw106D = false, Fw106K = false, Fw107A = false, Fw120N = false;
};

struct Guards {
  bool Busy = false;
  bool Downloading = false;
  bool ClearingFault = false;
  bool HostMode = false;
};

struct AppState {
  // The main window's lists; nullptr means nothing selected, serial interface.
  const ModelListView* lists = nullptr;
  ConfigDocument doc;
  DriveSelection sel;
  FirmwareInfo fw;
  Guards guards;
  bool InertiaSet = false;
  std::string AddressPrefix;     // RS-485 address character put before text commands
  int NoiseFilterPrescaler = 0;  // of the last KOB11 noise-filter search
  std::string CurrentMotorName;  // catalogue motor of the selected configuration

  // Makes configuration k (0..15) the selected one; every change of the
  // selection comes here. The program's motor is the selected
  // configuration's: a motor list the program fills gives the selected
  // record that one, so a motor chosen for the configuration left never
  // reaches the one selected now. `recordReplaced`: the selected record was
  // just replaced (a copy onto it), so its motor is taken although the
  // selection stays.
  void SelectConfiguration(int k, bool recordReplaced = false) {
    if (k == doc.CurrentConfigIndex && !recordReplaced) return;
    CurrentMotorName = doc.Configs.at(static_cast<size_t>(k)).Motor.ListedName();
    doc.CurrentConfigIndex = k;
  }

  // Program identity and folders, built at start-up.
  std::string VersionString;     // "3.3.10"
  std::string ProgramFolder;     // folder of the program file, no trailing separator
  std::string ImageFolder;       // drive pictures
  std::string DbConnectString;   // the catalogue database file
  std::string HelpPath;          // help pages, with a trailing separator
  std::string ConfigFileName;    // configuration file last opened or saved under a new name

  // Main-window state that the link uses.
  int HelloCount = 0;            // drive power-up messages since start
  bool OfferUploadOnHello = true;
  bool PingInProgress = false;
  int CommPortNumber = 1;
  bool SuppressConnectError = false;
  std::string ZMotionDesc = "Z Program";
  bool FillingDialog = false;

  // An outside tool runs (the link is released and closing is refused).
  bool ProgrammerProcess = false;
  bool FlashToolProcess = false;
};

}  // namespace zq
