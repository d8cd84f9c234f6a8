// Choosing a model in the main window's lists shows its picture, its areas and
// its connector lines, as the shipped catalogue and pictures give them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <set>

#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app_fixture.h"

namespace {

using zq::Area;

// One choice in the serial list and what the window must show for it. The picture is named without
// its extension, because the same name is also the key of its line coordinates.
struct SelectCase {
  const char* name;
  const char* model;      // serial list text
  const char* subModel;   // "" when the model has none
  const char* picture;
  std::set<std::string> areas;
};

// Runs against the real main window and the catalogue it opens, unlike tests that feed the picture
// panel from fakes.
class PictureSelection : public zq::test::AppTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(PictureSelection, ShowsTheModelsPictureAreasAndLines) {
  const SelectCase& c = GetParam();
  zq::test::AppRun& r = Start();
  // Switches to the serial link first, as the model texts of the cases belong to the serial list.
  r.form().optSerial_Click();
  zq::PicturePanel* panel = zq::PictureOf(r.form());
  ASSERT_NE(panel, nullptr);
  const int index = r.ui().ModelList->findText(QString::fromLatin1(c.model));
  ASSERT_GE(index, 0) << c.model;
  // The list's click hook is passed along with the index, so the selection runs the same handler
  // as a user's choice. The sub-model comes second because its list depends on the model.
  zq::MainForm::SelectEntry(r.ui().ModelList, index, r.form().hooks.modelListClick);
  if (*c.subModel) {
    const int sub = r.ui().SubModelList->findText(QString::fromLatin1(c.subModel));
    ASSERT_GE(sub, 0) << c.subModel;
    zq::MainForm::SelectEntry(r.ui().SubModelList, sub, r.form().hooks.subModelListClick);
  }
  EXPECT_EQ(panel->LoadedPicture(), QString::fromLatin1(c.picture) + ".jpg");
  EXPECT_FALSE(panel->MainImage()->isHidden());
  // isHidden() is used rather than isVisible(): it tells whether the area itself was hidden,
  // whatever the state of the windows around it. The whole set is compared, so an extra area fails
  // as well as a missing one.
  std::set<std::string> shown;
  for (int i = 0; i < zq::kAreaCount; ++i) {
    const QWidget* w = panel->hotspot(static_cast<Area>(i));
    if (w->isEnabled() && !w->isHidden()) shown.insert(zq::AreaName(static_cast<Area>(i)));
  }
  EXPECT_EQ(shown, c.areas);
  // The model-list connector drops onto the picture's row of [LineCoords].
  const auto row = zq::PictureCatalogueOf(r.form())->lineCoords(QString::fromLatin1(c.picture));
  // Stops here when the picture has no row, since the row is dereferenced below.
  ASSERT_TRUE(row.has_value());
  const auto& drive = panel->segments(zq::LineGroup::ModelList);
  EXPECT_TRUE(drive[2].visible);
  // The line ends 5 units right of the stored X, while Y is taken as stored: a stored 300, 20
  // would end at 305, 20.
  EXPECT_EQ(drive[2].p2.x, row->value("Modellist X").toDouble() + 5);
  EXPECT_EQ(drive[2].p2.y, row->value("Modellist Y").toDouble());
  // The start of this connector is fixed and does not depend on the picture.
  EXPECT_EQ(drive[0].p1, (zq::LinePoint{520, 50}));
}

// KEVA5CN48 appears twice: SRL brings HSinout2 and HSrs485, SC brings HSCANopen instead, so the
// sub-model alone changes both picture and areas.
INSTANTIATE_TEST_SUITE_P(
    ShippedModels, PictureSelection,
    ::testing::Values(
        SelectCase{"ZQ", "ZQ2-24-I", "", "zq-zvx",
                   {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSencoder", "HSRS232"}},
        SelectCase{"GIR", "ZQ2-24S", "", "zq-gir",
                   {"HSled", "HSinout1", "HSmotor", "HSPowerSupply", "HSRS232"}},
        SelectCase{"KEVA5CN", "KEVA5CN48", "SRL", "keva5cn-485-io2",
                   {"HSled", "HSinout1", "HSmotor", "HSACPower", "HSRS232", "HSinout2", "HSrs485"}},
        SelectCase{"KEVA6", "KEVA6-Z-220", "", "keva6",
                   {"HSled", "HSRS232", "HSinout2", "HSinout1", "HSencoder", "HSACPower", "HSmotor"}},
        // A model without the Encoder button: its picture draws no encoder connector, no area lies there.
        SelectCase{"KEVA6WithoutEncoder", "KEVA6-Q-220", "", "keva6-noenc",
                   {"HSled", "HSRS232", "HSinout2", "HSinout1", "HSACPower", "HSmotor"}},
        SelectCase{"KEVA5CNWithoutEncoder", "KEVA5CN48", "SC", "keva5cn-can",
                   {"HSled", "HSinout1", "HSmotor", "HSACPower", "HSRS232", "HSCANopen"}},
        SelectCase{"KOB", "KOB2311", "01", "kob23-enc",
                   {"HSled", "HSinout1", "HSPowerSupply", "HSRS232", "HSencoder"}}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

}  // namespace
