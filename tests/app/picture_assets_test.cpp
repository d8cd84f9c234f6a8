// The shipped assets agree with the code: every drawn picture, its areas and
// [LineCoords] row, and every help page the code can open.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <set>

#include "app/PictureLayout.h"
#include "model/DriveFamilies.h"
#include "picture_description.h"

namespace {

using zq::test::kRepo;
// Root of the installed assets for these tests: the pictures, the SQLite database and the help
// pages are looked up below it. ZQ_BIN_DIR has to be a string literal, since QStringLiteral needs
// one at compile time.
const QString kBin = QStringLiteral(ZQ_BIN_DIR);

// An array with too few numbers gives 0 for the rest, because at() past the end yields an
// undefined value. Such an empty rectangle scores 0 in Inside, so it can't count as drawn.
zq::UnitRect Rect(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

// The features of a picture: its chassis' less those dropped or replaced, plus those added.
QJsonArray Features(const QJsonObject& doc, const QJsonObject& pic) {
  const QJsonObject ch = doc["chassis"].toObject()[pic["chassis"].toString()].toObject();
  QStringList skip;
  for (const auto& v : pic["drop"].toArray()) skip << v.toString();
  // An added feature's id goes on the skip list too, so it replaces a chassis feature with the
  // same id instead of standing beside it. With chassis features A and B, drop A and add a new B,
  // and only the new B is left.
  for (const auto& v : pic["add"].toArray()) skip << v.toObject()["id"].toString();
  QJsonArray out;
  for (const auto& v : ch["features"].toArray())
    if (!skip.contains(v.toObject()["id"].toString())) out.append(v);
  for (const auto& v : pic["add"].toArray()) out.append(v);
  return out;
}

// The selection a picture is shown for, as the family and model tests see it.
zq::PictureFacts FactsOf(const QJsonObject& check) {
  zq::PictureFacts f;
  const int d = check["d"].toInt();
  const int m = check["model"].toInt();
  f.family = d;
  f.modelNumber = m;
  f.ethernetLink = check["eth"].toBool();
  f.subModelText = check["sub"].toString().toStdString();
  // Without a "code" the sub-model code becomes -1, which keeps "not given" apart from a real code
  // of 0.
  f.subModelCode = check["code"].toInt(-1);
  f.encoderButtonOffered = f.encoderOption = check["encoder"].toBool();
  // The flags from here on are worked out from the family and model numbers, written out by hand,
  // so a new family needs its place here too. Family 8 sets kob, kobCanOpen and canOpen; family 11
  // sets keva and keva5cn, and canOpen only when the sub-model text holds a capital C.
  f.kob = d == 2 || d == 8;
  f.dav = d == 9 || d == 10;
  f.keva = d == 4 || d == 5 || d == 6 || d == 11;
  f.keva5 = d == 4;
  f.keva5cn = d == 11;
  f.kobCanOpen = d == 8;
  f.canOpen = d == 6 || d == 7 || d == 8 || d == 10 ||
              (d == 11 && f.subModelText.find('C') != std::string::npos);
  f.kob11 = m == 170;
  f.kob17 = m >= 55 && m <= 57;
  return f;
}

// Share of f's own area that lies within a, from 0 to 1; swapping the arguments changes the
// result. For f 100 wide and a of the same size and height but 10 further right, the overlap is 90
// wide and the share is 0.9.
double Inside(const zq::UnitRect& f, const zq::UnitRect& a) {
  const double w = std::min(f.left + f.width, a.left + a.width) - std::max(f.left, a.left);
  const double h = std::min(f.top + f.height, a.top + a.height) - std::max(f.top, a.top);
  // Rectangles that only touch or lie apart give 0 here. A zero-sized f also ends here, before the
  // division by its area.
  return (w <= 0 || h <= 0) ? 0 : w * h / (f.width * f.height);
}

TEST(PictureAssets, EveryCataloguePictureIsDrawnAtTheRightSize) {
  QFile list(kRepo + "/data/catalogue-pictures.txt");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList names{QStringLiteral("background 220x430.jpg")};
  for (const QString& line : QString::fromUtf8(list.readAll()).split('\n')) {
    const QString t = line.trimmed();
    if (!t.isEmpty() && !t.startsWith('#')) names << t;
  }
  // The background is in the list from the start, so this asks for at least ten names from the
  // file; an emptied list can't pass by checking nothing.
  ASSERT_GT(names.size(), 10);
  for (const QString& n : names) {
    // A missing or unreadable picture gives an empty format and an invalid size, so it fails both
    // checks under its own name. Qt's JPEG plugin must be present for the format to be known.
    QImageReader r(kBin + "/ZQI/J/" + n);
    EXPECT_EQ(r.format(), "jpeg") << n.toStdString();
    EXPECT_EQ(r.size(), QSize(220, 430)) << n.toStdString();
  }
}

TEST(PictureAssets, AvailableAreasLieOnWhatIsDrawn) {
  const QJsonObject doc = zq::test::PictureDescription();
  const QJsonObject pics = doc["pictures"].toObject();
  ASSERT_FALSE(pics.isEmpty());
  for (auto it = pics.begin(); it != pics.end(); ++it) {
    const QJsonObject pic = it.value().toObject();
    const zq::PictureFacts f = FactsOf(pic["check"].toObject());
    // Each picture starts from a fresh set of areas, so what PlaceHotSpots changed for the
    // previous picture can't carry over.
    zq::AreaSet areas = zq::DesignedAreas();
    zq::PlaceHotSpots(areas, pic["check"].toObject()["d"].toInt(), f);
    const QJsonArray features = Features(doc, pic);
    for (int i = 0; i < zq::kAreaCount; ++i) {
      if (!areas[i].Available()) continue;
      const char* name = zq::AreaName(static_cast<zq::Area>(i));
      bool found = false;
      for (const auto& v : features) {
        const QJsonObject ft = v.toObject();
        // The feature must lie at least nine tenths within the area, not the other way round: an
        // area may be larger than what is drawn under it. One matching feature is enough.
        if (ft["area"].toString() == QLatin1String(name) && Inside(Rect(ft["rect"]), areas[i].rect) >= 0.9)
          found = true;
      }
      EXPECT_TRUE(found) << it.key().toStdString() << ": " << name << " has nothing drawn under it";
      const auto& r = areas[i].rect;
      // The area must stay in the band from x 180 to 401 and y 0 to 430. One at left 300 may be
      // 101 wide, but not 102.
      EXPECT_TRUE(r.left >= 180 && r.left + r.width <= 401 && r.top >= 0 && r.top + r.height <= 430)
          << it.key().toStdString() << ": " << name;
    }
  }
}

TEST(PictureAssets, LineCoordsRowsEndOnTheDrawnConnectors) {
  const QJsonObject doc = zq::test::PictureDescription();
  const QJsonObject pics = doc["pictures"].toObject();
  // Each database test opens a connection under its own name, as addDatabase with a name already
  // in use would replace that connection.
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "assets");
  db.setDatabaseName(kBin + "/zazudedazava.sqlite");
  // SQLite creates a missing database file on opening, so an absent database may show only when
  // the query below fails.
  ASSERT_TRUE(db.open());
  for (auto it = pics.begin(); it != pics.end(); ++it) {
    const QJsonObject pic = it.value().toObject();
    const QJsonObject check = pic["check"].toObject();
    const zq::PictureFacts f = FactsOf(check);
    QJsonObject lines = doc["chassis"].toObject()[pic["chassis"].toString()].toObject()["lines"].toObject();
    const QJsonObject own = pic["lines"].toObject();
    // The picture's own line entries override the chassis' by column name; columns it doesn't
    // mention keep the chassis' values.
    for (auto l = own.begin(); l != own.end(); ++l) lines[l.key()] = l.value();
    QSqlQuery q(db);
    q.prepare("SELECT * FROM [LineCoords] WHERE [Image Name] = ?");
    q.addBindValue(it.key());
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next()) << it.key().toStdString() << " has no [LineCoords] row";
    const QJsonArray features = Features(doc, pic);
    for (zq::LineGroup g : zq::kLineGroupOrder) {
      const QString col = zq::LineGroupColumn(g);
      const double x = q.value(col + " X").toDouble(), y = q.value(col + " Y").toDouble();
      // Compared exactly, without tolerance: a connector moved in the description must be moved to
      // the same numbers in the table.
      EXPECT_EQ(x, lines[col].toArray().at(0).toDouble()) << it.key().toStdString() << " " << col.toStdString();
      EXPECT_EQ(y, lines[col].toArray().at(1).toDouble()) << it.key().toStdString() << " " << col.toStdString();
      // Where the connector ends, by the routing rules, lies on (or at the edge of) its feature.
      zq::LineGroupSegments seg{};
      zq::RouteConnector(seg, g, x, y, f);
      const zq::LinePoint end = seg[2].p2;
      bool onFeature = false;
      for (const auto& v : features) {
        const QJsonObject ft = v.toObject();
        if (ft["line"].toString() != col) continue;
        const zq::UnitRect r = Rect(ft["rect"]);
        // Three units of slack on each side: a feature at left 200 and 40 wide accepts an end from
        // x 197 to 243.
        if (end.x >= r.left - 3 && end.x <= r.left + r.width + 3 && end.y >= r.top - 3 &&
            end.y <= r.top + r.height + 3)
          onFeature = true;
      }
      // The encoder line leads to the Encoder button: none where the window offers none.
      const bool hiddenForFamily = (g == zq::LineGroup::IO && (check["d"].toInt() == 0 || f.kob || f.dav)) ||
                                   (g == zq::LineGroup::Encoder && !f.encoderButtonOffered);
      // Only the search for a drawn feature is skipped for hidden lines; their coordinates were
      // still compared with the table above.
      if (!hiddenForFamily) {
        EXPECT_TRUE(onFeature) << it.key().toStdString() << ": the " << col.toStdString()
                               << " line ends at " << end.x << "," << end.y << " on nothing drawn";
      }
    }
  }
}

