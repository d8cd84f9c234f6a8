#include "link/Transfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include "common/Conversation.h"
#include "common/HeldMessages.h"
#include "common/NameEntry.h"
#include "common/NumberText.h"
#include "common/Prompt.h"
#include "common/RecordGates.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"
#include "link/TransferProgress.h"
#include "link/UdpLink.h"
#include "model/AppState.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"

namespace zq {
namespace {

const char* const kNakText =
    "The data did not download correctly.  Make sure the cable connections are secure and that you are "
    "not working around electrical noise, such as a welder, a high powered motor or big relays.";
const char* const kUploadTrouble =
    "We are having trouble uploading configuration data from the drive. Is it connected to the right "
    "port and turned on?  If you are using your PC for anything processor intensive, such as opening a "
    "large file in another application, this can interfere with drive communication.";

QString Q(const char* s) { return QString::fromUtf8(s); }

// Identification found another drive than the one the lists name: the user
// learns which one answered, and that the records and the drive stay apart.
void TellOtherDrive(const DriveAnswer& answer, bool download = true) {
  Prompt::Message(QStringLiteral("The drive that answered is %1, not the selected %2.  %3")
                      .arg(QString::fromStdString(answer.connectedName), QString::fromStdString(answer.selectedName),
                           download ? QStringLiteral("Nothing was sent to the drive.")
                                    : QStringLiteral("Nothing was taken from the drive.")),
                  QString());
}

// The drive identified for a download, and what its identification selected
// meanwhile: said once, naming the model as it now stands.
void TellDownloadDrive(const DriveAnswer& answer, const QString& found) {
  if (!answer.otherModel) {
    // Another sub-model of the model selected: the records go to it, and the
    // file they came from is theirs no longer.
    if (!found.isEmpty()) Prompt::Message(found, QString(), PromptButtons::Ok, PromptIcon::Information);
    return;
  }
  if (found.isEmpty()) TellOtherDrive(answer);
  else Prompt::Message(found, QString(), PromptButtons::Ok, PromptIcon::Information);
}

// An upload's span: what its identification selects takes the records from
// their file, whatever guard runs meanwhile, and gets its defaults when the
// drive's records do not come (`taken`, set once they have).
class UploadScope {
 public:
  UploadScope(TransferHost& host, bool& taken) : host_(host), taken_(taken) {
    taken_ = false;
    host_.BeginUpload();
  }
  ~UploadScope() { host_.EndUpload(taken_); }
  UploadScope(const UploadScope&) = delete;
  UploadScope& operator=(const UploadScope&) = delete;

 private:
  TransferHost& host_;
  bool& taken_;
};

QByteArray ToBytes(const ImageBytes& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<int>(v.size()));
}

ImageBytes FromBytes(const QByteArray& b) {
  return ImageBytes(reinterpret_cast<const uint8_t*>(b.constData()),
                    reinterpret_cast<const uint8_t*>(b.constData()) + b.size());
}

// Decoders need somewhere to send their follow-up; without a host it does nothing.
class NoDecodeHooks : public ImageDecodeHooks {
 public:
  std::string GetKOBPartNoX(int, int) override { return {}; }
  void CopyMotorToConfig(const CustomMotorParams&, DriveConfig&) override {}
  void ShowSubModelList(bool) override {}
  void QueryEIP() override {}
  void LimitConfigCurrent(DriveConfig&) override {}
  void LimitIdleCurrent(DriveConfig&) override {}
  void ShowMotionMode() override {}
  void SummarizeEncoder() override {}
};

}  // namespace

ConfigTransfer::ConfigTransfer(AppState& state, DriveLink& serial, UdpLink& udp, QObject* parent)
    : QObject(parent), state_(state), serial_(serial), udp_(udp) {}

ConfigTransfer::~ConfigTransfer() = default;

void ConfigTransfer::SetWindowParent(QWidget* parent) { windowParent_ = parent; }

