#pragma once
// What configuration download, upload and the flash slots need of the main
// window and the editors around them. Every method has a harmless default.
#include <QString>

namespace zq {

class ImageDecodeHooks;

class TransferHost {
 public:
  virtual ~TransferHost() = default;
  // An entry of the model list of the chosen interface is selected.
  virtual bool ModelSelected() const { return true; }
  // The Download picture button.
  virtual void SetDownloadEnabled(bool on) { (void)on; }
  // Takes the changes the open record windows on the record to be sent hold,
  // as their OK stores them (a window opened only to look adds nothing).
  // False when an OK refused a value: nothing may be sent.
  virtual bool CommitOpenEditors() { return true; }
  // Family 0 I/O clean-up before its image is built.
  virtual void ResolveIOConflicts() {}
  // "Max Current" of the selected model's row of the drive table.
  virtual float DriveMaxCurrent() const { return 1e9f; }
  // "16 Configurations Selected by Rotary Switch" is checked.
  virtual bool MultipleConfigsChecked() const { return false; }
  // The selected model offers that entry.
  virtual bool MultipleConfigsOffered() const { return false; }
  virtual void ResetConfigSelection() {}
  // The 16 configurations shown again (checked), `selected` the one chosen:
  // a model handler run on the way hides them, and an upload replaces one of
  // them.
  virtual void KeepSixteenConfigurations(int selected) { (void)selected; }
  // Catalogue and window services the image decoders call.
  virtual ImageDecodeHooks* DecodeHooks() { return nullptr; }
  // After a serial upload: the model-list handler, run while Busy is set.
  virtual void RefreshModelSelection() {}
  // After an Ethernet upload of a KOB or DAV drive.
  virtual void ShowKobDriveInfo() {}
  virtual void SummarizeAll() {}
  // KEVA6 model-number query at the end of a serial download.
  virtual void GetModelNumMN() {}
  // ICMP echo to `address`: 0 answered, 11010 timed out, other values other failures.
  virtual int IcmpPing(const QString& address) { (void)address; return 0; }
  // Bracket an upload: the model its identification selects, whatever guard
  // keeps the records meanwhile, takes them from the file they came from;
  // `recordsTaken`: the drive's records came, else that model's defaults
  // replace the records of the model before.
  virtual void BeginUpload() {}
  virtual void EndUpload(bool recordsTaken) { (void)recordsTaken; }
  // Within an upload: the drive's defaults replace the records unless its
  // records come (its identification selected another drive).
  virtual bool UploadResetsRecords() const { return false; }
  // An upload that leaves one of the 16 configurations shown reset the
  // others; `dropped`: unsaved changes went with them.
  virtual void NoteLaterConfigurationsReset(bool dropped) { (void)dropped; }
  // What a download says of the drive its identification selected in place
  // of the records' one: which drive, the file the records left, whether they
  // were reset, and `nothingSent`; empty when there is nothing to say.
  virtual QString TakeFoundDriveText(bool nothingSent) { (void)nothingSent; return QString(); }
};

}  // namespace zq
