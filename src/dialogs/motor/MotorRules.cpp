/*
 * Turns box texts, slider positions and catalogue columns into values held within their ranges;
 * the functions here keep no state, so the caller passes in everything they depend on. Sliders are
 * handled as whole hundredths of an ampere and boxes as amperes read from text. On both sides a
 * current's lower limit is itself lowered to the upper one when the motor or drive allows less
 * than 0.10 A, so the two limits cannot cross. List entries are shown without leading blanks, and
 * the lookup name is rebuilt from the entry.
 */
#include "dialogs/motor/MotorRules.h"

#include <algorithm>
#include <cmath>

#include "common/DialogHelpers.h"
#include "files/SummaryGrid.h"
#include "model/DriveConfig.h"
#include "model/Rounding.h"

namespace zq {

// ---- motor list ----------------------------------------------------------

bool IsLowCurrentModel(int modelNumber) {
  switch (modelNumber) {
    case 17: case 20: case 22: case 23: case 26: case 28: return true;
    default: return false;
  }
}

bool MotorListed(const MotorListRow& row, int driveVoltage, bool lowCurrentModel) {
  if (driveVoltage < 1) return true;
  // Once a supply class is known, a row with an empty volts column is left out, and so is one with
  // an empty current column for a low-current model.
  if (!row.volts) return false;
  const double volts = *row.volts;
  if (!(volts == driveVoltage || (volts == 220 && driveVoltage == 120))) return false;
  if (!lowCurrentModel) return true;
  return row.current && *row.current <= 5;
}

QString MotorListEntry(const QString& partNoX) {
  int i = 0;
  while (i < partNoX.size() && partNoX.at(i) == QLatin1Char(' ')) ++i;
  return partNoX.mid(i);
}

QString MotorQueryPart(const QString& listEntry) {
  // Restores a blank that MotorListEntry removed, and only for "CV" names; other entries are
  // looked up as shown.
  return listEntry.startsWith(QLatin1String("CV")) ? QLatin1Char(' ') + listEntry : listEntry;
}

int FindMotorEntry(const QStringList& entries, const QString& partNumber) {
  const QString wanted = MotorListEntry(partNumber);
  for (int i = 0; i < entries.size(); ++i) {
    const QString& e = entries.at(i);
    // The size test on the entry comes first because a shorter entry cannot equal a 13-character
    // name; it falls to contains, which fails too. An empty name is contained in any entry, hence
    // entry 0.
    const bool match = wanted.size() == 13 && e.size() >= 13 ? e.left(13) == wanted
                                                              : e.contains(wanted, Qt::CaseSensitive);
    if (match) return i;
  }
  return -1;
}

// ---- running current -----------------------------------------------------

int SliderPosition(double value, double scale) {
  const double v = RoundHalfEven(value * scale);
  // The test is written as a negated range so that NaN fails it as well and goes to the negative
  // end. It must precede the cast, since casting a double outside the int range is undefined.
  if (!(v > -2e9 && v < 2e9)) return v > 0 ? 2000000000 : -2000000000;  // NaN and beyond: an end
  return static_cast<int>(v);
}

namespace {
// 2.5 A gives 250, while 12 A gives 1200 and is held to 1000.
int ToSlider(double amps) { return std::clamp(SliderPosition(amps, 100), 0, kCurrentSliderMax); }
double SliderEndAmps() { return kCurrentSliderMax / 100.0; }
}  // namespace

int RunningCurrentCap(const CurrentLimits& l) {
  if (!l.custom) return ToSlider(l.peak);
  // The custom motor is held to its rated current, and a drive cannot give more than its maximum.
  return ToSlider(std::min<double>(l.customRated, l.driveMax));
}

// With a cap of 6 (0.06 A) the floor is 6 instead of 10.
int RunningCurrentFloor(const CurrentLimits& l) { return std::min(kCurrentFloor, RunningCurrentCap(l)); }

int CapRunningCurrentSlider(int position, const CurrentLimits& l) {
  const int cap = RunningCurrentCap(l);
  if (position > cap) return cap;
  const int floor = RunningCurrentFloor(l);
  return position < floor ? floor : position;
}

double LimitRunningCurrentBox(const QString& text, const CurrentLimits& l) {
  // The comparison below is made in float, the type of the peak, so a typed number that rounds to
  // the same float as the peak counts as within it.
  const float peak = std::min(l.peak, static_cast<float>(SliderEndAmps()));
  const double v = LeadingNumber(text);
  const double lowest = std::min(0.1, static_cast<double>(peak));
  if (peak >= static_cast<float>(v)) return LimitValue(v, lowest, peak);
  return peak;
}

int KobCurrentCap(float peak) { return ToSlider(peak); }

// Raising the running current pushes the acceleration current up: with a cap of 300, run 250 and
// accel 200 become 250 and 250.
KobCurrents KobRunSliderChange(KobCurrents p, float peak) {
  const int cap = KobCurrentCap(peak);
  const int floor = std::min(kCurrentFloor, cap);
  if (p.run > cap) p.run = cap;
  if (p.accel < p.run) {
    p.accel = p.run;
  } else if (p.run < floor) {
    p.run = floor;
    // Lifting run to the floor can take it past accel, so the order is restored: run 5 and accel 8
    // become 10 and 10.
    if (p.accel < p.run) p.accel = p.run;
  }
  return p;
}

int KobRunSliderScroll(int run, float peak) { return std::min(run, KobCurrentCap(peak)); }

int KobAccelSliderScroll(KobCurrents p, float peak) {
  const int cap = KobCurrentCap(peak);
  if (p.accel > cap) return cap;
  // Acceleration cannot be dragged below the running current: run 300 and accel 250 give 300, or
  // 280 if the cap is 280.
  if (p.run > p.accel) return std::min(p.run, cap);
  return p.accel < std::min(kCurrentFloor, cap) ? std::min(kCurrentFloor, cap) : p.accel;
}

int KobAccelSliderChange(int accel, float peak) {
  const int cap = KobCurrentCap(peak);
  if (accel > cap) return cap;
  const int floor = std::min(kCurrentFloor, cap);
  return accel < floor ? floor : accel;
}

KobBoxes LeaveKobRunBox(const QString& typed, double accel, float peak) {
  const float top = std::min(peak, static_cast<float>(SliderEndAmps()));
  const double v = LeadingNumber(typed);
  KobBoxes b;
  if (static_cast<float>(v) > top) {
    b.run = top;
  } else if (v > accel) {
    // With a top of 3 A and 2 A in the acceleration box, typing 2.5 sets both boxes to 2.5; typing
    // 1.5 leaves the acceleration value unset.
    b.run = v;
    b.accel = v;
  } else {
    b.run = LimitValue(v, std::min(0.1, static_cast<double>(top)), top);
  }
  return b;
}

double LeaveKobAccelBox(const QString& typed, double run, float peak) {
  const float top = std::min(peak, static_cast<float>(SliderEndAmps()));
  const double a = LeadingNumber(typed);
  if (static_cast<float>(a) > top) return top;
  if (run > a) return std::min<double>(run, top);
  return LimitValue(a, std::min(0.1, static_cast<double>(top)), top);
}

// ---- idle current, delay, inertia ratio ------------------------------------

int LimitIdlePercent(const QString& text) {
  // Clamping first keeps the cast in range, and as both ends are whole, rounding cannot leave 0 to
  // 90.
  return static_cast<int>(RoundHalfEven(LimitValue(text, 0, kIdleSliderMax)));
}

double LimitIdleDelay(const QString& text) { return LimitValue(text, 0, kIdleDelaySliderMax / 100.0); }

double LimitInertiaRatio(const QString& text) { return LimitValue(text, 0, kRatioSliderMax / 10.0); }

double LimitLoadInertia(const QString& text) { return LimitValue(text, 0, 999999); }

int InertiaUnitShown(int index) { return index >= 0 && index <= InertiaUnitCode::KgM2 ? index : InertiaUnitCode::KgM2; }

namespace {
// A whole number text, as a numeric test would accept it: blanks around it allowed.
std::optional<double> WholeNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

std::optional<QString> IdleAmpsText(const QString& idlePercent, const QString& runningCurrent) {
  const auto pct = WholeNumber(idlePercent);
  if (!pct) return std::nullopt;
  // 50 percent of 3 A gives "%  (1.50 A)".
  return QStringLiteral("%  (") + Amps(*pct / 100.0 * LeadingNumber(runningCurrent)) + QStringLiteral(" A)");
}

// ---- smoothing and the custom motor -----------------------------------------

double BoxNumber(const QString& text) { return LeadingNumber(text); }

QString Amps(double value) { return FormatFixedDecimals(value, 2); }

QString PlainNumber(double value) {
  // Also catches negative zero, which would print as "-0".
  if (value == 0) return QStringLiteral("0");
  // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3.
  return QString::number(value, 'g', 15);
}

double Limit(const QString& text, BoxRange range) { return LimitValue(text, range.lowest, range.highest); }

int UnitEntry(int index, int entries) { return index >= 0 && index < entries ? index : 0; }

}  // namespace zq
