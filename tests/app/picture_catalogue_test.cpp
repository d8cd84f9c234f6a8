// Every catalogue model in the started program, on the interface that lists it
// and with each of its sub-models: the picture shown, where its connector lines
// end and what its clickable areas lie over, against the drawn picture's layout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "../../tools/picture-tool/DrivePicture.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app_fixture.h"
#include "picture_description.h"

namespace zq::test {
namespace {

const QRectF kPicture(kPictureLeftUnits, 0, 3225 / 14.637676, 430);

// --- Geometry in main-window units ---

bool Horizontal(const LineSegment& s) { return s.p1.y == s.p2.y; }
bool Vertical(const LineSegment& s) { return s.p1.x == s.p2.x; }
double Length(const LineSegment& s) { return std::abs(s.p2.x - s.p1.x) + std::abs(s.p2.y - s.p1.y); }

// Whether an upright or level segment runs through the inside of `r`.
bool Crosses(const LineSegment& s, const QRectF& r) {
  const QRectF in = r.adjusted(0.5, 0.5, -0.5, -0.5);
  const double x1 = std::min(s.p1.x, s.p2.x), x2 = std::max(s.p1.x, s.p2.x);
  const double y1 = std::min(s.p1.y, s.p2.y), y2 = std::max(s.p1.y, s.p2.y);
  return x2 > in.left() && x1 < in.right() && y2 > in.top() && y1 < in.bottom();
}

// Two level (or two upright) segments closer than a line's width that run
// side by side for more than a unit read as one line.
bool Merge(const LineSegment& a, const LineSegment& b) {
  if (Length(a) == 0 || Length(b) == 0) return false;
  auto overlap = [](double a1, double a2, double b1, double b2) {
    return std::min(std::max(a1, a2), std::max(b1, b2)) - std::max(std::min(a1, a2), std::min(b1, b2));
  };
  if (Horizontal(a) && Horizontal(b))
    return std::abs(a.p1.y - b.p1.y) < 3 && overlap(a.p1.x, a.p2.x, b.p1.x, b.p2.x) > 1;
  if (Vertical(a) && Vertical(b))
    return std::abs(a.p1.x - b.p1.x) < 3 && overlap(a.p1.y, a.p2.y, b.p1.y, b.p2.y) > 1;
  return false;
}

double InsideShare(const QRectF& part, const QRectF& area) {
  const QRectF i = part.intersected(area);
  return i.isEmpty() ? 0 : i.width() * i.height() / (part.width() * part.height());
}

// What a connector means, by the part it ends on.
bool Means(LineGroup g, bool ethernet, const zqpic::Part& p) {
  switch (g) {
    case LineGroup::Motion: return p.kind == QLatin1String("switch") && p.label == QLatin1String("CONFIG");
    case LineGroup::Comm:
      return ethernet ? p.label == QLatin1String("ETHERNET")
                      : p.label == QLatin1String("RS-232") || p.label == QLatin1String("RS-485");
    case LineGroup::IO: return p.label == QLatin1String("I/O") || p.label == QLatin1String("IN/OUT 1");
    case LineGroup::Motor: return p.label == QLatin1String("MOTOR") || p.kind == QLatin1String("motor");
    case LineGroup::Encoder: return p.label == QLatin1String("ENCODER");
    case LineGroup::ModelList: return p.kind == QLatin1String("plate");
  }
  return false;
}

std::string Describe(const zqpic::Part& p) {
  return (p.id + " '" + p.label + "'").toStdString();
}

// Labels stay inside the picture and cover no other label and no part.
std::vector<std::string> LabelFaults(const zqpic::Layout& l) {
  std::vector<std::string> faults;
  for (const zqpic::Part& a : l.parts) {
    if (a.labelRect.isEmpty()) continue;
    if (!kPicture.contains(a.labelRect))
      faults.push_back(Describe(a) + ": its label leaves the picture");
    for (const zqpic::Part& b : l.parts) {
      if (b.Solid() && b.rect.intersects(a.labelRect))
        faults.push_back(Describe(a) + ": its label covers " + Describe(b));
      if (&b < &a && !b.labelRect.isEmpty() && b.labelRect.intersects(a.labelRect))
        faults.push_back(Describe(a) + ": its label covers the label of " + Describe(b));
    }
  }
  for (const zqpic::Part& a : l.parts)
    for (const zqpic::Part& b : l.parts)
      if (&b < &a && a.Solid() && b.Solid() && a.rect.intersects(b.rect))
        faults.push_back(Describe(a) + " lies over " + Describe(b));
  return faults;
}

TEST(PictureDrawing, NoLabelCoversAnotherLabelOrAPart) {
  const QJsonObject doc = PictureDescription();
  const QJsonObject pics = doc["pictures"].toObject();
  ASSERT_GT(pics.size(), 20);
  for (auto it = pics.begin(); it != pics.end(); ++it) {
    const zqpic::Layout l = zqpic::LayOut(doc, it.key());
    ASSERT_FALSE(l.parts.empty()) << it.key().toStdString();
    for (const std::string& f : LabelFaults(l)) ADD_FAILURE() << it.key().toStdString() << ": " << f;
  }
}

// The check itself: a label drawn over a knob and two labels drawn over each
// other are found.
TEST(PictureDrawing, OverlapCheckFindsCoveredParts) {
  const QJsonObject doc = QJsonDocument::fromJson(R"({
    "chassis": {"c": {"housing": [190, 5, 200, 400], "lines": {}, "features": [
      {"id": "led", "kind": "led", "rect": [202, 42, 16, 16], "label": "STATUS"},
      {"id": "switch", "kind": "switch", "rect": [212, 60, 24, 24], "label": "CONFIG"},
      {"id": "a", "kind": "dsub", "rect": [300, 120, 30, 30], "label": "RS-232"},
      {"id": "b", "kind": "dsub", "rect": [305, 160, 30, 30], "label": "ENCODER", "labelAt": "above"}]}},
    "pictures": {"p": {"chassis": "c", "title": "T"}}})").object();
  const std::vector<std::string> faults = LabelFaults(zqpic::LayOut(doc, "p"));
  auto has = [&](const std::string& text) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f == text; });
  };
  EXPECT_TRUE(has("led 'STATUS': its label covers switch 'CONFIG'"));
  EXPECT_FALSE(has("b 'ENCODER': its label covers the label of a 'RS-232'"));
  EXPECT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
}

