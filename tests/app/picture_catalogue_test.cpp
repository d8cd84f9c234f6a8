// Every catalogue model in the started program, on the interface that lists it
// and with each of its sub-models: the picture shown, where its connector lines
// end and what its clickable areas lie over, against the drawn picture's layout.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QDir>
#include <QRadioButton>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "../../tools/picture-tool/DrivePicture.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app_fixture.h"
#include "model/DriveFamilies.h"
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

// Two lines that meet, cross or come closer than a line's width anywhere.
bool Touch(const LineSegment& a, const LineSegment& b) {
  auto gap = [](double a1, double a2, double b1, double b2) {
    return std::max({0.0, std::min(a1, a2) - std::max(b1, b2), std::min(b1, b2) - std::max(a1, a2)});
  };
  return gap(a.p1.x, a.p2.x, b.p1.x, b.p2.x) < 3 && gap(a.p1.y, a.p2.y, b.p1.y, b.p2.y) < 3;
}

// A connector is drawn 4 pixels wide (its dark rim), with square ends.
constexpr double kLinePx = 4;

// The pixels a segment's paint covers in the main window.
QRectF Painted(const LineSegment& s) {
  const QPointF a(s.p1.x * kUnitPxX, s.p1.y * kUnitPxY), b(s.p2.x * kUnitPxX, s.p2.y * kUnitPxY);
  const double h = kLinePx / 2;
  return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
      .adjusted(-h, -h, h, h);
}

// Whether the paint of a segment keeps a line's width clear of a control.
bool KeepsClear(const LineSegment& s, const QRectF& control) {
  return !Painted(s).adjusted(-kLinePx, -kLinePx, kLinePx, kLinePx).intersects(control);
}

// A picture shown for several models names only what they have in common:
// the plate reads a leading part of the model's name and, besides it, at most
// the word "CANopen" for a CANopen model.
std::optional<std::string> PlateFault(const QString& title, const std::string& model, bool canOpen) {
  const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const std::string plate = "the plate reads '" + title.toStdString() + "'";
  if (words.isEmpty() || !QString::fromStdString(model).startsWith(words[0]))
    return plate + ", not " + model + " or a leading part of it";
  for (qsizetype i = 1; i < words.size(); ++i)
    if (words[i] != QLatin1String("CANopen") || !canOpen)
      return plate + ": '" + words[i].toStdString() + "' does not belong to " + model;
  return std::nullopt;
}

