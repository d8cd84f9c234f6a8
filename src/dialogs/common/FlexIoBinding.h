#pragma once
// The four configurable points of a host dialog ("Flex I/O #1".."#4") bound
// to the record: loaded from it before showing, kept consistent while the user
// edits (the limit pair, one point per function class and direction), stored
// back with the fixed-I/O fields on OK. What differs between the hosts is
// data (FlexIoRules); the tables are model/DialogCodes.h's.
#include <QObject>
#include <QRect>
#include <QStringList>
#include <array>
#include <functional>

#include "model/DialogCodes.h"

namespace zq {

struct AppState;
class UCFlexIO;

struct FlexIoRules {
  // The host numbers its points 1..4 on loading (the velocity dialogs keep
  // the numbers the points were made with).
  bool numberPoints = true;
  // IsSettings set before each point is loaded. It is cleared after each
  // point in every variant: a setter that selected nothing new leaves it set,
  // and it would swallow the user's next choice.
  bool guardEachPoint = true;
  // Where a limit chosen on #3/#4 goes while point #3 is the change-speed input.
  enum class ChangeSpeedBy { Point3Function, ChangeSpeedBox };
  ChangeSpeedBy changeSpeedBy = ChangeSpeedBy::Point3Function;
  // Points #1 and #2 keep a limit pair too (the KOB11 text-command form).
  bool pairPoints1And2 = false;
  // OK stores LimitInputs as "not used" (the KOB11 velocity and pulse forms).
  bool limitInputsNotUsed = false;
  // Decimals the second speed is rounded to on loading (the velocity forms:
  // 4); -1 shows it as a plain number.
  int speed2Decimals = -1;
};

// Where the four frames go on a host form, and what they show.
struct FlexIoFrames {
  bool kob11 = false;  // UCFlexIOForKOB11 points
  QStringList captions{QStringLiteral("Flex I/O #1"), QStringLiteral("Flex I/O #2"), QStringLiteral("Flex I/O #3"),
                       QStringLiteral("Flex I/O #4")};
  QRect first{432, 4, 360, 102};  // frame #1; the others below it
  int step = 106;                 // from one frame's top to the next
};

// Makes the four frames ("frm_IO_0".."3") with a point control in each
// ("UCFlexIO_0".."3", or "UCFlexIOForKOB11_0".."3"), numbered 1..4 and stored
// as the host forms hold them (command mode 7, point #2 dedicated).
std::array<UCFlexIO*, 4> PlaceFlexIoPoints(QWidget* form, const FlexIoFrames& frames, const AppState* app);

class FlexIoBinding : public QObject {
  Q_OBJECT
 public:
  FlexIoBinding(const std::array<UCFlexIO*, 4>& points, const FlexIoRules& rules, QObject* parent = nullptr);

  // For ChangeSpeedBy::ChangeSpeedBox: whether the host's box is ticked.
  void SetChangeSpeedBox(std::function<bool()> ticked) { changeSpeedBox_ = std::move(ticked); }

  UCFlexIO* Point(int k) const { return points_.at(static_cast<size_t>(k)); }
  const FlexIoRules& rules() const { return rules_; }

  // The record's points and their parameters into the four controls.
  void Load(const DriveConfig& r);
  // The four controls into the record's points and fixed-I/O fields.
  void Store(DriveConfig& r) const;
  // What each point now shows (direction, function code).
  PointChoices Choices() const;
  // What Store would take from the points.
  std::array<PointValues, 4> Values() const;

 signals:
  // The user changed a point (after the rules acted on the others).
  void Edited();

 private:
  void DirectionChanged(int i);
  void FunctionChanged(int i);
  void Apply(const std::vector<PointAssign>& changes);

  std::array<UCFlexIO*, 4> points_;
  FlexIoRules rules_;
  std::function<bool()> changeSpeedBox_;
};

}  // namespace zq
