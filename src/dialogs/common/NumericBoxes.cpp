/*
 * Clamps, snaps and formats the numbers typed in text boxes, driven by focus events and by the
 * reading done on OK. Filling a box records its text in two properties on the box itself: one
 * tells whether the text still is the filled one, the other whether it changed since the box was
 * last left. Focus-out goes through LeaveIfChanged, which runs the form's own rule or else Leave,
 * while Value and CommitAll call Leave directly on edited boxes. A box has to be added before its
 * rule, range or leaving function can take effect.
 */
#include "dialogs/common/NumericBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <set>

#include "common/DialogHelpers.h"
#include "common/NumberText.h"
#include "model/Rounding.h"

namespace zq {

namespace {
const char* const kFilledText = "filledText";
// The text when the box was filled or last left: its rule runs on leaving only
// when the text differs, so a box the focus passes through changes nothing.
const char* const kLeftText = "leftText";
const char* const kOwner = "numericBoxes";

// A count, not a flag, so nested dry runs work; it is shared by all services, because a form's
// store may read boxes of several.
int dryRuns = 0;

// Services now alive. A box can outlive its service and still hold the pointer in its property, so
// Of() looks the address up here before it uses the object.
std::set<const NumericBoxes*>& Live() {
  static std::set<const NumericBoxes*> live;
  return live;
}

// setText leaves the cursor at the end, and a text wider than the box would
// show only its last digits.
void ShowText(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setCursorPosition(0);
}
}  // namespace

int32_t WholeNumber(double v) {
  // Tested first: fmin and fmax drop a NaN operand, so NaN would otherwise come out as 2147483647.
  if (std::isnan(v)) return 0;
  // Clamped before the cast, which is undefined for a double outside the 32-bit range; 3e9 gives
  // 2147483647.
  v = std::fmax(std::fmin(v, 2147483647.0), -2147483648.0);
  return static_cast<int32_t>(RoundHalfEven(v));
}

NumericBoxes::NumericBoxes(QObject* parent) : QObject(parent) { Live().insert(this); }

NumericBoxes::~NumericBoxes() { Live().erase(this); }

NumericBoxes::DryRun::DryRun() { ++dryRuns; }
NumericBoxes::DryRun::~DryRun() { --dryRuns; }

NumericBoxes* NumericBoxes::Of(const QLineEdit* box) {
  if (!box) return nullptr;
  auto* owner = static_cast<NumericBoxes*>(box->property(kOwner).value<QObject*>());
  return owner && Live().count(owner) && owner->RuleOf(box) ? owner : nullptr;
}

void NumericBoxes::MarkTyped(QLineEdit* box, bool changedSinceLeft) {
  if (!box) return;
  box->setProperty(kFilledText, QVariant());
  box->setProperty(kLeftText, changedSinceLeft ? QVariant() : QVariant(box->text()));
}

double NumericBoxes::ValueOfText(const QLineEdit* box, const QString& text) const {
  const BoxRule* r = RuleOf(box);
  if (!r) return LeadingNumber(text);
  // Formatted and read back, so the result has the precision Leave would write: 1.23456 with 3
  // decimals gives 1.235.
  return LeadingNumber(Format(Apply(*r, text), r->decimals));
}

void NumericBoxes::Add(const BoxRule& rule) {
  if (!rule.box) return;
  // A known box only gets its rule replaced; a second pass below would connect its destruction
  // twice. A function set by OnLeaving stays.
  if (BoxRule* known = RuleOf(rule.box)) {
    *known = rule;
    return;
  }
  rules_.push_back(rule);
  rule.box->setProperty(kOwner, QVariant::fromValue(static_cast<QObject*>(this)));
  rule.box->installEventFilter(this);
  QLineEdit* box = rule.box;
  // The pointer is only compared here, since the line edit part of the object is already destroyed
  // when this signal comes.
  connect(box, &QObject::destroyed, this, [this, box] {
    rules_.erase(std::remove_if(rules_.begin(), rules_.end(), [box](const BoxRule& r) { return r.box == box; }),
                 rules_.end());
    leaving_.erase(box);
  });
}

// Boxes without a rule are skipped, so Add has to come first.
void NumericBoxes::OnLeaving(std::initializer_list<QLineEdit*> boxes, const std::function<void(QLineEdit*)>& rule) {
  for (QLineEdit* box : boxes)
    if (RuleOf(box)) leaving_[box] = rule;
}

void NumericBoxes::Add(QLineEdit* box, double lowest, double highest, int decimals,
                       std::function<double(double)> snap) {
  Add(BoxRule(box, lowest, highest, decimals, std::move(snap)));
}

void NumericBoxes::Add(std::initializer_list<BoxRule> rules) {
  for (const BoxRule& r : rules) Add(r);
}

// The text shown is not checked again; the new range counts when the rule next runs.
void NumericBoxes::SetRange(QLineEdit* box, double lowest, double highest) {
  if (BoxRule* r = RuleOf(box)) {
    r->lowest = lowest;
    r->highest = highest;
  }
}

BoxRule* NumericBoxes::RuleOf(const QObject* box) {
  for (BoxRule& r : rules_)
    if (r.box == box) return &r;
  return nullptr;
}

const BoxRule* NumericBoxes::RuleOf(const QObject* box) const {
  for (const BoxRule& r : rules_)
    if (r.box == box) return &r;
  return nullptr;
}

QString NumericBoxes::Format(double v, int decimals) {
  // QString::number ignores the locale: "." always.
  if (decimals == 0) return QString::number(WholeNumber(v));
  if (decimals > 0) return QString::number(v, 'f', decimals);
  return QString::number(v, 'g', 15);
}

QString NumericBoxes::Rounded(double v, int decimals) { return Format(LeadingNumber(Format(v, decimals))); }

QString NumericBoxes::ShownExactly(double v, const QString& formatted) {
  // NaN never equals itself, so it needs its own test to keep the formatted text.
  if (LeadingNumber(formatted) == v || std::isnan(v)) return formatted;
  const int digits = ShortestSignificantDigits(v);
  // With "2.346" as the format's text, 2.345678 has 7 digits and is shown in full; 16000/170 needs
  // more than 12 and stays as formatted.
  if (digits > 0 && digits <= kTypedDigits) return ShortestText(v);
  return formatted;
}

double NumericBoxes::Apply(const BoxRule& rule, const QString& text) {
  double v = LimitValue(text, rule.lowest, rule.highest);
  // Nothing clamps again after the snap, so a snap function has to keep its result within the
  // range itself.
  if (rule.snap) v = rule.snap(v);
  if (rule.decimals == 0) v = WholeNumber(v);
  return v;
}

void NumericBoxes::Fill(QLineEdit* box, double value) {
  const BoxRule* r = RuleOf(box);
  Fill(box, value, Format(value, r ? r->decimals : BoxRule::kShortest));
}

void NumericBoxes::Fill(QLineEdit* box, double value, const QString& formatted) {
  FillText(box, ShownExactly(value, formatted));
}

void NumericBoxes::FillText(QLineEdit* box, const QString& text) {
  if (!box) return;
  ShowText(box, text);
  box->setProperty(kFilledText, text);
  box->setProperty(kLeftText, text);
}

bool NumericBoxes::Edited(const QLineEdit* box) const {
  if (!box) return false;
  const QVariant filled = box->property(kFilledText);
  // Leaving a box does not touch the filled text, so a box stays edited after it was left, until
  // its text equals the filled one again.
  return !filled.isValid() || filled.toString() != box->text();
}

bool NumericBoxes::ChangedSinceLeft(const QLineEdit* box) const {
  if (!box) return false;
  const QVariant left = box->property(kLeftText);
  return !left.isValid() || left.toString() != box->text();
}

void NumericBoxes::Leave(QLineEdit* box) {
  const BoxRule* r = RuleOf(box);
  if (!r) return;
  ShowText(box, Format(Apply(*r, box->text()), r->decimals));
  box->setProperty(kLeftText, box->text());
}

void NumericBoxes::LeaveIfChanged(QLineEdit* box) {
  if (!RuleOf(box) || !ChangedSinceLeft(box)) return;
  const auto own = leaving_.find(box);
  if (own != leaving_.end() && own->second) {
    // A copy: the rule may refill the form, which may set the rules again.
    const std::function<void(QLineEdit*)> rule = own->second;
    // The rule may destroy the box along with other parts of the form, hence the guarded pointer.
    QPointer<QLineEdit> alive(box);
    rule(box);
    if (alive) box->setProperty(kLeftText, box->text());
  } else {
    Leave(box);
  }
}

void NumericBoxes::LeaveAllChanged() {
  std::vector<QPointer<QLineEdit>> boxes;
  // Copied first, because a leaving rule may add or destroy boxes and so change rules_ during the
  // loop.
  for (const BoxRule& r : rules_) boxes.emplace_back(r.box);
  for (const QPointer<QLineEdit>& box : boxes)
    if (box) LeaveIfChanged(box);
}

double NumericBoxes::Value(QLineEdit* box) {
  if (!box) return 0;
  if (Edited(box)) {
    // No text or property changes here, so the same box can be read again later with the same
    // result.
    if (dryRuns > 0) return ValueOfText(box, box->text());
    Leave(box);
  }
  return LeadingNumber(box->text());
}

int32_t NumericBoxes::WholeValue(QLineEdit* box) { return WholeNumber(Value(box)); }

// Runs the clamp even for boxes that have a form rule, and marks them as left, so a later
// focus-out finds no change to run that rule for.
void NumericBoxes::CommitAll() {
  for (const BoxRule& r : rules_)
    if (Edited(r.box)) Leave(r.box);
}

bool NumericBoxes::eventFilter(QObject* watched, QEvent* event) {
  if (auto* box = qobject_cast<QLineEdit*>(watched); box && RuleOf(box)) {
    if (event->type() == QEvent::FocusIn) {
      // After the mouse press has placed the cursor.
      QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    } else if (event->type() == QEvent::FocusOut) {
      // An untouched box keeps what the fill showed, even outside the range,
      // and a box left again as it was left changes nothing around it.
      LeaveIfChanged(box);
    }
  }
  // The event is passed on to the box. As a filter runs first, the rule has already rewritten the
  // text when the box handles its focus-out and emits editingFinished.
  return QObject::eventFilter(watched, event);
}

}  // namespace zq