// Where the picture shown differs from the drawing of its description: the
// 10 x 10 pixel blocks whose mean difference is more than the JPEG's loss.
std::vector<QRect> Differences(const QImage& shown, const QImage& drawn) {
  std::vector<QRect> out;
  if (shown.size() != drawn.size()) return {shown.rect()};
  for (int y0 = 0; y0 < shown.height(); y0 += 10)
    for (int x0 = 0; x0 < shown.width(); x0 += 10) {
      const QRect block = QRect(x0, y0, 10, 10).intersected(shown.rect());
      double sum = 0;
      for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) {
          const QRgb a = shown.pixel(x, y), b = drawn.pixel(x, y);
          sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
      if (sum / (3.0 * block.width() * block.height()) > 12) out.push_back(block);
    }
  return out;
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

// Two labels closer than this (a blank's width) read as one word.
constexpr double kLabelsApart = 4;

// Labels stay inside the picture, cover no part and stand apart from each
// other; parts cover no other part and no screw of the case; the name plate
// sits inside the case.
std::vector<std::string> LabelFaults(const zqpic::Layout& l) {
  std::vector<std::string> faults;
  const double half = kLabelsApart / 2;
  for (const zqpic::Part& a : l.parts) {
    if (a.labelRect.isEmpty()) continue;
    if (!kPicture.contains(a.labelRect))
      faults.push_back(Describe(a) + ": its label leaves the picture");
    for (const zqpic::Part& b : l.parts) {
      if (b.Solid() && b.rect.intersects(a.labelRect))
        faults.push_back(Describe(a) + ": its label covers " + Describe(b));
      if (&b >= &a || b.labelRect.isEmpty()) continue;
      if (b.labelRect.intersects(a.labelRect))
        faults.push_back(Describe(a) + ": its label covers the label of " + Describe(b));
      else if (b.labelRect.adjusted(-half, -half, half, half).intersects(a.labelRect.adjusted(-half, -half, half, half)))
        faults.push_back(Describe(a) + ": its label runs into the label of " + Describe(b));
    }
  }
  for (const zqpic::Part& a : l.parts) {
    for (const zqpic::Part& b : l.parts)
      if (&b < &a && a.Solid() && b.Solid() && a.rect.intersects(b.rect))
        faults.push_back(Describe(a) + " lies over " + Describe(b));
    if (!a.Solid()) continue;
    for (const QRectF& screw : l.Screws())
      if (a.rect.intersects(screw)) faults.push_back(Describe(a) + " lies over a screw of the case");
    if (a.kind == QLatin1String("plate") && !l.housing.adjusted(2, 2, -2, -2).contains(a.rect))
      faults.push_back(Describe(a) + " sticks out of the case");
  }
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

// The check itself: a label drawn over a knob, two labels that run into one
// word, a name plate out of the case and a part over a screw are found; parts
// and labels well apart are not.
TEST(PictureDrawing, OverlapCheckFindsCoveredParts) {
  const QJsonObject doc = QJsonDocument::fromJson(R"({
    "chassis": {"c": {"housing": [190, 5, 200, 400], "lines": {}, "features": [
      {"id": "plate", "kind": "plate", "rect": [300, 8, 89, 20]},
      {"id": "led", "kind": "led", "rect": [202, 42, 16, 16], "label": "STATUS"},
      {"id": "switch", "kind": "switch", "rect": [212, 60, 24, 24], "label": "CONFIG"},
      {"id": "a", "kind": "dsub", "rect": [300, 120, 30, 30], "label": "RS-232"},
      {"id": "b", "kind": "dsub", "rect": [305, 160, 30, 30], "label": "ENCODER", "labelAt": "above"},
      {"id": "io", "kind": "terminal", "rect": [250, 230, 40, 60], "label": "I/O"},
      {"id": "knob", "kind": "switch", "rect": [285, 195, 24, 24], "label": "CONFIG"},
      {"id": "corner", "kind": "led", "rect": [191, 389, 12, 12]}]}},
    "pictures": {"p": {"chassis": "c", "title": "T"}}})").object();
  const std::vector<std::string> faults = LabelFaults(zqpic::LayOut(doc, "p"));
  auto has = [&](const std::string& text) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f == text; });
  };
  EXPECT_TRUE(has("led 'STATUS': its label covers switch 'CONFIG'"));
  EXPECT_TRUE(has("knob 'CONFIG': its label runs into the label of io 'I/O'"));
  EXPECT_TRUE(has("plate 'T' sticks out of the case"));
  EXPECT_TRUE(has("plate 'T' lies over a screw of the case"));
  EXPECT_TRUE(has("corner '' lies over a screw of the case"));
  EXPECT_EQ(faults.size(), 5u) << ::testing::PrintToString(faults);
}

// The picture check: a drawing read back from its JPEG file shows no
// difference; the same drawing without its ENCODER tag is found.
TEST(PictureDrawing, ComparisonFindsAMissingPart) {
  const QJsonObject doc = PictureDescription();
  const zqpic::Layout tagged = zqpic::LayOut(doc, QStringLiteral("kob23-enc"));
  zqpic::Layout plain = tagged;
  plain.parts.erase(std::remove_if(plain.parts.begin(), plain.parts.end(),
                                   [](const zqpic::Part& p) { return p.kind == QLatin1String("encoder_cap"); }),
                    plain.parts.end());
  ASSERT_LT(plain.parts.size(), tagged.parts.size());
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(zqpic::Draw(tagged).save(&buffer, "JPG", 92));
  const QImage read = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(Differences(read, zqpic::Draw(tagged)).empty());
  EXPECT_FALSE(Differences(read, zqpic::Draw(plain)).empty());
}