ProgressBarForm& ConfigTransfer::Progress() {
  if (!progress_) progress_ = std::make_unique<ProgressBarForm>(windowParent_);
  return *progress_;
}

bool ConfigTransfer::IsEthernet() const { return serial_.IsEthernet(); }

// ---------------------------------------------------------------- download

void ConfigTransfer::Download_Click() {
  // One conversation with the drive at a time: a click while another runs is not taken.
  Conversation talk(QStringLiteral("Download"));
  if (!talk.Taken()) return;
  if (state_.guards.Busy) return;
  state_.OfferUploadOnHello = false;
  const bool ethernet = IsEthernet();
  if (!host_->ModelSelected()) {
    Prompt::Message(ethernet ? Q("You need to select a valid ethernet drive model from the pulldown list.")
                             : Q("You need to select a valid serial drive model from the pulldown list."),
                    QString());
    return;
  }
  if (state_.guards.Downloading) return;
  host_->SetDownloadEnabled(false);
  struct Reenable {
    TransferHost*& h;
    ~Reenable() { h->SetDownloadEnabled(true); }
  } reenable{host_};

  if (!ethernet) {
    if (serial_.NoCommPort()) {
      Prompt::Message(Q("Cannot download to drive: there is no comm port open."), QString(),
                      PromptButtons::Ok, PromptIcon::Information);
      return;
    }
    if (serial_.CommListIndex() == 0) {
      Prompt::Message(Q("You need to select a comm port before downloading configuration data."), QString());
      return;
    }
  }
  if (!host_->CommitOpenEditors()) return;
  if (!state_.InertiaSet) {
    const PromptAnswer a = Prompt::Message(
        Q("You have not set the load inertia in the Motor Settings.  The electronic damping and "
          "anti-resonance will work better if you set the load inertia accurately.  Do you want to "
          "download your settings anyway?"),
        Q("Load Inertia Not Set"), PromptButtons::YesNo, PromptIcon::Question);
    if (a != PromptAnswer::Yes) return;
    state_.InertiaSet = true;
  }
  DoDownload();
}

void ConfigTransfer::EndBar(ProgressBarForm& bar) {
  if (keepBar_) return;
  bar.SetFill(0);
  bar.HideProgBar();
}