// --- The program with the shipped catalogue ---

struct ListRow {
  bool ethernet;
  const char* model;
};

// Every row of the catalogue's drive table, by the list that shows it.
const ListRow kRows[] = {
    {false, "ZQ2-24S"},     {false, "ZQ3-48S"},     {false, "ZQ2-24-I"},   {false, "ZQ2-24-Z"},
    {false, "ZQ5-48-I"},   {false, "ZQ5-48-Z"},    {false, "ZQ2-24D"},     {false, "ZQ7-80-I"},
    {false, "ZQ2-24-IP"},   {false, "ZQ10-80-Z"},   {false, "PEX2-24"},     {false, "PEX5-48"},
    {false, "ZQ5-48-CAN"},  {false, "ZQ10-80-CAN"}, {false, "KEVA5-48"},    {false, "KEVA5-48-Z"},
    {false, "ZQ3-120-I"},  {false, "ZQ3-120-Z"},   {false, "ZQ6-220-I"},  {false, "ZQ6-220S"},
    {false, "KEVA6-Q-220"}, {false, "KEVA6-Z-220"}, {false, "KEVA6-C-220"}, {false, "KEVA6-I-220"},
    {false, "ZQ3P-220"},    {false, "ZQ3P-220-I"}, {false, "KEVA5CN24"},   {false, "KEVA5CN48"},
    {false, "KOB2311"},     {false, "KOB2321"},     {false, "KOB2411"},     {false, "KOB2421"},
    {false, "KOB2431C"},    {false, "KOB2331C"},    {false, "KOB1711"},     {false, "KOB1721"},
    {false, "KOB1731C"},    {false, "KOB1101"},     {false, "DAV2411"},     {false, "DAV2421"},
    {false, "DAV2431C"},
    {true, "ZQ5-48-IE"},   {true, "ZQ5-48-IIP"},  {true, "ZQ7-80-ZE"},    {true, "ZQ7-80-ZIP"},
    {true, "KEVA5-48E"},    {true, "KEVA5-48IP"},   {true, "KOB2311"},      {true, "KOB2321"},
    {true, "KOB2321P"},     {true, "KOB1711"},      {true, "KOB1721"},      {true, "KOB1101"},
    {true, "KOB3411"},      {true, "KOB3421"},      {true, "KOB3421P"},     {true, "KOB4221P"},
    {true, "DAV2411"},      {true, "DAV2421"},      {true, "DAV2421P"},
};

class CataloguePictures : public AppTest, public ::testing::WithParamInterface<ListRow> {
 protected:
  void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void ChooseInterface(bool ethernet) {
    QRadioButton* b = ethernet ? run->ui().optEthernet : run->ui().optSerial;
    if (!b->isChecked()) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    ASSERT_TRUE(b->isChecked());
  }
  // The faults of the window as it shows the current selection.
  std::vector<std::string> Faults(bool ethernet, const QJsonObject& doc);
};

