// The catalogue that ships beside the program: the rules the code relies on.
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "catalogue/Catalogue.h"
#include "catalogue/FakeWindow.h"
#include "catalogue/ModelSelection.h"
#include "catalogue/ShippedCatalogue.h"
#include "common/Prompt.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"

namespace zq {
namespace {

using test::kShippedCatalogue;
// ZQ_SOURCE_DATA_DIR has to be a macro that expands to a string literal, because the path is
// joined to it at compile time.
const QString kManifest = QStringLiteral(ZQ_SOURCE_DATA_DIR "/catalogue-pictures.txt");

// Opens a fresh connection for each query. A failed open or query is recorded as a test failure
// but does not stop the test: the caller gets an empty RecordSet, and its row loops then run zero
// times. A caller for which no rows would hide a problem should assert the count itself.
RecordSet Rows(const QString& sql) {
  Class_DBOperate db;
  db.ConnectString = kShippedCatalogue;
  EXPECT_TRUE(db.DB_Open());
  auto rs = db.DB_Select(sql);
  EXPECT_TRUE(rs.has_value()) << sql.toStdString() << ": " << db.LastError().toStdString();
  return rs.value_or(RecordSet());
}

// Reads one file name per line, ignoring surrounding blanks, empty lines and lines that start with
// '#'. Repeated names collapse in the set. A file that cannot be opened fails the expectation and
// yields no names, which the picture test then stops on.
QSet<QString> Manifest() {
  QFile f(kManifest);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << kManifest.toStdString();
  QSet<QString> names;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.isEmpty() && !line.startsWith('#')) names.insert(line);
  }
  return names;
}

// Splits the drive rows by Index into two lists and counts the model numbers of each list
// separately, since numbers such as 49, 144 and 170 must occur in both.
TEST(ShippedCatalogue, DriveRowsKeepTheirIndexAndModelNumberRules) {
  const RecordSet drives = Rows("Select * From [Drives] Order By [Index]");
  std::vector<int> serial, ethernet;
  std::map<int, int> serialModels, ethernetModels;
  for (int i = 0; i < drives.RecordCount(); ++i) {
    const int index = drives.Value(i, "Index").toInt();
    const int model = drives.Value(i, "ModelNum").toInt();
    // Index carries the list as well as the position: below 100 is a serial entry, 100 and above
    // an Ethernet entry, so 102 is Ethernet position 2.
    if (index < 100) {
      serial.push_back(index);
      ++serialModels[model];
    } else {
      ethernet.push_back(index);
      ++ethernetModels[model];
    }
    EXPECT_NE(DecodeClass(drives.Value(i, "DriveClass").toString().toStdString()), DriveFamilyCode::Unknown)
        << index;
  }
  ASSERT_GE(serial.size(), 5u);  // start-up selects serial entry 4
  ASSERT_GE(ethernet.size(), 1u);  // and Ethernet entry 0
  // The rows arrive sorted by Index, so comparing each with its position catches gaps and
  // duplicates alike: 0, 1, 3 fails at position 2, and 0, 1, 1 fails there too.
  for (size_t i = 0; i < serial.size(); ++i) EXPECT_EQ(serial[i], static_cast<int>(i));
  for (size_t i = 0; i < ethernet.size(); ++i) EXPECT_EQ(ethernet[i], static_cast<int>(100 + i));
  // A model number may occur only once within a list, though the same number may stand in both
  // lists.
  for (auto [model, n] : serialModels) EXPECT_EQ(n, 1) << "serial model " << model;
  for (auto [model, n] : ethernetModels) EXPECT_EQ(n, 1) << "Ethernet model " << model;

  // Every model number the code tests for.
  const int serialNumbers[] = {170, 129, 130, 34, 35, 55, 56, 57, 49, 50, 54, 51, 52, 53, 144, 145, 146,
                               20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 41, 42, 43, 44, 45, 46, 47, 48,
                               73, 74, 76, 77, 81, 87};
  for (int m : serialNumbers) EXPECT_EQ(serialModels.count(m), 1u) << "serial model " << m;
  // Listed numbers of EtherNet/IP drives and the Ethernet sub-model group.
  const int ethernetNumbers[] = {75, 78, 70, 90, 83, 89, 128, 49, 50, 55, 56, 65, 67, 144, 145, 170};
  for (int m : ethernetNumbers) EXPECT_EQ(ethernetModels.count(m), 1u) << "Ethernet model " << m;
  // These numbers pass through EIPmodel first, so the row that must exist is the one for its
  // result, not necessarily one for the number written here.
  for (int reported : {17, 19, 50, 67, 80, 87, 145}) {
    EXPECT_EQ(ethernetModels.count(EIPmodel(reported)), 1u) << "EtherNet/IP " << reported;
  }
}

