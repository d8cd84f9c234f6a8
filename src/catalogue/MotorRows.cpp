/*
 * Turns rows of the motor tables into MotorParams fields and picks the row that fits a part number
 * and drive voltage. The copy functions read columns through three small converters, which replace
 * unusable values with 0 or empty text instead of reporting them. ListedMotorRow only finds a row;
 * copying it is left to the caller.
 */
#include "catalogue/MotorRows.h"

#include <QVariant>
#include <cmath>

#include "catalogue/Catalogue.h"
#include "model/Rounding.h"

namespace zq {

namespace {

double Number(const QSqlRecord& row, const char* column) {
  const QVariant v = row.value(QString::fromLatin1(column));
  bool ok = false;
  const double d = v.toDouble(&ok);
  // Text that is no number, NaN and infinity all become 0, so Whole never rounds a non-finite
  // value.
  return ok && std::isfinite(d) ? d : 0;
}

int32_t Whole(const QSqlRecord& row, const char* column) {
  const double r = RoundHalfEven(Number(row, column));
  // Casting a double outside int32_t is undefined, so the range is tested first, on the rounded
  // value: 2.5 gives 2, 3000000000 gives 0.
  return r > -2147483648.0 && r < 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

std::string Text(const QSqlRecord& row, const char* column) {
  return row.value(QString::fromLatin1(column)).toString().toStdString();
}

}  // namespace

void CopyMotorRow(const QSqlRecord& row, MotorParams& m) {
  m.Current = Number(row, "current");
  m.HarmonicGain = Whole(row, "harmonic gain");
  m.Harmonicphase = Whole(row, "harmonic phase");
  m.Inertia = Number(row, "inertia");
  m.partNo = Text(row, "PartNoX");
  m.Torque = Number(row, "Torque");
  m.PartNoX = Text(row, "PartNoX");
  m.TorqueUnit = Whole(row, "TorqueUnit");
  m.InertiaUnit = Whole(row, "InertiaUnit");
  m.PWMmaxPct = Number(row, "PWMmaxPct");
  m.LeadangleDeg = Whole(row, "leadangle deg");
  m.LeadangleRps = Whole(row, "leadangle rps");
  m.MotorFlag = Text(row, "MotorFlag");
  m.Connection = Text(row, "Connection");
}

void CopyKobMotorRow(const QSqlRecord& row, MotorParams& m) {
  m.Current = Number(row, "Current");
  m.TorqueUnit = Whole(row, "TorqueUnit");
  m.InertiaUnit = Whole(row, "InertiaUnit");
  m.Torque = Number(row, "Torque");
  m.Inertia = Number(row, "inertia");
  m.HarmonicGain = Whole(row, "harmonic gain");
  m.Harmonicphase = Whole(row, "harmonic phase");
  m.LeadangleDeg = Whole(row, "leadangle deg");
  m.LeadangleRps = Whole(row, "leadangle rps");
  m.PWMmaxPct = Number(row, "PWMmaxPct");
}

std::optional<QSqlRecord> ListedMotorRow(Catalogue& catalogue, const std::string& partNo, bool threePhase,
                                         int driveVolts) {
  // Trimming lets both spellings meet: " CV12" and "CV12" each end up as " CV12" for the query.
  QString part = QString::fromStdString(partNo).trimmed();
  if (part.isEmpty()) return std::nullopt;
  // The maker's own motors are stored with one leading blank.
  if (part.startsWith(QLatin1String("CV"))) part.prepend(QLatin1Char(' '));
  const std::optional<RecordSet> rows = catalogue.SelectMotors(MotorListSQL(part, threePhase));
  if (!rows || rows->Empty()) return std::nullopt;
  for (const QSqlRecord& row : rows->Rows()) {
    bool ok = false;
    const QVariant v = row.value(QStringLiteral("Volts"));
    // A null Volts leaves ok false, so that row can't match by voltage but may still be the
    // fallback.
    const double volts = v.isNull() ? 0 : v.toDouble(&ok);
    // The first fit in query order wins; a 120 drive accepts 120 or 220.
    if (driveVolts >= 1 && ok && (volts == driveVolts || (volts == 220 && driveVolts == 120))) return row;
  }
  return rows->Row(0);
}

// Overwrites even when a column is empty, so earlier text is not kept.
void CopyUnfiledMotorColumns(const QSqlRecord& row, MotorParams& m) {
  m.PartNoX = Text(row, "PartNoX");
  m.MotorFlag = Text(row, "MotorFlag");
  m.Connection = Text(row, "Connection");
}

}  // namespace zq
