// The drive picture, its clickable areas and connector lines, per drive family.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QSqlField>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <set>

#include "app/PicturePanel.h"
#include "common/Prompt.h"

namespace {

using zq::Area;
using zq::LineGroup;

// Test double for the model lists as AppState sees them. The tests set its fields through
// Select(), which keeps them in step with FakeSource.
struct FakeLists : zq::ModelListView {
  bool ethernet = false;
  int model = 0;
  std::string sub;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return sub; }
};

// The main window's lists and the catalogue, as far as the picture reads them.
struct FakeSource : zq::PictureSource {
  // Needs the application state because a file name lookup also sets sel.ImageBaseName, the name
  // by which the line coordinates are found later.
  explicit FakeSource(zq::AppState& a) : app(a) {}
  zq::AppState& app;
  int listIndex = 0, eListIndex = 0, subCode = -1;
  QString modelText, eModelText, subText;
  bool encoderEnabled = true;
  std::map<int, QString> background;        // [Index] -> Background column
  std::map<QString, QString> subPictures;   // part number -> ImagePath
  std::map<QString, QSqlRecord> coords;
  // Part numbers asked for, oldest first, including those without a picture.
  QStringList lookedUp;

  int ModelListIndex() const override { return listIndex; }
  int eModelListIndex() const override { return eListIndex; }
  QString ModelListText() const override { return modelText; }
  QString eModelListText() const override { return eModelText; }
  QString SubModelListText() const override { return subText; }
  int SubModelCode() const override { return subCode; }
  bool EncoderButtonOffered() const override { return encoderEnabled; }
  // Returns the file name and sets the base name as a side effect: "abc" gives "abc.jpg" and base
  // "abc", "abc.png" is returned unchanged with base "abc". An index without a row returns a null
  // string and leaves the base name as it was; an empty column returns ".jpg" with an empty base
  // name.
  QString GetBackgroundFilename(int index) override {
    auto it = background.find(index);
    if (it == background.end()) return QString();
    const QString col = it->second;
    if (col.contains('.')) {
      app.sel.ImageBaseName = col.section('.', 0, 0).toStdString();
      return col;
    }
    app.sel.ImageBaseName = col.toStdString();
    return col + ".jpg";
  }
  // Records the part number before searching, so lookedUp also shows failed lookups. A missing
  // part gives a null string and keeps the previous base name; "AB12-C3.jpg" sets the base to
  // "AB12-C3".
  QString SubPicture(const QString& part) {
    lookedUp << part;
    auto it = subPictures.find(part);
    if (it == subPictures.end()) return QString();
    if (it->second.contains('.')) app.sel.ImageBaseName = it->second.section('.', 0, 0).toStdString();
    return it->second;
  }
  QString GetKOBImagePath(const QString& part) override { return SubPicture(part); }
  // The prefix keeps the two lookups apart, so a test can tell from lookedUp which of them the
  // panel called.
  QString GetKEVA5ImagePath(const QString& part) override { return SubPicture("KEVA5:" + part); }
  // No row is a normal answer here, distinct from a row with null or missing columns.
  std::optional<QSqlRecord> LineCoords(const QString& image) override {
    auto it = coords.find(image);
    if (it == coords.end()) return std::nullopt;
    return it->second;
  }
  QString CatalogueFileName() const override { return "zazudedazava.sqlite"; }
};

// Builds a row holding just the given columns, all typed as Double. An invalid QVariant makes its
// column null, which lets a test build a damaged row.
QSqlRecord CoordsRow(const std::map<QString, QVariant>& values) {
  QSqlRecord r;
  for (const auto& [name, value] : values) {
    // The field has to be appended before its value is set, as setting a value by name has no
    // effect on a column that is not there.
    r.append(QSqlField(name, QMetaType(QMetaType::Double)));
    r.setValue(name, value);
  }
  return r;
}

// Puts the ends of all six connectors on one point, for tests where only the change between two
// rows matters.
QSqlRecord FullRow(double x, double y) {
  std::map<QString, QVariant> v;
  for (const char* c : {"IO", "Motor", "Encoder", "Motion", "Comm", "Modellist"}) {
    v[QString(c) + " X"] = x;
    v[QString(c) + " Y"] = y;
  }
  return CoordsRow(v);
}

int FamilyOfCode(int d) { return d; }