// The crossing check: lines of two connectors that cross, meet or pass
// closer than a line's width are found; lines well apart are not.
TEST(ConnectorLineCheck, FindsLinesThatCrossOrTouch) {
  auto seg = [](double x1, double y1, double x2, double y2) { return LineSegment{{x1, y1}, {x2, y2}, true}; };
  const LineSegment level = seg(100, 50, 200, 50);
  const struct {
    const char* what;
    LineSegment other;
    bool touch;
  } cases[] = {
      {"crosses it", seg(150, 0, 150, 100), true},
      {"ends on it", seg(150, 0, 150, 50), true},
      {"stops short by a line's width", seg(150, 0, 150, 48), true},
      {"stops clear of it", seg(150, 0, 150, 46), false},
      {"passes beyond its end", seg(204, 0, 204, 100), false},
      {"starts at its end", seg(200, 50, 200, 100), true},
      {"runs level beside it", seg(120, 55, 180, 55), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Touch(level, c.other), c.touch) << c.what;
    EXPECT_EQ(Touch(c.other, level), c.touch) << c.what;
  }
}

// The clearance check: a line over a control, along its edge or closer than a
// line's width is found; one a line's width away is not.
TEST(ConnectorLineCheck, FindsLinesTooCloseToAControl) {
  auto seg = [](double x1, double y1, double x2, double y2) {
    return LineSegment{{x1 / kUnitPxX, y1}, {x2 / kUnitPxX, y2}, true};
  };
  const QRectF control(100, 100, 50, 20);  // pixels 100..150, 100..120
  const struct {
    const char* what;
    LineSegment line;
    bool clear;
  } cases[] = {
      {"runs through it", seg(80, 110, 170, 110), false},
      {"runs along its bottom edge", seg(80, 120, 170, 120), false},
      {"passes a pixel below it", seg(80, 122, 170, 122), false},
      {"passes its width but one below it", seg(80, 125, 170, 125), false},
      {"passes a line's width below it", seg(80, 127, 170, 127), true},
      {"rises beside it, too close", seg(154, 50, 154, 150), false},
      {"rises a line's width beside it", seg(157, 50, 157, 150), true},
      {"stops short of its corner", seg(50, 96, 93, 96), true},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepsClear(c.line, control), c.clear) << c.what;
}

