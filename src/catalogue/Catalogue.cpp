/*
 * Answers questions about drives, sub-models, motors and picture coordinates from the catalogue
 * database. The look-ups all go through Select, which opens the file, runs one statement and
 * closes it, so no connection is kept between calls. A failed query gives nullopt, and most
 * look-ups fold that and an empty result into one neutral answer such as an empty string, 0 or
 * false. The first fatal error is reported once through onFatal_, after which Open refuses further
 * work.
 */
#include "catalogue/Catalogue.h"

namespace zq {

// Lets the same functions serve both sub-model tables. The name is put into the SQL text itself,
// because a table name cannot be a bound parameter, so it must come from fixed literals in the
// code.
struct Catalogue::SubModelTable {
  const char* name;   // the table, bracketed
  int minLookup;      // shorter part numbers are not looked up
};

namespace {

bool Truth(const QVariant& v) { return !v.isNull() && v.toBool(); }

}  // namespace

// An early dash belongs to the first half: "ABC-DEF-12" has dashes at 3 and 7, the search starts
// at 4, and the result is "ABC-DEF" and "12". Without a later dash both halves are the whole part
// number.
PartNumberSplit SplitPartNumber(const QString& part) {
  const int dash = part.indexOf(QLatin1Char('-'), 4);  // position 5 or later
  if (dash < 0) return {part, part};
  return {part.left(dash), part.mid(dash + 1)};
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    // The backslash is refused as well because it separates folders on Windows, and a null
    // character because C-style file functions would end the name there.
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0)) return false;
  }
  return true;
}

// The value travels as a bound parameter and only the table name varies in the text, so quotes in
// a part number cannot break the statement. params must follow the order of the question marks.
SqlText MotorListSQL(const QString& partNumber, bool threePhase) {
  SqlText s;
  s.sql = threePhase ? QStringLiteral("SELECT * FROM [phase3 motor params]")
                     : QStringLiteral("SELECT * FROM [motor params]");
  // This condition is present in either case, so the part number can be joined with AND.
  // MotorSelectSQL has no such condition and starts its own WHERE.
  s.sql += QStringLiteral(" Where MotorFlag In ('M', 'A')");
  if (!partNumber.isEmpty()) {
    s.sql += QStringLiteral(" AND [PartNoX] = ?");
    s.params << partNumber;
  }
  s.sql += QStringLiteral(" ORDER BY [PartNoX]");
  return s;
}

// Searches [part number], whereas MotorListSQL searches [PartNoX]. An empty part number selects
// the whole table.
SqlText MotorSelectSQL(const QString& partNumber, bool threePhase) {
  SqlText s;
  s.sql = threePhase ? QStringLiteral("SELECT * FROM [phase3 motor params] ")
                     : QStringLiteral("SELECT * FROM [motor params] ");
  if (!partNumber.isEmpty()) {
    s.sql += QStringLiteral(" WHERE [part number] = ?");
    s.params << partNumber;
  }
  s.sql += QStringLiteral(" ORDER BY [part number]");
  return s;
}

// The code is an index into the list, which is not in rising order: 0 gives 20, 3 gives 21. Codes
// outside 0 to 7 give 0.
int MapFileDriveCode(int code) {
  static const int kModels[] = {20, 22, 23, 21, 24, 25, 26, 27};
  return code >= 0 && code < 8 ? kModels[code] : 0;
}

Catalogue::Catalogue(AppState& app, QString catalogueFile, std::function<void()> onFatal)
    : app_(app), file_(std::move(catalogueFile)), onFatal_(std::move(onFatal)) {}

void Catalogue::Fatal() {
  if (failed_) return;
  // Set before the callback runs, so a look-up made from within onFatal_ already finds the
  // catalogue closed and cannot report again.
  failed_ = true;
  if (onFatal_) onFatal_();
}