// Collects each picture name the tables refer to, then compares both ways: a used name must be in
// the manifest, and a manifest name must be used. Adding or dropping a picture therefore means
// changing table and manifest together.
TEST(ShippedCatalogue, EveryPictureIsInTheManifestWithItsConnectorLines) {
  const QSet<QString> manifest = Manifest();
  ASSERT_FALSE(manifest.isEmpty());
  QSet<QString> used;
  const RecordSet drives = Rows("Select * From [Drives]");
  for (int i = 0; i < drives.RecordCount(); ++i) {
    const QString bg = drives.Value(i, "Background").toString();
    if (bg.isEmpty()) continue;  // the sub-model's picture
    // A Background without a dot gets the .jpg extension, so "abc" becomes "abc.jpg" while
    // "abc.png" stays as it is.
    used.insert(bg.contains('.') ? bg : bg + ".jpg");
  }
  for (const char* table : {"[kob motor params]", "[KEVA5CN Params]"}) {
    const RecordSet subs = Rows(QString("Select * From %1").arg(table));
    ASSERT_GT(subs.RecordCount(), 0);
    // ImagePath is taken as written, with no extension added, so these tables must hold the
    // complete file name. An empty one would fail below, as the manifest set never holds an empty
    // name.
    for (int i = 0; i < subs.RecordCount(); ++i) used.insert(subs.Value(i, "ImagePath").toString());
  }
  QSet<QString> lines;
  const RecordSet coords = Rows("Select * From [LineCoords]");
  for (int i = 0; i < coords.RecordCount(); ++i) {
    lines.insert(coords.Value(i, "Image Name").toString());
    for (const char* col : {"IO X", "Motor X", "Encoder X", "Motion X", "Comm X", "Modellist X"}) {
      const double x = coords.Value(i, col).toDouble();
      // Both ends of the range are allowed. An X of 0 fails here, whereas a Y of 0 passes the
      // check below.
      EXPECT_TRUE(x >= 180 && x <= 401) << col;  // on the picture
    }
    for (const char* col : {"IO Y", "Motor Y", "Encoder Y", "Motion Y", "Comm Y", "Modellist Y"}) {
      const double y = coords.Value(i, col).toDouble();
      EXPECT_TRUE(y >= 0 && y <= 430) << col;
    }
  }
  for (const QString& name : used) {
    EXPECT_TRUE(IsPlainFileName(name)) << name.toStdString();
    EXPECT_TRUE(manifest.contains(name)) << name.toStdString() << " is not in the manifest";
    // LineCoords stores picture names without extension, so the name is cut at its first dot:
    // "abc.jpg" is looked up as "abc".
    EXPECT_TRUE(lines.contains(name.left(name.indexOf('.')))) << name.toStdString() << " has no line row";
  }
  for (const QString& name : manifest) EXPECT_TRUE(used.contains(name)) << name.toStdString() << " unused";
}

// For each drive that takes a separate motor, runs the query from MotorListSQL and counts the rows
// that fit the drive's voltage and current, then checks the part number format over the whole
// motor table.
TEST(ShippedCatalogue, MotorsForEveryDriveVoltage) {
  const RecordSet drives = Rows("Select * From [Drives]");
  for (int i = 0; i < drives.RecordCount(); ++i) {
    const int volts = drives.Value(i, "Volts").toInt();
    const int model = drives.Value(i, "ModelNum").toInt();
    const QString cls = drives.Value(i, "DriveClass").toString();
    if (cls.startsWith("KOB") || cls.startsWith("DAV")) continue;  // their motor is built in
    const bool threePhase = model == 129 || model == 130;
    const bool lowCurrent = model == 17 || model == 20 || model == 22 || model == 23 || model == 26 || model == 28;
    const RecordSet motors = Rows(MotorListSQL("", threePhase).sql);
    int listed = 0;
    for (int m = 0; m < motors.RecordCount(); ++m) {
      const int mv = motors.Value(m, "Volts").toInt();
      // The voltage must match exactly, except that a 120 V drive also accepts 220 V motors. The
      // exception is one-way: a 120 V motor is skipped for a 220 V drive.
      if (mv != volts && !(mv == 220 && volts == 120)) continue;
      // For the low-current models a motor of exactly 5 still counts; only larger values are
      // skipped.
      if (lowCurrent && motors.Value(m, "current").toDouble() > 5) continue;
      ++listed;
    }
    EXPECT_GE(listed, 2) << "model " << model << " at " << volts << " V";
  }
  // The maker's own motors carry one leading blank; others none.
  const RecordSet all = Rows("Select * From [motor params]");
  int cv = 0, other = 0;
  for (int m = 0; m < all.RecordCount(); ++m) {
    const QString part = all.Value(m, "PartNoX").toString();
    EXPECT_EQ(part, all.Value(m, "part Number").toString());
    // Exactly one leading blank before CV is accepted: " CV1" counts here, while two blanks or a
    // blank before other letters end in the failure branch.
    if (part.startsWith(" CV")) ++cv;
    else if (!part.startsWith(' ')) ++other;
    else ADD_FAILURE() << part.toStdString();
  }
  EXPECT_GT(cv, 0);
  EXPECT_GT(other, 0);
}

