#pragma once
// Where the clickable areas and the connector lines of the drive picture go.
// Everything here is in main-window units: one horizontal unit is 14.637676
// twips, one vertical unit 15 twips; the picture covers left 180.4 to 400.7,
// top 0 to 430. The drive pictures are drawn to match these rectangles
// (data/pictures/drives.json).
#include <array>
#include <optional>
#include <string>

#include "model/AppState.h"

namespace zq {

// Pixels per main-window unit.
inline constexpr double kUnitPxX = 14.637676 / 15.0;
inline constexpr double kUnitPxY = 1.0;
inline constexpr double kPictureLeftUnits = 2640 / 14.637676;  // 180.4

// The twelve areas, in their fixed order.
enum class Area {
  HSled, HSinout1, HSinout2, HSmotor, HSdomelabel, HSencoder,
  HSrs485, HSRS232, HSPowerSupply, HSCANopen, HSACPower, HSenet
};
inline constexpr int kAreaCount = 12;
const char* AreaName(Area a);
// What the area lies over, whatever the drive.
const char* AreaCaption(Area a);

struct UnitRect {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const UnitRect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

struct AreaState {
  UnitRect rect;
  bool enabled = false;
  bool visible = false;
  bool Available() const { return enabled && visible; }
};
using AreaSet = std::array<AreaState, kAreaCount>;

// The rectangles the areas have before the first placement.
AreaSet DesignedAreas();

// Everything the placement and the clicks test, read at the moment of the call.
struct PictureFacts {
  int family = 12;              // AppState::sel.DriveFamily
  int modelNumber = 0;          // AppState::sel.ModelNumber
  bool ethernetLink = false;    // the Ethernet interface is chosen
  std::string subModelText;
  int subModelCode = -1;        // item data of the selected sub-model entry
  bool encoderButtonOffered = false;  // the main window shows the Encoder button, usable
  bool encoderOption = false;   // the selected sub-model has an encoder
  bool kob = false, dav = false, keva = false, keva5 = false, keva5cn = false;
  bool canOpen = false, kobCanOpen = false;
  bool kob11 = false, kob17 = false, kob23 = false, kob24 = false, dav24 = false, threePhase = false;
  int volts = 0;                // the supply, as the catalogue gives it; 0 unknown
  bool ipSwitch = true;         // an address switch beside the Ethernet port
};
PictureFacts FactsFrom(const AppState& app, int subModelCode, bool encoderButtonOffered);

// Applies the placement of family code `d` to the areas (all steps of the
// placement but bringing them to the front).
void PlaceHotSpots(AreaSet& areas, int d, const PictureFacts& f);

// What the mouse resting on the area shows for the selected drive: the part
// it lies over, the drive's own (its supply's kind and voltage, no switch it
// has not).
std::string AreaHoverText(Area a, const PictureFacts& f);

// The help page a click on the area opens; "" when it opens nothing.
std::string HelpPageFor(Area a, const PictureFacts& f);

// --- Connector lines ---
// The six groups, in the order they are placed; the value is the area code
// that picks the [LineCoords] columns.
enum class LineGroup { Motion = 3, Comm = 4, IO = 0, Motor = 1, Encoder = 2, ModelList = 5 };
inline constexpr std::array<LineGroup, 6> kLineGroupOrder = {
    LineGroup::Motion, LineGroup::Comm, LineGroup::IO,
    LineGroup::Motor, LineGroup::Encoder, LineGroup::ModelList};
const char* LineGroupPrefix(LineGroup g);    // "MotionLine", ... "DriveLine"
const char* LineGroupColumn(LineGroup g);    // "Motion", "Comm", "IO", "Motor", "Encoder", "Modellist"

struct LinePoint {
  double x = 0, y = 0;
  bool operator==(const LinePoint& o) const { return x == o.x && y == o.y; }
};
struct LineSegment {
  LinePoint p1, p2;
  bool visible = false;
};
// Segments 1..3 of a group (index 0..2).
using LineGroupSegments = std::array<LineSegment, 3>;

// What placing a group does: the group is placed from the control end, or hidden.
struct LinePlan {
  bool place = false;   // false and hide = false: left alone
  bool hide = false;
  LinePoint controlEnd;
};
// The plan of each group for family `d`, in kLineGroupOrder.
std::array<LinePlan, 6> PlanLines(int d, const PictureFacts& f);

// Routes a connector from the control end (segment 1's start) to the picture
// point (X, Y) read from the catalogue, as an elbow. The point is moved by the
// group's rules (X + 5; Motor of a KOB or DAV drive 30 lower).
void RouteConnector(LineGroupSegments& seg, LineGroup g, double x, double y, const PictureFacts& f);

}  // namespace zq
