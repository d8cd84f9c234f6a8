#include "dialogs/velocity_pulse/PulseDirDialogFlexIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>

#include "dialogs/common/UCFlexIO.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

UCFlexIO* MakeUCFlexIO(QWidget* frame) { return new UCFlexIO(frame); }

}  // namespace

const PulseDirFlexIOForm& PulseDirDialogFlexIO::Plain() {
  static const PulseDirFlexIOForm f{{kName, NoiseRule::Kob17, true},
                                    "Pulse & Direction Control",
                                    {"Flex I/O #1", "Flex I/O #2", "Flex I/O #3", "Flex I/O #4"},
                                    false,
                                    &MakeUCFlexIO};
  return f;
}

PulseDirDialogFlexIO::PulseDirDialogFlexIO(DialogHost& host, const PulseDirFlexIOForm& form)
    : PulseDirDialogBase(host, form.core), form_(form) {
  ui.setupUi(this);
  setObjectName(name());
  setWindowTitle(QString::fromUtf8(form_.caption));
  PulseDirControls c;
  c.typeList = ui.ListPulseType;
  c.dir0 = ui.optDir0;
  c.dir1 = ui.optDir1;
  c.directionGroup = {ui.DirIsCW, ui.optDir0, ui.optDir1};
  c.spr = ui.SPR;
  c.stepFilter = ui.txtStepFilterFreq;
  c.noiseFilter = ui.txtNoiseFilter;
  c.ok = ui.OK;
  c.cancel = ui.Cancel;
  c.help = ui.Help;
  BindCore(c);

  const std::array<QGroupBox*, 4> frames{ui.frm_IO1_0, ui.frm_IO1_1, ui.frm_IO1_2, ui.frm_IO1_3};
  for (int k = 0; k < 4; ++k) {
    QGroupBox* frame = frames[static_cast<size_t>(k)];
    frame->setTitle(QString::fromLatin1(form_.frameCaptions[static_cast<size_t>(k)]));
    UCFlexIO* p = form_.makePoint(frame);
    p->setObjectName(QStringLiteral("UCFlexIO_%1").arg(k));
    p->move(10, 20);
    p->SetAppState(&state());
    // As placed on the form: step-and-direction mode, its point number.
    p->ReadProperties({{QStringLiteral("CommandMode"), int(ControlMode::StepDirection)},
                       {QStringLiteral("IOIndex"), k + 1},
                       {QStringLiteral("InputOrOutput"), 0}});
    connect(p, &UCFlexIO::IODirectionChanged, this, [this, k] { PointDirectionChanged(k); });
    connect(p, &UCFlexIO::IOFunctionChanged, this, [this, k] { PointFunctionChanged(k); });
    points_[static_cast<size_t>(k)] = p;
  }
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
  ui.ListPulseType->setCurrentIndex(0);
  ListPulseType_Click();
}

PulseDirDialogFlexIO::~PulseDirDialogFlexIO() = default;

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
    fallingEdge_->setVisible(DriveIsKOB11(state()));
    fallingEdge_->setChecked(r.FallingEdge);
  }
  const std::array<PointLoad, 4> loads = LoadPoints(r);
  for (int k = 0; k < 4; ++k) {
    UCFlexIO* p = Point(k);
    const PointLoad& l = loads[static_cast<size_t>(k)];
    p->setIsSettings(true);
    p->setInputOrOutput(l.choice.inputOrOutput);
    // The class first, then its "open" sense when the list has it.
    p->setIOFunction(l.choice.function / 10 * 10);
    if (l.choice.function % 10 == 1) p->setIOFunction(p->IOFunction() + 1);
    p->setTachPPR(l.tachIndex);
    p->setBrakeDelay(l.brakeDelay);
    p->setBrakeEngageDelay(l.brakeEngageDelay);
    p->setSpeed2(l.speed2);
    p->setIsSettings(false);
  }
  // A stored output direction on a step-input point came back as an input:
  // the points carry the signal type's names again.
  ListPulseType_Click();
  {
    const QSignalBlocker block(ui.chk_StepSmoothingFilterNotUsed);
    ui.chk_StepSmoothingFilterNotUsed->setChecked(r.StepSmoothingFilterNotUsed);
  }
  chk_StepSmoothingFilterNotUsed_Click();
}

void PulseDirDialogFlexIO::StorePanel(DriveConfig& r) {
  r.StepSmoothingFilterNotUsed = ui.chk_StepSmoothingFilterNotUsed->isChecked();
  if (fallingEdge_) r.FallingEdge = fallingEdge_->isChecked();
  std::array<PointValues, 4> values{};
  for (int k = 0; k < 4; ++k) {
    const UCFlexIO* p = Point(k);
    PointValues& v = values[static_cast<size_t>(k)];
    v.choice = {p->InputOrOutput(), p->IOFunction()};
    v.state = p->State();
    v.priority = p->Priority();
    v.tachIndex = p->TachPPR();
    v.brakeDelay = p->BrakeDelay();
    v.brakeEngageDelay = p->BrakeEngageDelay();
    v.speed2 = p->Speed2();
  }
  // The second speed is no step-input setting: the record keeps its own.
  const double speed2 = r.Speed2;
  const bool useSpeed2 = r.UseSpeed2;
  StorePoints(values, r);
  r.Speed2 = speed2;
  r.UseSpeed2 = useSpeed2;
  r.LimitInputs = FixedIOCode::NotUsed;
}

// ---- the point rules ----

PointChoices PulseDirDialogFlexIO::Choices() const {
  PointChoices c{};
  for (int k = 0; k < 4; ++k) c[static_cast<size_t>(k)] = {Point(k)->InputOrOutput(), Point(k)->IOFunction()};
  return c;
}

void PulseDirDialogFlexIO::Apply(const std::vector<PointAssign>& changes) {
  for (const PointAssign& a : changes) {
    UCFlexIO* q = Point(a.point);
    q->setInputOrOutput(a.choice.inputOrOutput);
    q->setIOFunction(a.choice.function);
  }
}

void PulseDirDialogFlexIO::PointDirectionChanged(int i) { Apply(OnPointDirectionChanged(Choices(), i)); }

void PulseDirDialogFlexIO::PointFunctionChanged(int i) { Apply(OnPointFunctionChanged(Choices(), i, false)); }

}  // namespace zq
