/*
 * Fills the two-column summary table of the main window from the current drive record. Each
 * Summarize method writes one band of rows through SetCell or Caption, sets the height of a
 * divider or text row, and ends in UpdateMerges, which joins equal neighbours and calls FitTexts
 * to shorten what does not fit. The whole text stays in an item role beside the shown text, so
 * comparisons and tool tips work on the full wording. DesignTime must create the items before
 * anything writes to them, and SummaryInit must lay out the rows before a whole renewal does any
 * work.
 */
#include "files/SummaryGrid.h"

#include <QHeaderView>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "common/FormRegistry.h"
#include "common/ProgramFont.h"
#include "link/CommandSet.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

// RowDivider stores a pixmap under this role and SummaryDelegate draws it; cells without one are
// drawn with colours and text only.
constexpr int kPictureRole = Qt::UserRole + 1;
// The text a refresh wrote; the cell shows it, or a shorter form of it where
// it does not fit.
constexpr int kWholeTextRole = Qt::UserRole + 2;
// The delegate's margin on each side of a cell's text.
constexpr int kTextMargin = 2;

// The grid's longest texts, "Node ID Prefix" on the left and "General Purpose"
// on the right, fit the grid's width only with the left column wider than the
// 750 twips it was laid out with for a bitmap font, and a point smaller than
// the rest of the window. The two columns keep their total width.
constexpr int kColumn0Twips = 990;
// Together with column 0 this makes 2100 twips, or 66 + 74 = 140 pixels, so widening one column
// means narrowing the other by the same amount.
constexpr int kColumn1Twips = 1110;
constexpr double kGridPointSize = 7.0;