void ConfigTransfer::DoDownload() {
  last_ = TransferOutcome::NotRun;
  // One window shows the download to its end: what it has to say comes once
  // its work with the drive is done, and its progress window stays up until
  // then (no wait window between the bar and the end).
  HeldMessages held;
  keepBar_ = true;
  struct BarToTheEnd {
    ConfigTransfer& t;
    ~BarToTheEnd() {
      t.keepBar_ = false;
      if (t.progress_ && t.progress_->isVisible()) t.EndBar(*t.progress_);
    }
  } barToTheEnd{*this};
  if (IsEthernet()) {
    state_.guards.Downloading = true;
    // The records go only into the drive selected, so it is asked who it is
    // first (without an address the transfer itself tells the user).
    DriveAnswer answer;
    const bool ask = ValidIP(udp_.AddressText());
    if (ask) answer = serial_.CheckDriveBeforeDownload();
    const bool other = ask && answer.Answered() && answer.otherModel;
    const QString found = host_->TakeFoundDriveText(other);
    if (ask && answer.Answered()) TellDownloadDrive(answer, found);
    if (other) {
      last_ = TransferOutcome::OtherDrive;
    } else if (!ask || answer.Answered()) {
      if (state_.sel.DriveFamily == DriveFamilyCode::GIR) host_->ResolveIOConflicts();
      last_ = UDPdownload();
    }
    state_.guards.Downloading = false;
    return;
  }

  if (serial_.NoCommPort()) return;
  serial_.EnterBinaryMode();
  if (Conversation::CurrentCancelled()) return;
  serial_.WriteRaw(QByteArray("S"));
  state_.guards.Downloading = true;

  const DriveAnswer answer = serial_.CheckDrive(!DriveIsKEVA6(state_), true, true);
  const QString found = host_->TakeFoundDriveText(answer.Answered() && answer.otherModel);
  if (Conversation::CurrentCancelled()) {
    // Cancelled while the drive was asked: nothing more goes to it.
    serial_.SetRThreshold(1);
    state_.guards.Downloading = false;
    return;
  }
  // Another drive than the selected one: the records are not the ones meant for it.
  if (answer.Answered()) TellDownloadDrive(answer, found);
  if (answer.Answered() && answer.otherModel) {
    last_ = TransferOutcome::OtherDrive;
  } else if (answer.Answered()) {
    state_.fw.FirmwareVersion = FirmwareVersionOf(answer.items[0]);
    const float maxCurrent = host_->DriveMaxCurrent();
    const DriveConfig& rec = state_.doc.Current();
    if (maxCurrent < static_cast<float>(rec.RunCurrent)) {
      Prompt::Message(Q("The motor current setting exceeds the maximum capacity of this drive.  Please "
                        "click the Motor button to change the current setting."),
                      QString());
    } else if (static_cast<float>(state_.fw.FirmwareVersion) < 1.02f && rec.MotionOutput > 4 &&
               !DriveIsKOB11(state_)) {
      Prompt::Message(Q("You need DSP firmware 1.02 or later to use a Tach output with greater than 100 "
                        "pulses/rev.  Please click the I/O button and change the tach setting to 100 "
                        "pulses/rev or contact the factory for a firmware upgrade."),
                      QString());
    } else {
      const bool kob11 = DriveIsKOB11(state_);
      if (!kob11 && state_.sel.DriveFamily == DriveFamilyCode::GIR) host_->ResolveIOConflicts();
      // The records are checked against the identified drive before the
      // notice, as the checks above are: a refused download says only why.
      QByteArray image;
      if (!BuildImage(&image, kob11 ? kImageSizeKOB11 : kImageSize, !kob11)) {
        last_ = TransferOutcome::Refused;
      } else {
        Prompt::Message(Q("Download  maybe needs several seconds to save the configuration. Please wait "
                          "until the LED start to be flashing."),
                        QString(), PromptButtons::Ok, PromptIcon::Information);
        last_ = SerialImageDownload(kob11, &image, nullptr);
      }
    }
  }
  state_.AddressPrefix = serial_.CheckRS485Address();
  serial_.SetRThreshold(1);
  state_.guards.Downloading = false;
  DelayMs(timings_.serialEndWaitMs);
  if (DriveIsKEVA6(state_)) host_->GetModelNumMN();
}

bool ConfigTransfer::BuildImage(QByteArray* image, int size, bool allowKeva) {
  DriveConfig& rec = state_.doc.Current();
  // The drive gives the custom motor's name back with only its characters 32
  // to 126: a name read from a file with others would come back changed.
  const QString customName = QString::fromStdString(rec.Custom.partNo);
  const QString lost = MotorNameLostCharacter(customName);
  if (!lost.isEmpty()) {
    Prompt::Message(Q("The custom motor name \"%1\" of configuration %2 holds %3, which the drive does not keep "
                      "in a motor name (only the characters 32 to 126 of ASCII), so nothing was sent to the drive.  "
                      "Please change the name in the Motor window and download again.")
                        .arg(customName, QString::number(state_.doc.CurrentConfigIndex, 16).toUpper(), lost),
                    QString());
    return false;
  }
  const ImageBuildResult r = allowKeva && DriveIsKEVA(state_) ? BuildDownloadImageKEVA(state_, rec)
                                                              : BuildDownloadImage(state_, rec, size);
  if (!r.ok() || static_cast<int>(r.image.size()) != size) {
    Prompt::Message(r.ok() ? Q("The configuration image has the wrong size; nothing was sent to the drive.")
                           : QString::fromStdString(r.Message(rec.ConfigName)),
                    QString());
    return false;
  }
  *image = ToBytes(r.image);
  return true;
}