// The plate check: a plate names the model, a leading part of its name, or
// that and "CANopen" on a CANopen model; anything else is found.
TEST(PlateCheck, APlateNamesOnlyWhatItsModelsShare) {
  const struct {
    const char* title;
    const char* model;
    bool canOpen;
    bool right;
  } cases[] = {
      {"ZQ", "ZQ3-48S", false, true},           {"ZQ2-24S", "ZQ2-24S", false, true},
      {"ZQ2-24S", "ZQ3-48S", false, false},     {"KOB24 CANopen", "KOB2431C", true, true},
      {"KOB24 CANopen", "KOB2411", false, false}, {"ZQ AC", "ZQ6-220S", false, false},
      {"ZQ-Vx", "ZQ2-24-I", false, false},      {"", "ZQ2-24S", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!PlateFault(QString::fromLatin1(c.title), c.model, c.canOpen), c.right) << c.title << " on " << c.model;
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

void PrintTo(const ListRow& r, std::ostream* os) { *os << (r.ethernet ? "Ethernet " : "serial ") << r.model; }

class CataloguePictures : public AppTest, public ::testing::WithParamInterface<ListRow> {
 protected:
  // The faults of the window as it shows the current selection.
  std::vector<std::string> Faults(const std::string& model, bool ethernet, const QJsonObject& doc);
  // The control a connector stands for.
  QWidget* OwnControl(LineGroup g, bool ethernet);
  // Where a connector's window end lies: on the control it stands for and on no other.
  void CheckControlEnd(LineGroup g, bool ethernet, std::vector<std::string>& faults);
  // A connector keeps a line's width clear of every control but its own (and
  // the frames that hold its own).
  void CheckClearance(LineGroup g, bool ethernet, std::vector<std::string>& faults);
  // What the name plate says fits the model chosen (PlateFault).
  void CheckPlate(const zqpic::Layout& l, const std::string& model, std::vector<std::string>& faults);
};

QWidget* CataloguePictures::OwnControl(LineGroup g, bool ethernet) {
  Ui::MainForm& ui = run->ui();
  const std::map<LineGroup, QWidget*> own = {
      {LineGroup::Motion, ui.Motion},   {LineGroup::Comm, ethernet ? ui.txtIPComboBox : ui.CommList},
      {LineGroup::IO, ui.IO},           {LineGroup::Motor, ui.Motor},
      {LineGroup::Encoder, ui.Encoder}, {LineGroup::ModelList, ethernet ? ui.eModelList : ui.ModelList}};
  return own.at(g);
}

void CataloguePictures::CheckControlEnd(LineGroup g, bool ethernet, std::vector<std::string>& faults) {
  PicturePanel& panel = *PictureOf(run->form());
  QWidget* host = panel.lineView()->parentWidget();
  const LinePoint start = panel.segments(g)[0].p1;
  const QPointF at(start.x * kUnitPxX, start.y * kUnitPxY);
  auto place = [&](const QWidget* w) { return QRectF(w->mapTo(host, QPoint(0, 0)), QSizeF(w->size())); };
  const std::string name = LineGroupColumn(g);
  QWidget* control = OwnControl(g, ethernet);
  // The line is drawn a pixel either side of its middle.
  if (!control->isVisibleTo(&run->form()) || !place(control).adjusted(-1, -1, 1, 1).contains(at)) {
    std::string on;
    for (QWidget* frame = control->parentWidget(); frame && frame != host; frame = frame->parentWidget())
      if (place(frame).contains(at)) on = " but on the frame " + frame->objectName().toStdString() + " around it";
    faults.push_back("the " + name + " line starts at " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
                     ", not on " + control->objectName().toStdString() + on);
  }
  // Where the line comes out from under the frames that hold its control (or
  // passes within a line's width of them), the control itself is beside it, not
  // the frame alone: its paint lies within the control's height (or width, for
  // an upright line).
  const QRectF c = place(control);
  for (QWidget* frame = control->parentWidget(); frame && frame != host; frame = frame->parentWidget()) {
    const QRectF f = place(frame);
    for (const LineSegment& s : panel.segments(g)) {
      const QRectF paint = Painted(s), near = paint.adjusted(-kLinePx, -kLinePx, kLinePx, kLinePx);
      if (!s.visible || !near.intersects(f) || c.contains(near.intersected(f))) continue;
      const bool beside = Horizontal(s) ? paint.top() >= c.top() && paint.bottom() <= c.bottom()
                                        : paint.left() >= c.left() && paint.right() <= c.right();
      if (!beside)
        faults.push_back("the " + name + " line meets the frame " + frame->objectName().toStdString() + " around " +
                         control->objectName().toStdString() + ", not " + control->objectName().toStdString());
    }
  }
  for (QWidget* w : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w == control || w->isAncestorOf(control) || !w->isVisibleTo(&run->form())) continue;
    if (w == panel.lineView() || w == panel.MainImage() || w->objectName().startsWith(QLatin1String("HS"))) continue;
    if (place(w).contains(at))
      faults.push_back("the " + name + " line starts on " + w->objectName().toStdString());
  }
}

void CataloguePictures::CheckClearance(LineGroup g, bool ethernet, std::vector<std::string>& faults) {
  PicturePanel& panel = *PictureOf(run->form());
  QWidget* host = panel.lineView()->parentWidget();
  QWidget* control = OwnControl(g, ethernet);
  auto place = [&](const QWidget* w) { return QRectF(w->mapTo(host, QPoint(0, 0)), QSizeF(w->size())); };
  std::set<std::string> near;
  // The controls of a container, and inside the frames that hold the line's own control.
  std::function<void(QWidget*)> walk = [&](QWidget* parent) {
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (w == control || !w->isVisibleTo(&run->form())) continue;
      if (w == panel.lineView() || w == panel.MainImage() || w->objectName().startsWith(QLatin1String("HS"))) continue;
      if (w->isAncestorOf(control)) {
        walk(w);
        continue;
      }
      for (const LineSegment& s : panel.segments(g))
        if (s.visible && !KeepsClear(s, place(w))) near.insert(w->objectName().toStdString());
    }
  };
  walk(host);
  for (const std::string& w : near)
    faults.push_back(std::string("the ") + LineGroupColumn(g) + " line runs within a line's width of " + w);
}