// Fifteen twips make one pixel (1440 twips to the inch at 96 dots), rounded to the nearest: 240
// gives 16, 480 gives 32 and 100 gives 7.
int TwipsToPx(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// An unset hook yields an empty string here, because calling an empty std::function throws.
QString Call(const std::function<QString()>& f) { return f ? f() : QString(); }

// Draws a cell the way the grid shows fixed cells: its colours, its picture at
// the top left, and its text with a narrow margin, wrapped only where the cell
// is tall enough for a second line and otherwise cut at the cell's edge
// (merged cells included).
class SummaryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Replaces the base painting completely, so the look of a cell depends only on its item roles; a
  // disabled cell keeps its colours.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    // Text too long for the cell is cut by this clip; the last column relies on it because
    // FitTexts leaves its text whole.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    const QVariant picture = index.data(kPictureRole);
    if (picture.isValid()) painter->drawPixmap(option.rect.topLeft(), picture.value<QPixmap>());
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    painter->setFont(font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
    const QRect text = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    int flags = index.data(Qt::TextAlignmentRole).toInt();
    // The same two-line test as in TextFits; if the two drift apart, texts are measured wrapped
    // but drawn on one line, or the reverse.
    if (text.height() >= 2 * QFontMetrics(font).lineSpacing()) flags |= Qt::TextWordWrap;
    painter->drawText(text, flags, index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

// A text that reads as a number is right-aligned in the grid, other text left.
bool LooksNumeric(const QString& text) {
  // Empty or blank text fails the conversion and so counts as text, while exponent forms such as
  // 1.5E+03 count as numbers.
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

// Whether `text` fits `room` drawn in `fm`: on one line, or wrapped where the
// room is tall enough for two lines (as the delegate draws it).
bool TextFits(const QString& text, const QFontMetrics& fm, const QSize& room) {
  if (room.height() >= 2 * fm.lineSpacing()) {
    // The height given is only a generous limit, so the result shows how tall the wrapped text
    // really gets. The width is checked as well because a single long word cannot be wrapped and
    // may stick out.
    const QRect need = fm.boundingRect(0, 0, room.width(), 100000, Qt::TextWordWrap, text);
    return need.width() <= room.width() && need.height() <= room.height();
  }
  return fm.size(0, text).width() <= room.width();
}

// `whole` as the cell can show it: the whole text when it fits; a number
// with fewer decimals, then in exponent form; any other text cut with an
// ellipsis.
QString FittingText(const QString& whole, const QFontMetrics& fm, const QSize& room) {
  if (whole.isEmpty() || TextFits(whole, fm, room)) return whole;
  if (LooksNumeric(whole)) {
    const QString trimmed = whole.trimmed();
    const double value = trimmed.toDouble();
    const int point = trimmed.indexOf(QLatin1Char('.'));
    // Digits after the point: "1234.567" has 8 characters with the point at index 4, so 8 - 4 - 1
    // = 3. The loop below then tries 1234.57, 1234.6 and 1235. Text without a point or already in
    // exponent form gets 0, which skips that loop and goes straight to the exponent forms.
    const int decimals = point < 0 || trimmed.contains(QLatin1Char('E'), Qt::CaseInsensitive)
                             ? 0 : static_cast<int>(trimmed.size()) - point - 1;
    for (int d = decimals - 1; d >= 0; --d) {
      const QString t = FormatFixedDecimals(value, d);
      if (TextFits(t, fm, room)) return t;
    }
    for (int p = 6; p >= 0; --p) {
      const QString t = QString::number(value, 'E', p);
      if (TextFits(t, fm, room)) return t;
    }
  }
  // The longest beginning that fits with the ellipsis.
  const QString ellipsis(QChar(0x2026));
  // Binary search for the number of characters kept. At least one is dropped, since the whole text
  // is known not to fit, so hi starts at size - 1. A length of 0 is not measured: in a very narrow
  // room the result is the ellipsis alone, whether or not it fits.
  int lo = 0;
  int hi = static_cast<int>(whole.size()) - 1;
  while (lo < hi) {
    // Rounds up, so that with hi = lo + 1 the middle is hi and the range shrinks; rounding down
    // would give lo again and loop forever.
    const int mid = (lo + hi + 1) / 2;
    if (TextFits(whole.left(mid) + ellipsis, fm, room)) lo = mid;
    else hi = mid - 1;
  }
  return whole.left(lo) + ellipsis;
}

// The point's own function text; `analogEntry` adds the analog input of the
// velocity modes.
QString PointText(const DriveConfig& c, int index, bool analogEntry) {
  // Points are numbered from 1 and used as the index unchanged; GetFlexIOFunctionDescription has
  // checked the range before calling.
  const FlexIOPoint& p = c.FlexIO.at(index);
  // The direction must be tested first because the function codes overlap: code 0 is "GP Output"
  // on an output and "GP Input" on an input. Codes not listed for the direction give an empty
  // text.
  if (p.InputOrOutput != 0) {
    switch (p.IOFunction) {
      case 0: return QStringLiteral("GP Output");
      case 1: return QStringLiteral("Fault Output");
      case 2: return QStringLiteral("Brake  Output");
      case 3: return QStringLiteral("Motion Output");
      case 4: return QStringLiteral("Tach Output");
      default: return QString();
    }
  }
  switch (p.IOFunction) {
    case 0: return QStringLiteral("GP Input");
    case 5: return QStringLiteral("Alarm Reset");
    case 6: return index == 3 ? QStringLiteral("CW Limit") : QStringLiteral("CCW Limit");
    case 7: return QStringLiteral("Enable");
    case 9: return analogEntry ? QStringLiteral(" Analog Input") : QString();
    default: return QString();
  }
}

}  // namespace

// Rounds exact halves away from zero. With 0.125 and 2 decimals the product is exactly 12.5, so
// the result is 13 / 100, "0.13"; -0.125 gives "-0.13". For 2.675 the product also reads 267.5,
// but the stored value lies slightly below it; fma exposes that difference, so the plain path
// returns "2.67". A product that overflows also takes the plain path.
QString FormatFixedDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // An exact half (the product is exact and ends in .5) goes away from zero;
  // everything else is rounded on the binary value as printf does.
  if (std::isfinite(scaled) && std::fma(value, scale, -scaled) == 0 &&
      std::fabs(scaled - std::trunc(scaled)) == 0.5) {
    const double away = scaled > 0 ? std::floor(scaled) + 1 : std::ceil(scaled) - 1;
    return QString::number(away / scale, 'f', decimals);
  }
  return QString::number(value, 'f', decimals);
}

// The tests run from the strongest claim on a point to the weakest: the hub takes all points, then
// the velocity modes claim points by number, then the pulse inputs take points 1 and 2, and only
// what is left shows the point's own function. An index outside 1 to kFlexIOPoints gives an empty
// text.
QString GetFlexIOFunctionDescription(const DriveConfig& c, int index) {
  if (index < 1 || index > kFlexIOPoints) return QString();
  if (c.OpMode == OpModeCode::HubMode) return QStringLiteral("set by Hub");
  if (IsVelocityRecord(c)) {
    // Without the run/stop input, point 1 shows its own function but not the analog entry; points
    // 3 and up get that entry below.
    if (index == 1) return c.RunStopInput ? QStringLiteral("Run/Stop") : PointText(c, 1, false);
    if (index == 2) return QStringLiteral("Direction");
    if (index == 3 && c.UseSpeed2) return QStringLiteral("Change Speed");
    return PointText(c, index, true);
  }
  if (c.ControlClass == ControlMode::StepDirection && index <= 2) {
    const bool first = index == 1;
    switch (c.PulseType) {
      case PulseTypeCode::StepAndDirection:
        return first ? QStringLiteral("Pulse") : QStringLiteral("Direction");
      case PulseTypeCode::CwCcwPulse:
        return first ? QStringLiteral("Pulse cw") : QStringLiteral("Pulse ccw");
      default:
        return first ? QStringLiteral("Quad A") : QStringLiteral("Quad B");
    }
  }
  return PointText(c, index, false);
}

// The drive family is tested before the operating mode, so a CANopen or PEX drive shows its fixed
// text whatever mode the record holds.
QString GetMotionDesc(const AppState& app) {
  const DriveConfig& c = app.doc.Current();
  if (DriveIsCanOpen(app)) return QStringLiteral("CANopen");
  if (DriveIsPEX(app)) return QStringLiteral("Velocity Mode");
  switch (c.OpMode) {
    case OpModeCode::ProgramMode:
      return QStringLiteral("Vx Program");
    case OpModeCode::KwlMode:
    case OpModeCode::HardwareMode:
      if (IsVelocitySummaryClass(c)) return QStringLiteral("Velocity Mode");
      if (c.ControlClass == ControlMode::StepDirection) {
        if (c.PulseType == PulseTypeCode::Quadrature) return QStringLiteral("Quadrature Following");
        if (c.PulseType != PulseTypeCode::StepAndDirection) return QStringLiteral("CW/CCW Pulse");
        return QStringLiteral("Pulse & Direction");
      }
      if (c.ControlClass == ControlMode::PointToPoint) return QStringLiteral("KWL Mode");
      return QString();
    case OpModeCode::HubMode:
      return QStringLiteral("VxNet Hub");
    case OpModeCode::ZProgramMode:
      // This text comes from the application state, not from the record as the other cases do.
      return QString::fromStdString(app.ZMotionDesc);
    case OpModeCode::ModbusMode:
      return QStringLiteral("Modbus");
    case OpModeCode::ModbusZProgramMode:
      return QStringLiteral("Modbus + Z Prog");
    default:
      return QString();
  }
}

// The colour runs only from left to right, so the 7-pixel divider row can show just the top strip
// of the 16-pixel picture. It is 133 pixels wide in a merged row of about 140, and ends in the
// background colour so that its right edge does not show.
QPixmap SummaryGrid::DividerGradient() {
  QPixmap pixmap(133, 16);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, 133, 0);
  gradient.setColorAt(0, SummaryTextColour());
  gradient.setColorAt(1, SummaryBackColour());
  painter.fillRect(pixmap.rect(), gradient);
  return pixmap;
}

// The table is the parent, so the grid is deleted with it, and the object name set here is what Of
// looks for. DesignTime has to come before ApplyBandAvailability, which sets flags on the items it
// creates.
SummaryGrid::SummaryGrid(AppState& app, QTableWidget* table, SummaryHooks hooks)
    : QObject(table), app_(app), table_(table), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("SummaryGrid"));
  DesignTime();
  ApplyBandAvailability();
  connect(&FormRegistry::instance(), &FormRegistry::declarationsChanged, this, [this] { ApplyBandAvailability(); });
}

