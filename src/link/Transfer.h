#pragma once
// Configuration download and upload over the serial port and over UDP, and
// the flash configuration slots of Ethernet drives.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "link/TransferHost.h"

class QWidget;

namespace zq {

struct AppState;
class DriveLink;
class UdpLink;
class ProgressBarForm;

// Every wait of the transfers, in milliseconds; tests shorten them.
struct TransferTimings {
  int skPauseMs = 500;          // after "SK" before the UDP download datagram
  int ackWaitMs = 2000;         // drive's ACK/NAK to a download or slot write
  int afterReplyMs = 100;       // serial: after the first reply byte arrived
  int progressStepMs = 100;     // each of the nine steps of the bar after an ACK
  int kob11ProgressStepMs = 200;
  int kob11PauseMs = 3000;      // KOB11: pause after the reply before closing the bar
  int serialEndWaitMs = 1000;   // end of every serial download
  int serialUploadMs = 1000;    // whole image after "u"
  int udpUploadMs = 2000;       // whole image after opcode 6
  int udpFullPauseMs = 1000;    // UDP upload: pause once the bar reached 100 %
  int slotReadMs = 1000;        // slot name after opcode 25
};

// How a transfer ended.
enum class TransferOutcome {
  NotRun,    // a check stopped it before anything was sent
  OtherDrive,  // identification found another drive than the one selected; nothing was sent
  Refused,   // the record does not fit the image; nothing was sent
  NotSent,   // the address is not valid (UDP)
  NoReply,   // the drive did not answer in time
  Nak,       // the drive refused the image (sum wrong)
  Other,     // a reply that is neither ACK nor NAK
  BadImage,  // upload: sum, size or content wrong
  Done,      // ACK, or a good image decoded
};

class ConfigTransfer : public QObject {
  Q_OBJECT
 public:
  ConfigTransfer(AppState& state, DriveLink& serial, UdpLink& udp, QObject* parent = nullptr);
  ~ConfigTransfer() override;

  void SetHost(TransferHost* host) { host_ = host ? host : &noHost_; }
  void SetTimings(const TransferTimings& t) { timings_ = t; }
  const TransferTimings& Timings() const { return timings_; }
  // Parent of the progress window (the main window).
  void SetWindowParent(QWidget* parent);

  // --- download ---
  // The Download button.
  void Download_Click();
  void DoDownload();
  // The transfer routines; `sent` receives the image sent (left as it was when
  // the drive did not answer).
  TransferOutcome DataDownload(QByteArray* sent = nullptr);
  TransferOutcome KOB11DataDownload(QByteArray* sent = nullptr);
  TransferOutcome UDPdownload(QByteArray* sent = nullptr);

  // --- upload ---
  // The Upload button (also the power-up offer and the reconnection).
  void Upload_Click();
  // Asked before an upload replaces record `target`: records that hold
  // unsaved changes, and any record of a document whose 16 configurations the
  // rotary switch selects, get one question (naming the configuration
  // replaced, and the one selected when that is another); its default keeps
  // the records. True when nothing needs asking or the user agrees.
  bool MayReplaceChangedRecords(int target);
  void SerialUpload();
  TransferOutcome DataUpload();
  TransferOutcome UDPupload();

  // --- flash configuration slots (Ethernet) ---
  TransferOutcome UDPdownloadFlashConfig(int configNum);
  TransferOutcome UDPuploadFlashConfig(int configNum);

  // How the last download or upload ended.
  TransferOutcome LastOutcome() const { return last_; }
  ProgressBarForm& Progress();

 private:
  // The upload's question before it replaces record `target`, `changed`
  // telling whether anything is unsaved.
  bool AskToReplaceRecords(int target, bool changed);
  // Sends `built` when given (the records were checked already), else the
  // image built from the current record.
  TransferOutcome SerialImageDownload(bool kob11, const QByteArray* built, QByteArray* sent);
  // A transfer routine is done with its bar: it goes, unless the download
  // around it keeps it up until its own end.
  void EndBar(ProgressBarForm& bar);
  bool BuildImage(QByteArray* image, int size, bool allowKeva);
  TransferOutcome DecodeUpload(const QByteArray& bytes, int expectedSize);
  void ProgressSteps(int stepMs);
  // The drive's one-byte answer to a download or a slot write: NAK (21) is
  // told as a checksum error, ACK (6) leaves the records downloaded (after the
  // bar's nine steps when `ackStepMs` is above 0), anything else is told as
  // neither.
  TransferOutcome JudgeDownloadReply(int code, int ackStepMs);
  // Sends a datagram that the drive answers with ACK or NAK, waits for the
  // answer and judges it; `codeOf` reads the byte from the answer's text,
  // whose form depends on the opcode. Not sent and no answer are told too.
  TransferOutcome SendForVerdict(const QByteArray& datagram, const std::function<int(const QString&)>& codeOf,
                                 int ackStepMs);
  // After an upload's identification: the lists name another model than the
  // drive that answered; the user is told and nothing is taken.
  bool RefusedForOtherModel();
  void ShowTroubleMessage(int count);
  bool IsEthernet() const;

  AppState& state_;
  DriveLink& serial_;
  UdpLink& udp_;
  TransferHost noHost_;
  TransferHost* host_ = &noHost_;
  TransferTimings timings_;
  QWidget* windowParent_ = nullptr;
  std::unique_ptr<ProgressBarForm> progress_;
  bool keepBar_ = false;  // DoDownload runs: the bar stays up to its end
  TransferOutcome last_ = TransferOutcome::NotRun;
  // The upload running took the drive's records.
  bool recordsTaken_ = false;
};

}  // namespace zq
