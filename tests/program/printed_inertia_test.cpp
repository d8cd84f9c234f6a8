// The printed report states the load inertia as the Motor window shows it:
// the number in the unit chosen there, not the record's kg m2 figure.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "files/Report.h"
#include "files/SummaryWiring.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/pdf_text.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// Serves both as the window name in the steps and as the key for the FormRegistry lookup, so the
// two cannot drift apart.
const char* const kInertiaMotorWindow = "MotorDialog";

struct InertiaRow {
  const char* name;
  const char* unit;   // the Motor window's unit entry
  const char* typed;  // into the load inertia box
  // The whole report line, caption and unit included.
  const char* printed;
};

void PrintTo(const InertiaRow& r, std::ostream* os) { *os << r.name; }

class PrintedInertia : public ProgramRig, public ::testing::WithParamInterface<InertiaRow> {};

TEST_P(PrintedInertia, TheReportStatesTheValueInTheChosenUnit) {
  const InertiaRow& row = GetParam();
  AppRun& r = StartSerial();
  QWidget* main = &r.form();
  // The unit is picked before the number is typed, so the number goes in with the chosen unit
  // already in force.
  PerformAll(main, QString(),
             {Pick("", "ModelList", "ZQ5-48-Z"), Click("", "Motor"), Click(kInertiaMotorWindow, "optValue"),
              Pick(kInertiaMotorWindow, "JUnits", row.unit), Type(kInertiaMotorWindow, "txtLoadInertia", row.typed)});
  // A fatal assertion in a helper leaves only that helper, so the test has to stop itself here.
  if (HasFatalFailure()) return;
  QWidget* window = FormRegistry::instance().Loaded(QString::fromLatin1(kInertiaMotorWindow));
  // Copied before OK is clicked, so the comparison with the report no longer depends on the
  // window.
  const QString shown = window->findChild<QLineEdit*>(QStringLiteral("txtLoadInertia"))->text();
  PerformAll(main, QString(), {Click(kInertiaMotorWindow, "OK")});
  if (HasFatalFailure()) return;

  QStringList inertia =
      PrintedLines(r, dir.filePath(QStringLiteral("report.pdf"))).filter(QStringLiteral("Load inertia"));
  // Comparing whole lists also fails when the line is missing or printed twice. For the first row
  // it must be exactly "Load inertia: 999999 g cm2".
  EXPECT_EQ(inertia, QStringList{QString::fromLatin1(row.printed)});
  // The same line built from what the box showed; value(0) gives an empty string on an empty list,
  // so a missing line fails without an index out of range.
  EXPECT_EQ(inertia.value(0), QStringLiteral("Load inertia: ") + shown + QLatin1Char(' ') + QString::fromLatin1(row.unit));
}

INSTANTIATE_TEST_SUITE_P(
    Units, PrintedInertia,
    ::testing::Values(InertiaRow{"GramSquareCentimetres", "g cm2", "999999", "Load inertia: 999999 g cm2"},
                      InertiaRow{"OunceInchSquareSeconds", "oz in sec2", "2.5", "Load inertia: 2.5 oz in sec2"}),
    [](const ::testing::TestParamInfo<InertiaRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
