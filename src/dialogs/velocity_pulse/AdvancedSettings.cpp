/*
 * Edits the analog offset, deadband and filter on behalf of another window. Open keeps the opener
 * and fills the boxes; OK passes the edited values to the opener's done callback and leaves the
 * record alone, which StoreInto writes. Auto Offset asks the drive through the exchange and puts
 * the measured offset in its box, with OK and its own button disabled meanwhile. The window is
 * hidden and not unloaded, so its offset limits are set again on each fill and activation.
 */
#include "dialogs/velocity_pulse/AdvancedSettings.h"

#include "common/Conversation.h"
#include "common/Prompt.h"
#include "link/AutoOffset.h"
#include "model/AnalogOffset.h"

namespace zq {

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

}  // namespace

AdvancedSettings::AdvancedSettings(DialogHost& host, AutoOffsetExchange* exchange)
    : SettingsForm(host, QString::fromLatin1(kName), CancelRule::Hide), exchange_(exchange) {
  ui.setupUi(this);
  const int limit = OffsetBoxLimitMv(state().sel.DriveFamily);
  boxes().Add({{ui.txtCmdOffset, -double(limit), double(limit)},
               {ui.txtAnalogDeadband, 1, 255},
               {ui.txtAnalogFilter, 1, 16000}});
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  connect(ui.AutoOffset, &QPushButton::clicked, this, [this] { AutoOffset_Click(); });
  // Without an exchange the window still takes typed values; just the measurement is off.
  ui.AutoOffset->setEnabled(exchange_ != nullptr);
}

AdvancedSettings::~AdvancedSettings() = default;

QString AdvancedSettings::HelpPage() const { return QStringLiteral("velocity.html#AdvancedAnalog"); }

void AdvancedSettings::SetOffsetLimits() {
  const double limit = OffsetBoxLimitMv(state().sel.DriveFamily);
  boxes().SetRange(ui.txtCmdOffset, -limit, limit);
}

void AdvancedSettings::Fill(const AnalogLocals& values) {
  // The range comes first, so the offset is filled into a box that has the present drive family's
  // limits.
  SetOffsetLimits();
  boxes().Fill(ui.txtCmdOffset, values.cmdOffset);
  boxes().Fill(ui.txtAnalogDeadband, values.deadband);
  boxes().Fill(ui.txtAnalogFilter, values.filter);
}

void AdvancedSettings::Open(const AnalogLocals& values, AnalogOpener opener) {
  opener_ = std::move(opener);
  Fill(values);
  ShowForm();
}

// Null when the opener's window is gone or isn't a SettingsForm.
SettingsForm* AdvancedSettings::Outer() const { return qobject_cast<SettingsForm*>(opener_.window.data()); }

void AdvancedSettings::FillFrom(const DriveConfig& shown) {
  Fill({shown.CmdOffset, shown.AnalogDeadband, WholeNumber(shown.AnalogFilter)});
}

void AdvancedSettings::Activate() { SetOffsetLimits(); }

AnalogLocals AdvancedSettings::Edited() {
  return {boxes().WholeValue(ui.txtCmdOffset), boxes().WholeValue(ui.txtAnalogDeadband),
          boxes().WholeValue(ui.txtAnalogFilter)};
}

void AdvancedSettings::StoreInto(AppState& s) {
  // As the window it hands them to stores them.
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  const AnalogLocals v = Edited();
  r.CmdOffset = v.cmdOffset;
  r.AnalogDeadband = v.deadband;
  r.AnalogFilter = v.filter;
}

void AdvancedSettings::Ok() {
  const AnalogLocals v = Edited();
  if (opener_.done) opener_.done(v);
  // The opener's window may be gone or hidden by now; then this one just hides.
  if (opener_.window && opener_.window->isVisible()) {
    opener_.window->raise();
    opener_.window->activateWindow();
  }
  hide();
}

void AdvancedSettings::SetWaiting(bool on) {
  waiting_ = on;
  ui.AutoOffset->setEnabled(!on && exchange_);
  ui.OK->setEnabled(!on);
}

void AdvancedSettings::AutoOffset_Click() {
  // waiting_ stops a second click from starting a measurement inside the running one.
  if (!exchange_ || waiting_) return;
  // Asking the drive is an exchange like any other: nothing else starts until
  // it ends, the wait window shows while it waits, and its Cancel ends the wait.
  Conversation talk(Q("Auto Offset"), this);
  if (!talk.Taken()) return;
  const bool ethernet = exchange_->IsEthernet();
  if (!exchange_->LinkOpen()) {
    Prompt::Message(ethernet ? Q("Cannot measure the offset: there is no valid drive IP address.")
                             : Q("Cannot measure the offset: there is no comm port open."),
                    QString(), PromptButtons::Ok);
    return;
  }
  // A measured offset is right only with zero input, so anything but OK ends here, before the
  // drive is asked.
  if (Prompt::Message(Q("Make sure analog input to drive is set for zero."), QString(), PromptButtons::OkCancel) !=
      PromptAnswer::Ok)
    return;
  // An opener that gives no range is measured with 0.
  const int range = opener_.analogRange ? opener_.analogRange() : 0;
  // Measure waits for the drive, and the window can be destroyed meanwhile; the QPointer then
  // turns null, and no member may be touched.
  QPointer<AdvancedSettings> self(this);
  SetWaiting(true);
  const AutoOffsetResult r = exchange_->Measure(MeasuredOffsetRange(state().sel.DriveFamily, range), this);
  if (!self) return;
  // OK and Auto Offset are back before any message shows, whatever the status.
  SetWaiting(false);
  switch (r.status) {
    case AutoOffsetStatus::Measured:
      if (!isVisible()) return;  // closed as the answer came: nothing changes
      boxes().Fill(ui.txtCmdOffset, r.millivolts);
      // The document counts as changed once the measured value is in the box, before OK is
      // pressed.
      state().doc.DataChanged = true;
      break;
    case AutoOffsetStatus::NoReply:
      Prompt::Message(ethernet ? Q("The drive is not responding.  Is the IP address correct?")
                               : Q("The drive is not responding.  Is it connected to the right port and turned on?"),
                      QString(), PromptButtons::Ok, PromptIcon::Question);
      break;
    case AutoOffsetStatus::Garbled:
      Prompt::Message(Q("The drive's answer could not be read.  The offset was not changed."), QString(),
                      PromptButtons::Ok, PromptIcon::Warning);
      break;
    case AutoOffsetStatus::NoLink:
      Prompt::Message(ethernet ? Q("Cannot measure the offset: there is no valid drive IP address.")
                               : Q("Cannot measure the offset: there is no comm port open."),
                      QString(), PromptButtons::Ok);
      break;
    // An ended wait leaves the box as it was, with no message.
    case AutoOffsetStatus::Ended:
      break;
  }
}

}  // namespace zq