TransferOutcome ConfigTransfer::JudgeDownloadReply(int code, int ackStepMs) {
  if (code == cmd::kNak) {
    Prompt::Message(Q(kNakText), Q("Checksum Error"));
    return TransferOutcome::Nak;
  }
  if (code == cmd::kAck) {
    if (ackStepMs > 0) ProgressSteps(ackStepMs);
    state_.doc.DataChanged = false;
    return TransferOutcome::Done;
  }
  // Neither ACK nor NAK: the drive did not take the image, so say so.
  Prompt::Message(Q("Did not receive an ACK/NAK from drive."), Q("Download Error"));
  return TransferOutcome::Other;
}

TransferOutcome ConfigTransfer::SendForVerdict(const QByteArray& datagram,
                                               const std::function<int(const QString&)>& codeOf, int ackStepMs) {
  if (!udp_.SendOK(datagram)) {
    Prompt::Message(Q("Can't send download packet to drive"), QString());
    return TransferOutcome::NotSent;
  }
  const std::optional<QString> ack = udp_.AwaitAck(UdpFrameOpcode(datagram), timings_.ackWaitMs);
  if (!ack) {
    Prompt::Message(Q("The download was not acknowledged."), QString(), PromptButtons::Ok, PromptIcon::Question);
    return TransferOutcome::NoReply;
  }
  return JudgeDownloadReply(codeOf(*ack), ackStepMs);
}

void ConfigTransfer::ProgressSteps(int stepMs) {
  ProgressBarForm& bar = Progress();
  bar.SetFill(0);
  for (int k = 2; k <= 10; ++k) {
    bar.SetFill(10 * k);
    DelayMs(stepMs);
  }
}

TransferOutcome ConfigTransfer::DataDownload(QByteArray* sent) { return SerialImageDownload(false, nullptr, sent); }

TransferOutcome ConfigTransfer::KOB11DataDownload(QByteArray* sent) {
  return SerialImageDownload(true, nullptr, sent);
}

TransferOutcome ConfigTransfer::SerialImageDownload(bool kob11, const QByteArray* built, QByteArray* sent) {
  // The image goes out now: the download runs to its end.
  if (!Conversation::CurrentGoesOnToTheEnd()) return TransferOutcome::NotRun;
  ProgressBarForm& bar = Progress();
  bar.ShowProgBar();
  serial_.SetRThreshold(3);
  serial_.DiscardInput();
  bar.SetFill(0);
  const int size = kob11 ? kImageSizeKOB11 : kImageSize;
  QByteArray image;
  if (built) {
    image = *built;
  } else if (!BuildImage(&image, size, !kob11)) {
    serial_.SetRThreshold(1);
    EndBar(bar);
    return TransferOutcome::Refused;
  }
  serial_.WriteRaw(QByteArray("d"));
  bar.SetFill(10);
  for (char b : image) {
    serial_.WriteByte(static_cast<uint8_t>(b));
    QCoreApplication::processEvents();
  }
  serial_.WaitForInput(1, timings_.ackWaitMs);
  DelayMs(timings_.afterReplyMs);
  if (serial_.InputCount() < 1) {
    Prompt::Message(Q("The download did not work.  Is it connected to the right port and turned on?"),
                    QString(), PromptButtons::Ok, PromptIcon::Question);
    state_.guards.Downloading = false;
    serial_.SetRThreshold(1);
    EndBar(bar);
    return TransferOutcome::NoReply;
  }
  const QByteArray reply = serial_.ReadInput();
  const int code = reply.isEmpty() ? -1 : static_cast<uint8_t>(reply[0]);
  const TransferOutcome outcome =
      JudgeDownloadReply(code, kob11 ? timings_.kob11ProgressStepMs : timings_.progressStepMs);
  serial_.SetRThreshold(1);
  if (kob11) DelayMs(timings_.kob11PauseMs);
  if (sent) *sent = image;
  EndBar(bar);
  return outcome;
}