std::unique_ptr<Class_DBOperate> Catalogue::Open() {
  if (failed_) return nullptr;  // told once; the program is ending
  // The handler captures this, so the database object must not outlive the catalogue.
  auto db = std::make_unique<Class_DBOperate>([this] { Fatal(); });
  db->ConnectString = file_;
  if (!db->DB_Open()) return nullptr;
  return db;
}

std::optional<RecordSet> Catalogue::Select(const QString& sql, const QVariantList& params) {
  auto db = Open();
  if (!db) return std::nullopt;
  auto rs = db->DB_Select(sql, params);
  // The rows are read by the callers after this close, so a RecordSet must hold its data itself.
  db->DB_Close();
  return rs;
}

// --- sub-model tables ---

void Catalogue::LoadPartList(const SubModelTable& t, QStringList& list) {
  auto rs = Select(QStringLiteral("Select * From %1 Order By MotorModelID, SubModelID").arg(t.name));
  // Leaving before clear() keeps the earlier list when the query fails. An empty table is
  // different: it replaces the list with a single empty entry.
  if (!rs) return;
  list.clear();
  if (rs->Empty()) {
    list << QString();
    return;
  }
  for (int i = 0; i < rs->RecordCount(); ++i) list << rs->Value(i, QStringLiteral("PartNoX")).toString();
}

QString Catalogue::PartNoX(const SubModelTable& t, int model, int subModel) {
  auto rs = Select(QStringLiteral("Select * From %1 Where MotorModelID = ? And SubModelID = ?").arg(t.name),
                   {model, subModel});
  if (!rs || rs->Empty()) return QString();
  return rs->Value(0, QStringLiteral("PartNoX")).toString();
}

std::optional<RecordSet> Catalogue::ByPart(const SubModelTable& t, const QString& part) {
  return Select(QStringLiteral("Select * From %1 Where [part number] = ?").arg(t.name), {part});
}

// model and subModel are written only when a row is found. Callers must set them beforehand to
// whatever should stand for no match.
void Catalogue::ModelIDs(const SubModelTable& t, const QString& part, int& model, int& subModel) {
  if (part.size() < t.minLookup) return;
  auto rs = ByPart(t, part);
  if (!rs || rs->Empty()) return;
  model = rs->Value(0, QStringLiteral("MotorModelID")).toInt();
  subModel = rs->Value(0, QStringLiteral("SubModelID")).toInt();
}

// Besides returning the file name this sets ImageBaseName in the application state.
QString Catalogue::ImagePath(const SubModelTable& t, const QString& part) {
  auto rs = ByPart(t, part);
  if (!rs || rs->Empty()) return QString();
  const QString path = rs->Value(0, QStringLiteral("ImagePath")).toString();
  if (!IsPlainFileName(path)) return QString();  // never a picture outside the folder
  // The base name ends at the first dot: "a.b.png" gives "a". A name without a dot is returned
  // too, but leaves ImageBaseName as it was.
  const int dot = path.indexOf(QLatin1Char('.'));
  if (dot >= 0) app_.sel.ImageBaseName = path.left(dot).toStdString();
  return path;
}

// Only ModelIDs reads the length given with the table; for loading, and for look-ups by number or
// part, it has no effect.
void Catalogue::LoadKOBPartList() { LoadPartList({"[kob motor params]", 10}, kobParts_); }
void Catalogue::LoadKEVA5PartList() { LoadPartList({"[KEVA5CN Params]", 5}, keva5Parts_); }

QString Catalogue::GetKOBPartNoX(int model, int subModel) {
  return PartNoX({"[kob motor params]", 10}, model, subModel);
}
QString Catalogue::GetKEVA5PartNoX(int model, int subModel) {
  return PartNoX({"[KEVA5CN Params]", 5}, model, subModel);
}

// Part numbers under 10 characters leave both values unchanged without a query; for the KEVA5
// table the limit is 5.
void Catalogue::GetKOBModelIDs(const QString& part, int& model, int& subModel) {
  ModelIDs({"[kob motor params]", 10}, part, model, subModel);
}
void Catalogue::GetKEVA5ModelIDs(const QString& part, int& model, int& subModel) {
  ModelIDs({"[KEVA5CN Params]", 5}, part, model, subModel);
}

