// The summary grid shows each text in the form that fits the room its cell
// has now: a cell whose run of equal rows grows or shrinks as another
// configuration is selected is fitted anew, though its own text stays.
#include <QFont>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

class SummaryFit : public ProgramRig {};

// Rows 10 and 11 of the I/O band both read "General Purpose" in
// configuration 0 and join into one cell two rows high; in configuration 1
// row 11 reads "Close to reset" and row 10 stands alone, one row high. The
// grid is drawn a size larger here, as a display that draws fonts at 120 dots
// per inch draws it: one row then cannot hold "General Purpose", two can.
TEST_F(SummaryFit, ACellWhoseRunOfRowsChangesShowsWhatFitsItsRoomNow) {
  // A drive that keeps 16 configurations.
  AppRun& r = StartEthernet();
  SelectModel("KEVA5-48E");
  QTableWidget& grid = *r.ui().Summary;
  for (int row = 0; row < grid.rowCount(); ++row)
    for (int column = 0; column < grid.columnCount(); ++column) {
      QFont f = grid.item(row, column)->font();
      f.setPointSizeF(f.pointSizeF() * 1.25);
      grid.item(row, column)->setFont(f);
    }
  ClickMenuEntry(r.ui().MenuDrive, r.ui().MenuMultipleConfigs);
  ASSERT_TRUE(r.ui().MenuMultipleConfigs->isChecked());
  auto& configs = r.state().doc.Configs;
  for (int k : {0, 1}) {
    configs[k].OpMode = OpModeCode::HardwareMode;
    configs[k].FaultOutput = FixedIOCode::NotUsed;
    configs[k].LimitInputs = 1;  // "Closed at limit" in row 12 ends the run
  }
  configs[0].AlarmResetInput = FixedIOCode::NotUsed;
  configs[1].AlarmResetInput = 1;
  const QString whole = QStringLiteral("General Purpose");
  for (int k : {0, 1, 0, 1}) {
    SCOPED_TRACE(k);
    Click(r.form().configButton(k));
    ASSERT_EQ(r.state().doc.CurrentConfigIndex, k);
    const QTableWidgetItem* cell = grid.item(10, 1);
    ASSERT_EQ(grid.rowSpan(10, 1), k == 0 ? 2 : 1);
    ASSERT_EQ(grid.columnSpan(10, 1), 1);
    const QString shown = cell->text();
    if (k == 0) {
      EXPECT_EQ(shown, whole);
      EXPECT_EQ(cell->toolTip().toStdString(), "");
    } else {
      // Cut with an ellipsis, the whole text in its tool tip.
      EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1))) << shown.toStdString();
      EXPECT_EQ(cell->toolTip().toStdString(), whole.toStdString());
    }
  }
}

}  // namespace
}  // namespace zq::test
