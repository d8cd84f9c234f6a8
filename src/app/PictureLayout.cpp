/*
 * Works out the picture side of the main window: where each hot spot lies and whether it shows,
 * its hover text and help page, and how the connector lines run. FactsFrom condenses the
 * application state into a PictureFacts, and the layout code decides from that alone.
 * PlaceHotSpots edits the caller's AreaSet in place, so a rectangle that a layout does not set
 * keeps its earlier value. PlanLines tells which line groups are placed or hidden for a drive
 * family, and RouteConnector bends one group's three segments from its fixed start to a given end.
 */
#include "app/PictureLayout.h"

#include <cmath>

#include "model/DriveFamilies.h"

namespace zq {

namespace {

// Indexed by the Area value, as are the captions below and the rectangles in DesignedAreas: all
// three must keep the order of the enumeration. A list left too short still compiles and ends in
// null pointers.
constexpr const char* kAreaNames[kAreaCount] = {
    "HSled", "HSinout1", "HSinout2", "HSmotor", "HSdomelabel", "HSencoder",
    "HSrs485", "HSRS232", "HSPowerSupply", "HSCANopen", "HSACPower", "HSenet"};
constexpr const char* kAreaCaptions[kAreaCount] = {
    "Status LED", "I/O connector", "Second I/O connector", "Motor connector", "Label",
    "Encoder connector", "RS-485 port", "RS-232 port", "Power connector", "CANopen port",
    "Power connector", "Ethernet port and IP address switch"};

int Idx(Area a) { return static_cast<int>(a); }

// Edits the caller's areas directly. Place moves an area without showing it, so a disabled area
// stays hidden however often it is placed; PlaceOn also turns it on and so undoes an earlier
// Disable. The enabled and visible flags are always changed together here.
struct Placer {
  AreaSet& areas;
  AreaState& at(Area a) { return areas[Idx(a)]; }
  void Place(Area a, double l, double t, double w, double h) { at(a).rect = {l, t, w, h}; }
  void Enable(Area a) { at(a).enabled = true; at(a).visible = true; }
  void Disable(Area a) { at(a).enabled = false; at(a).visible = false; }
  void PlaceOn(Area a, double l, double t, double w, double h) { Place(a, l, t, w, h); Enable(a); }
  void Set(Area a, bool on) { on ? Enable(a) : Disable(a); }
  void EnableAll() { for (auto& s : areas) s.enabled = true; for (auto& s : areas) s.visible = true; }
  void DisableAll() { for (auto& s : areas) { s.enabled = false; s.visible = false; } }
};

// The length test comes first, so an empty or one-character text is simply false. "3R" is true,
// "R3" and "3r" are not.
bool SecondCharIsR(const std::string& s) { return s.size() >= 2 && s[1] == 'R'; }

// The encoder of an integrated motor sits under the cap on the motor's back,
// drawn where the sub-model has one; the KOB17 motor stands further right.
void EncoderCap(Placer& p, const PictureFacts& f) {
  // An area turned on here can still be hidden at the end of PlaceHotSpots, when the window offers
  // no Encoder button.
  if (f.encoderOption) p.PlaceOn(Area::HSencoder, f.kob17 ? 232 : 222, 313, 66, 24);
  else p.Disable(Area::HSencoder);
}

// GIR drives.
void LayoutGir(Placer& p) {
  // Only left, top and height are set; the width is whatever the caller's set holds. Starting from
  // DesignedAreas the LED becomes 260, 80, 20, 37, the same as in LayoutZvx. The RS-232 area below
  // likewise keeps its width and height.
  auto& led = p.at(Area::HSled).rect;
  led.left = 260; led.top = 80; led.height = 37;
  p.Place(Area::HSinout1, 260, 100, 50, 125);
  p.Place(Area::HSmotor, 240, 220, 57, 49);
  p.Place(Area::HSPowerSupply, 240, 270, 57, 40);
  auto& rs = p.at(Area::HSRS232).rect;
  rs.left = 300; rs.top = 80;
  p.Disable(Area::HSencoder);
  p.Disable(Area::HSrs485);
}

// ZVx and IP drives share the GIR housing; the ZVx CANopen drive adds its CANopen port.
void LayoutZvx(Placer& p, bool ethernetPort, bool canOpenPort) {
  p.Place(Area::HSled, 260, 80, 20, 37);
  p.Place(Area::HSRS232, 300, 80, 40, 40);
  p.Place(Area::HSinout1, 260, 100, 50, 125);
  p.Place(Area::HSencoder, 200, 130, 45, 60);
  p.Place(Area::HSmotor, 240, 220, 57, 49);
  p.Place(Area::HSPowerSupply, 240, 270, 57, 40);
  // Neither port needs an else branch: PlaceHotSpots has turned both off before the layout runs.
  if (ethernetPort) p.PlaceOn(Area::HSenet, 298, 148, 30, 38);
  if (canOpenPort) p.PlaceOn(Area::HSCANopen, 330, 250, 40, 60);
  p.Disable(Area::HSrs485);
}

// Integrated drives (KOB and DAV); only KOB drives have the KOB17 and KOB11 spots.
// The Ethernet variant has its port on the housing; the other models shown for
// the Ethernet link carry it on the motor.
void LayoutIntegrated(Placer& p, const PictureFacts& f, bool ethernetVariant) {
  // These are starting positions; the branches below overwrite some of them, so they have to come
  // first.
  p.Place(Area::HSinout1, 200, 100, 55, 100);
  p.Place(Area::HSPowerSupply, 290, 150, 50, 45);
  p.Place(Area::HSled, 210, 40, 20, 20);
  // The port on the housing covers the spot at 290, 100 where the RS-232 area would lie, so that
  // area is turned off. The Place further down only moves it and does not bring it back.
  if (ethernetVariant) {
    p.PlaceOn(Area::HSenet, 288, 95, 38, 50);
    p.Disable(Area::HSRS232);
    p.Place(Area::HSPowerSupply, 290, 170, 55, 45);
  } else if (f.ethernetLink) {
    p.PlaceOn(Area::HSenet, 230, 218, 54, 48);
  }
  // The sub-model text chooses between the two serial ports: an R in second place keeps RS-485,
  // which is still on from EnableAll, and any other text, the empty one included, keeps RS-232.
  if (SecondCharIsR(f.subModelText)) {
    if (f.kob11) p.Place(Area::HSrs485, 300, 50, 40, 40);
    else p.Place(Area::HSrs485, 290, 100, 40, 40);
    p.Disable(Area::HSRS232);
  } else {
    p.Place(Area::HSRS232, 290, 100, 40, 40);
    p.Disable(Area::HSrs485);
  }
  // Overrides the positions set above, so it must stay after them. The family test is needed
  // because families 9 and 10 run through this layout as well.
  if (f.family == 2 && f.kob17) {
    p.Place(Area::HSPowerSupply, 300, 200, 40, 40);
    p.Place(Area::HSled, 220, 60, 20, 20);
    p.Place(Area::HSinout1, 215, 100, 50, 90);
    p.Place(Area::HSRS232, 300, 150, 40, 40);
  }
  p.Disable(Area::HSmotor);
  EncoderCap(p, f);
}

void LayoutKobCanOpen(Placer& p, const PictureFacts& f) {
  // The right-hand areas are stacked without overlap. For the KOB17, CANopen covers 100 to 190,
  // RS-232 200 to 240 and power 250 to 290; otherwise RS-232 covers 100 to 140, CANopen 150 to 210
  // and power 220 to 265. Changing one height means checking its neighbours.
  if (f.kob17) {
    p.Place(Area::HSled, 220, 60, 20, 20);
    p.Place(Area::HSinout1, 215, 100, 70, 90);
    p.PlaceOn(Area::HSCANopen, 300, 100, 40, 90);
    p.Place(Area::HSRS232, 300, 200, 40, 40);
    p.Place(Area::HSPowerSupply, 300, 250, 40, 40);
  } else {
    p.Place(Area::HSled, 210, 40, 20, 20);
    p.Place(Area::HSinout1, 200, 100, 55, 100);
    p.Place(Area::HSRS232, 290, 100, 40, 40);
    p.PlaceOn(Area::HSCANopen, 290, 150, 50, 60);
    p.Place(Area::HSPowerSupply, 290, 220, 50, 45);
  }
  p.Disable(Area::HSmotor);
  EncoderCap(p, f);
  p.Disable(Area::HSrs485);
}

// KEVA5, KEVA6 and KEVA5CN drives.
void MoveSubModelHotSpots(Placer& p, const PictureFacts& f, bool keva5) {
  // Undoes the EnableAll of PlaceHotSpots, so each branch below has to turn on every area it wants
  // shown. A Place alone would leave the area hidden.
  p.DisableAll();
  // Tested before keva5, so a drive for which both facts hold gets this layout.
  if (f.keva5cn) {
    const int code = f.subModelCode;
    p.Place(Area::HSinout2, 240, 30, 40, 140);
    // The second I/O connector and the CANopen port further down share almost the same place.
    // Codes 5 and 6 show the first, 9 and 10 the second, and any other code neither, so they never
    // cover each other.
    p.Set(Area::HSinout2, code == 5 || code == 6);
    p.Place(Area::HSencoder, 190, 190, 45, 50);
    p.Set(Area::HSencoder, f.encoderButtonOffered);
    p.PlaceOn(Area::HSRS232, 336, 40, 38, 40);
    // An R anywhere in the text counts here, unlike the second-character test for the integrated
    // drives. RS-485 then spans 298 to 336 and meets the left edge of the RS-232 area, which stays
    // on.
    if (f.subModelText.find('R') != std::string::npos) p.PlaceOn(Area::HSrs485, 298, 40, 38, 40);
    else p.Disable(Area::HSrs485);
    if (code == 9 || code == 10) p.PlaceOn(Area::HSCANopen, 240, 35, 50, 90);
    else p.Disable(Area::HSCANopen);
    p.PlaceOn(Area::HSled, 200, 40, 20, 20);
    p.PlaceOn(Area::HSinout1, 300, 98, 50, 120);
    p.PlaceOn(Area::HSmotor, 290, 250, 50, 60);
    p.PlaceOn(Area::HSACPower, 290, 325, 40, 45);
  } else if (keva5) {
    p.Enable(Area::HSenet);
    // Off to begin with; the last line of this branch turns it on again for a serial link. It then
    // spans 180 to 218, in the gap between the second I/O connector, which ends at 165, and the
    // first, which starts at 230.
    p.Disable(Area::HSRS232);
    p.PlaceOn(Area::HSled, 200, 40, 20, 20);
    p.PlaceOn(Area::HSenet, 300, 35, 60, 45);
    p.PlaceOn(Area::HSinout2, 320, 95, 50, 70);
    p.PlaceOn(Area::HSinout1, 320, 230, 50, 100);
    p.PlaceOn(Area::HSencoder, 200, 180, 50, 60);
    p.PlaceOn(Area::HSmotor, 200, 300, 55, 55);
    p.PlaceOn(Area::HSACPower, 200, 365, 55, 50);
    // The serial model's picture has its RS-232 port below the second I/O connector.
    if (!f.ethernetLink) p.PlaceOn(Area::HSRS232, 320, 180, 44, 38);
  } else {
    p.PlaceOn(Area::HSled, 200, 40, 20, 20);
    p.PlaceOn(Area::HSRS232, 300, 40, 40, 40);
    // One connector position serves both kinds of drive: the fact decides which area takes it, and
    // the other stays off from DisableAll.
    p.PlaceOn(f.canOpen ? Area::HSCANopen : Area::HSinout2, 260, 140, 21, 85);
    p.PlaceOn(Area::HSinout1, 300, 140, 50, 120);
    p.PlaceOn(Area::HSencoder, 200, 158, 45, 60);
    p.PlaceOn(Area::HSACPower, 200, 330, 55, 70);
    p.PlaceOn(Area::HSmotor, 200, 80, 52, 56);
  }
}

}  // namespace

const char* AreaName(Area a) { return kAreaNames[Idx(a)]; }
const char* AreaCaption(Area a) { return kAreaCaptions[Idx(a)]; }

// Fills in the rectangles only; which areas show is settled by PlaceHotSpots. The rows follow the
// Area order, and LayoutGir relies on sizes already present in the set.
AreaSet DesignedAreas() {
  AreaSet s{};
  const UnitRect r[kAreaCount] = {
      {200, 40, 20, 20},  {310, 230, 60, 130}, {320, 95, 50, 70},   {195, 290, 60, 50},
      {200, 380, 120, 40}, {195, 190, 55, 55}, {290, 100, 40, 40},  {320, 100, 40, 40},
      {195, 355, 60, 50}, {320, 150, 40, 60},  {200, 365, 55, 50},  {310, 40, 60, 45}};
  for (int i = 0; i < kAreaCount; ++i) s[i].rect = r[i];
  return s;
}

// Takes a snapshot: a later change of drive, link or sub-model is not seen until the facts are
// taken again.
PictureFacts FactsFrom(const AppState& app, int subModelCode, bool encoderButtonOffered) {
  PictureFacts f;
  f.family = static_cast<int>(app.sel.DriveFamily);
  f.modelNumber = app.sel.ModelNumber;
  f.ethernetLink = InterfaceIsEthernet(app);
  // Without lists the text is empty, which the layouts treat as a sub-model without an R.
  f.subModelText = app.lists ? app.lists->SelectedSubModelText() : std::string();
  f.subModelCode = subModelCode;
  f.encoderButtonOffered = encoderButtonOffered;
  // An empty option and "0" both mean that there is no encoder.
  f.encoderOption = !app.sel.EncoderOption.empty() && app.sel.EncoderOption != "0";
  f.kob = DriveIsKOB(app);
  f.dav = DriveIsDAV(app);
  f.keva = DriveIsKEVA(app);
  f.keva5 = DriveIsKEVA5(app);
  f.keva5cn = DriveIsKEVA5CN(app);
  f.canOpen = DriveIsCanOpen(app);
  f.kobCanOpen = DriveIsKOBCanOpen(app);
  f.kob11 = DriveIsKOB11(app);
  f.kob17 = DriveIsKOB17(app);
  f.kob23 = DriveIsKOB23(app);
  f.kob24 = DriveIsKOB24(app);
  f.dav24 = DriveIsDAV24(app);
  f.threePhase = DriveIs3Phase(app);
  // Rounds instead of cutting off, so a voltage held as 23.9999 gives 24 and not 23.
  f.volts = static_cast<int>(std::lround(app.sel.DriveVoltage));
  f.ipSwitch = DriveHasIPSwitch(app);
  return f;
}

// Runs in three steps: reset the flags, let the family's layout place its areas, then hide what
// must not show whatever the layout did. The last step has to stay last, because PlaceOn would
// turn such areas on again. Here d selects the layout, while LayoutIntegrated also reads f.family,
// so the two should describe the same drive.
void PlaceHotSpots(AreaSet& areas, int d, const PictureFacts& f) {
  Placer p{areas};
  // Areas hidden for the previous drive come back here. The three ports turned off next appear
  // only where a layout asks for them.
  p.EnableAll();
  p.Disable(Area::HSinout2);
  p.Disable(Area::HSCANopen);
  p.Disable(Area::HSenet);
  switch (d) {
    case 0: LayoutGir(p); break;
    // The port is drawn on the Ethernet list's pictures and on every IP drive's.
    case 1:
    case 3: LayoutZvx(p, f.ethernetLink || d == 3, false); break;
    case 2: {
      const int m = f.modelNumber;
      // Only these three models, and only on the Ethernet link, get the housing port at 288, 95.
      // Another model on that link gets the port at 230, 218 and keeps its serial port.
      LayoutIntegrated(p, f, f.ethernetLink && (m == 49 || m == 50 || m == 70));
      break;
    }
    case 4:
    case 5:
    case 6:
    // The number d is not passed on: of these four families, the keva5cn and keva5 facts alone
    // decide which picture is laid out.
    case 11: MoveSubModelHotSpots(p, f, f.keva5); break;
    case 7: LayoutZvx(p, false, true); break;
    case 8: LayoutKobCanOpen(p, f); break;
    case 9:
    case 10: {
      const int m = f.modelNumber;
      LayoutIntegrated(p, f, f.ethernetLink && (m == 144 || m == 145));
      break;
    }
    default: break;  // no layout: rectangles stay
  }
  // Covers 0 to 3 and 7 to 10, whose layouts leave the AC connector as EnableAll set it. Families
  // 4, 5, 6 and 11 place it themselves and must be left out.
  if (d >= 0 && d <= 10 && d != 4 && d != 5 && d != 6) p.Disable(Area::HSACPower);
  p.Disable(Area::HSdomelabel);
  // The encoder connector explains the Encoder button and its line: on a
  // drive whose main window offers no Encoder button it leads nowhere.
  if (!f.encoderButtonOffered) p.Disable(Area::HSencoder);
}

std::string AreaHoverText(Area a, const PictureFacts& f) {
  switch (a) {
    case Area::HSPowerSupply:
    case Area::HSACPower:
      // A voltage of 0 or less counts as unknown and is not shown. With 24 volts that
      // SupplyIsMains does not take for mains, the text is "Power connector: 24 V DC".
      if (f.volts <= 0) return "Power connector";
      return "Power connector: " + std::to_string(f.volts) + (SupplyIsMains(f.volts) ? " V AC mains" : " V DC");
    case Area::HSenet:
      return f.ipSwitch ? AreaCaption(a) : "Ethernet port";
    default:
      return AreaCaption(a);
  }
}

// Gives a bare page name without a folder; an empty string means that the area has no page.
std::string HelpPageFor(Area a, const PictureFacts& f) {
  switch (a) {
    case Area::HSled:
      return f.keva ? "ErrorCodes_KEVA5_KEVA6.html" : "ErrorCodes.html";
    case Area::HSinout1:
      // The first match wins, so family 0 is settled before the kob, dav and keva facts are looked
      // at.
      if (f.family == 0) return "Connecting_IO_to_S.html";
      if (f.kob) return "Connecting_IO_to_KOB.html";
      if (f.dav) return "Connecting_IO_to_DAV.html";
      if (f.keva) return "Connecting_IO_to_InOut1_KEVA.html";
      return "Connecting_IO_to_Z_Vx.html";
    case Area::HSinout2: return "Connecting_IO_to_InOut2.html";
    case Area::HSmotor:
      return f.threePhase ? "Connecting_the_Motor_3phase.html" : "Connecting_the_Motor.html";
    case Area::HSdomelabel: return "";
    case Area::HSencoder: return "ConnectingEncoder.html";
    case Area::HSrs485: return "Hardware_RS485.html";
    case Area::HSRS232: return "Hardware_RS232.html";
    case Area::HSPowerSupply:
      // The models with a page of their own come first; any other drive falls through to the
      // general power page.
      if (f.kob17) return "Connecting_a_Power_Supply_to_KOB17.html";
      if (f.kob23) return "Connecting_a_Power_Supply_to_KOB23.html";
      if (f.kob24) return "Connecting_a_Power_Supply_to_KOB24.html";
      if (f.dav24) return "Connecting_a_Power_Supply_to_DAV24.html";
      return "ConnectingPower.html";
    case Area::HSCANopen:
      if (f.kobCanOpen) return f.kob17 ? "Hardware_CANopen_KOB17.html" : "Hardware_CANopen_KOB.html";
      if (f.canOpen) return "Hardware_CANopen.html";
      return "";
    case Area::HSACPower: return "ConnectingACPower.html";
    case Area::HSenet: return "IPswitch.html";
  }
  // Reached only with a value outside the enumeration, since every area above returns. Leaving out
  // a default lets the compiler warn about a newly added area.
  return "";
}

const char* LineGroupPrefix(LineGroup g) {
  switch (g) {
    case LineGroup::IO: return "IOLine";
    case LineGroup::Motor: return "MotorLine";
    case LineGroup::Encoder: return "EncoderLine";
    case LineGroup::Motion: return "MotionLine";
    case LineGroup::Comm: return "CommLine";
    // The model list breaks the pattern of the other prefixes, so a prefix cannot be built from
    // the group's name.
    case LineGroup::ModelList: return "DriveLine";
  }
  return "";
}

const char* LineGroupColumn(LineGroup g) {
  switch (g) {
    case LineGroup::IO: return "IO";
    case LineGroup::Motor: return "Motor";
    case LineGroup::Encoder: return "Encoder";
    case LineGroup::Motion: return "Motion";
    case LineGroup::Comm: return "Comm";
    case LineGroup::ModelList: return "Modellist";
  }
  return "";
}

// Each group is either placed, with the end at its control, or hidden, never both.
std::array<LinePlan, 6> PlanLines(int d, const PictureFacts& f) {
  std::array<LinePlan, 6> plan{};
  auto put = [&](int i, double x, double y) { plan[i].place = true; plan[i].controlEnd = {x, y}; };
  auto hide = [&](int i) { plan[i].hide = true; };
  // Index in kLineGroupOrder: Motion 0, Comm 1, IO 2, Motor 3, Encoder 4, model list 5.
  switch (d) {
    case 0: case 1: case 3: case 4: case 11:
      put(0, 170, 60); put(1, 418, 200);
      // Family 0 loses both its I/O and its encoder line. Family 11 loses the encoder line only
      // without an encoder option, while 1, 3 and 4 keep it regardless.
      if (d == 0) hide(2); else put(2, 426, 360);
      put(3, 123, 350);
      if (d == 0) hide(4);
      else if (d == 11 && !f.encoderOption) hide(4);
      else put(4, 147, 210);
      put(5, 520, 50);
      break;
    case 2: case 9:
      put(0, 170, 60); put(1, 418, 168); hide(2); put(3, 123, 350);
      if (f.encoderOption) put(4, 147, 210); else hide(4);
      put(5, 520, 50);
      break;
    case 5: case 6:
      put(0, 106, 350); put(1, 418, 168); put(2, 426, 360); put(3, 139, 72);
      put(4, 147, 192); put(5, 520, 50);
      break;
    // The CANopen families' pictures carry their own line ends; their
    // controls sit where those of the family they extend do, so the lines
    // never keep another picture's ends.
    case 7: return PlanLines(1, f);
    // Goes one level deep, as 2 and 9 are handled directly above. The same facts are passed on, so
    // the encoder option still decides whether that line is hidden.
    case 8: return PlanLines(2, f);
    case 10: return PlanLines(9, f);
    default: break;  // unknown: lines stay as they are
  }
  return plan;
}

// Reads only seg[0].p1, the fixed start, which the caller must have set; all other points are
// overwritten. The usual path runs level to m, upright at m, then level to the end. For a Motion
// line on a KOB drive from 200, 300 with x 415 and y 168, the end is 420, 168 and the midpoint
// 310, shifted to 280: the line goes through 280, 300 and 280, 168.
void RouteConnector(LineGroupSegments& seg, LineGroup g, double x, double y, const PictureFacts& f) {
  seg[2].p2 = {x + 5, y};
  // Has to happen before the end is copied below, so that the bend and the last segment both use
  // the lowered point.
  if (g == LineGroup::Motor && (f.kob || f.dav)) seg[2].p2.y += 30;
  const LinePoint start = seg[0].p1;
  const LinePoint end = seg[2].p2;
  if (g == LineGroup::ModelList) {
    // Up from the list to 12 units below the window top, along it, down onto the picture.
    seg[2].p1 = {end.x, 12};
    seg[0].p2 = {start.x, 12};
    seg[1].p1 = {end.x, 12};
    seg[1].p2 = {start.x, 12};
    return;
  }
  // Halfway between start and end, whichever lies further right. The shifts that follow keep
  // upright parts apart: with equal midpoints, a Comm line at +15 and an Encoder line at -15 run
  // 30 units from each other.
  double m = end.x + (start.x - end.x) / 2;
  if (g == LineGroup::Comm) m += (f.ethernetLink && !f.keva5) ? 37.5 : 15;
  else if (g == LineGroup::Encoder) m -= 15;
  else if (g == LineGroup::Motion && (f.kob || f.dav)) m -= 30;
  seg[2].p1 = {m, end.y};
  seg[0].p2 = {m, start.y};
  seg[1].p1 = {m, start.y};
  seg[1].p2 = {m, end.y};
}

}  // namespace zq