// Runs the picture panel alone on a bare host widget. A test describes a model with Select(), then
// calls MoveHotSpots(), MoveLines() or ShowBackground() with the family code, and reads the result
// back from the panel.
class PictureFixture : public ::testing::Test {
 protected:
  PictureFixture() : source(app) {
    // Joined here so that state and panel read the same lists the tests change.
    app.lists = &lists;
    host.resize(821, 430);
    panel = std::make_unique<zq::PicturePanel>(app, source, &host, QStringLiteral(ZQ_BIN_DIR));
    // Collects the requested pages instead of opening a help window, so a test can count and
    // compare them.
    panel->showHelp = [this](const QString& page) { opened << page; };
  }
  // What a model selection sets before it places the picture.
  void Select(int family, int model, bool ethernet = false, const std::string& sub = "", int code = -1) {
    // The selection is spread over the state, the lists and the source, so all three are set
    // together; setting one alone would describe a model that cannot occur. Nothing is placed yet,
    // and the list positions, model texts, encoder button and sel.EncoderOption keep their earlier
    // values.
    app.sel.DriveFamily = static_cast<zq::DriveFamilyCode>(FamilyOfCode(family));
    app.sel.ModelNumber = model;
    app.sel.HasEthernet = ethernet;
    lists.ethernet = ethernet;
    lists.model = model;
    lists.sub = sub;
    source.subText = QString::fromStdString(sub);
    source.subCode = code;
  }
  // Names of the areas a user could click. On the way it checks for each area that the panel's own
  // record agrees with its widget, so every test that calls it also guards against the two
  // drifting apart.
  std::set<std::string> Available() const {
    std::set<std::string> s;
    for (int i = 0; i < zq::kAreaCount; ++i) {
      const Area a = static_cast<Area>(i);
      const QWidget* w = panel->hotspot(a);
      EXPECT_EQ(panel->area(a).Available(), w->isEnabled() && !w->isHidden()) << zq::AreaName(a);
      if (panel->area(a).Available()) s.insert(zq::AreaName(a));
    }
    return s;
  }
  // Sends press and release straight to the area's widget, at its centre. sendEvent() delivers at
  // once, so the opened page is already in the list on return. What lies on top of the widget
  // plays no part here.
  void Click(Area a) {
    QWidget* w = panel->hotspot(a);
    const QPointF c(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The release names the left button as its cause but reports no button as still held, as a
    // real release does.
    QMouseEvent release(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
  }

  // The order of these members matters: source is built from app, and the panel from app, source
  // and host. Members are destroyed in reverse, so the panel goes before what it was given.
  zq::AppState app;
  FakeLists lists;
  FakeSource source;
  QWidget host;
  std::unique_ptr<zq::PicturePanel> panel;
  QStringList opened;
};

// --- Clickable areas per family ---

struct AreaCase {
  const char* name;
  int d;           // family code passed to the placement
  int model;
  bool ethernet;
  const char* sub;
  // Sub-model code; the cases without a sub-model pass -1.
  int code;
  // Whether the main window offers its Encoder button, an input of its own beside the model.
  bool encoderButton;
  std::set<std::string> available;
  std::map<std::string, zq::UnitRect> rects;  // a few rectangles to check
};

class AreaLayout : public PictureFixture, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaLayout, OffersTheFamilysAreasWhereItsPictureShowsThem) {
  const AreaCase& c = GetParam();
  Select(c.d == 10 ? 10 : c.d, c.model, c.ethernet, c.sub, c.code);
  // Has to be set before MoveHotSpots(), which decides there whether the encoder area is offered.
  source.encoderEnabled = c.encoderButton;
  panel->MoveHotSpots(c.d);
  EXPECT_EQ(Available(), c.available);
  for (const auto& [name, r] : c.rects) {
    for (int i = 0; i < zq::kAreaCount; ++i) {
      if (name != zq::AreaName(static_cast<Area>(i))) continue;
      // Checked twice, in picture units and in the pixels of the widget, so an error in the
      // conversion shows up separately from a wrong table entry.
      EXPECT_EQ(panel->area(static_cast<Area>(i)).rect, r) << name;
      const QRect px = panel->hotspot(static_cast<Area>(i))->geometry();
      // Left and width are scaled by kUnitPxX, while top and height are only rounded: vertically
      // one unit is one pixel here.
      EXPECT_EQ(px, QRect(qRound(r.left * zq::kUnitPxX), qRound(r.top), qRound(r.width * zq::kUnitPxX),
                          qRound(r.height)))
          << name;
    }
  }
  // None of the families in the table offers this area.
  EXPECT_FALSE(panel->area(Area::HSdomelabel).Available());
}

// Several neighbouring rows differ in a single input and show what it decides. Model 170 offers
// HSRS232 with sub-model 00 and HSrs485 with 0R. Model 73 loses only HSencoder when the button is
// not offered. When adding a row, list every available area, since the sets must be equal;
// rectangles may be given for just a few.
INSTANTIATE_TEST_SUITE_P(
    Families, AreaLayout,
    ::testing::Values(
        AreaCase{"GIR", 0, 20, false, "", -1, true,
                 {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSRS232"},
                 {{"HSinout1", {260, 100, 50, 125}}, {"HSmotor", {240, 220, 57, 49}},
                  {"HSPowerSupply", {240, 270, 57, 40}}, {"HSled", {260, 80, 20, 37}}}},
        AreaCase{"ZVxSerial", 1, 22, false, "", -1, true,
                 {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSencoder", "HSRS232"}, {}},
        AreaCase{"ZVxEthernet", 1, 16, true, "", -1, true,
                 {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSencoder", "HSRS232", "HSenet"}, {}},
        // Every IP drive's picture shows its Ethernet port, on either link.
        AreaCase{"IP", 3, 28, false, "", -1, true,
                 {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSencoder", "HSRS232", "HSenet"}, {}},
        AreaCase{"KOBSerial", 2, 49, false, "00", 1, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSRS232"}, {{"HSRS232", {290, 100, 40, 40}}}},
        AreaCase{"KOBRSubModel", 2, 51, false, "0R", 1, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSrs485"}, {{"HSrs485", {290, 100, 40, 40}}}},
        AreaCase{"KOBEthernet50", 2, 50, true, "1E", 5, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSenet"}, {{"HSPowerSupply", {290, 170, 55, 45}}}},
        // Its Ethernet port is on the motor.
        AreaCase{"KOBEthernetOtherModel", 2, 65, true, "1E", 5, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSRS232", "HSenet"},
                 {{"HSPowerSupply", {290, 150, 50, 45}}, {"HSenet", {230, 218, 54, 48}}}},
        AreaCase{"KOB17", 2, 55, false, "00", 1, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSRS232"},
                 {{"HSRS232", {300, 150, 40, 40}}, {"HSled", {220, 60, 20, 20}}}},
        // Its picture shows the connectors of its KOB siblings.
        AreaCase{"KOB11", 2, 170, false, "00", 1, true, {"HSled", "HSinout1", "HSPowerSupply", "HSRS232"}, {}},
        AreaCase{"KOB11RSubModel", 2, 170, false, "0R", 1, true, {"HSled", "HSinout1", "HSPowerSupply", "HSrs485"},
                 {{"HSrs485", {300, 50, 40, 40}}}},
        // The serial model's picture adds its RS-232 port.
        AreaCase{"KEVA5", 4, 43, false, "", -1, true,
                 {"HSled", "HSenet", "HSinout2", "HSinout1", "HSencoder", "HSmotor", "HSACPower", "HSRS232"}, {}},
        AreaCase{"KEVA5Ethernet", 4, 79, true, "", -1, true,
                 {"HSled", "HSenet", "HSinout2", "HSinout1", "HSencoder", "HSmotor", "HSACPower"}, {}},
        AreaCase{"KEVA6", 5, 73, false, "", -1, true,
                 {"HSled", "HSRS232", "HSinout2", "HSinout1", "HSencoder", "HSACPower", "HSmotor"},
                 {{"HSinout2", {260, 140, 21, 85}}, {"HSmotor", {200, 80, 52, 56}}}},
        AreaCase{"KEVA6CANopen", 6, 76, false, "", -1, true,
                 {"HSled", "HSRS232", "HSCANopen", "HSinout1", "HSencoder", "HSACPower", "HSmotor"},
                 {{"HSCANopen", {260, 140, 21, 85}}}},
        AreaCase{"ZVxCANopen", 7, 41, false, "", -1, true,
                 {"HSled", "HSinout1", "HSmotor", "HSencoder", "HSRS232", "HSPowerSupply", "HSCANopen"}, {}},
        // Where the main window offers no Encoder button, no area leads to it.
        AreaCase{"ZVxCANopenWithoutEncoder", 7, 42, false, "", -1, false,
                 {"HSled", "HSinout1", "HSmotor", "HSRS232", "HSPowerSupply", "HSCANopen"}, {}},
        AreaCase{"KEVA6WithoutEncoder", 5, 73, false, "", -1, false,
                 {"HSled", "HSRS232", "HSinout2", "HSinout1", "HSACPower", "HSmotor"}, {}},
        AreaCase{"IPWithoutEncoder", 3, 28, false, "", -1, false,
                 {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSRS232", "HSenet"}, {}},
        AreaCase{"KOBCANopen", 8, 54, false, "00", 1, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSRS232", "HSCANopen"}, {}},
        AreaCase{"KOB17CANopen", 8, 57, false, "00", 1, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSRS232", "HSCANopen"},
                 {{"HSinout1", {215, 100, 70, 90}}}},
        AreaCase{"DAVSerial", 9, 144, false, "00", 1, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSRS232"}, {}},
        AreaCase{"DAVEthernet", 9, 145, true, "1E", 5, true,
                 {"HSled", "HSinout1", "HSPowerSupply", "HSenet"}, {}},
        AreaCase{"KEVA5CNInOut2", 11, 87, false, "SAL", 5, true,
                 {"HSled", "HSinout1", "HSmotor", "HSACPower", "HSRS232", "HSinout2", "HSencoder"},
                 {{"HSinout2", {240, 30, 40, 140}}, {"HSACPower", {290, 325, 40, 45}}}},
        AreaCase{"KEVA5CNCanOpenR", 11, 87, false, "SRC", 9, false,
                 {"HSled", "HSinout1", "HSmotor", "HSACPower", "HSRS232", "HSCANopen", "HSrs485"},
                 {{"HSCANopen", {240, 35, 50, 90}}}},
        AreaCase{"UnknownFamily", 12, 0, false, "", -1, true,
                 {"HSled", "HSinout1", "HSmotor", "HSencoder", "HSrs485", "HSRS232", "HSPowerSupply",
                  "HSACPower"},
                 {}}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// Family 12 changes which areas are offered but not where they lie. Placing family 1 first gives
// the rectangle a known value that must survive.
TEST_F(PictureFixture, FamilyTwelveKeepsTheRectangles) {
  Select(1, 22);
  panel->MoveHotSpots(1);
  const zq::UnitRect before = panel->area(Area::HSinout1).rect;
  Select(12, 0);
  panel->MoveHotSpots(12);
  EXPECT_EQ(panel->area(Area::HSinout1).rect, before);
}

// Enabling them first makes sure the empty result comes from DisableHotspots() and not from areas
// that were never shown.
TEST_F(PictureFixture, StartsWithNoAreaAndDisableHotspotsHidesThemAll) {
  panel->EnableHotspots();
  panel->DisableHotspots();
  EXPECT_TRUE(Available().empty());
}

// One model and the page behind each of its areas. The keys of pages are also the complete set of
// areas the model must offer.
struct ClickCase {
  const char* name;
  int d;
  int model;
  const char* sub;
  int code;
  std::map<Area, std::string> pages;  // area -> page (only available areas are clicked)
};

class AreaClicks : public PictureFixture, public ::testing::WithParamInterface<ClickCase> {};

// Follows a click through the area's widget to the requested page. The selection is always on the
// serial link.
TEST_P(AreaClicks, EachAreaOpensItsHelpPage) {
  const ClickCase& c = GetParam();
  Select(c.d, c.model, false, c.sub, c.code);
  panel->MoveHotSpots(c.d);
  std::set<std::string> expected;
  for (const auto& [area, page] : c.pages) expected.insert(zq::AreaName(area));
  // Fatal, because clicking an area that is not offered would only add misleading failures. It
  // also forces each case to list all areas, so none goes unclicked.
  ASSERT_EQ(Available(), expected);
  for (const auto& [area, page] : c.pages) {
    // Cleared for each area so that the count below belongs to this click alone.
    opened.clear();
    Click(area);
    // Must be exactly one: none would make the index below invalid, and two would mean the click
    // was handled twice.
    ASSERT_EQ(opened.size(), 1) << zq::AreaName(area);
    EXPECT_EQ(opened[0], panel->HelpPath() + QString::fromStdString(page));
    // Checks the file on disk too, so renaming a help page without changing the mapping, or the
    // reverse, is noticed.
    EXPECT_TRUE(QFile::exists(opened[0])) << opened[0].toStdString();
  }
}

// The same area can lead to different pages within a family. In family 2 the power supply page
// depends on the model (55 opens the KOB17 page, 51 the KOB24 one), and in family 8 models 54 and
// 57 open different CANopen pages.
INSTANTIATE_TEST_SUITE_P(
    Families, AreaClicks,
    ::testing::Values(
        ClickCase{"GIR", 0, 20, "", -1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_S.html"},
                   {Area::HSmotor, "Connecting_the_Motor.html"}, {Area::HSPowerSupply, "ConnectingPower.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}}},
        ClickCase{"ZVx3Phase", 1, 130, "", -1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_Z_Vx.html"},
                   {Area::HSmotor, "Connecting_the_Motor_3phase.html"}, {Area::HSPowerSupply, "ConnectingPower.html"},
                   {Area::HSencoder, "ConnectingEncoder.html"}, {Area::HSRS232, "Hardware_RS232.html"}}},
        ClickCase{"KOB17", 2, 55, "00", 1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_KOB.html"},
                   {Area::HSPowerSupply, "Connecting_a_Power_Supply_to_KOB17.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}}},
        ClickCase{"KOB24R", 2, 51, "0R", 1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_KOB.html"},
                   {Area::HSPowerSupply, "Connecting_a_Power_Supply_to_KOB24.html"},
                   {Area::HSrs485, "Hardware_RS485.html"}}},
        ClickCase{"KOB23CANopen", 8, 54, "00", 1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_KOB.html"},
                   {Area::HSPowerSupply, "Connecting_a_Power_Supply_to_KOB23.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}, {Area::HSCANopen, "Hardware_CANopen_KOB.html"}}},
        ClickCase{"KOB17CANopen", 8, 57, "00", 1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_KOB.html"},
                   {Area::HSPowerSupply, "Connecting_a_Power_Supply_to_KOB17.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}, {Area::HSCANopen, "Hardware_CANopen_KOB17.html"}}},
        ClickCase{"DAV24", 9, 144, "00", 1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_DAV.html"},
                   {Area::HSPowerSupply, "Connecting_a_Power_Supply_to_DAV24.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}}},
        ClickCase{"KEVA5", 4, 43, "", -1,
                  {{Area::HSled, "ErrorCodes_KEVA5_KEVA6.html"}, {Area::HSenet, "IPswitch.html"},
                   {Area::HSinout2, "Connecting_IO_to_InOut2.html"},
                   {Area::HSinout1, "Connecting_IO_to_InOut1_KEVA.html"}, {Area::HSencoder, "ConnectingEncoder.html"},
                   {Area::HSmotor, "Connecting_the_Motor.html"}, {Area::HSACPower, "ConnectingACPower.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}}},
        ClickCase{"KEVA6CANopen", 6, 76, "", -1,
                  {{Area::HSled, "ErrorCodes_KEVA5_KEVA6.html"}, {Area::HSRS232, "Hardware_RS232.html"},
                   {Area::HSCANopen, "Hardware_CANopen.html"},
                   {Area::HSinout1, "Connecting_IO_to_InOut1_KEVA.html"}, {Area::HSencoder, "ConnectingEncoder.html"},
                   {Area::HSACPower, "ConnectingACPower.html"}, {Area::HSmotor, "Connecting_the_Motor.html"}}},
        ClickCase{"ZVxCANopen", 7, 41, "", -1,
                  {{Area::HSled, "ErrorCodes.html"}, {Area::HSinout1, "Connecting_IO_to_Z_Vx.html"},
                   {Area::HSmotor, "Connecting_the_Motor.html"}, {Area::HSencoder, "ConnectingEncoder.html"},
                   {Area::HSRS232, "Hardware_RS232.html"}, {Area::HSPowerSupply, "ConnectingPower.html"},
                   {Area::HSCANopen, "Hardware_CANopen.html"}}}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// Calls ClickArea() directly because this family does not offer the area, so its widget could not
// take the click. Even then no page may be requested.
TEST_F(PictureFixture, CanOpenAreaOfADriveWithoutCanOpenOpensNothing) {
  Select(5, 73);  // KEVA6, not CANopen
  panel->MoveHotSpots(5);
  panel->ClickArea(Area::HSCANopen);
  EXPECT_TRUE(opened.isEmpty());
}

// --- Connector lines ---

TEST_F(PictureFixture, ElbowsFollowTheWorkedExamples) {
  // Every end is drawn 5 units right of its stored X, so Motion, Comm and Modellist end at x = 305
  // and Motor at 205. IO and Encoder get values only to make the row complete.
  source.coords["p"] = CoordsRow({{"Motion X", 300}, {"Motion Y", 100}, {"Modellist X", 300},
                                  {"Modellist Y", 20}, {"Comm X", 300}, {"Comm Y", 150},
                                  {"Motor X", 200}, {"Motor Y", 250}, {"IO X", 1}, {"IO Y", 1},
                                  {"Encoder X", 1}, {"Encoder Y", 1}});
  // MoveLines() finds the row by this base name, which ShowBackground() would otherwise have set.
  app.sel.ImageBaseName = "p";
  Select(0, 20);
  panel->ShowLines();
  panel->MoveLines(0);
  const auto& m = panel->segments(LineGroup::Motion);
  // Motion runs from its fixed start 170, 60 to 305, 100 in three pieces: across to the joint,
  // down, and across again. The joint lies halfway, at (170 + 305) / 2 = 237.5.
  EXPECT_EQ(m[0].p1, (zq::LinePoint{170, 60}));
  EXPECT_EQ(m[0].p2, (zq::LinePoint{237.5, 60}));
  EXPECT_EQ(m[1].p1, (zq::LinePoint{237.5, 60}));
  EXPECT_EQ(m[1].p2, (zq::LinePoint{237.5, 100}));
  EXPECT_EQ(m[2].p1, (zq::LinePoint{237.5, 100}));
  EXPECT_EQ(m[2].p2, (zq::LinePoint{305, 100}));
  const auto& d = panel->segments(LineGroup::ModelList);
  // This connector bends the other way: up from 520, 50 to y = 12, which is 8 above the stored Y
  // of 20, across to x = 305 and down onto the picture. The middle piece is stored left to right,
  // so its p1 is the picture's side.
  EXPECT_EQ(d[0].p1, (zq::LinePoint{520, 50}));
  EXPECT_EQ(d[0].p2, (zq::LinePoint{520, 12}));
  EXPECT_EQ(d[1].p1, (zq::LinePoint{305, 12}));
  EXPECT_EQ(d[1].p2, (zq::LinePoint{520, 12}));
  EXPECT_EQ(d[2].p1, (zq::LinePoint{305, 12}));
  EXPECT_EQ(d[2].p2, (zq::LinePoint{305, 20}));
  // Comm on serial: joint 15 right of the middle of 418 and 305.
  EXPECT_EQ(panel->segments(LineGroup::Comm)[1].p1.x, 305 + (418 - 305) / 2.0 + 15);
  // A GIR drive hides the IO and Encoder connectors.
  for (LineGroup g : {LineGroup::IO, LineGroup::Encoder})
    for (const auto& s : panel->segments(g)) EXPECT_FALSE(s.visible);
  // The Motion lines stay visible, so hiding is limited to the connectors this family lacks.
  for (const auto& s : m) EXPECT_TRUE(s.visible);

  // A KOB drive: the Motion joint 30 to the left, the motor point 30 lower, IO hidden.
  Select(2, 49, false, "00", 1);
  panel->MoveLines(2);
  // 237.5 - 30 = 207.5, with the row and both ends unchanged.
  EXPECT_EQ(panel->segments(LineGroup::Motion)[1].p1.x, 207.5);
  // From the stored 200, 250: X gains the usual 5, and Y the 30 of this family.
  EXPECT_EQ(panel->segments(LineGroup::Motor)[2].p2, (zq::LinePoint{205, 280}));
  for (const auto& s : panel->segments(LineGroup::IO)) EXPECT_FALSE(s.visible);
  // No encoder on the sub-model: its connector is hidden; with one it is placed.
  for (const auto& s : panel->segments(LineGroup::Encoder)) EXPECT_FALSE(s.visible);
  // Select() does not reset this option, so it still holds "1" in the Ethernet step below.
  app.sel.EncoderOption = "1";
  panel->MoveLines(2);
  EXPECT_TRUE(panel->segments(LineGroup::Encoder)[2].visible);
  // Ethernet, not KEVA5: the Comm joint 37.5 right of the middle.
  Select(2, 49, true, "1E", 5);
  panel->MoveLines(2);
  // The same middle as on serial, 361.5, but shifted by 37.5 to 399.
  EXPECT_EQ(panel->segments(LineGroup::Comm)[1].p1.x, 305 + (418 - 305) / 2.0 + 37.5);
}

// Covers the two ways a placement can do nothing: no coordinate row for the picture, and a family
// the panel does not know. In both the lines keep their last position.
TEST_F(PictureFixture, LinesWithoutARowOrWithoutPlacementStayWhereTheyWere) {
  source.coords["p"] = FullRow(300, 100);
  app.sel.ImageBaseName = "p";
  Select(1, 22);
  panel->ShowLines();
  panel->MoveLines(1);
  // A copy, not a reference: segments() refers to the panel's current lines, and comparing those
  // with themselves would always succeed.
  const auto placed = panel->segments(LineGroup::Motor);
  app.sel.ImageBaseName = "no-such-picture";
  // Created only now, so that it records just what the call without a row says.
  zq::ScriptedPrompt prompt;
  panel->MoveLines(1);
  EXPECT_EQ(panel->segments(LineGroup::Motor)[2].p2, placed[2].p2);
  EXPECT_TRUE(prompt.Requests().empty());  // no row: no message
  // An unknown family places nothing.
  app.sel.ImageBaseName = "p";
  // The row is changed on purpose. Were family 12 placed after all, the motor line would end at x
  // = 255 instead of 305 and the comparison would fail.
  source.coords["p"] = FullRow(250, 200);
  panel->MoveLines(12);
  EXPECT_EQ(panel->segments(LineGroup::Motor)[2].p2, placed[2].p2);
}

// The CANopen families' pictures have their own line ends: their lines start
// where those of the family they extend start, never at another picture's ends.
TEST_F(PictureFixture, CanOpenFamiliesPlaceTheirLinesLikeTheFamilyTheyExtend) {
  source.coords["p"] = FullRow(250, 200);
  app.sel.ImageBaseName = "p";
  // d is the CANopen family, like the family it extends; the same model number is used for both so
  // that only the family code differs.
  const struct { int d, like, model; } cases[] = {{7, 1, 41}, {8, 2, 54}, {10, 9, 146}};
  for (const auto& c : cases) {
    Select(c.like, c.model);
    panel->MoveLines(c.like);
    // Copied before the second placement, which overwrites the panel's segments. The array is
    // indexed by the group's enum value.
    std::array<zq::LineGroupSegments, 6> expected;
    for (LineGroup g : zq::kLineGroupOrder) expected[static_cast<int>(g)] = panel->segments(g);
    Select(c.d, c.model);
    panel->MoveLines(c.d);
    for (LineGroup g : zq::kLineGroupOrder) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(panel->segments(g)[k].p1, expected[static_cast<int>(g)][k].p1) << c.d;
        EXPECT_EQ(panel->segments(g)[k].p2, expected[static_cast<int>(g)][k].p2) << c.d;
        EXPECT_EQ(panel->segments(g)[k].visible, expected[static_cast<int>(g)][k].visible) << c.d;
      }
    }
    // 250 + 5. Without this absolute check the comparison above would also pass if neither family
    // had placed anything.
    EXPECT_EQ(panel->segments(LineGroup::Motor)[2].p2.x, 255) << c.d;
    // The KOB and DAV CANopen models, like every KOB and DAV model, hide the I/O connector.
    if (c.d != 7) {
      for (const auto& s : panel->segments(LineGroup::IO)) EXPECT_FALSE(s.visible) << c.d;
    }
  }
}

// Damages two connectors of one row in different ways, a null value for Motion and an absent
// column for Encoder, while the other four stay intact.
TEST_F(PictureFixture, DamagedRowsAreReportedPerConnectorAndTheLinesShown) {
  std::map<QString, QVariant> v;
  for (const char* c : {"IO", "Motor", "Encoder", "Comm", "Modellist"}) {
    v[QString(c) + " X"] = 300;
    v[QString(c) + " Y"] = 100;
  }
  v["Motion X"] = QVariant();  // Null
  v["Motion Y"] = 100;
  QSqlRecord row = CoordsRow(v);
  row.remove(row.indexOf("Encoder Y"));  // a column the table lacks
  source.coords["p"] = row;
  app.sel.ImageBaseName = "p";
  Select(1, 22);
  // Hidden first, so that lines visible at the end were shown by MoveLines().
  panel->HideLines();
  zq::ScriptedPrompt prompt;
  panel->MoveLines(1);
  // Two damaged connectors give two messages and the intact ones none. The second message also
  // proves that the first error did not end the placement.
  EXPECT_EQ(prompt.Texts(), QStringList({"Error accessing zazudedazava.sqlite Err: 94",
                                         "Zazudedazava database (zazudedazava.sqlite) is missing or out of date."}));
  EXPECT_EQ(prompt.Titles(), QStringList({"DARododo", "DARododo"}));
  // A connector that could not be placed is still shown, at whatever position it had.
  for (LineGroup g : {LineGroup::Motion, LineGroup::Encoder})
    for (const auto& s : panel->segments(g)) EXPECT_TRUE(s.visible);
}

// --- The picture ---

class PictureFiles : public PictureFixture {
 protected:
  // Builds an image folder with small pictures of known names, then points a new panel at it.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The subfolder of its root directory in which the panel looks for pictures.
    QDir(dir.path()).mkpath("ZQI/J");
    // Always writes JPEG data, whatever the extension. A failed assertion in here leaves only the
    // lambda, not SetUp(), but still marks the test as failed.
    auto save = [&](const QString& name, QColor c) {
      QImage img(220, 430, QImage::Format_RGB32);
      img.fill(c);
      ASSERT_TRUE(img.save(dir.path() + "/ZQI/J/" + name, "JPG"));
    };
    save("abc.jpg", Qt::red);
    save("abc.png", Qt::green);  // a JPEG under another extension still loads
    save("AB12-C3.jpg", Qt::blue);
    save("k5.jpg", Qt::yellow);
    // The default picture, which the panel falls back to when a family yields no file name.
    save("background 220x430.jpg", Qt::white);
    // A file that exists but cannot be decoded, to be told apart from one that is missing.
    QFile bad(dir.path() + "/ZQI/J/broken.jpg");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // Replaces the panel made by the base class, which looks in the build's own folder. The
    // showHelp callback was set on the old panel and is not carried over.
    panel = std::make_unique<zq::PicturePanel>(app, source, &host, dir.path());
  }
  QTemporaryDir dir;
};

// Walks through the sources of a file name in turn: the drive's own row, the sub-model's picture,
// and rows of the Ethernet list. The steps build on each other, since the picture of one is what
// the next must keep or replace.
TEST_F(PictureFiles, NamesFromTheDriveRowOrTheSubModel) {
  zq::ScriptedPrompt prompt;
  // Keys are row indexes: a serial list position counts as it is, an Ethernet position has 100
  // added, so 104 is position 4 of the Ethernet list. The empty entries lead on to the sub-model's
  // picture.
  source.background = {{0, "abc"}, {1, "abc.png"}, {2, ""}, {3, "a.b.jpg"}, {104, "abc"}, {5, ""}};
  Select(1, 22);
  source.listIndex = 0;
  panel->ShowBackground(1);
  EXPECT_EQ(panel->LoadedPicture(), "abc.jpg");
  EXPECT_EQ(app.sel.ImageBaseName, "abc");
  source.listIndex = 1;
  panel->ShowBackground(1);
  EXPECT_EQ(panel->LoadedPicture(), "abc.png");
  // The base name drops the extension, so "abc.jpg" and "abc.png" share one row of line
  // coordinates.
  EXPECT_EQ(app.sel.ImageBaseName, "abc");

  // Empty Background: the sub-model's picture by model text & "-" & sub-model text.
  Select(2, 49, false, "C3", 1);
  source.listIndex = 2;
  source.modelText = "AB12";
  source.subPictures["AB12-C3"] = "AB12-C3.jpg";
  // Row 2 is empty, so the panel joins "AB12" and "C3" to "AB12-C3" and asks for that part number.
  panel->ShowBackground(2);
  EXPECT_EQ(panel->LoadedPicture(), "AB12-C3.jpg");
  EXPECT_EQ(source.lookedUp.last(), "AB12-C3");
  // No sub-model row: the previous picture stays, visible, and nothing is said.
  source.subText = "ZZ";
  // Asks for "AB12-ZZ", which has no entry.
  panel->ShowBackground(2);
  EXPECT_EQ(panel->LoadedPicture(), "AB12-C3.jpg");
  EXPECT_FALSE(panel->MainImage()->isHidden());
  // KEVA5CN uses the serial list's text even on the Ethernet link.
  Select(11, 87, true, "SA", 1);
  source.eListIndex = 5 - 100 + 100;  // unused on serial
  source.modelText = "SERIALTEXT";
  source.eModelText = "ETHTEXT";
  source.eListIndex = -95;            // Index -95 + 100 = 5, empty Background
  panel->ShowBackground(11);
  // The prefix shows that the KEVA5 lookup was used, and SERIALTEXT that the serial list's text
  // was taken although the link is Ethernet.
  EXPECT_EQ(source.lookedUp.last(), "KEVA5:SERIALTEXT-SA");
  // Ethernet rows are looked up at the list position plus 100.
  Select(1, 16, true);
  source.eListIndex = 4;
  // Position 4 + 100 = 104 finds "abc", which becomes "abc.jpg".
  panel->ShowBackground(1);
  EXPECT_EQ(panel->LoadedPicture(), "abc.jpg");
  // Covers all steps above: a sub-model without a picture is not an error worth a message.
  EXPECT_TRUE(prompt.Requests().empty());
}

// Three names that cannot be shown: no such file, a file that is not an image, and a path leading
// out of the image folder. Each must leave the earlier picture in place and produce one message.
TEST_F(PictureFiles, AMissingOrBrokenPictureKeepsThePreviousOneAndSaysSo) {
  zq::ScriptedPrompt prompt;
  source.background = {{0, "abc"}, {1, "gone"}, {2, "broken"}, {3, "../../etc/passwd"}};
  Select(1, 22);
  panel->ShowBackground(1);
  ASSERT_EQ(panel->LoadedPicture(), "abc.jpg");
  // The cache key identifies the pixmap itself. An equal key means the label was not given a new
  // one, not even one that looks the same.
  const qint64 key = panel->MainImage()->pixmap().cacheKey();
  for (int i : {1, 2, 3}) {
    source.listIndex = i;
    panel->ShowBackground(1);
    EXPECT_EQ(panel->LoadedPicture(), "abc.jpg");
    EXPECT_EQ(panel->MainImage()->pixmap().cacheKey(), key);
  }
  // Fatal, because the texts are indexed below. Three failures make three messages, so the first,
  // successful load was silent.
  ASSERT_EQ(prompt.Texts().size(), 3);
  EXPECT_EQ(prompt.Texts()[0], "Could not find image file " + panel->ImageFolder() + "gone.jpg");
  // Only the beginning is compared here, which leaves room for details after the file name.
  EXPECT_TRUE(prompt.Texts()[1].startsWith("Could not load image file " + panel->ImageFolder() + "broken.jpg"));
  EXPECT_TRUE(prompt.Texts()[2].startsWith("Could not find image file "));
}

// Shows the two outcomes when no file name is found. The default picture is loaded in both, but
// family 12 keeps it hidden while a known family displays it.
TEST_F(PictureFiles, UnknownFamilyHidesTheDefaultPictureAndShowsTheLines) {
  // Hidden first, so that the lines seen below were shown by ShowBackground().
  panel->HideLines();
  Select(12, 0);
  panel->ShowBackground(12);
  EXPECT_TRUE(panel->MainImage()->isHidden());
  EXPECT_EQ(panel->LoadedPicture(), "background 220x430.jpg");
  for (LineGroup g : zq::kLineGroupOrder)
    for (const auto& s : panel->segments(g)) EXPECT_TRUE(s.visible);
  // Another family with no file name shows the default picture again.
  Select(1, 22);
  // This test fills no background rows, so the index finds nothing and the lookup returns a null
  // name.
  source.listIndex = 7;
  panel->ShowBackground(1);
  // Checks that the hiding done for family 12 is undone by the next selection and does not stick.
  EXPECT_FALSE(panel->MainImage()->isHidden());
  EXPECT_EQ(panel->LoadedPicture(), "background 220x430.jpg");
}

}  // namespace