void CataloguePictures::CheckPlate(const zqpic::Layout& l, const std::string& model,
                                   std::vector<std::string>& faults) {
  if (auto f = PlateFault(l.title, model, DriveIsCanOpen(run->state()))) faults.push_back(*f);
}

std::vector<std::string> CataloguePictures::Faults(const std::string& model, bool ethernet, const QJsonObject& doc) {
  std::vector<std::string> faults;
  PicturePanel& panel = *PictureOf(run->form());
  const QString file = panel.LoadedPicture();
  const zqpic::Layout l = zqpic::LayOut(doc, file.section('.', 0, 0));
  if (l.parts.empty()) return {"shows " + file.toStdString() + ", which the description does not draw"};
  // What the window shows is the drawing of that description.
  const QImage onScreen = panel.MainImage()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  if (const std::vector<QRect> diff = Differences(onScreen, zqpic::Draw(l)); !diff.empty())
    faults.push_back("the picture shown differs from its drawing at " + std::to_string(diff.size()) +
                     " places, first at " + std::to_string(diff[0].x()) + "," + std::to_string(diff[0].y()));
  Ui::MainForm& ui = run->ui();
  // The picture shows an encoder connector (on an integrated drive, the tag on
  // its motor) exactly where the window offers the Encoder button.
  const bool encoderButton = ui.Encoder->isVisibleTo(&run->form());
  const bool encoderTag = std::any_of(l.parts.begin(), l.parts.end(),
                                      [](const zqpic::Part& p) { return p.label == QLatin1String("ENCODER"); });
  if (encoderTag && !encoderButton) faults.push_back("an ENCODER connector is drawn, but the window shows no Encoder button");
  if (!encoderTag && encoderButton) faults.push_back("the window shows the Encoder button, but no ENCODER connector is drawn");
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
      // Integrated drives never show the I/O connector, whether or not the button shows.
      const bool integrated = DriveIsKOB(run->state()) || DriveIsDAV(run->state());
      const bool integratedIO = g == LineGroup::IO && integrated;
      if (button && !visible && !girEncoder && !integratedIO) faults.push_back("the " + name + " button has no line");
      if (!button && visible) faults.push_back("the " + name + " line leads to no button");
      if (integratedIO && visible) faults.push_back("the " + name + " line shows on an integrated drive");
    }
    if (!visible) continue;
    for (const LineSegment& s : seg) shown.emplace_back(g, s);
    CheckControlEnd(g, ethernet, faults);
    CheckClearance(g, ethernet, faults);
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
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (shown[i].first == shown[j].first) continue;
      const std::string both =
          std::string("the ") + LineGroupColumn(shown[i].first) + " and " + LineGroupColumn(shown[j].first);
      if (Merge(shown[i].second, shown[j].second)) faults.push_back(both + " lines run into one");
      else if (Touch(shown[i].second, shown[j].second)) faults.push_back(both + " lines cross");
    }
  }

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
  CheckPlate(l, model, faults);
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
  ASSERT_NO_FATAL_FAILURE(PickByKeys(list, index));
  QComboBox* sub = run->ui().SubModelList;
  const int subs = sub->isVisibleTo(&run->form()) ? sub->count() : 1;
  std::set<QString> pictures;
  for (int i = 0; i < subs; ++i) {
    std::string what = row.model;
    if (sub->isVisibleTo(&run->form())) {
      ASSERT_NO_FATAL_FAILURE(PickByKeys(sub, i));
      what += "-" + sub->currentText().toStdString();
    }
    pictures.insert(PictureOf(run->form())->LoadedPicture());
    for (const std::string& f : Faults(row.model, row.ethernet, doc))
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