// Joins the halves with the dash that SplitPartNumber removes. An unknown part and an empty column
// both count as false.
bool Catalogue::KOBHasZProgram(const QString& baseModel, const QString& subModelText) {
  auto rs = ByPart({"[kob motor params]", 10}, baseModel + QLatin1Char('-') + subModelText);
  return rs && !rs->Empty() && Truth(rs->Value(0, QStringLiteral("ZProgram")));
}

bool Catalogue::KOBHasVxProgram(const QString& baseModel, const QString& subModelText) {
  auto rs = ByPart({"[kob motor params]", 10}, baseModel + QLatin1Char('-') + subModelText);
  return rs && !rs->Empty() && Truth(rs->Value(0, QStringLiteral("VxProgram")));
}

bool Catalogue::GetKOBEncoderOption(const QString& part) {
  auto rs = ByPart({"[kob motor params]", 10}, part);
  return rs && !rs->Empty() && Truth(rs->Value(0, QStringLiteral("EncoderOption")));
}

bool Catalogue::GetKEVA5EncoderOption(const QString& part) {
  auto rs = ByPart({"[KEVA5CN Params]", 5}, part);
  return rs && !rs->Empty() && Truth(rs->Value(0, QStringLiteral("EncoderOption")));
}

// 0 stands for an unknown part as well as for a column without a number.
int Catalogue::GetKOBEncoderResolution(const QString& part) {
  auto rs = ByPart({"[kob motor params]", 10}, part);
  if (!rs || rs->Empty()) return 0;
  return rs->Value(0, QStringLiteral("EncoderResolution")).toInt();
}

QString Catalogue::GetKOBImagePath(const QString& part) {
  return ImagePath({"[kob motor params]", 10}, part);
}
QString Catalogue::GetKEVA5ImagePath(const QString& part) {
  return ImagePath({"[KEVA5CN Params]", 5}, part);
}

std::optional<QSqlRecord> Catalogue::KOBRow(int model, int subModel) {
  auto rs = Select(QStringLiteral("SELECT * FROM [kob motor params] Where MotorModelID = ? And SubModelID = ?"),
                   {model, subModel});
  if (!rs || rs->Empty()) return std::nullopt;
  return rs->Row(0);
}

// --- motors ---

bool Catalogue::MotorInDatabase(const QString& partNumber, bool threePhase) {
  // An empty part number adds no condition, so the answer would then be whether the table has any
  // motor at all.
  auto rs = SelectMotors(MotorSelectSQL(partNumber, threePhase));
  return rs && rs->RecordCount() > 0;
}

std::optional<RecordSet> Catalogue::SelectMotors(const SqlText& statement) {
  return Select(statement.sql, statement.params);
}

// --- drive table ---

int Catalogue::GetDriveIndex(int modelNum, bool ethernet, bool* found) {
  // 0 is returned both for a missing drive and for the first index, and only found tells them
  // apart. It is cleared first so that every early return reports false.
  if (found) *found = false;
  const QString sql = ethernet
      ? QStringLiteral("Select * From [drives] Where [Index] >= 100 AND [ModelNum] = ?")
      : QStringLiteral("Select * From [drives] Where [Index] < 100 AND [ModelNum] = ?");
  auto rs = Select(sql, {modelNum});
  if (!rs || rs->Empty()) return 0;
  int index = rs->Value(0, QStringLiteral("Index")).toInt();
  // Ethernet drives are stored from index 100 upwards, while callers get a position counted from
  // 0: a stored 103 becomes 3.
  if (index >= 100) index -= 100;
  if (found) *found = true;
  return index;
}

std::optional<QSqlRecord> Catalogue::LineCoords(const QString& imageName) {
  auto rs = Select(QStringLiteral("Select * From [LineCoords] Where [Image Name] = ?"), {imageName});
  if (!rs || rs->Empty()) return std::nullopt;
  return rs->Row(0);
}

}  // namespace zq
