#pragma once
// The program's link to one drive: the send procedures, the serial port and
// its list, the receive path with the drive's own messages, and identification.
// The UDP path plugs in through EthernetTransport.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/BinaryScanner.h"
#include "link/LinkHooks.h"
#include "link/PortIo.h"
#include "link/ReplyBytes.h"
#include "link/RxRing.h"
#include "model/AppState.h"

class QWidget;

namespace zq {

class Conversation;

// Every time the link waits, in milliseconds; tests shorten them.
struct LinkTimings {
  int replyMs = 1000;             // "C" and the "y" queries
  int modeSwitchMs = 250;         // each pause of the switch into binary host mode
  int reconnectPauseMs = 250;     // pauses after "QT" and "HM" of the Reconnect button
  int reconnectSettleMs = 100;    // after the reply wait, and before identifying
  int uploadReconnectPauseMs = 100;  // pauses of the upload's reconnection
  int powerUpAnswerMs = 1000;     // after "HM" to an integrated drive's power-up
  int powerUpIdentifyMs = 500;    // before the power-up identification
  int modelQueryPauseMs = 100;    // before "HR" and before "MN" of the model query
  // After a whole reply, the line must stay quiet this long (a few byte times
  // at 9600 baud) for a stray or added byte to show.
  int replyQuietMs = 4;
  // After a Cancel or a time-out: the gap that ends a drained reply, and how
  // long a line that is quiet past the request's time may still bring its
  // reply (a drive several seconds late).
  int drainQuietMs = 200;
  int drainHoldMs = 5000;
};

// What identification returns: the two bytes of the answer to "C" (firmware
// code, model number), empty when the drive did not answer.
struct DriveAnswer {
  std::vector<uint8_t> items;
  // The connected drive is not the model that was selected when identification
  // began (within the KEVA6 family only the family counts: its model is refined
  // later): records sent now would not be the user's.
  bool otherModel = false;
  // The model list's name of the connected drive ("model number N" when the
  // list has none) and of the entry selected when identification began.
  std::string connectedName;
  std::string selectedName;
  // The drive did not answer the identification at all.
  bool silent = false;
  // The drive answered, but as a model or sub-model the catalogue does not
  // list, and the user was told so: nothing more is to be said about it.
  bool told = false;
  int Count() const { return static_cast<int>(items.size()); }
  bool Answered() const { return items.size() >= 2; }
};

// Windows that take the drive's characters while a window owns the link in text mode.
const QStringList& SerialTextWindows();

class DriveLink : public QObject {
  Q_OBJECT
 public:
  DriveLink(AppState& state, const PortProvider& ports, QObject* parent = nullptr);
  ~DriveLink() override;

  void SetHost(LinkHost* host) { host_ = host ? host : &noHost_; }
  void SetSelector(DriveModelSelector* s) { selector_ = s ? s : &noSelector_; }
  void SetFaultWindow(FaultWindow* f) { faults_ = f ? f : &noFaults_; }
  void SetEthernet(EthernetTransport* e) { ethernet_ = e; }
  // Another source of ports (tests); the open port, if any, is closed first.
  void SetPortProvider(const PortProvider& ports);
  void SetTimings(const LinkTimings& t) { timings_ = t; }
  const LinkTimings& Timings() const { return timings_; }
  // The user cancelled the conversation that asks (common/Conversation.h):
  // identification stops waiting, asks nothing more and says nothing.
  bool WaitStopped() const;
  // Never shown nor logged; four ASCII digits.
  void SetConfirmCode(const QByteArray& code) { confirmCode_ = code; }

  // --- sending ---
  bool IsEthernet() const;
  // One text command; the caller appends the carriage return.
  void SendKWL(const QString& text);
  // A binary command given as text.
  void SendACL(const QByteArray& text);
  // Raw writes to the open serial port (no address character, no interface test).
  void Write2Bytes(uint8_t b1, uint8_t b2);
  void WriteByte(uint8_t b1);
  void WriteRaw(const QByteArray& bytes);
  bool NoCommPort() const;
  // The commands that carry the confirmation code.
  void SendFactoryReset();
  void SendAutoOffset();       // "O", then "O" and the code
  void SendEngineeringTest();  // "B", then each digit on its own