TransferOutcome ConfigTransfer::UDPdownload(QByteArray* sent) {
  // The download proper begins: it runs to its end.
  if (!Conversation::CurrentGoesOnToTheEnd()) return TransferOutcome::NotRun;
  udp_.SendKWL(QStringLiteral("SK\r"));
  DelayMs(timings_.skPauseMs);
  ProgressBarForm& bar = Progress();
  bar.ShowProgBar();
  bar.SetFill(0);
  QByteArray image;
  // Every model, the KOB11 too, in the 161-byte frame over Ethernet.
  if (!BuildImage(&image, kImageSize, true)) {
    EndBar(bar);
    return TransferOutcome::Refused;
  }
  bar.SetFill(10);
  QByteArray payload;
  payload.append('\0');
  payload.append(static_cast<char>(kImageSize));
  payload.append(image);
  // The download's answer comes as the byte's decimal text.
  const TransferOutcome outcome = SendForVerdict(
      UdpFrame(UdpOpDownloadImage, payload),
      [](const QString& answer) {
        bool number = false;
        const int code = answer.toInt(&number);
        return number ? code : -1;
      },
      timings_.progressStepMs);
  if (outcome == TransferOutcome::NoReply) state_.guards.Downloading = false;
  EndBar(bar);
  if (sent && outcome != TransferOutcome::NoReply) *sent = image;
  return outcome;
}

// ---------------------------------------------------------------- upload

void ConfigTransfer::Upload_Click() {
  // A click that ends at the question brought nothing, whatever an earlier one did.
  last_ = TransferOutcome::NotRun;
  // One conversation with the drive at a time: a click while another runs is not taken.
  Conversation talk(QStringLiteral("Upload"));
  if (!talk.Taken()) return;
  state_.guards.Busy = true;
  UploadScope upload(*host_, recordsTaken_);
  // With the rotary switch choosing among 16 configurations the image goes
  // into configuration 0, whichever is selected.
  const bool sixteen = host_->MultipleConfigsChecked();
  const int model = state_.sel.ModelNumber;
  const int subModel = state_.sel.SubModelID;
  // The question speaks of configuration 0 of 16: unsaved changes in the
  // others are not covered by its answer.
  const bool unsaved = state_.doc.DataChanged;
  if (!MayReplaceChangedRecords(sixteen ? 0 : state_.doc.CurrentConfigIndex)) {
    state_.guards.Busy = false;
    return;
  }
  if (sixteen) host_->ResetConfigSelection();
  if (IsEthernet()) {
    last_ = UDPupload();
  } else if (serial_.CommListIndex() == 0 && !serial_.NoCommPort()) {
    Prompt::Message(Q("You need to select a comm port before uploading configuration data."), QString());
  } else {
    SerialUpload();
  }
  // The upload replaces configuration 0 of the 16 at most, as its question
  // said: the document keeps them while the drive is of the job's model or
  // of one that offers 16 configurations. A drive of another model without
  // them leaves the one configuration uploaded, which the user could not
  // switch back from 16.
  const bool sameModel = state_.sel.ModelNumber == model && state_.sel.SubModelID == subModel;
  if (sixteen && !host_->MultipleConfigsChecked() && (sameModel || host_->MultipleConfigsOffered()))
    host_->KeepSixteenConfigurations(0);
  // One configuration left of another drive's: those no longer shown are the
  // new drive's too, so no file saved later carries the old drive's records
  // (the format writes all 16).
  if (last_ == TransferOutcome::Done && !sameModel && !host_->MultipleConfigsChecked()) {
    ResetRecordsAfterFirst(state_);
    host_->SummarizeAll();
    // The user saw them and was asked about configuration 0 only: the one
    // message about the drive found names them.
    if (sixteen) host_->NoteLaterConfigurationsReset(unsaved);
  }
  state_.guards.Busy = false;
}

