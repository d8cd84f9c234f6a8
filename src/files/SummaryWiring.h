#pragma once
// Puts the summary grid, the motion-mode caption and the Print command into
// the main window: the grid fills the window's `Summary` table, the caption its
// `MotionDesc` label, and the model selection and the link reach both through
// the main window's hooks.
namespace zq {

class Application;
class ConfigurationReport;
class MainForm;
class SummaryGrid;

void InstallSummary(Application& app);

// The installed grid and report of a main window, or nullptr.
SummaryGrid* SummaryOf(MainForm& form);
ConfigurationReport* ReportOf(MainForm& form);

}  // namespace zq