// Row ranges are inclusive and leave out the divider rows 4, 8 and 16, which therefore keep the
// enabled flag from DesignTime.
const std::vector<SummaryBand>& SummaryBands() {
  static const std::vector<SummaryBand> bands = {
      {0, 3, {QStringLiteral("MotorDialog"), QStringLiteral("KOBMotorDialog")}},
      {5, 7, {QStringLiteral("MotionMenu"), QStringLiteral("CANopenNodeIDSelect"),
              QStringLiteral("CANopenNodeIDSelectDAV")}},
      {9, 15, {QStringLiteral("IOdialog"), QStringLiteral("IODialogKOBC"), QStringLiteral("IODialog_KEVA5")}},
      {17, 19, {QStringLiteral("EncoderDialog"), QStringLiteral("EncoderDialogKOB")}},
  };
  return bands;
}

// One declared form is enough to enable a band. FitTexts follows because the tool tip of a cell
// depends on its enabled flag.
void SummaryGrid::ApplyBandAvailability() {
  const FormRegistry& forms = FormRegistry::instance();
  for (const SummaryBand& band : SummaryBands()) {
    const bool available = forms.AnyDeclared(band.forms);
    for (int r = band.first; r <= band.last; ++r)
      for (int c = 0; c < kColumns; ++c)
        if (QTableWidgetItem* item = Cell(r, c)) item->setFlags(available ? Qt::ItemIsEnabled : Qt::NoItemFlags);
  }
  FitTexts();
}

