#pragma once
// The drive and motor catalogue: the sub-model tables of the integrated and
// KEVA5CN drives, the motor tables, the drive table and its model numbers.
// Every look-up opens the catalogue file, reads and closes it again; only the
// two part-number lists and the drive table view are kept.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/DBOperate.h"
#include "catalogue/DriveView.h"
#include "model/AppState.h"

namespace zq {

// File name of the catalogue beside the program.
inline constexpr const char* kCatalogueFileName = "zazudedazava.sqlite";

// A statement with the values it binds, in order.
struct SqlText {
  QString sql;
  QVariantList params;
};

// A part number of a sub-model list read as base model & "-" & sub-model text:
// the base is the text before the first "-" at character position 5 or later;
// without such a "-" the part is both.
struct PartNumberSplit {
  QString base;
  QString sub;
};
PartNumberSplit SplitPartNumber(const QString& part);

// True when `name` is a plain file name that stays inside its folder (no path
// separators, not "." or ".."). Picture names come from the catalogue.
bool IsPlainFileName(const QString& name);

// The motor-table statements; the table is the three-phase one for those drives.
SqlText MotorListSQL(const QString& partNumber, bool threePhase);
SqlText MotorSelectSQL(const QString& partNumber, bool threePhase);

// Model number for a drive code of an old configuration file; 0 for unknown codes.
int MapFileDriveCode(int code);

class Catalogue {
 public:
  // `onFatal` runs once when the catalogue cannot be opened, after the user
  // was told; the program then ends. Later look-ups find nothing.
  Catalogue(AppState& app, QString catalogueFile, std::function<void()> onFatal = {});

  const QString& DbConnectString() const { return file_; }
  void SetDbConnectString(const QString& file) { file_ = file; }
  bool Failed() const { return failed_; }
  // The catalogue cannot be used: the program ends (the caller told the user).
  void Fatal();

  // --- Integrated drives ([kob motor params]) ---
  void LoadKOBPartList();
  const QStringList& KobPartList() const { return kobParts_; }
  QString GetKOBPartNoX(int model, int subModel);
  // Part numbers shorter than 10 characters are not looked up; no row leaves both alone.
  void GetKOBModelIDs(const QString& partNumber, int& model, int& subModel);
  bool KOBHasZProgram(const QString& baseModel, const QString& subModelText);
  bool KOBHasVxProgram(const QString& baseModel, const QString& subModelText);
  bool GetKOBEncoderOption(const QString& partNumber);
  int GetKOBEncoderResolution(const QString& partNumber);
  // The sub-model's picture file name ("" when none, or when it is no plain
  // file name); a name with a "." sets ImageBaseName to the text before it.
  QString GetKOBImagePath(const QString& partNumber);
  // The whole row of a sub-model (motor columns included), or nullopt.
  std::optional<QSqlRecord> KOBRow(int model, int subModel);

  // --- KEVA5CN drives ([KEVA5CN Params]) ---
  void LoadKEVA5PartList();
  const QStringList& Keva5PartList() const { return keva5Parts_; }
  QString GetKEVA5PartNoX(int model, int subModel);
  // Part numbers shorter than 5 characters are not looked up.
  void GetKEVA5ModelIDs(const QString& partNumber, int& model, int& subModel);
  bool GetKEVA5EncoderOption(const QString& partNumber);
  QString GetKEVA5ImagePath(const QString& partNumber);

  // --- Motors ---
  bool MotorInDatabase(const QString& partNumber, bool threePhase);
  // The rows of a motor-table statement; nullopt when the catalogue gave none.
  std::optional<RecordSet> SelectMotors(const SqlText& statement);

  // --- Drive table ---
  // List position of the model in the group of the chosen interface (serial
  // "Index" < 100, Ethernet "Index" >= 100, less 100). 0 when there is none,
  // which is also the first position: `found` tells the two apart.
  int GetDriveIndex(int modelNum, bool ethernet, bool* found = nullptr);
  // The view the main window keeps of [Drives]; its current row gives the
  // selected drive's "Max Current" (GetDriveMaxCurrent).
  DriveView& DriveModels() { return view_; }

  // --- Connector lines ---
  // The [LineCoords] row of a picture (by its name without extension), or nullopt.
  std::optional<QSqlRecord> LineCoords(const QString& imageName);

 private:
  struct SubModelTable;
  std::unique_ptr<Class_DBOperate> Open();
  std::optional<RecordSet> Select(const QString& sql, const QVariantList& params = {});
  void LoadPartList(const SubModelTable& t, QStringList& list);
  QString PartNoX(const SubModelTable& t, int model, int subModel);
  void ModelIDs(const SubModelTable& t, const QString& part, int& model, int& subModel);
  std::optional<RecordSet> ByPart(const SubModelTable& t, const QString& part);
  QString ImagePath(const SubModelTable& t, const QString& part);

  AppState& app_;
  QString file_;
  std::function<void()> onFatal_;
  bool failed_ = false;
  QStringList kobParts_;
  QStringList keva5Parts_;
  DriveView view_;
};

}  // namespace zq
