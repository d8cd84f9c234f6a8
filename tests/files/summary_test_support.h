#pragma once
// A summary grid on its own table, with the main window's lists and menu
// played by plain fields.
#include <QTableWidget>
#include <gtest/gtest.h>
#include <map>

#include "files/SummaryGrid.h"
#include "model/ConfigDefaults.h"
#include "model/fake_lists.h"
#include "support/form_checks.h"
#include "support/qt_print.h"


namespace zq::test {

// A drive as the model lists would leave it selected.
struct DriveCase {
  const char* name;
  DriveFamilyCode family;
  int model;          // model number of the selected entry
  bool flexIO = false;
  const char* subModel = "";
};

inline void SelectDrive(AppState& app, FakeLists& lists, const DriveCase& d) {
  app.sel.DriveFamily = d.family;
  app.sel.HasFlexIO = d.flexIO;
  lists.serialModel = d.model;
  lists.ethernetModel = d.model;
  lists.subModelText = d.subModel;
}

class SummaryFixture : public ::testing::Test {
 protected:
  SummaryFixture() : grid(app, &table) {
    app.lists = &lists;
    InitVars(app);
    SummaryHooks& h = grid.hooks();
    h.modelListText = [this] { return serialModelText; };
    h.eModelListText = [this] { return ethernetModelText; };
    h.subModelListText = [this] { return subModelText; };
    h.multipleConfigsChecked = [this] { return multipleConfigs; };
    h.nodeIdRange = [this] { return nodeIdRange; };
    h.nodeIdRangeDAV = [this] { return nodeIdRangeDAV; };
    h.showConfigName = [this] { ++configNameShown; };
    h.setLineColour = [this](SummaryLines l, const QColor& c) { lines[l] = c; };
    grid.SummaryInit();
  }

  // Every text of the grid whole, at the size the main window gives it
  // (2130 x 4635 twips).
  ::testing::AssertionResult GridTextsFit() {
    table.resize(142, 309);
    table.show();
    return TextsFit(table);
  }

  DriveConfig& record() { return app.doc.Current(); }
  void Select(const DriveCase& d) { SelectDrive(app, lists, d); }
  QString Text(int row, int column) const { return grid.CellText(row, column); }
  // Both cells of a row, "a | b".
  QString Row(int row) const { return Text(row, 0) + " | " + Text(row, 1); }
  int ColumnSpan(int row, int column) const { return table.columnSpan(row, column); }
  int RowSpan(int row, int column) const { return table.rowSpan(row, column); }

  AppState app;
  FakeLists lists;
  QTableWidget table;
  SummaryGrid grid;
  QString serialModelText = "KOB23";
  QString ethernetModelText = "KOB23-E";
  QString subModelText = "Q2";
  bool multipleConfigs = false;
  QString nodeIdRange = "0x10-0x1F";
  QString nodeIdRangeDAV = "42";
  int configNameShown = 0;
  std::map<SummaryLines, QColor> lines;
};

}  // namespace zq::test