// Column 0 stands for the row, since ApplyBandAvailability gives both columns the same flags. A
// row without an item counts as disabled.
bool SummaryGrid::RowEnabled(int row) const {
  const QTableWidgetItem* item = Cell(row, 0);
  return item && (item->flags() & Qt::ItemIsEnabled);
}

// Returns null for a null table and for a table that has no grid attached.
SummaryGrid* SummaryGrid::Of(QTableWidget* table) {
  return table ? table->findChild<SummaryGrid*>(QStringLiteral("SummaryGrid"),
                                                Qt::FindDirectChildrenOnly)
               : nullptr;
}

QTableWidgetItem* SummaryGrid::Cell(int row, int column) const { return table_->item(row, column); }

// Gives the text as written, not as shortened for display. UpdateMerges needs this: two different
// texts could be shortened to the same beginning and would then be merged.
QString SummaryGrid::CellText(int row, int column) const {
  const QTableWidgetItem* item = Cell(row, column);
  if (!item) return QString();
  const QVariant whole = item->data(kWholeTextRole);
  return whole.isValid() ? whole.toString() : item->text();
}

QString SummaryGrid::ShownText(int row, int column) const {
  const QTableWidgetItem* item = Cell(row, column);
  return item ? item->text() : QString();
}

void SummaryGrid::FitTexts() {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      QTableWidgetItem* item = Cell(r, c);
      if (!item) continue;
      const QString whole = CellText(r, c);
      // A cell under another's span is not drawn; the span's first cell is.
      int width = 0;
      // Adds up the columns the cell spans, so a caption merged across both columns is measured
      // against the full width of the grid.
      for (int k = c; k < c + std::max(1, table_->columnSpan(r, c)) && k < kColumns; ++k)
        width += table_->columnWidth(k);
      int height = 0;
      for (int k = r; k < r + std::max(1, table_->rowSpan(r, c)) && k < kRows; ++k)
        height += table_->rowHeight(k);
      // The grid line takes the last pixel of a cell.
      const int line = table_->showGrid() ? 1 : 0;
      // The drawable area as the delegate uses it: column 1 at 74 pixels leaves 74 - 1 - 4 = 69
      // with the grid line shown.
      const QSize room(width - line - 2 * kTextMargin, height - line);
      const QFont font = item->font();
      Fitted& fitted = fitted_[r][c];
      // Fitting measures many candidate texts and this runs after each merge update, several times
      // in one refresh. The result is kept until the text, the room or the font changes; anything
      // else that comes to affect the fit must be added to this test.
      if (!fitted.done || fitted.whole != whole || fitted.room != room || fitted.font != font) {
        fitted = {true, whole, room, font,
                  c == kColumns - 1 ? whole : FittingText(whole, QFontMetrics(font), room)};
      }
      const QString& shown = fitted.shown;
      if (item->text() != shown) item->setText(shown);
      QString tip;
      // The notice that a band is not available takes precedence over showing the full text of a
      // shortened cell.
      if (!(item->flags() & Qt::ItemIsEnabled)) tip = FormRegistry::NotAvailableText();
      else if (shown != whole) tip = whole;
      item->setToolTip(tip);
    }
  }
}