bool ConfigTransfer::MayReplaceChangedRecords(int target) {
  // Each of the 16 configurations is one the drive may run: the user hears
  // which one the image replaces, and whether it is the one selected.
  const bool sixteen = host_->MultipleConfigsChecked();
  return MayReplaceRecords(state_, sixteen, [&](bool changed) { return AskToReplaceRecords(target, changed); });
}

bool ConfigTransfer::AskToReplaceRecords(int target, bool changed) {
  const bool sixteen = host_->MultipleConfigsChecked();
  QStringList says;
  if (changed) says << Q("You have made changes without Saving or Downloading.");
  if (sixteen) {
    const QString replaced = ConfigurationLetter(target);
    const int selected = state_.doc.CurrentConfigIndex;
    says << (target == selected
                 ? Q("The drive's configuration will replace configuration %1 of your 16 configurations.")
                       .arg(replaced)
                 : Q("The drive's configuration will replace configuration %1, not the selected configuration %2.")
                       .arg(replaced, ConfigurationLetter(selected)));
    says << Q("Do you really want to upload and replace configuration %1?").arg(replaced);
  } else {
    says << Q("Do you really want to upload and replace your program?");
  }
  return AskToReplace(says.join(QStringLiteral("  ")), Q("Open"));
}

void ConfigTransfer::SerialUpload() {
  if (serial_.NoCommPort()) {
    Prompt::Message(Q("Cannot upload from drive: there is no comm port open."), QString(), PromptButtons::Ok,
                    PromptIcon::Information);
    return;
  }
  if (DriveIsKEVA6(state_)) {
    bool told = false;
    serial_.ReconnectSerial(false, &told);
    // A drive the catalogue does not list has been named: nothing is taken.
    if (told) return;
  }
  serial_.EnterBinaryMode();
  if (Conversation::CurrentCancelled()) return;
  serial_.SendACL(QByteArray("S"));
  const QString noDrive = Q("Cannot upload from drive.  Please check the connection and cycle power.");
  // A cancelled question gets no answer, and the user who cancelled is told
  // nothing; a drive the catalogue lacks has been named already.
  const auto failed = [&](const DriveAnswer& answer) {
    if (answer.Answered()) return false;
    if (!Conversation::CurrentCancelled() && !answer.told) Prompt::Message(noDrive, QString());
    return true;
  };
  if (failed(serial_.SilentCheckDrive(true))) return;
  if (failed(serial_.CheckDrive(false, true, true))) return;
  last_ = DataUpload();
}

bool ConfigTransfer::RefusedForOtherModel() {
  // The lists do not name the drive that answered (a model the catalogue
  // lacks, a selection the user kept): its records would sit under another
  // model, so none are taken.
  const DriveAnswer now = serial_.IdentifiedAgainstSelection();
  if (!now.otherModel) return false;
  TellOtherDrive(now, false);
  return true;
}

void ConfigTransfer::ShowTroubleMessage(int count) {
  Prompt::Message(Q(kUploadTrouble),
                  QStringLiteral("Tuner Upload Problem %1 %2").arg(count).arg(serial_.RThreshold()),
                  PromptButtons::Ok, PromptIcon::Question);
}

TransferOutcome ConfigTransfer::DecodeUpload(const QByteArray& bytes, int expectedSize) {
  // The sum over what came first (as the drive sends it), then size and content.
  ImageDecodeResult check;
  if (!ImageSumOk(bytes)) {
    check.title = kChecksumErrorTitle;
    check.message = kChecksumErrorMessage;
  } else {
    check = CheckUploadImage(FromBytes(bytes), expectedSize);
  }
  if (check.ok) {
    NoDecodeHooks none;
    ImageDecodeHooks* hooks = host_->DecodeHooks();
    if (!hooks) hooks = &none;
    check = DriveIsKEVA(state_) ? ParseUploadImageKEVA(state_, FromBytes(bytes), *hooks)
                                : ParseUploadImage(state_, FromBytes(bytes), *hooks, expectedSize);
  }
  if (!check.ok) {
    // When the drive's defaults follow, the message about the drive found
    // tells what became of the records.
    Prompt::Message(QString::fromStdString(check.Told(!host_->UploadResetsRecords())),
                    QString::fromStdString(check.title));
    return TransferOutcome::BadImage;
  }
  recordsTaken_ = true;
  return TransferOutcome::Done;
}

