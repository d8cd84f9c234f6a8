/*
 * Checks how the selected drive is classified: class text becomes a family code, and the
 * predicates answer from that code, the model number and the option flags. They read two sources
 * in one AppState, the selection in app.sel and the model lists behind app.lists, which a
 * FakeLists object replaces here. A test therefore sets up both before it calls a predicate, and
 * the same app is reused from case to case, so values set earlier stay in force. The later tests
 * cover number translation between reported and catalogue models, and the choice of an entry in a
 * sub-model list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fake_lists.h"
#include "model/DriveFamilies.h"

namespace zq {
namespace {

using F = DriveFamilyCode;

TEST(DecodeClass, EveryClassTextAndUnknownOnes) {
  // The match is exact: lower case, a trailing space or a truncated class such as KEVA5C gives
  // Unknown, not the nearest family.
  struct Case { const char* text; F code; } cases[] = {
      {"GIR", F::GIR},     {"ZVx", F::ZVx},     {"KOB", F::KOB},
      {"IP", F::IP},       {"KEVA5", F::KEVA5}, {"KEVA6", F::KEVA6},
      {"KEVA6CANopen", F::KEVA6CANopen}, {"ZVxCANopen", F::ZVxCANopen},
      {"KOBCANopen", F::KOBCANopen},     {"DAV", F::DAV},
      {"DAVCANopen", F::DAVCANopen},     {"KEVA5CN", F::KEVA5CN},
      {"kob", F::Unknown}, {"KOB ", F::Unknown}, {"", F::Unknown}, {"KEVA5C", F::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(DecodeClass(c.text), c.code) << c.text;
  // The numeric values matter as well as the names. ByFamilyCode walks the codes 0 to 12 by
  // casting integers, so a shifted enumerator would change which families it covers.
  EXPECT_EQ(static_cast<int>(DecodeClass("KEVA5CN")), 11);
  EXPECT_EQ(static_cast<int>(DecodeClass("nonsense")), 12);
}

// Which family predicates hold for each family code.
TEST(FamilyPredicates, ByFamilyCode) {
  using P = bool (*)(const AppState&);
  // trueFor is the complete list for a predicate: a family left out of it is expected to give
  // false.
  struct Pred { const char* name; P fn; std::vector<F> trueFor; };
  const Pred preds[] = {
      {"KOB", DriveIsKOB, {F::KOB, F::KOBCANopen}},
      {"DAV", DriveIsDAV, {F::DAV, F::DAVCANopen}},
      {"KEVA", DriveIsKEVA, {F::KEVA5, F::KEVA6, F::KEVA6CANopen, F::KEVA5CN}},
      {"KEVA5", DriveIsKEVA5, {F::KEVA5}},
      {"KEVA5CN", DriveIsKEVA5CN, {F::KEVA5CN}},
      {"KEVA6", DriveIsKEVA6, {F::KEVA6, F::KEVA6CANopen}},
      {"ZQ", DriveIsZQ, {F::GIR, F::ZVx, F::ZVxCANopen}},
      {"CanOpen", DriveIsCanOpen, {F::KEVA6CANopen, F::ZVxCANopen, F::KOBCANopen, F::DAVCANopen}},
      {"KOBCanOpen", DriveIsKOBCanOpen, {F::KOBCANopen}},
  };
  // The sub-model text stays at its default here, which holds no C. That is why KEVA5CN is missing
  // from the CanOpen row although a sub-model can turn it on.
  test::FakeLists lists;
  AppState app;
  app.lists = &lists;
  // Code 12 is Unknown, which no row lists, so every predicate in the table has to reject it.
  for (int code = 0; code <= 12; ++code) {
    app.sel.DriveFamily = static_cast<F>(code);
    for (const auto& p : preds) {
      bool expected = false;
      for (F f : p.trueFor) expected |= (f == app.sel.DriveFamily);
      EXPECT_EQ(p.fn(app), expected) << p.name << " family " << code;
    }
  }
}

TEST(FamilyPredicates, FlexIOEthernetAndKEVA5CNCanOpen) {
  test::FakeLists lists;
  AppState app;
  app.lists = &lists;
  // The model's flag is needed but not enough: the CANopen variants of KOB and DAV, and GIR, stay
  // false even with HasFlexIO set.
  struct Case { F family; bool hasFlexIO; bool flexIO; } flex[] = {
      {F::KOB, true, true}, {F::DAV, true, true}, {F::KOB, false, false},
      {F::KOBCANopen, true, false}, {F::DAVCANopen, true, false}, {F::GIR, true, false}};
  for (const auto& c : flex) {
    app.sel.DriveFamily = c.family;
    app.sel.HasFlexIO = c.hasFlexIO;
    EXPECT_EQ(DriveIsFlexIO(app), c.flexIO) << static_cast<int>(c.family);
  }

  app.sel.DriveFamily = F::KEVA5CN;
  // For KEVA5CN a capital C anywhere in the sub-model text means CANopen; a small c does not
  // count.
  struct Sub { const char* text; bool canOpen; } subs[] = {
      {"1E-C", true}, {"C", true}, {"xxCxx", true}, {"1E", false}, {"c", false}, {"", false}};
  for (const auto& s : subs) {
    lists.subModelText = s.text;
    EXPECT_EQ(DriveIsCanOpen(app), s.canOpen) << s.text;
  }
  app.sel.DriveFamily = F::KEVA5;  // the "C" rule is only for KEVA5CN
  lists.subModelText = "C";
  EXPECT_FALSE(DriveIsCanOpen(app));

  // Both sides are needed: the Ethernet list must be the chosen one and the model must have the
  // interface.
  struct Eth { bool ethernet, hasEthernet, result; } eth[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& e : eth) {
    lists.ethernet = e.ethernet;
    app.sel.HasEthernet = e.hasEthernet;
    EXPECT_EQ(DriveIsEthernet(app), e.result);
  }
}

// The IP address switch belongs to the Ethernet models (the catalogue's
// Ethernet flag), the DAV drives excepted: a model of the serial list only, an
// IP or a KEVA5 drive among them, has none, whatever its family.
TEST(FamilyPredicates, AnIPAddressSwitchOnlyOnEthernetModelsButTheDAVs) {
  test::FakeLists lists;
  AppState app;
  app.lists = &lists;
  struct Case { F family; bool hasEthernet, ethernetChosen, ipSwitch; } cases[] = {
      {F::KEVA5, true, true, true},   {F::KEVA5, false, false, false}, {F::IP, false, false, false},
      {F::ZVx, true, true, true},     {F::KOB, true, true, true},      {F::KOB, false, false, false},
      {F::DAV, true, true, false},    {F::DAV, false, false, false},
      // The chosen interface does not make one: the model's flag does.
      {F::KEVA5, false, true, false}, {F::ZVx, true, false, true}};
  for (const auto& c : cases) {
    // Family, model flag and chosen interface are set separately so that each can contradict the
    // others. KEVA5 with the Ethernet list chosen but no flag gives false, while ZVx with the flag
    // on the serial list gives true.
    app.sel.DriveFamily = c.family;
    app.sel.HasEthernet = c.hasEthernet;
    lists.ethernet = c.ethernetChosen;
    EXPECT_EQ(DriveHasIPSwitch(app), c.ipSwitch)
        << "family " << static_cast<int>(c.family) << ", Ethernet model " << c.hasEthernet;
  }
}

TEST(ModelPredicates, ByModelNumberOfTheChosenList) {
  using P = bool (*)(const AppState&);
  struct Pred { const char* name; P fn; std::vector<int> models; };
  const Pred preds[] = {
      {"KOB11", DriveIsKOB11, {170}},          {"3Phase", DriveIs3Phase, {129, 130}},
      {"PEX", DriveIsPEX, {34, 35}},           {"KOB17", DriveIsKOB17, {55, 56, 57}},
      {"KOB23", DriveIsKOB23, {49, 50, 54, 70}}, {"KOB24", DriveIsKOB24, {51, 52, 53}},
      {"DAV24", DriveIsDAV24, {128, 144, 145, 146}}};
  // Mostly numbers just outside the listed ones, such as 33 and 36 around 34 and 35, to catch a
  // range that is too wide. The listed models are added below, so each predicate also meets the
  // models of the others.
  std::vector<int> probe{0, 1, 33, 36, 48, 58, 71, 127, 131, 147, 169, 171};
  for (const auto& p : preds) probe.insert(probe.end(), p.models.begin(), p.models.end());

  test::FakeLists lists;
  AppState app;
  app.lists = &lists;
  for (int m : probe) {
    for (bool ethernet : {false, true}) {
      lists.ethernet = ethernet;
      // The other list holds a model that would make every predicate differ.
      lists.serialModel = ethernet ? 170 : m;
      // With m = 34 and ethernet true, the serial list holds 170. A predicate reading the wrong
      // list would then report KOB11 instead of PEX.
      lists.ethernetModel = ethernet ? m : 55;
      for (const auto& p : preds) {
        bool expected = false;
        for (int x : p.models) expected |= (x == m);
        EXPECT_EQ(p.fn(app), expected) << p.name << " model " << m << " ethernet " << ethernet;
      }
    }
  }
}

TEST(ModelPredicates, NothingSelectedOrNoListsIsFalse) {
  AppState app;  // no lists attached: serial, nothing selected
  // 0 stands for no selection, so no model predicate may accept it.
  EXPECT_EQ(SelectedModelNumber(app), 0);
  EXPECT_FALSE(DriveIsKOB11(app));
  EXPECT_FALSE(DriveIsEthernet(app));
  // KEVA5CN is the family whose CANopen answer needs the sub-model text, so it must cope with
  // having no lists to ask.
  app.sel.DriveFamily = F::KEVA5CN;
  EXPECT_FALSE(DriveIsCanOpen(app));

  test::FakeLists lists;
  app.lists = &lists;
  lists.serialModel = 170;
  EXPECT_TRUE(DriveIsKOB11(app));
  // serialModel is still 170, so this also shows that an empty Ethernet selection does not fall
  // back to the serial one.
  lists.ethernet = true;  // the Ethernet list has nothing selected
  EXPECT_FALSE(DriveIsKOB11(app));
}

TEST(EIPmodel, MapsReportedModels) {
  // Numbers without a mapping pass through unchanged, as 20 and 0 do. 75, the result for 17, also
  // maps to itself.
  const std::pair<int, int> cases[] = {{17, 75}, {19, 78}, {50, 70}, {67, 90}, {80, 83},
                                       {87, 89}, {145, 128}, {20, 20}, {0, 0}, {75, 75}};
  for (const auto& [in, out] : cases) EXPECT_EQ(EIPmodel(in), out) << in;
}

// "MN" answers: the byte is the model number plus 48; only the four KEVA6
// models refine a KEVA6 selection, every other answer leaves it.
TEST(ModelNumberQuery, AnswersAndTheKeva6ModelsTheyName) {
  struct Case {
    int reply;
    int model;
    std::optional<int> keva6;
  };
  // The replies are plain integers, neither clamped nor wrapped: 0 gives -48 and 255 gives 207.
  // The character '3' is 51, so it gives 3.
  const Case cases[] = {
      {'3', 3, std::nullopt},     {121, 73, 73},          {122, 74, 74},           {123, 75, std::nullopt},
      {124, 76, 76},              {125, 77, 77},          {120, 72, std::nullopt}, {126, 78, std::nullopt},
      {48, 0, std::nullopt},      {0, -48, std::nullopt}, {255, 207, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(ModelNumberOfMNReply(c.reply), c.model);
    // The KEVA6 models are not one continuous range: 123 names model 75, which lies between 74 and
    // 76 but gives no value.
    EXPECT_EQ(Keva6ModelOfMNReply(c.reply), c.keva6);
    // The check on the model number has to agree with the one on the raw reply, or the two would
    // disagree about the same drive.
    EXPECT_EQ(IsKeva6Model(c.model), c.keva6.has_value());
  }
}

// Records what SelectSubModel does to a list. ItemData does not check its index, so callers must
// stay within 0 to Count() - 1.
struct FakeSubModelList : SubModelListControl {
  std::vector<double> data;
  int selected = -1;
  // Counts selections, since each call of SelectIndex stands for one run of the list's selection
  // handler.
  int handlerRuns = 0;
  int Count() const override { return static_cast<int>(data.size()); }
  double ItemData(int i) const override { return data[static_cast<size_t>(i)]; }
  void SelectIndex(int i) override {
    selected = i;
    ++handlerRuns;
  }
};

TEST(SelectSubModel, LastMatchWinsAndNoMatchChangesNothing) {
  FakeSubModelList list;
  list.data = {1, 2, 3, 2, 5};
  list.selected = 0;
  EXPECT_TRUE(SelectSubModel(list, 2));
  EXPECT_EQ(list.selected, 3);
  // The value 2 sits at indexes 1 and 3, yet the handler ran once: the last match is found first
  // and selected afterwards, not each match in turn.
  EXPECT_EQ(list.handlerRuns, 1);
  EXPECT_TRUE(SelectSubModel(list, 5.0));
  EXPECT_EQ(list.selected, 4);
  EXPECT_FALSE(SelectSubModel(list, 4));
  // Item data is compared as a double without rounding, so 2.5 does not match the entries holding
  // 2.
  EXPECT_FALSE(SelectSubModel(list, 2.5));
  EXPECT_EQ(list.selected, 4);
  EXPECT_EQ(list.handlerRuns, 2);
}

}  // namespace
}  // namespace zq