// Stores the whole text and shows it unshortened until the next FitTexts, so a series of calls
// should end in UpdateMerges. The item must exist; there is no null check here.
void SummaryGrid::SetCell(int row, int column, const QString& text) {
  QTableWidgetItem* item = Cell(row, column);
  item->setData(kWholeTextRole, text);
  item->setText(text);
  const bool right = !leftAligned_[row][column] && LooksNumeric(text);
  item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// The mark stays set for later refreshes, so SetCell keeps the cell left-aligned even when the
// text is a number, such as an address.
void SummaryGrid::AlignLeft(int row, int column) {
  leftAligned_[row][column] = true;
  Cell(row, column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Writes the same text to both columns, which is what makes UpdateMerges join them. The mark is
// needed as well: a row that merely happens to hold two equal texts, such as two empty ones, is
// not joined without it.
void SummaryGrid::Caption(int row, const QString& text) {
  SetCell(row, 0, text);
  SetCell(row, 1, text);
  mergeable_[row] = true;
}

void SummaryGrid::SetRowHeightTwips(int row, int twips) { table_->setRowHeight(row, TwipsToPx(twips)); }

// The colour is recorded even without a hook, since SummarizeMotion later asks for the colour of
// the encoder lines.
void SummaryGrid::SetLines(SummaryLines lines, const QColor& colour) {
  lineColours_[static_cast<int>(lines)] = colour;
  if (hooks_.setLineColour) hooks_.setLineColour(lines, colour);
}

QString SummaryGrid::ModelText() const {
  return InterfaceIsEthernet(app_) ? Call(hooks_.eModelListText) : Call(hooks_.modelListText);
}

// Rebuilds all spans from the current texts, so it must run after the texts are written. Old spans
// are cleared first, as they could overlap the new ones.
void SummaryGrid::UpdateMerges() {
  table_->clearSpans();
  std::array<bool, kRows> across{};
  for (int r = 0; r < kRows; ++r) {
    if (mergeable_[r] && CellText(r, 0) == CellText(r, 1)) {
      table_->setSpan(r, 0, 1, 2);
      across[r] = true;
    }
  }
  // Column 1: runs of equal text, broken by rows already merged across.
  int r = 0;
  // For example, when rows 10 and 11 both read "General Purpose" in column 1, they become one cell
  // two rows high. The comparison is exact, so "General purpose" starts a new run.
  while (r < kRows) {
    if (across[r]) {
      ++r;
      continue;
    }
    int end = r + 1;
    while (end < kRows && !across[end] && CellText(end, 1) == CellText(r, 1)) ++end;
    if (end - r > 1) table_->setSpan(r, 1, end - r, 1);
    r = end;
  }
  FitTexts();
}

void SummaryGrid::DesignTime() {
  table_->clear();
  table_->setRowCount(kRows);
  table_->setColumnCount(kColumns);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  // Without this the style's minimum section size could keep the divider rows from shrinking to 7
  // pixels.
  table_->verticalHeader()->setMinimumSectionSize(1);
  table_->horizontalHeader()->setMinimumSectionSize(1);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setWordWrap(true);
  table_->setTextElideMode(Qt::ElideNone);
  // The view does not take ownership of a delegate, so the table is given as its parent to have it
  // deleted.
  table_->setItemDelegate(new SummaryDelegate(table_));
  table_->viewport()->setCursor(Qt::PointingHandCursor);
  QFont font = ProgramFont();
  font.setPointSizeF(kGridPointSize);
  table_->setFont(font);
  QPalette pal = table_->palette();
  pal.setColor(QPalette::Base, SummaryBackColour());
  pal.setColor(QPalette::Window, SummaryBackColour());
  pal.setColor(QPalette::Text, SummaryTextColour());
  table_->setPalette(pal);
  table_->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: rgb(90, 100, 200); }"));
  // Each cell gets an item because SetCell uses it unchecked. Font and colours are set on the
  // items too, since the delegate and FitTexts read them there and not from the table.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(QString());
      item->setFlags(Qt::ItemIsEnabled);
      item->setForeground(SummaryTextColour());
      item->setBackground(SummaryBackColour());
      item->setFont(font);
      table_->setItem(r, c, item);
    }
  }
}