  // --- the serial port and its list ---
  void LoadCommList();
  void StartComm();
  void CommList_Click(int index);
  void Reconnect_Click();
  // True when the drive answered and was identified. `told`: the drive
  // answered as a model or sub-model the catalogue does not list, and the
  // user was told so.
  bool ReconnectSerial(bool showMsgs, bool* told = nullptr);
  QStringList CommList() const { return commList_; }
  int CommListIndex() const { return commIndex_; }
  QString CommPortName() const { return commPortName_; }
  // Closes the port (interface switch, outside tools); ReopenPort takes it back.
  void ClosePort();
  bool ReopenPort();

  // --- receiving ---
  RxRing& SerialRx() { return serialRx_; }
  ReplyBytes& Reply() { return reply_; }
  // 1: every byte is taken as it arrives; 3: only when at least 3 wait; 0: the
  // bytes stay at the port for a routine that reads them itself.
  void SetRThreshold(int n);
  int RThreshold() const { return threshold_; }
  qint64 InputCount() const;
  QByteArray ReadInput();
  void DiscardInput();
  void EnterBinaryMode();
  // A window holds the drive in its text session (a status monitor behind
  // another window): the drive goes back to binary host mode, so that a binary
  // command is taken as one and not as part of a text line. The window's own
  // session starts again when it is the active window once more.
  void LeaveTextSession();
  // After a Cancel or a time-out of a request whose reply is a block of
  // `outstanding` bytes, due within `timeLeftMs`: what the drive still sends is
  // dropped, never scanned for drive messages, until the whole block has come
  // and the line has been quiet for a moment, or the line has stayed quiet
  // long past the request's time. Every request that ends before its answer
  // came arms it (a Cancel, a time-out, a window closed mid-command). The
  // exchange that asked may still send as it winds up; any other write first
  // waits (see BeforeWrite) until the drain is over, so the rest of the block
  // is neither scanned for drive messages nor taken for the new request's reply.
  // `begun`: part of the reply had come before.
  void DrainReply(int outstanding, int timeLeftMs, bool begun = false);
  // A window's own requests outside any conversation (its text session's
  // queries, a status monitor's binary request) are made under the window's
  // asker number: a drain they armed does not hold that window's writes as it
  // winds up, as a conversation's own do not.
  class AskerScope {
   public:
    AskerScope(DriveLink& link, quint64 asker) : link_(link), before_(link.asker_) { link.asker_ = asker; }
    ~AskerScope() { link_.asker_ = before_; }
    AskerScope(const AskerScope&) = delete;
    AskerScope& operator=(const AskerScope&) = delete;

   private:
    DriveLink& link_;
    quint64 before_;
  };
  // A number no other asker has had.
  static quint64 NewAsker();
  bool Draining() const { return drain_.on && !DrainOver(rxClock_.elapsed()); }
  // A text command whose answer is a line went out (a text session's query, a
  // terminal command), due within `timeMs`; TextAnswered once it came.
  // Unanswered when the drive goes back to binary host mode (a window closed
  // mid-command, a cancelled opening, a query given up inside the session),
  // what still comes of it drains as a binary reply does.
  void TextAsked(int timeMs);
  void TextAnswered() { textAsk_.out = false; }
  // A 255 and the two bytes behind it read as the drive's power-up greeting:
  // its model byte names a drive model (a stray 255 in a text line is none).
  bool ReadsAsGreeting(uint8_t model) const;
  // Inside a text session, where digits are model numbers too, a 255 is the
  // drive's restart only when the two bytes behind it are the connected
  // drive's own greeting: the firmware code and model number it was
  // identified by on the link in use. A drive not identified there yet is
  // taken to be the model selected.
  bool IsOwnGreeting(uint8_t fwCode, uint8_t model) const;
  // Waits for `count` reply items (the request went), until the time is up, a
  // Cancel or `ended` holds; a reply that has not wholly come by then drains.
  // True when it came and no Cancel ended the wait. Every binary request whose
  // reply goes to the reply store waits here.
  bool WaitForReply(int count, int timeoutMs, QWidget* owner = nullptr,
                    const std::function<bool()>& ended = nullptr);
  // For a routine that reads the port itself (threshold 0): waits until
  // `count` bytes wait at the port, the time is up or `ended` holds. A reply
  // that has not wholly come by then drains; true when it came.
  bool WaitForInput(int count, int timeoutMs, const std::function<bool()>& ended = nullptr,
                    QWidget* owner = nullptr);
  // Acts on one drive message.
  void HandleMsg(uint8_t header, uint8_t data1, uint8_t data2);

  int HelloCount = 0;
  std::array<int32_t, 2> FaultWordA{0, 0};
  std::array<int32_t, 2> FaultWordB{0, 0};

