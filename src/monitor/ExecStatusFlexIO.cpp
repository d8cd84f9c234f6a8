#include "monitor/ExecStatusFlexIO.h"

#include "catalogue/Catalogue.h"
#include "ui_ExecStatusFlexIO.h"

namespace zq {
namespace {

MonitorProfile Make() {
  MonitorProfile m;
  m.name = QStringLiteral("ExecStatusFlexIO");
  m.rules.keptHigh = 220;
  m.sendIFD = false;
  // "HR" is followed by a quarter second before the drive is asked anything.
  m.hostReadyPauseMs = 250;
  m.modelQueryHR = false;
  m.modelTimeoutMs = 2000;
  m.pollWhen = PollWhen::Always;
  m.eipLockout = false;
  m.savedChars = 2;
  m.formatTimeoutMs = 200;
  m.slowIntervalMs = 500;
  m.scaleHexVolts = true;
  // The 5th to 8th characters after each key are points #4 down to #1.
  IoQuery sd{"SD", "SD=", 4, IndicatorGroup::FlexDirection, {3, 2, 1, 0}, '0'};
  IoQuery io{"IO", "IO=", 4, IndicatorGroup::FlexOutput, {3, 2, 1, 0}, '1'};
  IoQuery is{"IS", "IS=", 4, IndicatorGroup::FlexInput, {3, 2, 1, 0}, '1'};
  m.io = {IoGroup{{sd, io, is}, {}}};
  m.values = {{MonitorValue::Speed, "IV1", "IV=", true},
              {MonitorValue::Volts, "IA", "IA=", false},
              {MonitorValue::Encoder, "IE", "IE=", true},
              {MonitorValue::Temperature, "IT", "IT=", false}};
  m.cycle = {{CycleStep::HostReady},     {CycleStep::Io, 0},     {CycleStep::ShowEnable},
             {CycleStep::MonitorStatus}, {CycleStep::MonitorAlarms}, {CycleStep::Format},
             {CycleStep::Value, 0},      {CycleStep::Value, 1},  {CycleStep::Value, 2},
             {CycleStep::Value, 3}};
  constexpr LampColour G = LampColour::Green, Y = LampColour::Yellow, R = LampColour::Red;
  m.statusColours = {G, G, R, G, G, G, Y, G, G, Y, G, G, G, G};
  m.alarmColours = {Y, Y, Y, R, R, R, R, R, R, Y, R, Y, Y, Y};
  for (char n = '1'; n <= '4'; ++n)
    m.buttons.push_back({QByteArray("IH") + n + '\r', QByteArray("IL") + n + '\r', false, {}});
  // Each output command is preceded by "HR" and its quarter second.
  m.buttonHostReady = true;
  m.buttonWaitMs = 20;
  m.quitPauseMs = 250;
  return m;
}

// The top of the panel of alarm rows 1 to 13 below the motor-stall row, and
// one row (22 pixels) higher in its place.
constexpr int kPanelTopWithStall = 46;
constexpr int kPanelTopWithoutStall = 24;

}  // namespace

const MonitorProfile& FlexIOProfile() {
  static const MonitorProfile p = Make();
  return p;
}

namespace {

MonitorProfile WithStart(ExecStatusFlexIO* w) {
  MonitorProfile p = FlexIOProfile();
  // `w` is fully made before any session starts.
  p.beforeStart = [w](MonitorEngine&) { w->ShowEncoderOption(); };
  return p;
}

}  // namespace

ExecStatusFlexIO::ExecStatusFlexIO(DialogHost& host, SessionLink& link, QWidget* parent)
    : MonitorWindow(host, link, WithStart(this), parent), ui_(std::make_unique<Ui::ExecStatusFlexIO>()) {
  ui_->setupUi(this);
  Build();
}

ExecStatusFlexIO::~ExecStatusFlexIO() = default;

QString ExecStatusFlexIO::PartNumber() const {
  return host().SerialModelText() + QLatin1Char('-') + host().SubModelText();
}

void ExecStatusFlexIO::ShowEncoderOption() {
  Catalogue* c = host().catalogue();
  const QString part = PartNumber();
  // No catalogue row: a drive without an encoder.
  const bool encoder = c && c->GetKOBEncoderOption(part);
  ui_->FrameEncoder->setVisible(encoder);
  ui_->lblStatusBit_14->setVisible(encoder);
  ui_->AlarmLED_0->setVisible(encoder);
  if (encoder) ui_->EncoderCount->setText(QString::number(c->GetKOBEncoderResolution(part)));
  // The rows of bits 1 to 13 move up into the motor-stall row's place when it is hidden.
  ui_->Picture4->move(ui_->Picture4->x(), encoder ? kPanelTopWithStall : kPanelTopWithoutStall);
  ui_->FrameTemperature->show();
}

void ExecStatusFlexIO::ShowIndicator(IndicatorGroup group, int index, bool dark) {
  if (group != IndicatorGroup::FlexDirection) {
    MonitorWindow::ShowIndicator(group, index, dark);
    return;
  }
  // "Dark" marks an output point.
  const bool output = dark;
  QWidget* in = Indicator(IndicatorGroup::FlexInput, index);
  QWidget* out = Indicator(IndicatorGroup::FlexOutput, index);
  QWidget* lo = findChild<QWidget*>(QStringLiteral("LO_%1").arg(index));
  QWidget* hi = findChild<QWidget*>(QStringLiteral("HI_%1").arg(index));
  if (in) in->setVisible(!output);
  for (QWidget* w : {out, lo, hi})
    if (w) w->setVisible(output);
}

}  // namespace zq
