#pragma once
// The kinds of drive in the catalogue, for tables over the record windows:
// the drive table's rows that share interface, class, options and model
// family are one kind, its first row standing for it.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/DialogLaunch.h"
#include "app/MainForm.h"
#include "catalogue/ModelSelection.h"
#include "common/FormRegistry.h"
#include "model/AppState.h"
#include "model/DriveFamilies.h"

namespace zq::test {

struct DriveKind {
  std::string name;   // for a test's name: "Serial_ZQ2_24S"
  std::string model;  // as the model list shows it
  bool ethernet = false;
  bool integrated = false;  // its motor built in (the KOB and DAV families)
};

inline void PrintTo(const DriveKind& k, std::ostream* os) { *os << k.name; }

// The selection as the family predicates read it, for a catalogue row.
struct CatalogueRowLists : ModelListView {
  bool ethernet = false;
  int model = 0;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return {}; }
};

inline std::vector<DriveKind> CatalogueDriveKinds() {
  std::vector<DriveKind> kinds;
  const QString connection = QStringLiteral("catalogue-drive-kinds");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QStringLiteral(ZQ_BIN_DIR "/zazudedazava.sqlite"));
    if (!db.open()) return kinds;
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "SELECT [Index], [Drive Model], [ModelNum], [DriveClass], [FlexIO], [Enet List], [EIP Drive], "
        "[Motion Options], [Encoder Dialog] FROM [Drives] ORDER BY [Index]"));
    std::set<std::string> seen;
    while (q.next()) {
      CatalogueRowLists lists;
      lists.ethernet = q.value(0).toInt() >= 100;
      lists.model = q.value(2).toInt();
      AppState s;
      s.lists = &lists;
      s.sel.DriveFamily = DecodeClass(q.value(3).toString().toStdString());
      s.sel.HasFlexIO = q.value(4).toString() == QLatin1String("Y");
      s.sel.HasEthernet = q.value(5).toString() == QLatin1String("Y");
      std::string key = (lists.ethernet ? "E " : "S ") + q.value(3).toString().toStdString();
      for (int c = 4; c <= 8; ++c) key += " " + q.value(c).toString().toStdString();
      for (bool family : {DriveIsKOB11(s), DriveIsKOB17(s), DriveIsKOB23(s), DriveIsKOB24(s), DriveIsDAV24(s),
                          DriveIs3Phase(s), DriveIsPEX(s), IsKeva6Model(lists.model)})
        key += family ? "1" : "0";
      if (!seen.insert(key).second) continue;
      DriveKind k;
      k.model = ModelSelection::ListTextOf(q.value(1).toString()).toStdString();
      k.ethernet = lists.ethernet;
      k.integrated = DriveIsKOB(s) || DriveIsDAV(s);
      k.name = (k.ethernet ? "Ethernet_" : "Serial_") + k.model;
      for (char& c : k.name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      kinds.push_back(k);
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return kinds;
}

// The Motion menu's button that opens a window of that kind, or nullptr.
inline const char* MotionMenuButton(const QString& form) {
  if (form.startsWith(QLatin1String("Modbus"))) return "ModbusMode";
  if (form.startsWith(QLatin1String("Velocity"))) return "VelocityMode";
  if (form.startsWith(QLatin1String("PulseDir"))) return "PulseDirMode";
  if (form.startsWith(QLatin1String("KWLdialog"))) return "KWLmode";
  return nullptr;
}

// The record windows the selected drive opens, by the launcher's choice (the
// control-mode menu left out: its buttons store at once). The advanced
// settings count on every drive, or only where they are not a CANopen one's.
inline std::vector<QString> RecordWindowsOf(MainForm& main, bool advancedEverywhere) {
  std::vector<QString> forms;
  DialogLauncher* launcher = LauncherOf(main);
  const AppState& s = main.state();
  const bool integrated = DriveIsKOB(s) || DriveIsDAV(s);
  for (const QString& name : DialogLauncher::RecordFormNames()) {
    if (name == QLatin1String("MotionMenu") || !FormRegistry::instance().IsDeclared(name)) continue;
    bool opens = false;
    if (name == QLatin1String("MotorDialog") || name == QLatin1String("EditMotor")) opens = !integrated;
    else if (name == QLatin1String("KOBMotorDialog") || name == QLatin1String("MotorAdvanceDialogKBO23"))
      opens = integrated;
    else if (name == QLatin1String("AdvancedSettings")) opens = advancedEverywhere || !DriveIsCanOpen(s);
    else if (const std::optional<QString> own = launcher->KindChoice(name)) opens = *own == name;
    if (opens) forms.push_back(name);
  }
  return forms;
}

}  // namespace zq::test
