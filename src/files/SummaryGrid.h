#pragma once
// The summary grid of the main window: the current configuration record as a
// short text summary in four sections (motor, motion mode, I/O, encoder).
// Each section has its own refresh; the editors call the refresh of what they
// changed, opening a file, an upload or another configuration call
// SummarizeAll. A refresh also turns the drive picture's connector lines of
// its section green.
//
// The grid is a QTableWidget of 24 rows and 3 columns drawn in the fixed-cell
// colours. Rows can be marked mergeable: there two neighbouring cells with the
// same text are shown as one cell spanning both columns. Column 1 is
// mergeable too: cells of equal text one above the other join.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "model/AppState.h"

class QTableWidget;
class QTableWidgetItem;

namespace zq {

// The connector-line groups whose colour the grid sets.
enum class SummaryLines { Motor, Motion, IO, Encoder };

// Line colours set by the refreshes.
inline QColor SummaryLineGreen() { return QColor(0, 192, 0); }
inline QColor SummaryLineLightYellow() { return QColor(255, 255, 128); }

// Cell colours (every visible cell is drawn as a fixed cell).
inline QColor SummaryTextColour() { return QColor(192, 192, 255); }
inline QColor SummaryBackColour() { return QColor(28, 45, 172); }

// What the grid reads from the main window besides the record, and what it
// drives there. An empty hook reads as "" / false and does nothing.
struct SummaryHooks {
  std::function<QString()> modelListText;     // text of ModelList (serial)
  std::function<QString()> eModelListText;    // text of eModelList
  std::function<QString()> subModelListText;  // text of SubModelList
  std::function<bool()> multipleConfigsChecked;  // "16 Configurations ..." checked
  // The node-ID text of the CANopen node-ID dialogs (range form, and the DAV
  // form with its whole node ID).
  std::function<QString()> nodeIdRange;
  std::function<QString()> nodeIdRangeDAV;
  std::function<void()> showConfigName;
  std::function<void(SummaryLines, const QColor&)> setLineColour;
};

// Text describing configurable I/O point `index` (1 to 4) of `config`; the
// grid and the printed report share these rules.
QString GetFlexIOFunctionDescription(const DriveConfig& config, int index);

// `value` with exactly `decimals` decimals and at least one digit before the
// point ("0.00", "#0.000"); an exact half rounds away from zero.
QString FormatFixedDecimals(double value, int decimals);

// The mode description of the current record used by the grid's caption row.
QString GetMotionDesc(const AppState& app);

// A band of rows a click opens a form from, and the forms it may open (the
// one chosen depends on the drive). A band whose forms are all missing from
// the program is disabled, its tool tip saying so (FormRegistry).
struct SummaryBand {
  int first;
  int last;
  QStringList forms;
};
const std::vector<SummaryBand>& SummaryBands();

class SummaryGrid : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRows = 24;
  static constexpr int kColumns = 3;

  // The grid lives as long as `table` (it becomes the table's child). It
  // gives the table its fixed shape, colours and font at once, so cells can be
  // written before the layout runs.
  SummaryGrid(AppState& app, QTableWidget* table, SummaryHooks hooks = {});
  // The grid attached to a table, or nullptr.
  static SummaryGrid* Of(QTableWidget* table);

  SummaryHooks& hooks() { return hooks_; }
  QTableWidget* table() const { return table_; }

  // Lays the grid out; runs once when the main window loads.
  void SummaryInit();
  void RowDivider(int row);

  // The main window's grid renews every section whenever any section is asked
  // for (a model, record or interface change, an upload, an open, a dialog's
  // OK), so no row keeps another record's or model's text.
  void SetWholeRenewal(bool on) { wholeRenewal_ = on; }
  bool WholeRenewal() const { return wholeRenewal_; }

  void SummarizeAll();
  void SummarizeMotor();
  // Marks the motor section as not checked against the drive on the link
  // (light-yellow lines). The plain grid writes "Motor: " into column 0 of
  // row 0 only; in whole renewal the rows show the record, whole.
  void ClearMotorSummary();
  void SummarizeMotion();
  void SummarizeIO();
  void SumIOKOBFlexIO();
  void SummarizeEncoder();

  // The model selection writes its own motor caption into column 0 of row 0
  // only, and marks row 0 mergeable.
  void SetModelMotorCaption(const QString& text);
  // The mode caption (row 5, column 0).
  QString MotionSummary() const;

  // Enables the bands whose forms are declared; runs on every change of the
  // declarations. A cell's tool tip and enabled flag tell the click handler.
  void ApplyBandAvailability();
  bool RowEnabled(int row) const;

  // The text a refresh wrote into a cell, for the click handler and for tests.
  QString CellText(int row, int column) const;
  // What the cell shows of it: the whole text, or where that does not fit a
  // shorter form (a number with fewer decimals or in exponent form, other text
  // cut with an ellipsis) with the whole text as the cell's tool tip.
  QString ShownText(int row, int column) const;
  bool RowMergeable(int row) const { return mergeable_.at(row); }
  // Colour the grid last gave a group of lines; invalid before.
  QColor LineColour(SummaryLines lines) const { return lineColours_.at(static_cast<int>(lines)); }

  // The divider picture (a 133 x 16 gradient).
  static QPixmap DividerGradient();

 private:
  void DesignTime();
  QTableWidgetItem* Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  void Caption(int row, const QString& text);
  void SetRowHeightTwips(int row, int twips);
  void AlignLeft(int row, int column);
  void SetLines(SummaryLines lines, const QColor& colour);
  void UpdateMerges();
  // Gives every cell the form of its text that fits it, and its tool tip.
  void FitTexts();
  QString ModelText() const;
  // In whole renewal, a section refresh asked from outside renews all; true then.
  bool RenewedWhole();

  AppState& app_;
  QTableWidget* table_;
  SummaryHooks hooks_;
  std::array<bool, kRows> mergeable_{};
  std::array<std::array<bool, kColumns>, kRows> leftAligned_{};
  // What each cell was last fitted from: a renewal refits every cell many
  // times over, and measuring text is most of its time.
  struct Fitted {
    bool done = false;
    QString whole;
    QSize room;
    QFont font;
    QString shown;
  };
  std::array<std::array<Fitted, kColumns>, kRows> fitted_{};
  std::array<QColor, 4> lineColours_{};
  bool wholeRenewal_ = false;
  bool renewing_ = false;
  bool laidOut_ = false;
};

}  // namespace zq