// A picture draws an ENCODER connector (or the tag on an integrated motor)
// exactly when the drive or sub-model it is shown for has an encoder: the
// sub-models by their encoder option, the models with a picture of their own
// by their encoder window.
TEST(PictureAssets, EncoderConnectorsFollowTheCatalogue) {
  const QJsonObject doc = zq::test::PictureDescription();
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "encoders");
  db.setDatabaseName(kBin + "/zazudedazava.sqlite");
  ASSERT_TRUE(db.open());
  // The rows are read by column position, so each query must keep the order part, encoder,
  // picture. The least count makes a query that finds too few rows fail instead of passing
  // unchecked.
  const struct {
    const char* what;
    const char* query;  // a part or model, whether it has an encoder, its picture
    int least;          // rows at least
  } tables[] = {
      {"integrated sub-model",
       "SELECT [part number], [EncoderOption] <> 0, [ImagePath] FROM [kob motor params]", 50},
      {"KEVA5CN sub-model", "SELECT [part number], [EncoderOption] <> 0, [ImagePath] FROM [KEVA5CN Params]", 10},
      {"model", "SELECT [Drive Model], [Encoder Dialog] = 'Y', [Background] FROM [Drives] WHERE [Background] <> ''",
       20},
  };
  for (const auto& t : tables) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(t.query)) << t.what;
    int rows = 0;
    while (q.next()) {
      ++rows;
      const QString part = q.value(0).toString(), image = q.value(2).toString();
      // A NULL encoder option makes the SQL comparison NULL, which reads as 0 and so as no
      // encoder.
      const bool encoder = q.value(1).toInt() != 0;
      // The description is keyed by the picture name up to its first dot, so "abc.jpg" is looked
      // up as "abc".
      const QJsonObject pic = doc["pictures"].toObject()[image.section('.', 0, 0)].toObject();
      // Stops here because an undescribed picture has no features and would otherwise pass for any
      // drive without an encoder.
      ASSERT_FALSE(pic.isEmpty()) << part.toStdString() << ": " << image.toStdString() << " is not described";
      bool tag = false;
      for (const auto& v : Features(doc, pic))
        if (v.toObject()["label"].toString() == QLatin1String("ENCODER")) tag = true;
      EXPECT_EQ(tag, encoder) << t.what << " " << part.toStdString() << " (" << image.toStdString() << ")"
                              << (encoder ? " has an encoder but its picture shows none"
                                          : " has no encoder but its picture shows an ENCODER connector");
    }
    EXPECT_GE(rows, t.least) << t.what;
  }
}

