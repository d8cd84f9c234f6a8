#pragma once
// What the link needs of the windows around it. The main window, the model
// selection, the fault window and the UDP link implement these; the link only
// calls them. Every method has a harmless default so a partial host works.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>

namespace zq {

class ReplyBytes;

// The main window's side of the serial link.
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  // Fills the port list `CommList` (entry 0 is "NONE").
  virtual void SetPortEntries(const QStringList& entries) { (void)entries; }
  // Shows entry `index` as chosen without running the list's handler.
  virtual void ShowPortChosen(int index) { (void)index; }
  virtual void SetReconnectEnabled(bool on) { (void)on; }
  // Caption for the serial interface: `port` is the chosen entry's text or "NONE".
  virtual void ShowSerialTitleBar(const QString& port) { (void)port; }
  virtual void ClearMotorSummary() {}
  // The firmware label `DriveVersion`.
  virtual void SetDriveVersionText(const QString& text) { (void)text; }
  virtual void Beep() {}
  // The interface option buttons, as if clicked (`optSerial`, `optEthernet`).
  virtual void ChooseSerialInterface() {}
  virtual void ChooseEthernetInterface() {}
  // The Upload button's handler; true when the records now hold what the drive sent.
  virtual bool UploadClick() { return false; }
};

// The model lists and the catalogue look-ups that identification uses.
// Selections made here are the program's own (power-up message, identification):
// the implementation asks before it resets records the user has changed.
class DriveModelSelector {
 public:
  virtual ~DriveModelSelector() = default;
  // Serial list `ModelList`: entry of a model number, -1 when it has none.
  virtual int SerialIndexOfModel(int model) const { (void)model; return -1; }
  virtual int SelectedSerialIndex() const { return -1; }
  // Entry whose text is `name`, -1 when none.
  virtual int SerialIndexOfName(const std::string& name) const { (void)name; return -1; }
  // Text of an entry, "" when there is none.
  virtual std::string SerialNameOfIndex(int index) const { (void)index; return {}; }
  // Selects an entry of `ModelList` and runs its selection handling.
  virtual void SelectSerialIndex(int index) { (void)index; }
  // Ethernet list `eModelList`, the same services.
  virtual int EthernetIndexOfModel(int model) const { (void)model; return -1; }
  virtual int SelectedEthernetIndex() const { return -1; }
  virtual int EthernetIndexOfName(const std::string& name) const { (void)name; return -1; }
  virtual std::string EthernetNameOfIndex(int index) const { (void)index; return {}; }
  virtual void SelectEthernetIndex(int index) { (void)index; }
  // `SubModelList`.
  virtual bool SubModelListVisible() const { return false; }
  // Sub-model number of the entry now selected, -1 when none is.
  virtual int SelectedSubModel() const { return -1; }
  virtual void SelectSubModel(int subModel) { (void)subModel; }
  // Part numbers of the sub-model tables; "" when not found.
  virtual std::string KobPartNo(int model, int subModel) const { (void)model; (void)subModel; return {}; }
  virtual std::string Keva5PartNo(int model, int subModel) const { (void)model; (void)subModel; return {}; }
  // The sub-model list of the part's model offers that part on the serial or
  // the Ethernet link (`keva5`: a part of the KEVA5CN table).
  virtual bool SubModelListOffers(const std::string& partNo, bool keva5, bool ethernet) const {
    (void)partNo; (void)keva5; (void)ethernet;
    return true;
  }
  // The KEVA6 model-number query ("MN"); returns the model number after it.
  virtual int GetModelNumMN() { return 0; }
  // Family of the model now selected.
  virtual bool DriveIsKOB() const { return false; }
  virtual bool DriveIsKOB11() const { return false; }
  virtual bool DriveIsDAV() const { return false; }
  virtual bool DriveIsKEVA5CN() const { return false; }
  virtual bool DriveIsKEVA6() const { return false; }
  virtual bool DriveIsZQ() const { return false; }
  // EtherNet/IP twin of a model number.
  virtual int EIPmodel(int model) const { return model; }
  // Bracket one change of model that the program makes by itself: the
  // selections between them ask at most once before resetting records.
  virtual void BeginProgramChange() {}
  virtual void EndProgramChange() {}
};

// Holds one program-made change of model open for its lifetime.
class ProgramChangeScope {
 public:
  explicit ProgramChangeScope(DriveModelSelector& s) : s_(s) { s_.BeginProgramChange(); }
  ~ProgramChangeScope() { s_.EndProgramChange(); }
  ProgramChangeScope(const ProgramChangeScope&) = delete;
  ProgramChangeScope& operator=(const ProgramChangeScope&) = delete;

 private:
  DriveModelSelector& s_;
};

// The drive-error window.
class FaultWindow {
 public:
  virtual ~FaultWindow() = default;
  virtual void ServoError152(const std::array<int32_t, 2>& faultA,
                             const std::array<int32_t, 2>& faultB) {
    (void)faultA; (void)faultB;
  }
};

// The UDP link, as far as the send procedures and identification use it.
class EthernetTransport {
 public:
  virtual ~EthernetTransport() = default;
  virtual void UDPSendKWL(const QByteArray& text) = 0;
  // Binary command of one character (opcode-8 frame, no reply awaited).
  virtual void UDPSendACLpacket(uint8_t c) = 0;
  // Binary command sent whole; `replyCount` items are awaited into `reply`.
  virtual void UDP_ACLcommand(const QByteArray& bytes, int replyCount, ReplyBytes& reply) = 0;
  virtual void UDP_ACLcommandBuf(const QByteArray& bytes, int replyCount, ReplyBytes& reply) = 0;
  virtual bool QueryEIP() = 0;
  // The drive address the link sends to, as entered.
  virtual QString DriveAddressText() const { return {}; }
};

}  // namespace zq
