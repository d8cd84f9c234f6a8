// The started program with the shipped catalogue: its model lists and what
// choosing a model does to the main window.
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/MainFormModels.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app_fixture.h"

namespace zq::test {
namespace {

QStringList Items(const QComboBox* box) {
  QStringList t;
  for (int i = 0; i < box->count(); ++i) t << box->itemText(i);
  return t;
}

// A choice the user makes in a list.
void Pick(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

TEST_F(AppTest, ShippedModelsAreListedAndChoosingOneUpdatesTheWindow) {
  AppRun& r = Start();
  Ui::MainForm& ui = r.ui();
  ASSERT_NE(ModelsOf(r.form()), nullptr);
  const QStringList serial = Items(ui.ModelList);
  const QStringList ethernet = Items(ui.eModelList);
  ASSERT_GE(serial.size(), 5);
  EXPECT_EQ(serial.mid(0, 3), QStringList({"ZQ2-24S", "ZQ3-48S", "ZQ2-24-I"}));  // "-Vx" shows as "-I"
  EXPECT_EQ(ethernet.first(), "ZQ5-48-IE");
  EXPECT_EQ(ui.ModelList->itemData(serial.indexOf("KOB1101")).toInt(), 170);
  // Start-up selected serial entry 4 and Ethernet entry 0.
  EXPECT_EQ(ui.ModelList->currentIndex(), 4);
  EXPECT_EQ(ui.eModelList->currentIndex(), 0);

  // Serial interface; the user picks an integrated drive.
  r.form().optSerial_Click();
  Pick(ui.ModelList, serial.indexOf("KOB2321"));
  AppState& s = r.state();
  EXPECT_EQ(s.sel.DriveFamily, DriveFamilyCode::KOB);
  EXPECT_EQ(s.sel.ModelNumber, 50);
  EXPECT_TRUE(ui.SubModelList->isVisibleTo(&r.form()));
  EXPECT_EQ(Items(ui.SubModelList), QStringList({"00", "01", "Q0", "Q1", "V1"}));
  EXPECT_EQ(s.sel.VelocityDialogForModel, "VelocityDialogFlexIO");
  EXPECT_FALSE(ui.IO->isVisibleTo(&r.form()));
  EXPECT_EQ(ui.Motion->property("face").toString(), "MotionUpDD");
  EXPECT_EQ(PictureOf(r.form())->LoadedPicture(), "kob23.jpg");

  // Then a sub-model with an encoder, and then a stand-alone drive.
  Pick(ui.SubModelList, 1);
  EXPECT_EQ(s.sel.SubModelID, 2);
  EXPECT_EQ(PictureOf(r.form())->LoadedPicture(), "kob23-enc.jpg");
  EXPECT_TRUE(ui.Encoder->isVisibleTo(&r.form()));
  EXPECT_EQ(ui.GridPanel->height(), 310);
  Pick(ui.ModelList, serial.indexOf("ZQ5-48-CAN"));
  EXPECT_EQ(s.sel.DriveFamily, DriveFamilyCode::ZVxCANopen);
  EXPECT_FALSE(ui.SubModelList->isVisibleTo(&r.form()));
  EXPECT_TRUE(ui.MenuNodeID->isVisible());
  EXPECT_TRUE(ui.MenuNodeID->isEnabled());
  EXPECT_EQ(ui.Motion->property("face").toString(), "CANopenUp");

  // The Ethernet list.
  r.form().optEthernet_Click();
  Pick(ui.eModelList, ethernet.indexOf("KEVA5-48E"));
  EXPECT_EQ(s.sel.DriveFamily, DriveFamilyCode::KEVA5);
  EXPECT_TRUE(ui.MenuMultipleConfigs->isVisible());
  EXPECT_EQ(PictureOf(r.form())->LoadedPicture(), "keva5-e.jpg");
  for (const QString& t : prompt.Texts()) EXPECT_FALSE(t.startsWith("Could not")) << t.toStdString();
}

TEST_F(AppTest, EveryPickAsksBeforeResettingUnsavedRecordsAndCancelKeepsTheModel) {
  AppRun& r = Start();
  Ui::MainForm& ui = r.ui();
  r.form().optSerial_Click();
  AppState& s = r.state();
  const int zvx = ui.ModelList->findText("ZQ5-48-Z");
  const int gir = ui.ModelList->findText("ZQ2-24S");
  auto mark = [&] { s.doc.Configs[3].ConfigName = "mine"; };
  prompt.Clear();
  s.doc.DataChanged = true;

  // The user's own pick: asked; Cancel keeps the records and the model.
  mark();
  const int shown = ui.ModelList->currentIndex();
  ASSERT_NE(shown, zvx);
  const int number = s.sel.ModelNumber;
  prompt.Push(PromptAnswer::Cancel);
  Pick(ui.ModelList, zvx);
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  EXPECT_EQ(s.doc.Configs[3].ConfigName, "mine");
  EXPECT_EQ(ui.ModelList->currentIndex(), shown);
  EXPECT_EQ(s.sel.ModelNumber, number);
  // OK takes the pick and resets.
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  Pick(ui.ModelList, zvx);
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  EXPECT_NE(s.doc.Configs[3].ConfigName, "mine");
  EXPECT_EQ(s.sel.ModelNumber, ui.ModelList->itemData(zvx).toInt());

  // The same list set by code (interface switch, identification ...): the same.
  s.doc.DataChanged = true;
  mark();
  prompt.Clear();
  prompt.Push(PromptAnswer::Cancel);
  MainForm::SelectEntry(ui.ModelList, gir, r.form().hooks.modelListClick);
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  EXPECT_EQ(s.doc.Configs[3].ConfigName, "mine");
  EXPECT_EQ(ui.ModelList->currentIndex(), zvx);
  EXPECT_EQ(s.sel.ModelNumber, ui.ModelList->itemData(zvx).toInt());

  // Nothing unsaved: no question.
  s.doc.DataChanged = false;
  prompt.Clear();
  Pick(ui.ModelList, gir);
  EXPECT_TRUE(prompt.Texts().isEmpty());
  EXPECT_EQ(s.sel.ModelNumber, 20);
}

TEST(AppModels, MissingCatalogueEndsTheStartWithTheReason) {
  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::vector<int> ended;
  ApplicationOptions o;
  o.programFolder = dir.path();  // no catalogue there
  o.settingsFile = dir.filePath("settings.ini");
  o.endProgram = [&](int code) { ended.push_back(code); };
  {
    SettingsStore notice(o.settingsFile);
    notice.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
  }
  Application app(o);
  app.Start();
  QStringList fatal;
  for (const QString& t : prompt.Texts())
    if (t.startsWith("Cannot continue initialization: ")) fatal << t;
  ASSERT_EQ(fatal.size(), 1) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(fatal[0].contains("zazudedazava.sqlite"));
  EXPECT_EQ(ended, std::vector<int>{1});
}

}  // namespace
}  // namespace zq::test