// The supply terminal drawn on each picture is labelled as the supply of every
// drive the catalogue shows the picture for: no "AC" on a DC drive's terminal,
// no "DC" on a mains drive's.
TEST(PictureAssets, SupplyTerminalsAreLabelledAsTheDrivesSupply) {
  const QJsonObject doc = zq::test::PictureDescription();
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "supplies");
  db.setDatabaseName(kBin + "/zazudedazava.sqlite");
  ASSERT_TRUE(db.open());
  // Picture name (without extension) -> the volts of the drives shown on it.
  std::map<QString, std::set<int>> shownFor;
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("SELECT [Drive Model], [Volts], [Background], [ModelNum] FROM [Drives]"));
  while (q.next()) {
    const int volts = q.value(1).toInt();
    const QString background = q.value(2).toString();
    if (!background.isEmpty()) {
      // A drive with a background of its own is shown on that picture alone; only one without goes
      // on to the sub-model tables. The set gathers the volts of all drives sharing a picture.
      shownFor[background.section('.', 0, 0)].insert(volts);
      continue;
    }
    for (const char* table : {"[kob motor params]", "[KEVA5CN Params]"}) {
      QSqlQuery sub(db);
      // A table name can't be a bound SQL parameter, so it is put into the text from the fixed
      // list above; the model number is bound.
      sub.prepare(QStringLiteral("SELECT [ImagePath] FROM %1 WHERE [MotorModelID] = ?").arg(table));
      sub.addBindValue(q.value(3));
      ASSERT_TRUE(sub.exec());
      while (sub.next()) shownFor[sub.value(0).toString().section('.', 0, 0)].insert(volts);
    }
  }
  ASSERT_GT(shownFor.size(), 10u);
  // Whole words in capitals only: "AC IN" matches, "MACHINE" does not.
  const QRegularExpression ac(QStringLiteral("\\bAC\\b")), dc(QStringLiteral("\\bDC\\b"));
  int terminals = 0;
  for (const auto& [name, volts] : shownFor) {
    const QJsonObject pic = doc["pictures"].toObject()[name].toObject();
    ASSERT_FALSE(pic.isEmpty()) << name.toStdString() << " is not described";
    for (const auto& v : Features(doc, pic)) {
      const QJsonObject ft = v.toObject();
      const QString area = ft["area"].toString();
      if (area != QLatin1String("HSACPower") && area != QLatin1String("HSPowerSupply")) continue;
      ++terminals;
      const QString label = ft["label"].toString();
      // The label is tested against each voltage on its own, so a picture shared by mains and DC
      // drives may carry neither word.
      for (int v : volts) {
        const bool mains = zq::SupplyIsMains(v);
        EXPECT_FALSE(!mains && ac.match(label).hasMatch())
            << name.toStdString() << " labels the supply terminal of a " << v << " V DC drive \""
            << label.toStdString() << "\"";
        EXPECT_FALSE(mains && dc.match(label).hasMatch())
            << name.toStdString() << " labels the supply terminal of a " << v << " V mains drive \""
            << label.toStdString() << "\"";
      }
    }
  }
  // Guards against renamed areas: if no feature matched the two names, the label checks would
  // never run.
  EXPECT_GT(terminals, 10);
}

// Every help page name written in the code exists where the code opens it.
TEST(HelpPages, EveryPageTheCodeNamesIsInstalled) {
  // Takes a quoted .htm or .html name and captures it without its anchor, so "motor.html#speed"
  // counts as motor.html. Names with a slash or space don't match, and whether the anchor exists
  // is not checked.
  static const QRegularExpression name(QStringLiteral("\"([A-Za-z0-9_]+\\.html?)(#[A-Za-z0-9_]*)?\""));
  std::set<QString> pages;
  QDirIterator it(kRepo + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto matches = name.globalMatch(QString::fromUtf8(f.readAll()));
    while (matches.hasNext()) pages.insert(matches.next().captured(1));
  }
  EXPECT_GE(pages.size(), 20u);  // the areas alone name 22
  EXPECT_TRUE(pages.count("index.html"));
  for (const QString& p : pages) {
    // One page is expected directly in the program's folder, the others in the help folder below
    // it.
    const QString path = p == QLatin1String("Help_TALVIK.html")
                             ? kBin + "/" + p
                             : kBin + "/Unified ZQ Config Help/" + p;
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  }
}

}  // namespace
