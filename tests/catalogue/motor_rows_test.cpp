// Catalogue rows copied into a record's motor, from the shipped catalogue.
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/MotorRows.h"
#include "catalogue/ShippedCatalogue.h"
#include <QSqlField>

#include "common/Prompt.h"

namespace zq {
namespace {

using test::kShippedCatalogue;

// R and L are given values beforehand to show that copying a row overwrites the other fields and
// leaves these two as they were.
TEST(MotorRows, CatalogueMotorRowFillsEveryColumnButRAndL) {
  AppState app;
  Catalogue c(app, kShippedCatalogue);
  auto rs = c.SelectMotors(MotorListSQL(QStringLiteral(" CV34-1S"), false));
  ASSERT_TRUE(rs);
  // The rest reads row 0, so the test has to stop here if the motor is not in the catalogue.
  ASSERT_GT(rs->RecordCount(), 0);
  MotorParams m;
  m.R = 7.5;
  m.L = 9.5;
  CopyMotorRow(rs->Row(0), m);
  EXPECT_EQ(m.PartNoX, " CV34-1S");
  EXPECT_EQ(m.partNo, " CV34-1S");
  EXPECT_DOUBLE_EQ(m.Current, 6.3);
  EXPECT_EQ(m.TorqueUnit, 4);
  EXPECT_EQ(m.InertiaUnit, 2);
  EXPECT_DOUBLE_EQ(m.Torque, 3.4);
  EXPECT_DOUBLE_EQ(m.Inertia, 1.4);
  EXPECT_EQ(m.MotorFlag, "M");
  EXPECT_EQ(m.Connection, "8 lead parallel");
  EXPECT_GT(m.HarmonicGain, 0);
  EXPECT_GT(m.LeadangleDeg, 0);
  EXPECT_GT(m.LeadangleRps, 0);
  EXPECT_DOUBLE_EQ(m.R, 7.5);  // not columns of the copy
  EXPECT_DOUBLE_EQ(m.L, 9.5);
}

// Copies the electrical and mechanical values of an integrated motor. PartNoX and Connection are
// preset to "keep", which shows that this copy does not touch them.
TEST(MotorRows, IntegratedMotorRowLeavesPartNumbersAlone) {
  AppState app;
  Catalogue c(app, kShippedCatalogue);
  const auto row = c.KOBRow(49, 2);
  ASSERT_TRUE(row);
  MotorParams m;
  m.PartNoX = "keep";
  m.Connection = "keep";
  CopyKobMotorRow(*row, m);
  EXPECT_DOUBLE_EQ(m.Current, 4.5);
  EXPECT_DOUBLE_EQ(m.Torque, 1.0);
  EXPECT_EQ(m.TorqueUnit, 4);
  EXPECT_DOUBLE_EQ(m.Inertia, 300.0);
  EXPECT_EQ(m.InertiaUnit, 1);
  EXPECT_EQ(m.HarmonicGain, 22);
  EXPECT_EQ(m.Harmonicphase, 6);
  EXPECT_EQ(m.LeadangleDeg, 18);
  EXPECT_EQ(m.LeadangleRps, 12);
  EXPECT_DOUBLE_EQ(m.PWMmaxPct, 100.0);
  EXPECT_EQ(m.PartNoX, "keep");
  EXPECT_EQ(m.Connection, "keep");
}

// The row has just two columns. A column that is missing or holds no number gives zero rather than
// keeping the old value: Current goes from 9 to 0, and PartNoX ends empty.
TEST(MotorRows, EmptyAndOddColumnsGiveZero) {
  QSqlRecord row;
  row.append(QSqlField(QStringLiteral("HARMONIC GAIN"), QMetaType(QMetaType::QString)));
  row.setValue(0, QStringLiteral("12.5"));
  row.append(QSqlField(QStringLiteral("leadangle deg"), QMetaType(QMetaType::QString)));
  row.setValue(1, QStringLiteral("not a number"));
  MotorParams m;
  m.Current = 9;
  CopyMotorRow(row, m);
  EXPECT_EQ(m.HarmonicGain, 12);  // case of the name does not matter; halves to even
  EXPECT_EQ(m.LeadangleDeg, 0);
  EXPECT_DOUBLE_EQ(m.Current, 0);
  EXPECT_EQ(m.PartNoX, "");
}

}  // namespace
}  // namespace zq
