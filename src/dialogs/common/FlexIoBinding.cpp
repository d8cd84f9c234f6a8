/*
 * Four I/O point controls are built on a form and tied to a drive record. Load spreads the
 * record's values over the controls, and Store gathers them again through Values. When the user
 * changes a point, the handler takes a snapshot of all four choices, lets the shared rule
 * functions work out which points must change with it, applies the result and emits Edited.
 */
#include "dialogs/common/FlexIoBinding.h"

#include <QGroupBox>

#include "dialogs/common/UCFlexIO.h"

namespace zq {

// Each control belongs to its group box and each box to the form, so Qt deletes them; the returned
// array owns nothing.
std::array<UCFlexIO*, 4> PlaceFlexIoPoints(QWidget* form, const FlexIoFrames& frames, const AppState* app) {
  std::array<UCFlexIO*, 4> points{};
  for (int k = 0; k < 4; ++k) {
    auto* frame = new QGroupBox(frames.captions.value(k), form);
    frame->setObjectName(QStringLiteral("frm_IO_%1").arg(k));
    // Frames are stacked by a fixed offset: with a step of 90 they sit 0, 90, 180 and 270 pixels
    // below the first.
    frame->setGeometry(frames.first.translated(0, frames.step * k));
    UCFlexIO* p = frames.kob11 ? new UCFlexIOForKOB11(frame) : new UCFlexIO(frame);
    p->setObjectName(QStringLiteral("%1_%2").arg(frames.kob11 ? QStringLiteral("UCFlexIOForKOB11")
                                                              : QStringLiteral("UCFlexIO"))
                         .arg(k));
    p->move(10, 22);
    p->SetAppState(app);
    // IOIndex counts from 1 while k counts from 0, so the dedicated point, k == 1, is point 2.
    p->ReadProperties({{QStringLiteral("CommandMode"), 7},
                       {QStringLiteral("IOIndex"), k + 1},
                       {QStringLiteral("IsDedicatedIO"), k == 1},
                       {QStringLiteral("Speed2"), 100},
                       {QStringLiteral("BrakeEngageDelay"), 0}});
    points[static_cast<size_t>(k)] = p;
  }
  return points;
}

FlexIoBinding::FlexIoBinding(const std::array<UCFlexIO*, 4>& points, const FlexIoRules& rules, QObject* parent)
    : QObject(parent), points_(points), rules_(rules) {
  for (int k = 0; k < 4; ++k) {
    connect(Point(k), &UCFlexIO::IODirectionChanged, this, [this, k] { DirectionChanged(k); });
    connect(Point(k), &UCFlexIO::IOFunctionChanged, this, [this, k] { FunctionChanged(k); });
  }
}

void FlexIoBinding::Load(const DriveConfig& r) {
  if (rules_.numberPoints) {
    for (int k = 0; k < 4; ++k) {
      Point(k)->setIsSettings(true);
      Point(k)->setIOIndex(k + 1);
    }
  }
  const std::array<PointLoad, 4> loads = LoadPoints(r);
  for (int k = 0; k < 4; ++k) {
    UCFlexIO* p = Point(k);
    const PointLoad& l = loads[static_cast<size_t>(k)];
    if (rules_.guardEachPoint) p->setIsSettings(true);
    p->setInputOrOutput(l.choice.inputOrOutput);
    // The class first, then its "open" sense when the list has it.
    p->setIOFunction(l.choice.function / 10 * 10);
    // For function 21 the class 20 is set first, then 20 + 1. The step is added to the value read
    // back, so it starts from what the control really holds.
    if (l.choice.function % 10 == 1) p->setIOFunction(p->IOFunction() + 1);
    p->setTachPPR(l.tachIndex);
    p->setBrakeDelay(l.brakeDelay);
    p->setBrakeEngageDelay(l.brakeEngageDelay);
    // Negative decimals mean no rounding; otherwise the control receives both the exact speed and
    // its rounded form.
    if (rules_.speed2Decimals < 0) p->setSpeed2(l.speed2);
    else p->FillSpeed2(l.speed2, NumericBoxes::Rounded(l.speed2, rules_.speed2Decimals));
    // Lowered last, so the user's next choice counts as a real one.
    p->setIsSettings(false);
  }
}

std::array<PointValues, 4> FlexIoBinding::Values() const {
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
  return values;
}

void FlexIoBinding::Store(DriveConfig& r) const { StorePoints(Values(), r, rules_.limitInputsNotUsed); }

PointChoices FlexIoBinding::Choices() const {
  PointChoices c{};
  for (int k = 0; k < 4; ++k) c[static_cast<size_t>(k)] = {Point(k)->InputOrOutput(), Point(k)->IOFunction()};
  return c;
}

void FlexIoBinding::Apply(const std::vector<PointAssign>& changes) {
  // Changes are applied in list order, so a later entry for the same point wins.
  for (const PointAssign& a : changes) {
    UCFlexIO* q = Point(a.point);
    q->setInputOrOutput(a.choice.inputOrOutput);
    q->setIOFunction(a.choice.function);
    q->setIsSettings(false);  // a set that selected nothing new must not swallow the user's next choice
  }
}

void FlexIoBinding::DirectionChanged(int i) {
  // Choices is read in full before Apply touches a control, so the rule sees one consistent state.
  Apply(OnPointDirectionChanged(Choices(), i));
  emit Edited();
}

void FlexIoBinding::FunctionChanged(int i) {
  const PointChoices c = Choices();
  PointRuleOptions o;
  // The change-speed option comes either from the form's check callback, where an unset callback
  // counts as false, or from the snapshot itself.
  o.changeSpeedOnPoint3 = rules_.changeSpeedBy == FlexIoRules::ChangeSpeedBy::ChangeSpeedBox
                              ? changeSpeedBox_ && changeSpeedBox_()
                              : ChangeSpeedOnPoint3(c);
  o.pairPoints1And2 = rules_.pairPoints1And2;
  Apply(OnPointFunctionChanged(c, i, o));
  emit Edited();
}

}  // namespace zq
