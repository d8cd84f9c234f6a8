#pragma once
// The rules of the motor windows without their widgets: which catalogue rows
// the motor list offers, which entry a part number selects, how far the
// current, idle, delay, ratio and smoothing pairs may go, and the texts the
// boxes and labels show. The windows apply these; the tests read them as tables.
//
// Every box shares its range with its slider: a typed value is clamped to the
// range both can show, so a box never holds a number its slider cannot stand on.
#include <QString>
#include <QStringList>
#include <optional>

namespace zq {

// ---- motor list ----------------------------------------------------------

// Models whose motor list holds only motors rated 5 A or less.
bool IsLowCurrentModel(int modelNumber);

// What the list filter reads of a row of a motor table; nullopt: empty column.
struct MotorListRow {
  QString partNoX;
  std::optional<double> current;
  std::optional<double> volts;
};

// Whether the row is offered for a drive of that supply class. Class 0 (no
// model chosen yet) offers every row; a 120 V drive also offers 220 V motors;
// a low-current model offers only motors of at most 5 A.
bool MotorListed(const MotorListRow& row, int driveVoltage, bool lowCurrentModel);

// The list shows part numbers without their leading blanks.
QString MotorListEntry(const QString& partNoX);

// The part number a list entry is looked up with: catalogue "CV" motors are
// stored with one blank in front.
QString MotorQueryPart(const QString& listEntry);

// The entry a part number selects: with a 13-character name the first entry
// whose first 13 characters are that name, otherwise the first entry that
// contains it (case-sensitive); leading blanks of the name do not count. An
// empty name selects entry 0. -1 when no entry matches (or the list is empty).
int FindMotorEntry(const QStringList& entries, const QString& partNumber);

// ---- running current -----------------------------------------------------

// Slider positions are hundredths of an ampere; the sliders end at 10.00 A.
inline constexpr int kCurrentSliderMin = 1;
inline constexpr int kCurrentSliderMax = 1000;
// The floor the running current is held to (0.10 A).
inline constexpr int kCurrentFloor = 10;

// Position of a value on a slider of that scale: nearest, halves to even.
int SliderPosition(double value, double scale);

// What holds the running current of the motor window.
struct CurrentLimits {
  float peak = 0;           // CalcPeakCurrent of the record (drive maximum included)
  float driveMax = 0;       // GetDriveMaxCurrent
  bool custom = false;      // the custom option is chosen
  double customRated = 0;   // Custom.Current
};

// Highest position the slider may take for the limits: the peak for a
// catalogue motor, the rated current (at most the drive maximum) for the
// custom motor, never beyond the slider.
int RunningCurrentCap(const CurrentLimits& limits);
// Lowest position: 0.10 A, or the cap when the cap is lower (a custom motor
// rated below 0.10 A runs at its rated current, not above it).
int RunningCurrentFloor(const CurrentLimits& limits);
// The motor window's slider after its own limit step (the change notification
// outside a fill, and every scroll notification).
int CapRunningCurrentSlider(int position, const CurrentLimits& limits);
// The running-current box on leaving it: its number held between 0.10 A and
// the peak (and the slider's end).
double LimitRunningCurrentBox(const QString& text, const CurrentLimits& limits);

// The integrated motor window: the running and the acceleration current are
// coupled, the acceleration current never below the running current.
struct KobCurrents {
  int run = 0;    // SliderMaxCurrent
  int accel = 0;  // SliderAccelDecelCurrent
};
int KobCurrentCap(float peak);
// Change notification of the running-current slider outside a fill.
KobCurrents KobRunSliderChange(KobCurrents positions, float peak);
// Scroll notification of the running-current slider.
int KobRunSliderScroll(int run, float peak);
// Scroll and change notification (outside a fill) of the acceleration slider.
int KobAccelSliderScroll(KobCurrents positions, float peak);
int KobAccelSliderChange(int accel, float peak);
// Leaving the running box with `typed`; `accel` is the number in the
// acceleration box. The boxes' new values.
struct KobBoxes {
  double run = 0;
  std::optional<double> accel;  // set when the acceleration box is raised
};
KobBoxes LeaveKobRunBox(const QString& typed, double accel, float peak);
// Leaving the acceleration box with `typed`; `run` is the running box's number.
double LeaveKobAccelBox(const QString& typed, double run, float peak);

// ---- idle current, delay, inertia ratio ------------------------------------

inline constexpr int kIdleSliderMax = 90;        // percent
inline constexpr int kIdleDelaySliderMax = 1000;  // hundredths of a second
inline constexpr int kRatioSliderMax = 200;       // tenths

int LimitIdlePercent(const QString& text);        // 0..90, whole
double LimitIdleDelay(const QString& text);       // 0..10 s
double LimitInertiaRatio(const QString& text);    // 0..20
double LimitLoadInertia(const QString& text);     // 0..999999

// The unit a stored index shows the load inertia in. Indexes beyond the list
// are read as kg m2 (as the conversion reads them), so the number shown and
// the unit shown agree and OK stores what was shown.
int InertiaUnitShown(int index);

// "%  (1.50 A)" for the idle percentage of the running current; nullopt when
// the idle box holds no number (the label then stays as it was).
std::optional<QString> IdleAmpsText(const QString& idlePercent, const QString& runningCurrent);

// ---- smoothing and the custom motor -----------------------------------------

// The gain slider spans the whole range the gain box takes, so a stored or
// typed gain above 3000 is shown as it is (the smoothing wizard tunes 0..3000).
inline constexpr int kGainSliderMax = 10000;
inline constexpr int kWizardGainMax = 3000;
inline constexpr int kPhaseSliderMin = -128;
inline constexpr int kPhaseSliderMax = 128;

// The number a box holds (its leading number; text that is not one is 0).
double BoxNumber(const QString& text);

// Box texts.
QString Amps(double value);          // "0.00"
QString PlainNumber(double value);   // "1.5", "2", "0.05"

// The custom-motor editor's boxes on leaving them.
struct BoxRange {
  double lowest;
  double highest;
};
inline constexpr BoxRange kRatedCurrentRange{0.01, 20};
inline constexpr BoxRange kTorqueRange{0, 999999};
inline constexpr BoxRange kRotorInertiaRange{0, 999999};
inline constexpr BoxRange kResistanceRange{0.1, 320};
inline constexpr BoxRange kInductanceRange{0.1, 320};
inline constexpr BoxRange kMaxVoltsRange{10, 100};
inline constexpr BoxRange kLeadAngleRange{45, 360};
inline constexpr BoxRange kLeadSpeedRange{5, 100};
inline constexpr BoxRange kGainRange{0, kGainSliderMax};
inline constexpr BoxRange kPhaseRange{kPhaseSliderMin, kPhaseSliderMax};
double Limit(const QString& text, BoxRange range);

// A unit list entry for a stored index: entry 0 when the list has no such entry.
int UnitEntry(int index, int entries);

}  // namespace zq