  // --- identification ---
  DriveAnswer CheckDrive(bool checkSelectDriveList, bool showMessages, bool silentCheck);
  DriveAnswer SilentCheckDrive(bool setindex);
  // Identification before a download over UDP: compares the drive with the
  // selected model and selects no model; only the sub-model the drive reports
  // is selected, as the serial download's identification does.
  DriveAnswer CheckDriveBeforeDownload();
  // The drive identified last against the model lists as they stand now
  // (after whatever the identification selected or the user kept): its
  // `otherModel` tells that records taken from it now would sit under
  // another model, its names which two.
  DriveAnswer IdentifiedAgainstSelection() const;
  void CheckSubModel(bool showMsgs);
  std::string CheckRS485Address();
  // The revision letter ("y", 0x8E); empty when the drive does not tell.
  QString GetMinorRev();
  int IdentifiedModel = 0;
  int ReconnectedModel = 0;
  // The drive address whose drive answered the last identification (at start
  // the address the program starts with; empty when the drive asked last gave
  // no answer): leaving the address box on it again is no command.
  QString IdentifiedAddress;

  // The KEVA6 model query: "HR", then "MN" with the link in text mode. Returns
  // the reply byte taken back out of the ring, or 0 when none came in time.
  int BeginModelNumberQuery();
  // Ends it: "QT", text mode off.
  void EndModelNumberQuery();

 signals:
  // Bytes were taken from the port (after the stores were updated).
  void received();

 private:
  void OnReadyRead();
  // While draining: drops what waits at the port; false (and the drain ended)
  // once the drain is over, so the bytes are taken as usual.
  bool DropDrained();
  // `deadlineMs`: when the request's time is up, on rxClock_ (past, for one
  // given up earlier).
  void ArmDrain(int outstanding, bool line, qint64 deadlineMs, QObject* talk, quint64 asker);
  // The text session was left with a command's answer still out: it drains.
  void DrainLeftText();
  bool DrainOver(qint64 now) const;
  // Every write to the serial port: through BeforeWrite, and in the order
  // the writes were made. One that comes while an earlier one waits (a
  // window closed meanwhile) follows it instead of overtaking it.
  void Put(const QByteArray& bytes);
  // Every write to the drive passes here first: while another exchange's
  // reply drains, it waits under the running conversation for the drain to
  // settle; a write outside any exchange waits under a conversation of its
  // own, which holds the input as an exchange does. False when the running
  // conversation's Cancel ended the wait (or ended an earlier one): nothing
  // is written then.
  bool BeforeWrite();
  // When a write of another exchange may go: the whole block has come and the
  // quiet after it has passed, or nothing has come for the hold past the
  // request's time (a drive several seconds late is still heard out).
  qint64 DrainSettlesAt() const;
  // A new request waits for its reply: the drained one is not waited for.
  void GiveUpDrainedReply();
  // Takes in the bytes that wait at the port, before a wait decides on time-out.
  void TakeArrived();
  void OnPortFailed(PortFailure why);
  void DeliverText();
  void HandlePending();
  void PowerUp(uint8_t fwCode, uint8_t model);
  void Greet(std::optional<Conversation>& talk, uint8_t fwCode, uint8_t model);
  void ShowReflashMessage(const QString& chip, const QString& tool);
  // The drive on the link in use told who it is (identification, greeting).
  void NoteIdentity(uint8_t fwCode, uint8_t model);
  // Where the link in use reaches its drive: the open port, or the drive address.
  QString DrivePlace() const;
  bool OpenPort(const QString& name, PortFailure* why);
  // What an identification reply holds: the firmware code and model number of
  // "C", or hexadecimal characters.
  enum class ReplyForm { Identity, HexWord };
  // Sends one serial identification query and reads its reply, at least
  // `count` items: true with exactly the reply's `count` items left in the
  // reply store. Items beyond them are taken only when they are plainly behind
  // the reply, so a stray byte in front is never read as part of it.
  bool Ask(const QByteArray& query, int count, ReplyForm form);
  bool AskByte2(uint8_t b1, uint8_t b2, int count, ReplyForm form);
  // The first `count` items have the form.
  bool HasForm(int count, ReplyForm form) const;
  // The items after the first `count` cannot be the reply's own.
  bool ExtraIsBehind(int count, ReplyForm form) const;
  // A model number of one of the identification groups or of the serial list.
  bool IsKnownModel(int model) const;
  // Waits until nothing has come from the drive for `replyQuietMs`; false when
  // the line does not fall quiet within `replyMs` or the wait was ended.
  bool WaitForQuiet();
  struct ListChoice {
    int index = -1;
    std::string name;
    bool keva6 = false;
    int subModel = -1;  // -1: no sub-model chosen
  };
  ListChoice SelectedEntry(bool ethernet) const;
  // The drive found is the entry and sub-model already selected: selecting
  // them again would only reset the user's records to the same model's defaults.
  static bool IsSelectedDrive(const ListChoice& selected, int index, int subModel);
  // Selects the serial list's entry of the model found, unless it is the one
  // selected already or the catalogue does not list it. A model whose
  // sub-model the identification reads is selected there, with its
  // sub-model, once the catalogue is found to list both: one it lacks leaves
  // the lists, and so the records, as they were.
  void SelectFoundSerialModel(int model);
  void CompareWithSelection(DriveAnswer& result, const ListChoice& selected, int connectedIndex, bool ethernet) const;
  void ApplyFirmwareText(const std::string& text, bool serial);
  // Takes the two items of the identify reply: firmware version and model.
  void TakeIdentity(DriveAnswer& result, bool serial);
  DriveAnswer CheckDriveEthernet(bool checkSelectDriveList, bool showMessages, bool selectLists);
  // Returns the list entry of the connected model found by its part number (-1: none).
  int IdentifySubModelSerial(DriveAnswer& result, bool keva5cn, bool checkSelectDriveList,
                             bool showMessages, const ListChoice& selected, bool* stop);
  void ShowNotFound(int model, int subModel);
  bool ReconnectExchange(const QByteArray& first, const QByteArray& second, int pauseMs,
                         bool renewBeforeIdentify);

