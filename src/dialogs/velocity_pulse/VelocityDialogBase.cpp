/*
 * Moves the velocity values between a drive record and whatever controls a variant has bound.
 * BindCore must run once the form's widgets exist; after that LoadVel fills panel and core from
 * the pinned record, and Ok collects the controls through StoreInto and writes them back. The
 * three Local values have no control here: they travel from the record to the advanced window and
 * back, and reach the record only on OK. Optional controls are null pointers, so code that touches
 * them directly checks first.
 */
#include "dialogs/velocity_pulse/VelocityDialogBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "dialogs/velocity_pulse/AdvancedSettings.h"
#include "dialogs/velocity_pulse/Ticked.h"
#include "dialogs/velocity_pulse/VelocityPulseInstall.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

void SetChecked(QCheckBox* box, bool on) {
  if (box) box->setChecked(on);
}

}  // namespace

VelocityDialogBase::VelocityDialogBase(DialogHost& host, const VelocityVariant& variant)
    : SettingsForm(host, QString::fromLatin1(variant.name), CancelRule::Hide), variant_(variant) {}

VelocityDialogBase::~VelocityDialogBase() = default;

void VelocityDialogBase::BindCore(const VelocityControls& controls) {
  c_ = controls;
  if (c_.analogRange) {
    // Entry = AnalogRangeCode.
    c_.analogRange->clear();
    c_.analogRange->addItems({QString::fromUtf8("\u00B110V"), QStringLiteral("0 to 10V"),
                              QString::fromUtf8("\u00B15V"), QStringLiteral("0 to 5V")});
    c_.analogRange->setCurrentIndex(0);
    // Connected after the list is filled, so filling it does not run the handler; the call near
    // the end of this method sets the first unit label instead.
    connect(c_.analogRange, &QComboBox::currentIndexChanged, this, [this] { DispScaleOffset(); });
  }
  const VelocityVariant& v = variant_;
  // Accel and decel share one pair of limits. A variant without its own second-speed box leaves
  // c_.speed2 null, and that null is passed here, in LoadVel and in StoreInto.
  boxes().Add({{c_.speed, v.speedLow, v.speedHigh},
               {c_.speed2, v.speed2Low, v.speed2High},
               {c_.accel, v.accelLow, v.accelHigh},
               {c_.decel, v.accelLow, v.accelHigh},
               {c_.cmdScale, v.scaleLow, v.scaleHigh, v.scaleDecimals}});
  if (c_.analog) connect(c_.analog, &QCheckBox::toggled, this, [this] { ShowHideAnalog(); });
  if (c_.advanced) {
    connect(c_.advanced, &QPushButton::clicked, this, [this] { Advanced_Click(); });
    FormRegistry::instance().BindControl(c_.advanced, {QString::fromLatin1(AdvancedSettings::kName)});
  }
  WireButtons(c_.ok, c_.cancel, c_.help);
  DispScaleOffset();
  NameInputs();
}

void VelocityDialogBase::NameInputs() {
  // The input names depend on the application state, not only on the variant, so ShowHideAnalog
  // asks for them again.
  const VelocityInputs in = VelocityInputsOf(variant_.name, state());
  auto caption = [](const char* pattern, const std::string& name) {
    return QString::fromLatin1(pattern).arg(QString::fromStdString(name));
  };
  if (c_.runStop) c_.runStop->setText(caption(variant_.runStopCaption, in.runStop));
  if (c_.direction) c_.direction->setText(caption(variant_.directionCaption, in.direction));
  const QString speed2 = caption(variant_.speed2Caption, in.speed2);
  // The cast picks the right setter: a check box takes text, a group box takes a title. A null
  // speed2Name fails both casts and is left alone.
  if (auto* box = qobject_cast<QAbstractButton*>(c_.speed2Name)) box->setText(speed2);
  else if (auto* frame = qobject_cast<QGroupBox*>(c_.speed2Name)) frame->setTitle(speed2);
}

QString VelocityDialogBase::HelpPage() const { return QString::fromLatin1(variant_.helpPage); }

int VelocityDialogBase::AnalogRangeIndex() const {
  return c_.analogRange ? c_.analogRange->currentIndex() : variant_.fixedAnalogRange;
}