// Sets laidOut_, which lets SummarizeAll run under whole renewal. The common row height must be
// set before the dividers, or the loop would undo their smaller height.
void SummaryGrid::SummaryInit() {
  laidOut_ = true;
  table_->setColumnWidth(0, TwipsToPx(kColumn0Twips));
  table_->setColumnWidth(1, TwipsToPx(kColumn1Twips));
  for (int r = 0; r < kRows; ++r) SetRowHeightTwips(r, 240);
  for (int r : {4, 8, 16}) RowDivider(r);
  Caption(0, QStringLiteral("Motor: "));
  Caption(5, QStringLiteral("Motion Mode:"));
  Caption(9, QStringLiteral("Dedicated I/O:"));
  Caption(17, QStringLiteral("Encoder:"));
  SetRowHeightTwips(kRows - 1, 480);
  UpdateMerges();
}

// The blank in both columns together with the merge mark turns the row into one cell, so the
// gradient runs across the grid instead of starting again in column 1.
void SummaryGrid::RowDivider(int row) {
  SetRowHeightTwips(row, 100);
  for (int c = 0; c < 2; ++c) {
    Cell(row, c)->setData(kPictureRole, DividerGradient());
    SetCell(row, c, QStringLiteral(" "));
  }
  mergeable_[row] = true;
  UpdateMerges();
}

// Lets a request for one band refresh all of them. A direct call runs SummarizeAll and returns
// true, so the caller stops; the calls SummarizeAll itself makes find renewing_ set, get false and
// write their band. True also comes back when the grid is not laid out yet, in which case nothing
// is written.
bool SummaryGrid::RenewedWhole() {
  if (!wholeRenewal_ || renewing_) return false;
  SummarizeAll();
  return true;
}

void SummaryGrid::SummarizeAll() {
  // The window's load asks before the grid is laid out; the first model
  // selection fills it.
  if (wholeRenewal_ && !laidOut_) return;
  // Only the outermost call clears the flag, so a nested one does not end the renewal early and
  // send the remaining bands back through RenewedWhole.
  const bool outer = !renewing_;
  renewing_ = true;
  SummarizeMotor();
  SummarizeMotion();
  SummarizeIO();
  SummarizeEncoder();
  if (outer) renewing_ = false;
  if (hooks_.showConfigName) hooks_.showConfigName();
}

void SummaryGrid::SummarizeMotor() {
  if (RenewedWhole()) return;
  const DriveConfig& c = app_.doc.Current();
  QString caption;
  QString connection;
  // A custom motor goes by its part number on any drive. Otherwise KOB and DAV drives are named
  // from the model and sub-model lists, and the rest from the motor in the record, which also
  // fills the connection row; in the other cases that row is one blank merged cell.
  if (c.UseCustomMotor) {
    caption = QStringLiteral("Motor: ") + QString::fromStdString(c.Custom.partNo);
  } else if (!DriveIsKOB(app_) && !DriveIsDAV(app_)) {
    connection = QStringLiteral("Connection: ") + QString::fromStdString(c.Motor.Connection);
    // The record's own motor: one name kept for all records would show another
    // record's or another model's motor after a change of either.
    caption = QStringLiteral("Motor: ") + QString::fromStdString(c.Motor.PartNoX).trimmed();
  } else {
    caption = QStringLiteral("Motor: ") + ModelText() + QStringLiteral("-") +
              Call(hooks_.subModelListText);
  }
  Caption(0, caption);
  Caption(1, connection);
  SetCell(2, 0, FormatFixedDecimals(c.RunCurrent, 2));
  SetCell(2, 1, QStringLiteral("A/phase"));
  SetCell(3, 1, QStringLiteral("% idle"));
  SetCell(3, 0, QString::number(c.IdleCurrentPct));
  RowDivider(4);
  SetLines(SummaryLines::Motor, SummaryLineGreen());
  UpdateMerges();
}

void SummaryGrid::ClearMotorSummary() {
  if (wholeRenewal_ && laidOut_) {
    // The records stay: row 0 shows the record's motor across the grid, as
    // every other row shows the record; only the lines tell that the drive
    // on the link has not been asked yet.
    SummarizeAll();
    // Must follow SummarizeAll, because SummarizeMotor turns these lines green.
    SetLines(SummaryLines::Motor, SummaryLineLightYellow());
    return;
  }
  SetCell(0, 0, QStringLiteral("Motor: "));
  SetLines(SummaryLines::Motor, SummaryLineLightYellow());
  UpdateMerges();
}

void SummaryGrid::SetModelMotorCaption(const QString& text) {
  SetCell(0, 0, text);
  mergeable_[0] = true;
  UpdateMerges();
}