  AppState& state_;
  const PortProvider* ports_;
  std::unique_ptr<PortIo> port_;
  LinkHost noHost_;
  DriveModelSelector noSelector_;
  FaultWindow noFaults_;
  LinkHost* host_ = &noHost_;
  DriveModelSelector* selector_ = &noSelector_;
  FaultWindow* faults_ = &noFaults_;
  EthernetTransport* ethernet_ = nullptr;
  LinkTimings timings_;
  QByteArray confirmCode_;

  RxRing serialRx_;
  ReplyBytes reply_;
  // When bytes last came from the port (ms on rxClock_).
  QElapsedTimer rxClock_;
  qint64 lastRxMs_ = 0;
  int threshold_ = 1;
  std::deque<DriveMessage> pending_;
  bool pendingPosted_ = false;
  bool deliverPosted_ = false;
  bool failureTold_ = false;
  int arrivalHook_ = 0;
  struct Drain {
    bool on = false;
    int left = 0;           // bytes of the block still to come
    bool line = false;      // the block is a text line: it ends with its CR
    qint64 deadlineMs = 0;  // the request's time is up (ms on rxClock_)
    qint64 lastMs = -1;     // the last byte dropped (-1: none yet)
    bool begun = false;     // part of the block had come before the drain began
    qint64 blockMs = 0;     // the drain began, or the last byte of the block came
    QPointer<QObject> talk;  // the conversation whose request it was
    quint64 asker = 0;       // the window that asked outside any conversation (0: none)
  } drain_;
  struct TextAsk {
    bool out = false;
    qint64 dueMs = 0;        // ms on rxClock_
    QPointer<QObject> talk;  // the conversation that asked, if any
    quint64 asker = 0;
  } textAsk_;
  // The window whose own request or write is under way (0: none).
  quint64 asker_ = 0;
  // The drive each link last identified (0 serial, 1 UDP), and where it was.
  struct Identity {
    bool known = false;
    uint8_t fwCode = 0, model = 0;
    QString place;
  } identity_[2];
  // The conversation whose Cancel ended its wait for a drain: it sends nothing more.
  QPointer<QObject> silenced_;
  // A write is on its way through BeforeWrite; those made meanwhile wait here.
  bool writing_ = false;
  std::deque<QByteArray> laterWrites_;
  // A greeting is being handled; those that come meanwhile wait for its end.
  bool greetingRuns_ = false;
  struct HeldGreeting {
    uint8_t fwCode, model;
  };
  std::deque<HeldGreeting> heldGreetings_;

  QStringList commList_{QStringLiteral("NONE")};
  int commIndex_ = 0;
  QString commPortName_;
  QString openPortName_;  // the port that port_ has open, if any
};

}  // namespace zq
