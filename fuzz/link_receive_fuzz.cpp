// Feeds whatever a drive (or anyone else on the line or the network) might send
// to the receive paths: the serial receive ring and its packet scanner, the
// drive's own messages with what they set off (the power-up greeting and the
// identification after it, answered from the same input), and the UDP
// dispatcher with its per-opcode stores. Every wait is zero long, so an input
// runs in a moment.
//
// Input: a settings byte, then records of a tag byte, a length byte and that
// many bytes. The tag's low two bits say what the record is:
//   0, 1  bytes on the serial line
//   2     a datagram from the drive (its address and port)
//   3     a datagram from elsewhere (tag bit 2: another address, else another port)
// A record arrives each time the link writes to the serial port (the answer to
// what it sent) and otherwise whenever the program is idle.
// Settings: bits 0-2 the selected family, bit 3 read threshold 3, bit 4 the
// Ethernet interface, bit 5 offer an upload on the greeting, bit 6 prompts are
// answered Cancel, bit 7 the link starts in text (host) mode.
//
// Windows (the check of the target's own end, tools/fuzz-windows-at-exit.sh):
// ZQ_FUZZ_BARE_WINDOW=n makes the n-th run of the target first show a window
// that draws nothing; ZQ_FUZZ_HELD_RUNS=n[,m...] holds the process in the first
// write of those runs past the wait window's delay, as a loaded machine does,
// so their wait window shows.
#include <QApplication>
#include <QHostAddress>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/Prompt.h"
#include "common/WaitWindow.h"
#include "link/BinaryScanner.h"
#include "link/DriveLink.h"
#include "link/RxRing.h"
#include "link/UdpLink.h"
#include "model/AppState.h"

using namespace zq;