// Returns the full caption of row 5 including its "Mode: " prefix, even when the grid shows it
// shortened.
QString SummaryGrid::MotionSummary() const { return CellText(5, 0); }

// Row 7 has one use at a time, and the order of the tests decides it: node ID, serial address,
// Modbus address, then speed. Over Ethernet a KWL or Z program record skips the address test and
// can still show its speed.
void SummaryGrid::SummarizeMotion() {
  if (RenewedWhole()) return;
  const DriveConfig& c = app_.doc.Current();
  Caption(5, QStringLiteral("Mode: ") + GetMotionDesc(app_));
  SetCell(6, 0, QString::number(c.StepsPerRev));
  SetCell(6, 1, QStringLiteral("steps/rev"));
  const bool kwlOrZ = c.OpMode == OpModeCode::KwlMode || c.OpMode == OpModeCode::ZProgramMode;
  if (DriveIsCanOpen(app_)) {
    const bool dav24 = DriveIsDAV24(app_);
    SetCell(7, 0, dav24 ? QStringLiteral("Node ID") : QStringLiteral("Node ID Prefix"));
    SetCell(7, 1, dav24 ? Call(hooks_.nodeIdRangeDAV) : Call(hooks_.nodeIdRange));
    AlignLeft(7, 1);
  } else if (!InterfaceIsEthernet(app_) && kwlOrZ) {
    SetCell(7, 0, QStringLiteral("Address"));
    SetCell(7, 1, QString::fromStdString(c.RS485Address));
    AlignLeft(7, 1);
  } else if (c.OpMode == OpModeCode::ModbusMode || c.OpMode == OpModeCode::ModbusZProgramMode) {
    SetCell(7, 0, QStringLiteral("Address"));
    SetCell(7, 1, QString::number(CharToAddress(c.RS485Address)));
    AlignLeft(7, 1);
  } else if (IsVelocityRecord(c)) {
    if (c.AnalogVelocity) {
      SetCell(7, 0, FormatFixedDecimals(c.CmdScale, 3));
      const bool tenVolts = c.AnalogRange == AnalogRangeCode::Bipolar10V ||
                            c.AnalogRange == AnalogRangeCode::Unipolar10V;
      SetCell(7, 1, tenVolts ? QStringLiteral("rev/sec @ 10V") : QStringLiteral("rev/sec @ 5V"));
    } else {
      SetCell(7, 0, FormatFixedDecimals(c.Speed, 3));
      SetCell(7, 1, QStringLiteral("rev/sec"));
    }
  } else {
    // Clears what the previous record or mode left in the row.
    SetCell(7, 0, QString());
    SetCell(7, 1, QString());
  }
  RowDivider(8);
  SetLines(SummaryLines::Motion, SummaryLineGreen());
  UpdateMerges();
  // SummarizeEncoder turns its lines green at its end, so the encoder band is rewritten here only
  // once it has been filled.
  if (LineColour(SummaryLines::Encoder) == SummaryLineGreen()) SummarizeEncoder();
}