TransferOutcome ConfigTransfer::DataUpload() {
  state_.guards.Busy = true;
  struct ClearBusy {
    AppState& s;
    ~ClearBusy() { s.guards.Busy = false; }
  } clearBusy{state_};
  UploadScope upload(*host_, recordsTaken_);
  if (serial_.NoCommPort()) return TransferOutcome::NotRun;
  state_.AddressPrefix = serial_.CheckRS485Address();
  const bool answered = serial_.SilentCheckDrive(false).Answered();
  if (Conversation::CurrentCancelled()) return TransferOutcome::NotRun;
  if (answered && RefusedForOtherModel()) return TransferOutcome::OtherDrive;
  serial_.Reply().Renew();
  serial_.SetRThreshold(0);
  serial_.DiscardInput();
  ProgressBarForm& bar = Progress();
  bar.ShowProgBar();
  bar.SetFill(0);
  serial_.WriteRaw(QByteArray("u"));
  const int n = DriveIsKOB11(state_) ? kImageSizeKOB11 : kImageSize;
  QElapsedTimer clock;
  clock.start();
  bool late = false;
  bool cancelled = false;
  for (;;) {
    // The user's Cancel comes before an image the loop has not taken yet,
    // even one that came meanwhile.
    cancelled = Conversation::CurrentCancelled();
    if (cancelled) break;
    late = clock.elapsed() > timings_.serialUploadMs;
    // Bytes that came in time count, even when their notice is not in yet.
    if (late) TakeWhatHasArrived();
    const qint64 c = serial_.InputCount();
    bar.SetFill(static_cast<double>(c) * 100.0 / n);
    if (c >= n) late = false;
    if (c >= n || late) break;
    WaitUntil([&] { return serial_.InputCount() >= n; },
              static_cast<int>(timings_.serialUploadMs + 1 - clock.elapsed()));
  }
  if (cancelled) {
    // The user cancelled the request: nothing is taken, nothing is said, and
    // the image the drive may still send is not read as its messages.
    bar.SetFill(0);
    serial_.DrainReply(n, static_cast<int>(timings_.serialUploadMs - clock.elapsed()));
    serial_.SetRThreshold(1);
    bar.HideProgBar();
    return TransferOutcome::NotRun;
  }
  if (late) {
    const int count = static_cast<int>(serial_.InputCount());
    ShowTroubleMessage(count);
    bar.SetFill(0);
    // Nor is an image that comes after the time-out.
    serial_.DrainReply(n, 0);
    serial_.SetRThreshold(1);
    bar.HideProgBar();
    return TransferOutcome::NoReply;
  }
  const QByteArray bytes = serial_.ReadInput();
  const TransferOutcome outcome = DecodeUpload(bytes, n);
  bar.SetFill(0);
  serial_.SetRThreshold(1);
  if (outcome == TransferOutcome::Done) {
    host_->RefreshModelSelection();
    host_->SummarizeAll();
    state_.doc.DataChanged = false;
  }
  bar.HideProgBar();
  return outcome;
}