std::vector<std::string> CataloguePictures::Faults(bool ethernet, const QJsonObject& doc) {
  std::vector<std::string> faults;
  PicturePanel& panel = *PictureOf(run->form());
  const QString file = panel.LoadedPicture();
  const zqpic::Layout l = zqpic::LayOut(doc, file.section('.', 0, 0));
  if (l.parts.empty()) return {"shows " + file.toStdString() + ", which the description does not draw"};
  Ui::MainForm& ui = run->ui();
  const std::map<LineGroup, QWidget*> buttons = {
      {LineGroup::Motion, ui.Motion}, {LineGroup::Motor, ui.Motor},
      {LineGroup::Encoder, ui.Encoder}, {LineGroup::IO, ui.IO}};

  std::vector<std::pair<LineGroup, LineSegment>> shown;
  for (LineGroup g : kLineGroupOrder) {
    const std::string name = LineGroupColumn(g);
    const LineGroupSegments& seg = panel.segments(g);
    const bool visible = seg[0].visible && seg[1].visible && seg[2].visible;
    if (seg[0].visible != visible || seg[1].visible != visible || seg[2].visible != visible)
      faults.push_back("the " + name + " line is shown in part");
    if (auto b = buttons.find(g); b != buttons.end()) {
      const bool button = b->second->isVisibleTo(&run->form());
      // GIR drives show no encoder connector: an Encoder button of theirs has no line.
      const bool girEncoder = g == LineGroup::Encoder && run->state().sel.DriveFamily == DriveFamilyCode::GIR;
      if (button && !visible && !girEncoder) faults.push_back("the " + name + " button has no line");
      if (!button && visible) faults.push_back("the " + name + " line leads to no button");
    }
    if (!visible) continue;
    for (const LineSegment& s : seg) shown.emplace_back(g, s);
    // The line ends on the part it stands for, and on nothing else.
    const LinePoint end = seg[2].p2;
    const zqpic::Part* target = nullptr;
    for (const zqpic::Part& p : l.parts) {
      // A line may stop a little short of the part's edge.
      if (!p.rect.adjusted(-3, -3, 3, 3).contains(QPointF(end.x, end.y))) continue;
      if (Means(g, ethernet, p)) target = &p;
      else if (p.Solid()) faults.push_back("the " + name + " line ends on " + Describe(p));
    }
    if (!target) {
      faults.push_back("the " + name + " line ends at " + std::to_string(end.x) + "," + std::to_string(end.y) +
                       " on no part that it stands for");
      continue;
    }
    // On its way it crosses no other part and no label.
    for (const LineSegment& s : seg) {
      for (const zqpic::Part& p : l.parts) {
        if (&p != target && p.Solid() && Crosses(s, p.rect))
          faults.push_back("the " + name + " line runs over " + Describe(p));
        if (!p.labelRect.isEmpty() && Crosses(s, p.labelRect))
          faults.push_back("the " + name + " line runs over the label of " + Describe(p));
      }
    }
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i].first != shown[j].first && Merge(shown[i].second, shown[j].second))
        faults.push_back(std::string("the ") + LineGroupColumn(shown[i].first) + " and " +
                         LineGroupColumn(shown[j].first) + " lines run into one");

  // Every area that can be clicked lies over the part it explains.
  for (int i = 0; i < kAreaCount; ++i) {
    const Area a = static_cast<Area>(i);
    if (!panel.area(a).Available()) continue;
    const UnitRect& r = panel.area(a).rect;
    const QRectF ar(r.left, r.top, r.width, r.height);
    bool over = false;
    for (const zqpic::Part& p : l.parts)
      if (p.area == QLatin1String(AreaName(a)) && InsideShare(p.rect, ar) >= 0.9) over = true;
    if (!over) faults.push_back(std::string("the area ") + AreaName(a) + " lies over nothing of its kind");
  }
  return faults;
}

TEST_P(CataloguePictures, LinesEndOnTheirPartsAndAreasLieOverTheirs) {
  const ListRow& row = GetParam();
  const QJsonObject doc = PictureDescription();
  prompt.fallback = {PromptAnswer::Ok, QString()};
  Start();
  ChooseInterface(row.ethernet);
  QComboBox* list = row.ethernet ? run->ui().eModelList : run->ui().ModelList;
  const int index = list->findText(QString::fromLatin1(row.model));
  ASSERT_GE(index, 0) << row.model;
  Pick(list, index);
  QComboBox* sub = run->ui().SubModelList;
  const int subs = sub->isVisibleTo(&run->form()) ? sub->count() : 1;
  std::set<QString> pictures;
  for (int i = 0; i < subs; ++i) {
    std::string what = row.model;
    if (sub->isVisibleTo(&run->form())) {
      Pick(sub, i);
      what += "-" + sub->currentText().toStdString();
    }
    pictures.insert(PictureOf(run->form())->LoadedPicture());
    for (const std::string& f : Faults(row.ethernet, doc))
      ADD_FAILURE() << what << " (" << PictureOf(run->form())->LoadedPicture().toStdString() << "): " << f;
  }
  EXPECT_FALSE(pictures.count(QString())) << row.model << " shows no picture";
}

std::string RowName(const ::testing::TestParamInfo<ListRow>& info) {
  std::string n = std::string(info.param.ethernet ? "Ethernet_" : "Serial_") + info.param.model;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, CataloguePictures, ::testing::ValuesIn(kRows), RowName);

// The table above holds every model the two lists offer.
TEST_F(AppTest, PictureTableCoversBothModelLists) {
  Start();
  for (bool ethernet : {false, true}) {
    const QComboBox* list = ethernet ? run->ui().eModelList : run->ui().ModelList;
    std::set<std::string> listed, table;
    for (int i = 0; i < list->count(); ++i) listed.insert(list->itemText(i).toStdString());
    for (const ListRow& r : kRows)
      if (r.ethernet == ethernet) table.insert(r.model);
    EXPECT_EQ(listed, table) << (ethernet ? "Ethernet" : "serial");
  }
}

}  // namespace
}  // namespace zq::test
