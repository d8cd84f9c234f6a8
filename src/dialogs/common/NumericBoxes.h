#pragma once
// One numeric-box service per form, driven by a table of rules:
//  * focus selects the whole text, so typing replaces the value;
//  * leaving a box whose text changed since it was filled or last left runs
//    its rule: the form's own (OnLeaving: other boxes and sliders follow the
//    box), else the clamp (LimitValue: leading number, "." as the decimal
//    point in every locale), written back in the rule's format. A box the
//    focus only passes through runs nothing: its value did not change;
//  * on OK, Value() applies the same rule to a box edited but not left, and
//    gives an untouched box's filled value as it stands;
//  * a box shows the start of a text longer than itself.
// Texts are written with "." whatever the locale.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QLineEdit;

namespace zq {

struct BoxRule {
  static constexpr int kShortest = -1;

  BoxRule() = default;
  // A table row: {box, lowest, highest} or {box, lowest, highest, decimals[, snap]}.
  BoxRule(QLineEdit* b, double lo, double hi, int dec = kShortest, std::function<double(double)> s = {})
      : box(b), lowest(lo), highest(hi), decimals(dec), snap(std::move(s)) {}

  QLineEdit* box = nullptr;
  double lowest = 0;
  double highest = 0;
  // Written back: kShortest = up to 15 significant digits ("2.5", "15");
  // 0 = whole number (halves to even); n > 0 = n fixed decimals ("0.000").
  int decimals = kShortest;
  // Optional rule after the clamp (steps per rev even, noise filter 15 MHz / n, ...).
  std::function<double(double clamped)> snap;
};

class NumericBoxes : public QObject {
  Q_OBJECT
 public:
  explicit NumericBoxes(QObject* parent = nullptr);
  ~NumericBoxes() override;

  // While one lives, Value() reads an edited box as leaving it would, without
  // writing it back: what an OK would store, with the window left as it is.
  class DryRun {
   public:
    DryRun();
    ~DryRun();
    DryRun(const DryRun&) = delete;
    DryRun& operator=(const DryRun&) = delete;
  };
  // The service whose rule `box` follows, or nullptr.
  static NumericBoxes* Of(const QLineEdit* box);
  // The box's text counts as typed (not filled), whatever it is;
  // `changedSinceLeft`: leaving it runs its rule (it was not left as it stands).
  static void MarkTyped(QLineEdit* box, bool changedSinceLeft = true);
  // What OK reads from `text` in `box` (its rule applied, as leaving it would).
  double ValueOfText(const QLineEdit* box, const QString& text) const;

  // Adds boxes; a box added again gets the new rule.
  void Add(const BoxRule& rule);
  void Add(QLineEdit* box, double lowest, double highest, int decimals = BoxRule::kShortest,
           std::function<double(double)> snap = {});
  void Add(std::initializer_list<BoxRule> rules);
  // Ranges that depend on the drive (set on activation).
  void SetRange(QLineEdit* box, double lowest, double highest);

  // Fill: shows a value (as ShownExactly gives it, in the rule's format or in
  // `formatted`), or a text as given, and marks the box untouched.
  void Fill(QLineEdit* box, double value);
  void Fill(QLineEdit* box, double value, const QString& formatted);
  void FillText(QLineEdit* box, const QString& text);

  // The form's own rule on leaving each of `boxes` (given the box), run in
  // place of the clamp; it may write other boxes and sliders.
  void OnLeaving(std::initializer_list<QLineEdit*> boxes, const std::function<void(QLineEdit*)>& rule);

  // Whether the text differs from what the fill put there (a box never filled counts as edited).
  bool Edited(const QLineEdit* box) const;
  // Whether the text differs from what the box showed when filled or last
  // left: leaving it now runs its rule.
  bool ChangedSinceLeft(const QLineEdit* box) const;
  // The clamp applied now, as leaving the box does.
  void Leave(QLineEdit* box);
  // Leaving the box: its rule (the form's, else the clamp) when its text
  // changed since it was filled or last left; nothing otherwise.
  void LeaveIfChanged(QLineEdit* box);
  // LeaveIfChanged for every box, in the order they were added (OK leaves them).
  void LeaveAllChanged();
  // OK's reading: edited -> the rule applied (text updated) then its number;
  // untouched -> the number shown.
  double Value(QLineEdit* box);
  // Value() rounded half to even into 32 bits (NaN gives 0).
  int32_t WholeValue(QLineEdit* box);
  // Applies the rule to every edited box (OK pressed from the keyboard in a box).
  void CommitAll();

  // A number as a box shows it: "." always; decimals as in BoxRule.
  static QString Format(double v, int decimals = BoxRule::kShortest);
  // `v` written with `decimals` and read back, as a plain number ("12.3458", "100").
  static QString Rounded(double v, int decimals);
  // What an opening shows of a stored value: `formatted` (the form's own way
  // of writing it) when that reads back as `v`; else `v` in full when a person
  // could have typed it (at most kTypedDigits significant digits), so OK on the
  // untouched box keeps it; else, for a computed value (16000/170, an uploaded
  // 2963/240, a 15-digit value another program wrote), `formatted` again, and
  // OK stores what is shown. A quotient that does not come out even needs 15
  // to 17 digits, so 12 keeps what a person types apart from those.
  static constexpr int kTypedDigits = 12;
  static QString ShownExactly(double v, const QString& formatted);
  // Applies `rule` to a typed text (what Leave writes, as a number).
  static double Apply(const BoxRule& rule, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BoxRule* RuleOf(const QObject* box);
  const BoxRule* RuleOf(const QObject* box) const;
  std::vector<BoxRule> rules_;
  std::map<const QObject*, std::function<void(QLineEdit*)>> leaving_;
};

// A double into a 32-bit whole number, halves to even, clamped (NaN gives 0).
int32_t WholeNumber(double v);

}  // namespace zq
