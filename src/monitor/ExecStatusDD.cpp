#include "monitor/ExecStatusDD.h"

#include "ui_ExecStatusDD.h"

namespace zq {

const MonitorProfile& FamilyZeroProfile() {
  static const MonitorProfile p = [] {
    MonitorProfile m;
    m.name = QStringLiteral("ExecStatusDD");
    m.queries = SendPath::PortOrUdp;
    m.rules.powerUpAnswer = PowerUpAnswer::PortOnSerial;
    // The drive keeps its reply format; "MN" is asked without another "HR".
    m.sendIFD = false;
    m.modelQueryHR = false;
    m.pollWhen = PollWhen::ModelOnly;
    m.lockedRows = {4};
    m.scaleHexVolts = true;
    // "ISX": the 6th, 7th and 8th characters are EN, DIR and STEP.
    IoQuery isx{"ISX", "IS=", 5, IndicatorGroup::Input, {2, 1, 0}, '1'};
    // "IOY": the 8th character is the one output.
    IoQuery ioy{"IOY", "IO=", 7, IndicatorGroup::Output, {4}, '1'};
    m.io = {IoGroup{{isx, ioy}, {}}};
    m.values = {{MonitorValue::Speed, "IV1", "IV=", true},
                {MonitorValue::Volts, "IA", "IA=", false},
                {MonitorValue::Temperature, "IT", "IT=", false}};
    m.cycle = {{CycleStep::Io, 0},         {CycleStep::ShowEnable}, {CycleStep::MonitorStatus},
               {CycleStep::MonitorAlarms}, {CycleStep::Format},     {CycleStep::Value, 0},
               {CycleStep::Value, 1},      {CycleStep::Value, 2}};
    constexpr LampColour G = LampColour::Green, Y = LampColour::Yellow, R = LampColour::Red;
    m.statusColours = {G, G, R, G, G, G, Y, G, G, Y, G, G, G, G};
    m.alarmColours = {Y, Y, Y, R, Y, R, R, R, R, Y, Y, Y, Y, Y};
    // Only element 4 exists: the output settings go to 3 first (closing puts
    // the recorded ones back).
    m.buttons.resize(5);
    m.buttons[4] = {"AO3\rMO3\rBO3\rIHY1\r", "AO3\rMO3\rBO3\rILY1\r", false, {}};
    return m;
  }();
  return p;
}

ExecStatusDD::ExecStatusDD(DialogHost& host, SessionLink& link, QWidget* parent)
    : MonitorWindow(host, link, FamilyZeroProfile(), parent), ui_(std::make_unique<Ui::ExecStatusDD>()) {
  ui_->setupUi(this);
  Build();
}

ExecStatusDD::~ExecStatusDD() = default;

}  // namespace zq