void VelocityDialogBase::LoadVel() {
  // Pins first, because StoreInto later writes to the record at FilledIndex, whichever record is
  // current by then.
  PinCurrentRecord();
  const DriveConfig& r = Record();
  LoadPanel(r);
  const VelocityFields f = VelocityFieldsOf(r);
  SetChecked(c_.twoSpeeds, f.speed2On);
  SetChecked(c_.analog, f.analog);  // its handler brings the groups into line
  SetChecked(c_.runStop, f.runStop);
  boxes().Fill(c_.speed, f.speed);
  // In the form's format ("0.0000" or plain); a finer typed speed as it was typed.
  boxes().Fill(c_.speed2, f.speed2, NumericBoxes::Format(f.speed2, variant_.speed2FillDecimals));
  boxes().Fill(c_.accel, f.accel);
  boxes().Fill(c_.decel, f.decel);
  if (c_.analogRange) {
    bool invalid = false;
    // The entry is set before the message is built, since the message quotes the text of the entry
    // now shown.
    c_.analogRange->setCurrentIndex(AnalogRangeEntry(f.analogRange, c_.analogRange->count(), &invalid));
    // The record keeps its value until OK stores the entry shown.
    if (invalid) Prompt::Message(InvalidRangeMessage(c_.analogRange->currentText()), QString(), PromptButtons::Ok);
  }
  // Filled as plain text; leaving the box writes "0.000".
  boxes().Fill(c_.cmdScale, f.cmdScale, NumericBoxes::Format(f.cmdScale));
  LocalCmdOffset = f.locals.cmdOffset;
  LocalAnalogDeadband = f.locals.deadband;
  LocalAnalogFilter = f.locals.filter;
}

// Opposite states for the two groups: the speed controls are usable exactly when the analog ones
// are not. Needed besides the toggled signal, which stays silent when a fill leaves the box as it
// was.
void VelocityDialogBase::ShowHideAnalog() {
  const bool analog = Ticked(c_.analog);
  for (QWidget* w : c_.analogGroup)
    if (w) w->setEnabled(analog);
  for (QWidget* w : c_.speedGroup)
    if (w) w->setEnabled(!analog);
  NameInputs();
}

void VelocityDialogBase::DispScaleOffset() {
  if (c_.analogUnits) c_.analogUnits->setText(AnalogUnitsText(AnalogRangeIndex()));
}

void VelocityDialogBase::Advanced_Click() {
  // The callbacks may run after this dialog is gone; the guarded pointer then turns null and they
  // do nothing or answer entry 0.
  QPointer<VelocityDialogBase> self(this);
  AnalogOpener opener;
  opener.window = this;
  opener.done = [self](const AnalogLocals& v) {
    if (!self) return;
    // Handed back, not stored: the window's OK stores them.
    self->LocalCmdOffset = v.cmdOffset;
    self->LocalAnalogDeadband = v.deadband;
    self->LocalAnalogFilter = v.filter;
  };
  // A callback rather than a number, so the window gets the range chosen at the moment it asks.
  opener.analogRange = [self] { return self ? self->AnalogRangeIndex() : 0; };
  OpenAdvancedSettings({LocalCmdOffset, LocalAnalogDeadband, LocalAnalogFilter}, std::move(opener));
}

void VelocityDialogBase::Activate() { ShowHideAnalog(); }

void VelocityDialogBase::HeldInto(DriveConfig& r) const {
  r.CmdOffset = LocalCmdOffset;
  r.AnalogDeadband = LocalAnalogDeadband;
  r.AnalogFilter = LocalAnalogFilter;
}

void VelocityDialogBase::Ok() {
  StoreInto(state());
  FinishOk(MotionMode | Motion | IO);
}

void VelocityDialogBase::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  VelocityFields f;
  f.runStop = Ticked(c_.runStop);
  f.analog = Ticked(c_.analog);
  f.speed2On = Ticked(c_.twoSpeeds);
  f.speed2 = boxes().Value(c_.speed2);
  f.speed = boxes().Value(c_.speed);
  f.accel = boxes().Value(c_.accel);
  f.decel = boxes().Value(c_.decel);
  const int range = AnalogRangeIndex();
  // A list with nothing selected reports -1, which is stored as entry 0.
  f.analogRange = range < 0 ? 0 : range;
  f.cmdScale = boxes().Value(c_.cmdScale);
  f.locals = {LocalCmdOffset, LocalAnalogDeadband, LocalAnalogFilter};
  // The order matters: PanelFields must see the record before anything is written, and
  // StoreVelocity comes last because its command mode depends on what the panel stored.
  PanelFields(f, r);
  StorePanel(r);
  StoreVelocity(f, r);
}

}  // namespace zq