void SummaryGrid::SummarizeIO() {
  if (RenewedWhole()) return;
  if (DriveIsFlexIO(app_)) {
    SumIOKOBFlexIO();
    return;
  }
  const DriveConfig& c = app_.doc.Current();
  const bool hub = c.OpMode == OpModeCode::HubMode;
  const bool kwl = c.OpMode == OpModeCode::KwlMode;
  const QString gp = QStringLiteral("General Purpose");
  const QString gpSmall = QStringLiteral("General purpose");
  Caption(9, QStringLiteral("Dedicated I/O:"));

  // Returns the text of the first matching code, or `other` when the record holds a code that is
  // not listed.
  auto pick = [&](int value, std::initializer_list<std::pair<int, const char*>> texts,
                  const QString& other) {
    for (const auto& [code, text] : texts)
      if (value == code) return QString::fromLatin1(text);
    return other;
  };

  SetCell(10, 0, QStringLiteral("Fault Out"));
  SetCell(10, 1, hub ? gp : pick(c.FaultOutput, {{1, "Close on fault"}, {2, "Open on fault"}}, gp));
  SetCell(11, 0, QStringLiteral("Alarm In"));
  SetCell(11, 1, hub ? gp
                     : pick(c.AlarmResetInput, {{1, "Close to reset"}, {2, "Open to reset"}},
                            kwl ? gpSmall : gp));
  SetCell(12, 0, QStringLiteral("Limits"));
  SetCell(12, 1, pick(c.LimitInputs, {{1, "Closed at limit"}, {2, "Open at limit"}}, gp));
  SetCell(13, 0, QStringLiteral("Enable"));
  // The codes run opposite to those of the alarm input: here 2 means close and 1 means open.
  SetCell(13, 1, hub ? gp
                     : pick(c.EnableInput, {{2, "Close to enable"}, {1, "Open to enable"}},
                            kwl ? gpSmall : gp));
  SetCell(14, 0, QStringLiteral("Motion Out"));
  QString motion;
  // Codes below 4 other than 1 and 2, such as 0 and 3, are general purpose. From 4 up the output
  // is a tachometer, and a code not in the list, such as 4, reads as 100 ppr.
  if (hub || (c.MotionOutput < 4 && c.MotionOutput != 1 && c.MotionOutput != 2)) {
    motion = gp;
  } else {
    motion = pick(c.MotionOutput,
                  {{1, "Open if running"}, {2, "Close if running"}, {5, "Tach 200 ppr"},
                   {6, "Tach 400 ppr"}, {7, "Tach 800 ppr"}, {8, "Tach 1600 ppr"}},
                  QStringLiteral("Tach 100 ppr"));
  }
  SetCell(14, 1, motion);
  SetCell(15, 0, QStringLiteral("Brake Out"));
  SetCell(15, 1, hub ? gp
                     : pick(c.BrakeOutput, {{1, "Close to release"}, {2, "Open to release"}}, gp));
  SetLines(SummaryLines::IO, SummaryLineGreen());
  RowDivider(16);
  UpdateMerges();
}

// Has no renewal check of its own because SummarizeIO has already made it. Point n goes to row 9 +
// n, so the four points fill rows 10 to 13, just above the analog input in row 14.
void SummaryGrid::SumIOKOBFlexIO() {
  const DriveConfig& c = app_.doc.Current();
  Caption(9, QStringLiteral("I/O:"));
  for (int n = 1; n <= kFlexIOPoints; ++n) {
    SetCell(9 + n, 0, QStringLiteral("I/O #") + QString::number(n));
    SetCell(9 + n, 1, GetFlexIOFunctionDescription(c, n));
  }
  QString ain;
  if (c.OpMode == OpModeCode::HubMode) {
    ain = QStringLiteral("General Purpose");
  } else if (c.OpMode == OpModeCode::KwlMode) {
    ain = QStringLiteral("set by KWL");
  } else if (IsVelocityRecord(c) && c.AnalogVelocity) {
    ain = QStringLiteral("Speed");
  } else {
    ain = QStringLiteral("General Purpose");
  }
  SetCell(14, 0, QStringLiteral("AIN"));
  SetCell(14, 1, ain);
  // Row 15 holds the brake output on other drives, so it is emptied here in case the model has
  // changed.
  SetCell(15, 0, QString());
  SetCell(15, 1, QString());
  RowDivider(16);
  UpdateMerges();
}

void SummaryGrid::SummarizeEncoder() {
  if (RenewedWhole()) return;
  const DriveConfig& c = app_.doc.Current();
  // Either stall option means the encoder is in use; with both set, the text for stall detection
  // is shown.
  if (c.StallDetect || c.StallPrevention) {
    Caption(17, QStringLiteral("Encoder:"));
    SetCell(18, 0, QString::number(c.EncoderResolution));
    SetCell(18, 1, QStringLiteral("Counts/rev"));
    Caption(19, c.StallDetect ? QStringLiteral("Fault drive if motor stalls")
                              : QStringLiteral("Prevent stalls by limiting torque demand to ") +
                                    QString::number(c.StallTorquePct) + QStringLiteral("%"));
  } else {
    Caption(17, QStringLiteral("Encoder: not used"));
    SetCell(18, 0, QString());
    SetCell(18, 1, QString());
    Caption(19, QString());
  }
  // At 32 pixels the row is meant for a second line, which the long stall prevention sentence
  // needs.
  SetRowHeightTwips(19, 480);
  SetLines(SummaryLines::Encoder, SummaryLineGreen());
  UpdateMerges();
}

}  // namespace zq
