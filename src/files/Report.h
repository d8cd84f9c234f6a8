#pragma once
// The printed configuration report: a header naming the program, the maker,
// the versions, the link and the drive, then the current configuration (or all
// 16 when the rotary switch selects them) as readable sentences.
//
// The report is built first as a list of lines, each starting at a print
// column (1 = left margin, one column = the average character width of the
// report font); printing only draws those lines.
#include <QString>
#include <functional>
#include <vector>

#include "model/AppState.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace zq {

struct ReportLine {
  int column = 1;
  bool bold = false;
  QString text;
  bool operator==(const ReportLine& o) const {
    return column == o.column && bold == o.bold && text == o.text;
  }
};

// What the report reads from the main window.
struct ReportHeader {
  QString firmwareVersion;   // caption of DriveVersion
  QString ipAddress;         // text of txtIPComboBox
  QString commPort;          // text of CommList
  QString serialModel;       // text of ModelList
  QString ethernetModel;     // text of eModelList
  bool multipleConfigs = false;  // the document shows its 16 configurations
};

// The maker's two lines of the header.
QString ReportMakerLine();
QString ReportFaxLine();

// The lines of one configuration record.
std::vector<ReportLine> PrintConfiguration(const AppState& app, const DriveConfig& config);
// The four configurable I/O point lines of a record.
std::vector<ReportLine> PrintIOKOBFlexIO(const DriveConfig& config);
// The whole report.
std::vector<ReportLine> BuildConfigurationReport(const AppState& app, const ReportHeader& header);

// Draws the lines on `printer` in "Arial" 9 points, breaking pages where a
// page is full. False with a reason when the printer could not take them.
bool PrintReportLines(const std::vector<ReportLine>& lines, QPrinter& printer, QString* error);

// Where the report goes when printed to a PDF file: beside the configuration
// file last saved or opened, named like it, else in the home folder.
QString DefaultReportPdf(const AppState& app);
// With no printer installed the printer is the PDF printer, writing `pdfPath`;
// the printer chooser then comes up with it chosen.
void OfferPdfPrinter(QPrinter& printer, bool printersInstalled, const QString& pdfPath);
// The printer chooser offers every printer and the PDF printer; no page
// range or selection choice.
void SetPrintDialogOptions(QPrintDialog& dialog);

// The Print command: the printer choice, then the report. Cancelling prints
// nothing and says nothing; a printer that fails is reported (a PDF file that
// cannot be written by its name). Once the printer is chosen, each open
// record window that holds a change is stored as its OK stores it
// (TakeWindowChanges); where an OK refuses a value nothing is printed.
class ConfigurationReport {
 public:
  explicit ConfigurationReport(const AppState& app) : app_(app) {}

  // Reads the main window's controls at the time of printing.
  std::function<ReportHeader()> header;
  // Whether any printer is installed (default: asks the print system); with
  // none the PDF printer is chosen.
  std::function<bool()> printerAvailable;
  // Runs after the printer choice, before printing (tests: PDF output).
  std::function<void(QPrinter&)> preparePrinter;
  QWidget* dialogParent = nullptr;

  void MenuPrint_Click();

 private:
  const AppState& app_;
};

}  // namespace zq
