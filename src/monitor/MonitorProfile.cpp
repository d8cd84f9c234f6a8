/*
 * Builds the reference profile once, on first call, and hands out the same constant object
 * afterwards. The other monitors' profiles start as copies of it and override fields, so a change
 * here reaches those that keep the value.
 */
#include "monitor/MonitorProfile.h"

namespace zq {

const MonitorProfile& ReferenceProfile() {
  static const MonitorProfile p = [] {
    MonitorProfile m;
    m.name = QStringLiteral("ExecStatus");
    // "ISX": nine characters, the encoder index and X8 down to X1.
    IoQuery isx{"ISX", "IS=", 0, IndicatorGroup::Input, {8, 7, 6, 5, 4, 3, 2, 1, 0}, '1'};
    // "IOY": five characters skipped, then Y4 down to Y1.
    IoQuery ioy{"IOY", "IO=", 5, IndicatorGroup::Output, {3, 2, 1, 0}, '1'};
    m.io = {IoGroup{{isx, ioy}, {}}};
    // Order matters: cycle steps pick these by position, and KevaProfile drops the last entry to
    // lose the temperature.
    m.values = {{MonitorValue::Speed, "IV1", "IV=", true},
                {MonitorValue::Volts, "IA", "IA=", false},
                {MonitorValue::Encoder, "IE", "IE=", true},
                {MonitorValue::Temperature, "IT", "IT=", false}};
    // The second number is an index into io or values, so {Value, 2} asks for the encoder.
    m.cycle = {{CycleStep::Io, 0},         {CycleStep::ShowEnable},  {CycleStep::MonitorStatus},
               {CycleStep::MonitorAlarms}, {CycleStep::Format},      {CycleStep::Value, 0},
               {CycleStep::Value, 1},      {CycleStep::Value, 2},    {CycleStep::Value, 3}};
    constexpr LampColour G = LampColour::Green, Y = LampColour::Yellow, R = LampColour::Red;
    // Position is the bit number: status bit 2 is red, bits 6 and 9 yellow.
    m.statusColours = {G, G, R, G, G, G, Y, G, G, Y, G, G, G, G};
    m.alarmColours = {Y, Y, Y, R, R, R, R, R, R, R, Y, Y, Y, Y};
    m.buttons = {{"BO3\rIH1\r", "BO3\rIL1\r", false, {}},
                 {"MO3\rIH2\r", "MO3\rIL2\r", false, {}},
                 {"AO3\rIH3\r", "AO3\rIL3\r", false, {}},
                 {"IH4\r", "IL4\r", false, {}}};
    return m;
  }();
  return p;
}

}  // namespace zq