namespace {

constexpr uint16_t kDrivePort = 7775;
const QHostAddress kDrive(QStringLiteral("127.0.0.1"));

struct Record {
  int kind = 0;
  bool otherAddress = false;
  QByteArray bytes;
};

// The line: what the program writes is swallowed, and each write lets the
// next record of the input arrive.
class FuzzPort : public PortIo {
 public:
  std::function<void()> onWrite;
  bool held = false;  // the next write holds the process (ZQ_FUZZ_HELD_RUNS)
  bool Open(const QString&, PortFailure*) override { open_ = true; return true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  qint64 Write(const QByteArray& bytes) override {
    if (std::exchange(held, false))
      std::this_thread::sleep_for(std::chrono::milliseconds(WaitWindow::kShowDelayMs + 50));
    if (onWrite) onWrite();
    return bytes.size();
  }
  QByteArray ReadAll() override {
    QByteArray all;
    all.swap(buffer_);
    return all;
  }
  qint64 BytesAvailable() const override { return buffer_.size(); }
  void Arrive(const QByteArray& bytes) {
    if (!open_) return;
    buffer_ += bytes;
    emit readyRead();
  }

 private:
  bool open_ = false;
  QByteArray buffer_;
};

struct FuzzPorts : PortProvider {
  mutable FuzzPort* last = nullptr;
  QStringList PortNames() const override { return {QStringLiteral("ttyFUZZ0")}; }
  bool Exists(const QString&) const override { return true; }
  std::unique_ptr<PortIo> Create() const override {
    auto port = std::make_unique<FuzzPort>();
    last = port.get();
    return port;
  }
};

struct View : ModelListView {
  bool ethernet = false;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return 41; }
  std::string SelectedSubModelText() const override { return {}; }
};

// A small catalogue whose family follows the settings byte.
struct Selector : DriveModelSelector {
  int family = 0;  // 0 ZQ, 1 KOB, 2 KOB11, 3 DAV, 4 KEVA5CN, 5 KEVA6, others none
  int SerialIndexOfModel(int model) const override { return model % 7 == 0 ? -1 : model % 5; }
  int SelectedSerialIndex() const override { return 1; }
  int SerialIndexOfName(const std::string& name) const override { return name.empty() ? -1 : 2; }
  int EthernetIndexOfModel(int model) const override { return model % 3 == 0 ? -1 : 1; }
  int SelectedEthernetIndex() const override { return 1; }
  int EthernetIndexOfName(const std::string& name) const override { return name.empty() ? -1 : 1; }
  bool SubModelListVisible() const override { return family == 1 || family == 4; }
  std::string KobPartNo(int model, int subModel) const override {
    return subModel % 2 ? "KOB" + std::to_string(model) + "-" + std::to_string(subModel) : std::string();
  }
  std::string Keva5PartNo(int model, int subModel) const override { return KobPartNo(model, subModel); }
  int GetModelNumMN() override { return 73; }
  bool DriveIsKOB() const override { return family == 1 || family == 2; }
  bool DriveIsKOB11() const override { return family == 2; }
  bool DriveIsDAV() const override { return family == 3; }
  bool DriveIsKEVA5CN() const override { return family == 4; }
  bool DriveIsKEVA6() const override { return family == 5; }
  bool DriveIsZQ() const override { return family == 0; }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckRing(const RxRing& r) {
  Check(r.Head >= 0 && r.Head < RxRing::kSize && r.Tail >= 0 && r.Tail < RxRing::kSize);
  Check(RxBufCount(r) >= 0 && RxBufCount(r) <= RxRing::kCapacity);
}

// The scanner alone over the serial bytes: data bytes go to the reply, messages
// are a header above 200 and two data bytes, and a stream without headers
// reaches the reply whole, however it is cut up.
void ScanAlone(const std::vector<Record>& records) {
  RxRing ring;
  ReplyBytes reply;
  std::vector<DriveMessage> messages;
  QByteArray all;
  for (const Record& r : records) {
    if (r.kind > 1) continue;
    FeedBinary(ring, reinterpret_cast<const uint8_t*>(r.bytes.constData()), static_cast<size_t>(r.bytes.size()),
               reply, messages);
    CheckRing(ring);
    all += r.bytes;
  }
  for (uint8_t b : reply.Items()) Check(b <= 200);
  for (const DriveMessage& m : messages) Check(m.header > 200 && m.data1 <= 200 && m.data2 <= 200);
  bool headers = false;
  for (char c : all) headers = headers || static_cast<uint8_t>(c) > 200;
  if (!headers) {
    // Up to the reply's limit; what comes after it is dropped.
    const int kept = std::min<int>(static_cast<int>(all.size()), ReplyBytes::kMaxItems);
    Check(messages.empty() && RxBufCount(ring) == 0 && reply.Count() == kept);
    for (int i = 0; i < kept; ++i) Check(reply.Item(i + 1) == static_cast<uint8_t>(all[i]));
  }
}

bool SameStores(const UdpReplies& a, const UdpReplies& b) {
  return a.uploadImage == b.uploadImage && a.uploadCount == b.uploadCount && a.slotBytes == b.slotBytes &&
         a.slotCount == b.slotCount && a.acks == b.acks && a.binaryReply == b.binaryReply &&
         a.infoBytes == b.infoBytes && a.eipReply == b.eipReply && a.eipState == b.eipState &&
         a.udpText == b.udpText && a.udpAckNak == b.udpAckNak && a.mainEEdata == b.mainEEdata &&
         a.idxData == b.idxData;
}

// One datagram into the dispatcher; a stranger's changes nothing, the drive's
// leaves every store in a shape its reader can take.
void Dispatch(UdpLink& udp, const Record& r) {
  const UdpReplies before = udp.Replies();
  if (r.kind == 3) {
    udp.HandleDatagram(r.bytes, r.otherAddress ? QHostAddress(QStringLiteral("127.0.0.2")) : kDrive,
                       r.otherAddress ? kDrivePort : static_cast<uint16_t>(kDrivePort + 1));
    Check(SameStores(before, udp.Replies()));
    return;
  }
  udp.HandleDatagram(r.bytes, kDrive, kDrivePort);
  const UdpReplies& s = udp.Replies();
  Check(s.uploadCount == s.uploadImage.size());
  Check(s.slotCount == before.slotCount || s.slotCount == s.slotBytes.size());
  Check(s.slotBytes.isEmpty() || s.slotBytes.at(0) == 0);
  Check(s.eipState >= -1 && s.eipState <= 255);
}

}  // namespace

// AddressSanitizer's own bookkeeping, bounded so a long run holds steady
// memory (environment ASAN_OPTIONS still override these):
// - freed blocks wait in a quarantine (256 MB by default, about twice that
//   resident with red zones) before reuse; an input frees some tens of KB and
//   builds everything anew, so 8 MB still covers hundreds of inputs;
// - every allocation and free records its call stack, and every new stack is
//   kept for good. Qt's libraries are built without frame pointers, so the fast
//   unwinder takes stale stack words for return addresses from the frame above
//   the first Qt frame on; those words hold heap addresses, which a large
//   quarantine keeps from coming back, and so nearly every input recorded new
//   "stacks" (about 0.4 KB an input, 500 MB after ten minutes). Two frames (the
//   allocator and its caller) stay true. Replay a finding with
//   ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0 for whole stacks.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8:malloc_context_size=2"; }

// fontconfig keeps the entries of a font pattern behind an offset from the
// pattern, not a pointer, so the leak check finds no reference to them once a
// window has drawn text (an input held past the wait window's delay shows
// one) and reports them at the next input that ends with more blocks than it
// began with. They go with the application.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The application ends before any of Qt's own statics. Those are made when
// first used, and a window an input showed (the wait window, when the machine
// held the process past its delay) makes more of them, its font cache among
// them: at exit they go in the reverse order of their making, and what the
// application frees through one already gone would be left to the leak check.
// A thread-local object of the main thread is destroyed at exit before every
// exit handler and static, whenever those were registered.
QApplication* application = nullptr;

struct ApplicationEnd {
  ~ApplicationEnd() {
    delete application;
    application = nullptr;
  }
};

// The runs ZQ_FUZZ_BARE_WINDOW and ZQ_FUZZ_HELD_RUNS name.
int bareWindowRun = 0;
QList<int> heldRuns;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bareWindowRun = qEnvironmentVariableIntValue("ZQ_FUZZ_BARE_WINDOW");
  for (const QString& run : qEnvironmentVariable("ZQ_FUZZ_HELD_RUNS").split(QLatin1Char(','), Qt::SkipEmptyParts))
    heldRuns << run.toInt();
  application = new QApplication(*argc, *argv);
  static thread_local ApplicationEnd end;
  (void)&end;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int run = 0;
  ++run;
  if (run == bareWindowRun) {
    QWidget bare;
    bare.resize(40, 40);
    bare.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  if (size < 1) return 0;
  const uint8_t settings = data[0];
  std::vector<Record> records;
  for (size_t i = 1; i + 1 < size;) {
    Record r;
    r.kind = data[i] & 3;
    r.otherAddress = (data[i] & 4) != 0;
    const size_t n = std::min<size_t>(data[i + 1], size - i - 2);
    r.bytes = QByteArray(reinterpret_cast<const char*>(data + i + 2), static_cast<int>(n));
    records.push_back(r);
    i += 2 + n;
  }
  ScanAlone(records);

  ScriptedPrompt prompts;
  prompts.fallback.answer = (settings & 64) ? PromptAnswer::Cancel : PromptAnswer::Ok;
  AppState state;
  View view;
  view.ethernet = (settings & 16) != 0;
  state.lists = &view;
  state.guards.HostMode = (settings & 128) != 0;
  Selector selector;
  selector.family = settings & 7;
  FuzzPorts ports;
  UdpConfig config;
  config.replyWaitMs = 0;
  UdpLink udp(state, config);
  udp.SetAddressSource([] { return QStringLiteral("127.0.0.1"); });
  udp.SetSettingsProbe([] { return true; });
  udp.SetFaultHandler([](int code) { Check(code >= 0 && code < 256 * 128 + 128); });
  DriveLink link(state, ports);
  link.SetSelector(&selector);
  link.SetEthernet(&udp);
  // Every wait zero, those added later too.
  static_assert(std::is_trivially_copyable_v<LinkTimings>);
  LinkTimings none;
  std::memset(&none, 0, sizeof none);
  link.SetTimings(none);
  state.OfferUploadOnHello = (settings & 32) != 0;
  link.LoadCommList();
  link.StartComm();
  if (link.NoCommPort() || !ports.last) __builtin_trap();
  FuzzPort& port = *ports.last;
  port.held = heldRuns.contains(run);
  link.SetRThreshold((settings & 8) ? 3 : 1);

  std::deque<Record> queue(records.begin(), records.end());
  auto deliverNext = [&] {
    if (queue.empty()) return;
    const Record r = queue.front();
    queue.pop_front();
    if (r.kind <= 1)
      port.Arrive(r.bytes);
    else
      Dispatch(udp, r);
    CheckRing(link.SerialRx());
  };
  // A write is answered with the next record, once the write has returned.
  port.onWrite = [&] { QMetaObject::invokeMethod(&link, deliverNext, Qt::QueuedConnection); };

  for (int rounds = 0; !queue.empty() && rounds < 4096; ++rounds) {
    deliverNext();
    QCoreApplication::processEvents();
  }
  port.onWrite = nullptr;
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  CheckRing(link.SerialRx());
  for (uint8_t b : link.Reply().Items()) Check(b <= 200);  // only the scanner fills the reply
  return 0;
}
