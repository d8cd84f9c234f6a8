#include "dialogs/command_modes/CommandModeDialogs.h"

#include <QComboBox>

#include "common/FormRegistry.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/command_modes/FormGeometry.h"
#include "dialogs/command_modes/ModeDialogVariants.h"
#include "dialogs/common/AddressCodes.h"
#include "model/DialogCodes.h"
#include "link/CommandSet.h"
#include "model/DriveFamilies.h"

namespace zq {

QString KWLVariantFor(const AppState& app) { return QString::fromLatin1(KwlFormFor(app)); }

QString ModbusVariantFor(const AppState& app) { return QString::fromLatin1(ModbusFormFor(app)); }

namespace {

bool Bit(int32_t flags, int32_t bit) { return (flags & bit) != 0; }

// Entry BitRate - 1; a rate outside the list leaves the list empty, so OK
// keeps the record's rate.
void FillBitRate(ModeDialog& d, int32_t bitRate) {
  const auto* list = d.Control<QComboBox>("LstBitRate");
  if (!list) return;
  const int index = bitRate - 1;
  d.SetList("LstBitRate", index >= 0 && index < list->count() ? index : -1);
}

// Steps 2 to 7 of both fills: step input and bit rate.
void FillStepInput(ModeDialog& d, const DriveConfig& r) {
  d.SetList("ListPulseType", r.PulseType >= 0 && r.PulseType <= 2 ? r.PulseType : 0);
  d.SetOption(r.DirectionSense ? "optDir1" : "optDir0");
  d.SetBox("txtStepFilterFreq", QString::number(r.StepFilterFreq));
  d.SetBox("txtNoiseFilter", NumberText(r.NoiseFilter / 1000.0));
  d.SetBox("SPR", QString::number(r.StepsPerRev));
  FillBitRate(d, r.BitRate);
}

// The GIR family's EN input and output by the shared code tables (the same
// in the text-command and the Modbus dialog), and the brake delays.
void FillFixedIO(ModeDialog& d, const DriveConfig& r) {
  d.SetList("ListX3", EnInputIndex(r, EnInputList{}));
  d.SetList("ListY1", OutputCode(r));
  d.SetList("TachPPR", TachIndex(r.MotionOutput));
  d.SetBox("txtBrakeDelay", QString::number(r.BrakeDelay));
  d.SetBox("txtBrakeEngage", QString::number(r.BrakeEngageDelay));
}

}  // namespace

void FillKWL(ModeDialog& d, CommandModeHost& host) {
  AppState& app = host.state();
  d.BeginFill(app.doc.CurrentConfigIndex);
  const DriveConfig& r = app.doc.Current();
  d.SetCheck("chkAutoExecute", r.OpMode == OpModeCode::ZProgramMode);
  FillStepInput(d, r);
  d.SetList("ListCM", 0);
  const bool pointToPoint = r.OpMode == OpModeCode::HardwareMode || r.OpMode == OpModeCode::ModbusMode ||
                            r.OpMode == OpModeCode::ModbusZProgramMode;
  d.SelectByData("ListCM", pointToPoint ? ControlMode::PointToPoint : r.CommandMode);
  d.SetCheck("chkAckNak", Bit(r.ProtocolFlags, ProtocolFlag::AckNak));
  d.SetCheck("chkRedLion", Bit(r.ProtocolFlags, ProtocolFlag::ThreeDigitRegisters));
  // Whenever the form has the box, shown or hidden: OK stores it either way, so
  // it holds this record's bit, never the last record's or a fresh form's.
  d.SetCheck("chk_FullDuplex", Bit(r.ProtocolFlags, ProtocolFlag::FullDuplex));
  if (app.sel.DriveFamily != DriveFamilyCode::GIR) {
    d.SetBox("txtTxDelay", QString::number(r.TxDelay));
    d.SetLabel("txtRS485addr", QString::fromStdString(r.RS485Address));
    FillBitRate(d, r.BitRate);
    d.SetCheck("chkAddress", Bit(r.ProtocolFlags, ProtocolFlag::PrefixReplies));
    if (!DriveIsKOB(app) && !DriveIsDAV(app))
      d.SetCheck("chkConverter", Bit(r.ProtocolFlags, ProtocolFlag::Converter));
  } else {
    FillFixedIO(d, r);
  }
  d.FillDone();
}

void FillModbus(ModeDialog& d, CommandModeHost& host) {
  AppState& app = host.state();
  d.BeginFill(app.doc.CurrentConfigIndex);
  const DriveConfig& r = app.doc.Current();
  d.SetCheck("chkAutoExecute", r.OpMode == OpModeCode::ModbusZProgramMode);
  const int32_t orderBit = (DriveIsKOB(app) || DriveIsDAV(app)) && DriveIsFlexIO(app)
                               ? ProtocolFlag::LittleEndianFlexIO
                               : ProtocolFlag::LittleEndian;
  d.SetOption(Bit(r.ProtocolFlags, orderBit) ? "optLittleEndian" : "optBigEndian");
  FillStepInput(d, r);
  d.SetList("ListCM", 0);
  d.SelectByData("ListCM", r.CommandMode);
  if (app.sel.DriveFamily == DriveFamilyCode::GIR) FillFixedIO(d, r);
  d.SetBox("txtTxDelay", QString::number(r.TxDelay));
  d.SetAddress(SpinnerAddress(r.RS485Address));
  FillBitRate(d, r.BitRate);
  d.FillDone();
}

CommandModeDialogs::CommandModeDialogs(CommandModeHost& host, QObject* parent)
    : QObject(parent), host_(host) {
  for (const QString& name : ModeDialogVariantNames())
    Declare(name, [name](CommandModeHost& h) { return CreateModeDialog(name, h); });
}

// The declarations and the forms made from them end with us (the registry
// deletes them when their owner goes).
CommandModeDialogs::~CommandModeDialogs() = default;

void CommandModeDialogs::Declare(const QString& name, Factory factory) {
  const bool modbus = name.startsWith(QLatin1String("Modbus"));
  CommandModeHost* host = &host_;
  FormRegistry::instance().Declare(
      name, [factory, host]() -> QWidget* { return factory(*host); }, this,
      // Opened by name: the fill of its kind, then shown.
      [host, modbus](QWidget* form) {
        auto* d = static_cast<ModeDialog*>(form);
        if (modbus) FillModbus(*d, *host);
        else FillKWL(*d, *host);
        d->ShowForm();
      });
}

void CommandModeDialogs::RegisterVariant(const QString& name, Factory factory) { Declare(name, std::move(factory)); }

ModeDialog* CommandModeDialogs::Loaded(const QString& name) const {
  return qobject_cast<ModeDialog*>(FormRegistry::instance().Loaded(name));
}

ModeDialog* CommandModeDialogs::Form(const QString& name) {
  return qobject_cast<ModeDialog*>(FormRegistry::instance().Form(name));
}

void CommandModeDialogs::Unload(const QString& name) { FormRegistry::instance().Unload(name); }

bool CommandModeDialogs::Open(const QString& name, const std::function<void(ModeDialog&)>& fill) {
  return FormRegistry::instance().Open(name, [&fill](QWidget* form) {
    if (auto* d = qobject_cast<ModeDialog*>(form)) fill(*d);
  });
}

ModeDialog* CommandModeDialogs::LoadKWLDialog() {
  ModeDialog* d = Form(KWLVariantFor(host_.state()));
  if (d) FillKWL(*d, host_);
  return d;
}

ModeDialog* CommandModeDialogs::LoadModbusDialog() {
  ModeDialog* d = Form(ModbusVariantFor(host_.state()));
  if (d) FillModbus(*d, host_);
  return d;
}

}  // namespace zq