TransferOutcome ConfigTransfer::UDPupload() {
  UploadScope upload(*host_, recordsTaken_);
  const int echo = host_->IcmpPing(udp_.AddressText());
  if (Conversation::CurrentCancelled()) return TransferOutcome::NotRun;
  if (echo == 11010) {
    Prompt::Message(Q("No drive was detected, please check the wiring, power and IP address."), QString(),
                    PromptButtons::OkCancel);
    return TransferOutcome::NoReply;
  }
  udp_.Replies().suppressConnectError = false;
  const DriveAnswer answer = serial_.CheckDrive(true, false, true);
  // The user who cancelled is told nothing.
  if (Conversation::CurrentCancelled()) return TransferOutcome::NotRun;
  if (answer.Count() == 0) {
    // One message per click, with the one button a message takes: a drive
    // that did not answer is told as such at every click; a drive the
    // catalogue lacks has been named already.
    if (answer.silent)
      Prompt::Message(Q("The drive is not responding.  Is the IP address correct?"), QString(), PromptButtons::Ok);
    else if (!answer.told)
      Prompt::Message(Q("Could not determine model number, aborting upload."), QString(), PromptButtons::Ok);
    return TransferOutcome::NoReply;
  }
  if (RefusedForOtherModel()) return TransferOutcome::OtherDrive;
  ProgressBarForm& bar = Progress();
  bar.SetFill(0);
  UdpReplies& r = udp_.Replies();
  r.uploadCount = 0;
  r.uploadImage.clear();
  if (!udp_.SendOK(UdpFrame(UdpOpUploadImage))) {
    // Cancelled while an earlier reply drained: nothing went, nothing is said.
    if (Conversation::CurrentCancelled()) return TransferOutcome::NotRun;
    Prompt::Message(Q("Could not send upload command to drive"), QString());
    return TransferOutcome::NotSent;
  }
  state_.guards.Busy = true;
  bar.ShowProgBar();
  QElapsedTimer clock;
  clock.start();
  bool late = false;
  bool cancelled = false;
  for (;;) {
    // The user's Cancel comes before an image the loop has not taken yet,
    // even one that came meanwhile.
    cancelled = Conversation::CurrentCancelled();
    if (cancelled) break;
    late = clock.elapsed() > timings_.udpUploadMs;
    // A reply that came in time counts, even when its notice is not in yet.
    if (late) TakeWhatHasArrived();
    bar.SetFill(r.uploadCount * 100.0 / kImageSize);
    if (bar.Fill() >= 100) DelayMs(timings_.udpFullPauseMs);
    if (r.uploadCount >= kImageSize) late = false;
    if (r.uploadCount >= kImageSize || late) break;
    WaitUntil([&] { return r.uploadCount >= kImageSize; },
              static_cast<int>(timings_.udpUploadMs + 1 - clock.elapsed()));
  }
  if (cancelled) {
    // The user cancelled the request: nothing is taken, nothing is said, and
    // the image the drive may still send is dropped.
    udp_.DrainReply(UdpOpUploadImage, static_cast<int>(timings_.udpUploadMs - clock.elapsed()));
    bar.SetFill(0);
    bar.HideProgBar();
    state_.guards.Busy = false;
    return TransferOutcome::NotRun;
  }
  if (late) {
    udp_.DrainReply(UdpOpUploadImage, 0);
    ShowTroubleMessage(0);
    bar.SetFill(0);
    bar.HideProgBar();
    state_.guards.Busy = false;
    return TransferOutcome::NoReply;
  }
  // The image as the opcode-6 reply brought it; nothing else can have touched it.
  // It comes in the 161-byte frame whatever the model (a KOB11's map plus zeros).
  const TransferOutcome outcome = DecodeUpload(r.uploadImage, kImageSize);
  if (outcome == TransferOutcome::Done) {
    if (DriveIsKOB(state_) || DriveIsDAV(state_)) host_->ShowKobDriveInfo();
    state_.AddressPrefix.clear();
    bar.SetFill(0);
    host_->SummarizeAll();
    state_.doc.DataChanged = false;
  } else {
    bar.SetFill(0);
  }
  state_.guards.Busy = false;
  bar.HideProgBar();
  return outcome;
}

}  // namespace zq
