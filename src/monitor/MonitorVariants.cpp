#include "monitor/MonitorVariants.h"

#include <algorithm>
#include <initializer_list>

#include "model/DriveFamilies.h"
#include "monitor/MonitorEngine.h"
#include "link/SessionLink.h"

namespace zq {
namespace {

constexpr LampColour G = LampColour::Green, Y = LampColour::Yellow, R = LampColour::Red;

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The integrated drives' window; the KOB11 model changes a few things of it.
MonitorProfile KobBase() {
  MonitorProfile m = ReferenceProfile();
  m.name = QStringLiteral("ExecStatusKOB");
  // The drive keeps its reply format: hexadecimal replies are read as such.
  m.sendIFD = false;
  m.modelQueryHR = false;  // the session start has sent "HR" just before
  m.modelTimeoutMs = 2000;
  m.restorePauseMs = 20;
  m.scaleHexVolts = true;
  m.enableWaitMs = 20;
  m.buttonWaitMs = 20;
  // "ISX": the 6th to 8th characters are EN, DIR, STEP; "IOY": the 8th is OUT.
  IoQuery isx{"ISX", "IS=", 5, IndicatorGroup::Input, {2, 1, 0}, '1'};
  IoQuery ioy{"IOY", "IO=", 7, IndicatorGroup::Output, {4}, '1'};
  m.io = {IoGroup{{isx, ioy}, {}}};
  // Bit 9 is yellow here; bit 4 "internal voltage" red.
  m.alarmColours = {Y, Y, Y, R, R, R, R, R, R, Y, R, Y, Y, Y};
  // The one output button is element 4 of its arrays.
  m.buttons.assign(5, OutputButton{});
  m.buttons[4] = {"AO3\rMO3\rBO3\rIHY1\r", "AO3\rMO3\rBO3\rILY1\r", false, {}};
  m.lockedRows = {4};
  return m;
}

}  // namespace

const MonitorProfile& KobProfile() {
  static const MonitorProfile p = KobBase();
  return p;
}

const MonitorProfile& Kob11Profile() {
  static const MonitorProfile p = [] {
    MonitorProfile m = KobBase();
    m.name = QStringLiteral("ExecStatusNewKOB11");
    m.rules.keptHigh = 220;
    // X4..X1 from the 5th to 8th characters, dark on "0"; Y2 and Y1 from the 7th and 8th.
    IoQuery isx{"ISX", "IS=", 4, IndicatorGroup::Input, {3, 2, 1, 0}, '0'};
    IoQuery ioy{"IOY", "IO=", 6, IndicatorGroup::Output, {1, 0}, '1'};
    m.io = {IoGroup{{isx, ioy}, {}}};
    // No analog input: values 0, 2, 3 are speed, encoder, temperature.
    m.cycle = {{CycleStep::Io, 0},         {CycleStep::ShowEnable}, {CycleStep::MonitorStatus},
               {CycleStep::MonitorAlarms}, {CycleStep::Format},     {CycleStep::Value, 0},
               {CycleStep::Value, 2},      {CycleStep::Value, 3}};
    m.buttons = {{"IHY1\r", "ILY1\r", false, {}}, {"IHY2\r", "ILY2\r", false, {}}};
    m.buttonTimerPauseMs = 500;
    m.restorePauseMs = 0;
    m.quitCommand = "HM";
    m.lockedRows = {0, 1};
    // The poll is counted as running from the session start: a close before
    // the first tick waits the closing wait out.
    m.closeWaitBeforeFirstTickMs = 2000;
    return m;
  }();
  return p;
}

const MonitorProfile& KevaProfile() {
  static const MonitorProfile p = [] {
    MonitorProfile m = ReferenceProfile();
    m.name = QStringLiteral("ExecStatusKEVA");
    m.rules.powerUpAnswer = PowerUpAnswer::Acl;
    m.decimalAlways = true;
    // "ISX": X0 first, then X7 down to X1; "IOY": five characters on, Y3..Y1.
    IoQuery isx{"ISX", "IS=", 0, IndicatorGroup::Input, {8, 15, 14, 13, 12, 11, 10, 9}, '1'};
    IoQuery ioy{"IOY", "IO=", 5, IndicatorGroup::Output, {6, 5, 4}, '1'};
    // "IS": IN8 down to IN1; "IO": four characters on, OUT4..OUT1.
    IoQuery is{"IS", "IS=", 0, IndicatorGroup::Input, {7, 6, 5, 4, 3, 2, 1, 0}, '1'};
    IoQuery io{"IO", "IO=", 4, IndicatorGroup::Output, {3, 2, 1, 0}, '1'};
    const auto hasIN = [](MonitorEngine& e) {
      const AppState& s = e.Link().state();
      return DriveIsKEVA5(s) || DriveIsKEVA5CN(s) || DriveIsKEVA6(s);
    };
    m.io = {IoGroup{{isx, ioy}, {}}, IoGroup{{is, io}, hasIN}};
    // No "IF" and no temperature: values 0..2 are speed, analog input, encoder.
    m.values.pop_back();
    m.cycle = {{CycleStep::Io, 0},    {CycleStep::Io, 1},         {CycleStep::Value, 0},
               {CycleStep::Value, 1}, {CycleStep::ShowEnable},    {CycleStep::Value, 2},
               {CycleStep::MonitorStatus}, {CycleStep::MonitorAlarms}};
    m.buttons = {{"IH1\r", "IL1\r", false, {}},
                 {"IH2\r", "IL2\r", false, {}},
                 {"IH3\r", "IL3\r", false, {}},
                 {"IH4\r", "IL4\r", false, {}},
                 {"BO3\rIHY1\r", "BO3\rILY1\r", true, "AO3\rILY1\r"},
                 {"MO3\rIHY2\r", "MO3\rILY2\r", true, "BO3\rILY2\r"},
                 {"AO3\rIHY3\r", "AO3\rILY3\r", true, {}}};
    m.listedModels = {79, 80, 81, 82, 83, 87, 89, 260};
    // While an EtherNet/IP connection holds the drive, none of the seven
    // outputs is switched from here.
    m.lockedRows = {};
    return m;
  }();
  return p;
}

bool KevaListedModel(int model) { return In(model, {79, 80, 81, 82, 83, 87, 89, 260}); }

bool KevaNeedsSubModel(int model) { return model == 81 || model == 260; }

const QString& KevaDesignedCaption(int index) {
  static const QString captions[16] = {
      QStringLiteral("IN1"),       QStringLiteral("IN2"),        QStringLiteral("IN3"),
      QStringLiteral("IN4"),       QStringLiteral("IN5/cwjog"),  QStringLiteral("IN6/ccwjog"),
      QStringLiteral("IN7/cwlim"), QStringLiteral("IN8/ccwlim"), QStringLiteral("X0/index"),
      QStringLiteral("X1/cwjog"),  QStringLiteral("X2/ccwjog"),  QStringLiteral("X3"),
      QStringLiteral("X4"),        QStringLiteral("X5"),         QStringLiteral("X6/ccwlimit"),
      QStringLiteral("X7/cwlimit")};
  static const QString none;
  return index >= 0 && index < 16 ? captions[index] : none;
}

KevaLayout KevaLayoutFor(int model, const QString& subModelText, int subModel) {
  KevaLayout l;
  const auto eightX = [&l] {
    const char* const names[8] = {"X0", "X1(cwjog)", "X2(ccwjog)", "X3", "X4", "X5", "X6(ccwlimit)", "X7(cwlimit)"};
    for (int i = 0; i < 8; ++i) l.captions[8 + i] = QString::fromLatin1(names[i]);
  };
  const auto fiveX = [&l] {
    for (int i = 0; i < 5; ++i) l.captions[8 + i] = QStringLiteral("X%1").arg(i);
  };
  // Only X0..X4 on the left, Y1 and Y2 on top: the small drives.
  const auto smallLeft = [&] {
    l.designed = false;
    l.inShown = false;
    l.xShown = 5;
    l.xLeft = true;
    l.outShown = false;
    l.yUp = true;
    l.y3Shown = false;
    fiveX();
  };
  const auto smallInPlace = [&] {
    l.designed = false;
    l.xShown = 5;
    l.y3Shown = false;
    fiveX();
  };
  if (In(model, {41, 42, 44, 45, 47, 48})) {
    l.designed = false;
    l.inShown = false;
    l.xLeft = true;
    l.outShown = false;
    l.yUp = true;
    eightX();
  } else if (In(model, {43, 46, 73, 74, 76, 77})) {
    l.designed = false;
    eightX();
  } else if (In(model, {79, 82, 87})) {
    const bool r = subModelText.contains(QLatin1Char('R'));
    const bool z = subModelText.contains(QLatin1Char('Z'));
    const bool a = subModelText.contains(QLatin1Char('A'));
    if (r || !z) {
      smallLeft();
    } else if (a) {
      smallInPlace();
      l.captions[0] = QStringLiteral("IN1/cwjog");
      l.captions[1] = QStringLiteral("IN2/ccwjog");
      l.captions[4] = QStringLiteral("IN5");
      l.captions[5] = QStringLiteral("IN6");
    }  // else: the designed window
  } else if (KevaNeedsSubModel(model)) {
    if (subModel == 5 || subModel == 6) {
      smallInPlace();
      l.inIndicatorLeft = true;
    } else {
      smallLeft();
    }
  }
  return l;
}

}  // namespace zq