// Choosing every listed model of the shipped catalogue reaches every dialog
// variant, shows a picture and finds its sub-models.
TEST(ShippedCatalogue, EveryModelCanBeChosenAndEveryDialogVariantIsReached) {
  QTemporaryDir dir;
  // The picture folder is temporary and is set up from the manifest's names, so the pictures
  // looked for during selection are tied to that list. The directory is removed when dir goes out
  // of scope.
  test::TouchFiles(dir.path(), QStringList(Manifest().values()));
  ScriptedPrompt prompt;
  AppState app;
  test::FakeWindow win;
  Catalogue cat(app, kShippedCatalogue);
  ModelSelection sel(app, cat, win);
  // The window and the selection refer to each other. ModelSelection takes the window in its
  // constructor, so the pointer back can only be set once both exist.
  app.lists = &win;
  win.selection = &sel;
  sel.SetImageFolder(dir.path());
  cat.LoadKOBPartList();
  cat.LoadKEVA5PartList();
  ASSERT_TRUE(sel.LoadModels());
  InitVars(app);

  // These sets gather what the selections below reach, over both lists, and are checked only after
  // the loops.
  std::set<std::string> dialogs;
  std::set<DriveFamilyCode> families;
  std::set<bool> kob11s;
  for (ModelListId list : {ModelListId::Serial, ModelListId::Ethernet}) {
    win.ethernet = list == ModelListId::Ethernet;
    for (int i = 0; i < win.ListCount(list); ++i) {
      const QString name = win.L(list).items[static_cast<size_t>(i)].first;
      SCOPED_TRACE(name.toStdString());
      // Cleared before each selection, so that the checks below see what this entry set and not
      // what the previous one left behind.
      win.background.clear();
      win.loadedImage.clear();
      win.subModelListVisible = false;
      // Known from the catalogue before the model is selected (a file's
      // sub-model entry is checked against it).
      const std::optional<int> subModels = sel.SubModelCountOf(list, i);
      sel.SelectEntry(list, i, SelectionTrigger::User);
      families.insert(app.sel.DriveFamily);
      dialogs.insert(app.sel.VelocityDialogForModel);
      // Velocity and pulse/direction dialog names share one set, as the final check only asks
      // whether each name turned up.
      dialogs.insert(app.sel.PulseDirDialogForModel);
      // The KOB11 comes with fixed I/O and with configurable points (its own forms).
      if (DriveIsKOB11(app)) kob11s.insert(DriveIsKOB11FlexIO(app));
      const DriveFamilyCode f = app.sel.DriveFamily;
      const bool withSubModels = DriveIsKOB(app) || DriveIsDAV(app) || f == DriveFamilyCode::KEVA5CN;
      if (withSubModels) {
        EXPECT_TRUE(win.subModelListVisible);
        EXPECT_GT(win.ListCount(ModelListId::SubModel), 0);
        // Comparing the optional with an int also proves it holds a value, since an empty optional
        // equals no number.
        EXPECT_EQ(subModels, win.ListCount(ModelListId::SubModel));
        EXPECT_FALSE(win.loadedImage.isEmpty());
        // Every listed sub-model is known to its table.
        for (int s = 0; s < win.ListCount(ModelListId::SubModel); ++s) {
          sel.SelectEntry(ModelListId::SubModel, s, SelectionTrigger::User);
          EXPECT_GT(app.sel.SubModelID, 0);
        }
      } else {
        EXPECT_FALSE(subModels.has_value());
        // Two cases are exempt from needing a background: the IP family in either list, and KEVA5
        // in the serial list. KEVA5 chosen from the Ethernet list must still show one.
        if (f != DriveFamilyCode::IP && !(f == DriveFamilyCode::KEVA5 && list == ModelListId::Serial)) {
          EXPECT_FALSE(win.background.isEmpty());
          // A bare ".jpg" is what an empty picture name plus the extension would give, and it
          // would pass the emptiness check above.
          EXPECT_NE(win.background, ".jpg");
        }
      }
    }
  }
  EXPECT_EQ(families.size(), 12u);  // every family of the class table
  // Both kinds must have been selected at least once; a catalogue with only one of them gives a
  // one-element set and fails.
  EXPECT_EQ(kob11s, (std::set<bool>{false, true}));
  for (const char* d : {"VelocityDialog", "VelocityDialogDD", "VelocityDialogKOB", "VelocityDialogFlexIO",
                        "VelocityDialogForNewKOB11", "PulseDirDialog", "PulseDirDialogDD", "PulseDirDialogFlexIO",
                        "PulseDirDialogForNewKOB11"}) {
    EXPECT_EQ(dialogs.count(d), 1u) << d;
  }
  // Choosing any of the listed entries must not raise a message; if one appears, its text is
  // printed with the failure.
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

}  // namespace
}  // namespace zq
