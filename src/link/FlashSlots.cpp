// The flash configuration slots of an Ethernet drive: write the current
// record's image under a record's name (opcode 26), read a slot's name (25).
#include <QCoreApplication>
#include <QElapsedTimer>

#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "link/Transfer.h"
#include "link/TransferProgress.h"
#include "link/UdpLink.h"
#include "model/AppState.h"
#include "model/ParameterImage.h"
#include "model/Windows1252.h"

namespace zq {
namespace {

constexpr int kSlotNameSize = 32;
constexpr int kSlotDatagramSize = 260;
constexpr int kSlotNameOffset = 228;

// The slot number also picks the record whose name travels: refuse others.
bool SlotNumberOk(int n) {
  if (n >= 0 && n <= 15) return true;
  Prompt::Message(QStringLiteral("The config number must be 0..15."), QString());
  return false;
}

}  // namespace

TransferOutcome ConfigTransfer::UDPdownloadFlashConfig(int configNum) {
  if (!SlotNumberOk(configNum)) return TransferOutcome::NotRun;
  // One Windows-1252 byte per character; the name is sent as it stands or not at all.
  const std::string& text = state_.doc.Configs[configNum].ConfigName;
  const std::optional<std::string> encoded = ToWindows1252(text);
  if (!encoded) {
    Prompt::Message(QStringLiteral("The config name holds %1.")
                        .arg(QString::fromStdString(DescribeNameFault(CheckName(text)))),
                    QString());
    return TransferOutcome::Refused;
  }
  const QByteArray name = QByteArray::fromStdString(*encoded);
  if (name.size() > kSlotNameSize) {
    Prompt::Message(QStringLiteral("The config name must be at most 32 characters."), QString());
    return TransferOutcome::Refused;
  }
  ProgressBarForm& bar = Progress();
  bar.ShowProgBar();
  bar.SetFill(0);
  QByteArray image;
  if (!BuildImage(&image, kImageSize, true)) {
    bar.HideProgBar();
    return TransferOutcome::Refused;
  }
  QByteArray d(kSlotDatagramSize, '\0');
  d[1] = static_cast<char>(UdpOpWriteConfigSlot);
  d[2] = static_cast<char>(configNum);
  d[4] = static_cast<char>(kImageSize);
  for (int i = 0; i < kImageSize; ++i) {
    d[i + 5] = image[i];
    bar.SetFill(i * 100.0 / 259);
    QCoreApplication::processEvents();
  }
  const QByteArray nameBytes = name.leftJustified(kSlotNameSize, ' ');
  d.replace(kSlotNameOffset, kSlotNameSize, nameBytes);

  // The slot write's answer comes as the byte's character; no bar steps follow.
  const TransferOutcome outcome =
      SendForVerdict(d, [](const QString& answer) { return static_cast<int>(answer.at(0).unicode()); }, 0);
  bar.SetFill(0);
  bar.HideProgBar();
  return outcome;
}

TransferOutcome ConfigTransfer::UDPuploadFlashConfig(int configNum) {
  if (!SlotNumberOk(configNum)) return TransferOutcome::NotRun;
  serial_.CheckDrive(false, true, true);
  ProgressBarForm& bar = Progress();
  bar.SetFill(0);
  UdpReplies& r = udp_.Replies();
  r.slotCount = 0;
  r.slotBytes.clear();
  if (!udp_.SendOK(UdpFrame(UdpOpReadConfigSlot, QByteArray(1, static_cast<char>(configNum))))) {
    bar.HideProgBar();
    // Cancelled while an earlier reply drained: nothing went, nothing is said.
    if (Conversation::CurrentCancelled()) return TransferOutcome::NotRun;
    Prompt::Message(QStringLiteral("Could not send upload command to drive"), QString());
    return TransferOutcome::NotSent;
  }
  bar.ShowProgBar();
  QElapsedTimer clock;
  clock.start();
  bool late = false;
  bool cancelled = false;
  for (;;) {
    // The user's Cancel comes before a reply the loop has not taken yet.
    cancelled = Conversation::CurrentCancelled();
    if (cancelled) break;
    late = clock.elapsed() > timings_.slotReadMs;
    // A reply that came in time counts, even when its notice is not in yet.
    if (late) TakeWhatHasArrived();
    bar.SetFill(r.slotCount * 100.0 / 256);
    if (r.slotCount >= 256) late = false;
    if (r.slotCount >= 256 || late) break;
    WaitUntil([&] { return r.slotCount >= 256; }, static_cast<int>(timings_.slotReadMs + 1 - clock.elapsed()));
  }
  if (cancelled) {
    // Nothing is taken or said; what the drive still sends for it is dropped.
    udp_.DrainReply(UdpOpReadConfigSlot, static_cast<int>(timings_.slotReadMs - clock.elapsed()));
    r.slotCount = 0;
    r.slotBytes.clear();
    bar.SetFill(0);
    bar.HideProgBar();
    return TransferOutcome::NotRun;
  }
  if (late) {
    // A reply that comes after the time-out is dropped.
    udp_.DrainReply(UdpOpReadConfigSlot, 0);
    Prompt::Message(QStringLiteral("We are having trouble uploading the configuration data from the drive."),
                    QStringLiteral("Tuner Upload Problem 0 %1").arg(serial_.RThreshold()), PromptButtons::Ok,
                    PromptIcon::Question);
    bar.SetFill(0);
    bar.HideProgBar();
    return TransferOutcome::NoReply;
  }
  QByteArray name = r.slotBytes.right(kSlotNameSize);
  while (name.endsWith(' ')) name.chop(1);
  std::string& stored = state_.doc.Configs[configNum].ConfigName;
  const std::string read = FromWindows1252(name.toStdString());
  // The record's name changed and is not saved anywhere yet.
  if (stored != read) {
    stored = read;
    state_.doc.DataChanged = true;
  }
  bar.SetFill(0);
  bar.HideProgBar();
  return TransferOutcome::Done;
}

}  // namespace zq
