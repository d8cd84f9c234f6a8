/*
 * Builds the pulse-and-direction form with four I/O point controls and joins them to the shared
 * core. The constructor creates the points inside the frames of the Designer form, hands them to
 * one FlexIoBinding and names the first two by signal type. On a load the core fills its own
 * fields and then calls LoadPanel; on OK it calls StorePanel the same way. A PulseDirFlexIOForm
 * decides captions, point class and the falling-edge box.
 */
#include "dialogs/velocity_pulse/PulseDirDialogFlexIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>

#include "dialogs/common/FlexIoBinding.h"
#include "dialogs/common/UCFlexIO.h"
#include "model/DriveFamilies.h"

namespace zq {

// The dialog and its base keep references to this data, not copies, so it must outlive each
// dialog. The function-local static does that; a temporary form passed to the constructor would
// leave both references dangling.
const PulseDirFlexIOForm& PulseDirDialogFlexIO::Plain() {
  static const PulseDirFlexIOForm f{{kName, NoiseRule::Kob17, true},
                                    "Pulse & Direction Control",
                                    {"Flex I/O #1", "Flex I/O #2", "Flex I/O #3", "Flex I/O #4"},
                                    false,
                                    false};
  return f;
}

// The KOB11 model's form: its noise filter by model (KOB17 9 MHz / n, KOB11
// register search from 0.1 MHz, else 15 MHz / n), stored in kHz as shown.
const PulseDirFlexIOForm& PulseDirDialogFlexIO::Kob11() {
  static const PulseDirFlexIOForm f{{kNameKOB11, NoiseRule::ByModelKwl, true},
                                    "Pulse & Direction Control(KOB11)",
                                    {"Input #1", "Input #2", "Flex I/O #3", "Flex I/O #4"},
                                    true,
                                    true};
  return f;
}

PulseDirDialogFlexIO::PulseDirDialogFlexIO(DialogHost& host, const PulseDirFlexIOForm& form)
    : PulseDirDialogBase(host, form.core), form_(form) {
  ui.setupUi(this);
  setObjectName(name());
  setWindowTitle(QString::fromUtf8(form_.caption));
  // The controls exist only after setupUi, so binding them any earlier would copy uninitialised
  // pointers.
  BindCore(ListPulseDirControls(ui));

  const std::array<QGroupBox*, 4> frames{ui.frm_IO1_0, ui.frm_IO1_1, ui.frm_IO1_2, ui.frm_IO1_3};
  for (int k = 0; k < 4; ++k) {
    QGroupBox* frame = frames[static_cast<size_t>(k)];
    frame->setTitle(QString::fromLatin1(form_.frameCaptions[static_cast<size_t>(k)]));
    // The frame is the parent and therefore deletes the point; points_ only borrows it.
    UCFlexIO* p = form_.kob11Points ? new UCFlexIOForKOB11(frame) : new UCFlexIO(frame);
    p->setObjectName(QStringLiteral("%1_%2").arg(form_.kob11Points ? QStringLiteral("UCFlexIOForKOB11")
                                                                   : QStringLiteral("UCFlexIO"))
                         .arg(k));
    p->move(10, 20);
    p->SetAppState(&state());
    // As placed on the form: step-and-direction mode, its point number.
    p->ReadProperties({{QStringLiteral("CommandMode"), int(ControlMode::StepDirection)},
                       {QStringLiteral("IOIndex"), k + 1},
                       {QStringLiteral("InputOrOutput"), 0}});
    points_[static_cast<size_t>(k)] = p;
  }
  // The points kept consistent and stored by the shared binding; in this mode
  // the limit pair lives in the points only.
  FlexIoRules rules;
  rules.limitInputsNotUsed = true;
  binding_ = new FlexIoBinding(points_, rules, this);
  if (form_.fallingEdge) {
    fallingEdge_ = new QCheckBox(QStringLiteral("Falling Edge Trigger"), frames[0]);
    fallingEdge_->setObjectName(QStringLiteral("chk_TriggerEdge"));
    fallingEdge_->setGeometry(10, 94, 200, 18);
  }
  connect(ui.ListPulseType, &QComboBox::currentIndexChanged, this, [this] { ListPulseType_Click(); });
  connect(ui.chk_StepSmoothingFilterNotUsed, &QCheckBox::toggled, this,
          [this] { chk_StepSmoothingFilterNotUsed_Click(); });
  // Form_Load: the first signal type names the step-input points.
  for (int k = 0; k < 4; ++k) Point(k)->setIOIndex(k + 1);
  // Selecting entry 0 emits nothing when it is already current, so the handler is also called
  // directly to be sure the points get their names.
  ui.ListPulseType->setCurrentIndex(0);
  ListPulseType_Click();
}

PulseDirDialogFlexIO::~PulseDirDialogFlexIO() = default;

// Entry 2, for example, names the points "Quadrature A" and "Quadrature B". With no entry chosen
// the index is -1 and the names stay as they were, which also keeps the table access in bounds.
void PulseDirDialogFlexIO::ListPulseType_Click() {
  static const char* const kNames[3][2] = {
      {"Pulse", "Direction"}, {"CW Pulse", "CCW Pulse"}, {"Quadrature A", "Quadrature B"}};
  const int i = ui.ListPulseType->currentIndex();
  if (i < 0 || i > 2) return;
  Point(0)->setDedicatedDescription(QString::fromLatin1(kNames[i][0]));
  Point(1)->setDedicatedDescription(QString::fromLatin1(kNames[i][1]));
}

void PulseDirDialogFlexIO::chk_StepSmoothingFilterNotUsed_Click() {
  ui.txtStepFilterFreq->setEnabled(!ui.chk_StepSmoothingFilterNotUsed->isChecked());
}

// The upper limit depends on the connected model: 2000 for a KOB17 drive, 2500 otherwise. It is
// set again on each load and activation, because the form can outlive a change of drive.
void PulseDirDialogFlexIO::SetStepFilterRange() {
  boxes().SetRange(ui.txtStepFilterFreq, 1, DriveIsKOB17(state()) ? 2000 : 2500);
}

void PulseDirDialogFlexIO::Activate() {
  PulseDirDialogBase::Activate();
  SetStepFilterRange();
}

QString PulseDirDialogFlexIO::HelpPage() const {
  return QString::fromLatin1(DriveIsFlexIO(state()) ? kHelpPageFlexIO : kHelpPage);
}

// ---- the record ----

void PulseDirDialogFlexIO::LoadPanel(const DriveConfig& r) {
  SetStepFilterRange();
  if (fallingEdge_) {
    // Visibility follows the drive while the tick follows the record. StorePanel writes the tick
    // even when the box is hidden, so a value loaded for another drive is kept.
    fallingEdge_->setVisible(DriveIsKOB11(state()));
    fallingEdge_->setChecked(r.FallingEdge);
  }
  binding_->Load(r);
  // A stored output direction on a step-input point came back as an input:
  // the points carry the signal type's names again.
  ListPulseType_Click();
  {
    // Blocking the signal keeps the load from running the click handler midway. The direct call
    // below then sets the filter box's enabled state, even if the tick did not change.
    const QSignalBlocker block(ui.chk_StepSmoothingFilterNotUsed);
    ui.chk_StepSmoothingFilterNotUsed->setChecked(r.StepSmoothingFilterNotUsed);
  }
  chk_StepSmoothingFilterNotUsed_Click();
}

void PulseDirDialogFlexIO::StorePanel(DriveConfig& r) {
  r.StepSmoothingFilterNotUsed = ui.chk_StepSmoothingFilterNotUsed->isChecked();
  // The plain form has no such box and leaves the record's FallingEdge untouched.
  if (fallingEdge_) r.FallingEdge = fallingEdge_->isChecked();
  binding_->Store(r);
}

}  // namespace zq
