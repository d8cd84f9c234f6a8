#pragma once
// What makes one status monitor differ from another, as data over the one
// engine (MonitorEngine): how its commands reach the drive, how it reads the
// model number and the output settings, what a poll cycle asks and which reply
// characters light which indicator, what its buttons send, how it ends the
// session. The reference monitor `ExecStatus` is ReferenceProfile(); the
// monitors of the other drive classes are profiles of their own.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "monitor/MonitorPictures.h"
#include "link/TextSession.h"

namespace zq {

class MonitorEngine;

// Indicator arrays of a monitor window.
enum class IndicatorGroup {
  Input,       // `INlo`: LEDgreen when lit
  Output,      // `OUTlo`: LEDorange when lit
  FlexInput,   // `FlexInput` (configurable points)
  FlexOutput,  // `FlexOutput`
  // The direction of a configurable point: "dark" marks an output (its
  // indicator and HI/LO buttons shown), lit an input.
  FlexDirection,
};

enum class MonitorValue { Speed, Volts, Encoder, Temperature };

// One query whose reply characters set indicators: the characters start
// `skip` characters after the key; the n-th of them sets `targets[n]` (-1:
// none). A character equal to `darkChar` darkens its indicator (LEDblack);
// any other, a missing one included, lights it.
struct IoQuery {
  QByteArray command;
  QByteArray key;
  int skip = 0;
  IndicatorGroup group = IndicatorGroup::Input;
  std::vector<int> targets;
  char darkChar = '1';
};

// The I/O queries run in a row; between two of them the row stops when
// `HostMode` was cleared meanwhile.
struct IoGroup {
  std::vector<IoQuery> queries;
  // Runs only when this holds (empty: always).
  std::function<bool(MonitorEngine&)> when;
};

// One of the four values: the query, how its value text is taken and shown.
struct ValueQuery {
  MonitorValue which = MonitorValue::Speed;
  QByteArray command;
  QByteArray key;
  bool byCount = false;  // by count (bytes collected - 4) or up to the CR
};

// A step of the poll cycle, in the order the cycle runs them.
struct CycleStep {
  enum Kind {
    HostReady,      // "HR" again, with the profile's pause
    Io,             // an IoGroup (arg: its index)
    ShowEnable,     // "SC", the Enable and Disable pictures
    MonitorStatus,  // "SC", the status indicators
    MonitorAlarms,  // "AL", the alarm indicators
    Format,         // "IF": chooses hexadecimal or decimal for the values after it
    Value,          // a ValueQuery (arg: its index)
    Custom,         // a step of the profile's own (arg: its index in customSteps)
  };
  Kind kind;
  int arg = 0;
};

// What one output button sends (through the profile's send path, in one
// call, CRs inside): by button index.
struct OutputButton {
  QByteArray hi;
  QByteArray lo;
  // For the listed models LO sends this instead (when set).
  bool loListedSet = false;
  QByteArray loListed;
};

enum class PollWhen {
  UdpOrModel,  // on UDP, or when the model number is above 0
  ModelOnly,   // only when the model number is above 0, on either link
  Always,
};

struct MonitorProfile {
  QString name;  // the form's name, by which the link routes replies to it
  SessionRules rules;
  SendPath queries = SendPath::Kwl;  // the queries and output buttons
  // "ME", "MD" and the end-of-session command always go through SendKWL.

  // Session start.
  bool sendIFD = true;
  int hostReadyPauseMs = 0;     // after every "HR" of the session (before HostMode)
  // The model-number query: "HR" again inside it (with its pauses) or not.
  bool modelQueryHR = true;
  int modelQueryPauseMs = 100;  // each pause of the model query
  int modelTimeoutMs = 1000;
  // Before "HR" and after the model number and the output settings: the
  // window's own steps of the session start (catalogue look-ups, layout by
  // model). Empty: none.
  std::function<void(MonitorEngine&)> beforeStart;
  std::function<void(MonitorEngine&)> afterRecord;
  // The model-number query, when a monitor reads it its own way (empty: the
  // one described by the fields above).
  std::function<int(MonitorEngine&)> modelQuery;
  PollWhen pollWhen = PollWhen::UdpOrModel;
  bool eipLockout = true;  // the second timer on the UDP link
  // The output-button rows the lock-out covers (empty: all of them); Enable
  // and Disable are always covered.
  std::vector<int> lockedRows;

  // Output settings: how many characters after the key are kept; the pause
  // after each restore.
  int savedChars = 1;
  int restorePauseMs = 0;

  // The poll cycle.
  int pollIntervalMs = 160;
  int queryTimeoutMs = 1000;
  int formatTimeoutMs = 1000;
  int slowIntervalMs = 0;        // interval after a short "IF" answer (0: unchanged)
  bool decimalAlways = false;    // no "IF": every value is decimal
  bool scaleHexVolts = false;    // hexadecimal analog input times 5 / 16384
  int cyclePauseMs = 1000;
  std::vector<CycleStep> cycle;
  std::vector<IoGroup> io;
  std::vector<ValueQuery> values;
  // Steps a monitor of its own needs (the configurable points' "SD", say);
  // they query through MonitorEngine::CycleQuery.
  std::vector<std::function<void(MonitorEngine&)>> customSteps;

  // The fixed colours of the status word's and the alarm word's bits 0..13.
  std::array<LampColour, 14> statusColours{};
  std::array<LampColour, 14> alarmColours{};

  // Buttons.
  std::vector<OutputButton> buttons;  // by index; an empty text sends nothing
  std::vector<int> listedModels;
  bool buttonHostReady = false;  // "HR" and its pause before each output command
  int buttonTimerPauseMs = 0;    // > 0: the poll timer stops this long around the command
  int buttonWaitMs = 10;
  int enableWaitMs = 10;         // before and after "ME" / "MD"

  // Closing.
  QByteArray quitCommand = "QT";
  int quitPauseMs = 0;
  int closingPauseMs = 100;
  // > 0: a close that comes after the poll timer was started but before its
  // first cycle waits this long before the closing steps.
  int closeWaitBeforeFirstTickMs = 0;
};

// `ExecStatus`, the monitor of the drives that have no monitor of their own.
const MonitorProfile& ReferenceProfile();

}  // namespace zq
