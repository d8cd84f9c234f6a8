/*
 * Connects the summary grid, the motion-mode label and the printed report to the controls of the
 * main window. InstallSummary finds the controls by name, hands the grid and the report small
 * functions that read them at the moment of use, and fills the window's own hooks so that other
 * code can ask for a refresh without knowing the grid. The table owns the grid and the window owns
 * the report's holder, which is why the functions may keep plain pointers. The controls must exist
 * before InstallSummary runs.
 */
#include "files/SummaryWiring.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "files/MotionCaption.h"
#include "files/Report.h"
#include "files/SummaryGrid.h"

namespace zq {

namespace {

// Keeps the report command alive as long as the main window.
class ReportHolder : public QObject {
 public:
  // The class has no Q_OBJECT of its own, so findChild cannot tell it from another QObject by
  // type. The object name is what ReportOf finds it by, and it must stay unique among the window's
  // direct children.
  ReportHolder(QObject* parent, const AppState& app) : QObject(parent), report(app) {
    setObjectName(QStringLiteral("ReportHolder"));
  }
  ConfigurationReport report;
};

// A control of the main window by its name.
template <typename T>
T* Control(MainForm& form, const char* name) {
  T* control = form.findChild<T*>(QString::fromLatin1(name));
  Q_ASSERT(control);
  return control;
}

LineGroup GroupOf(SummaryLines lines) {
  switch (lines) {
    case SummaryLines::Motor: return LineGroup::Motor;
    case SummaryLines::Motion: return LineGroup::Motion;
    case SummaryLines::IO: return LineGroup::IO;
    case SummaryLines::Encoder: return LineGroup::Encoder;
  }
  return LineGroup::Motor;
}

}  // namespace

SummaryGrid* SummaryOf(MainForm& form) {
  return SummaryGrid::Of(form.findChild<QTableWidget*>(QStringLiteral("Summary")));
}

ConfigurationReport* ReportOf(MainForm& form) {
  auto* holder = form.findChild<ReportHolder*>(QStringLiteral("ReportHolder"), Qt::FindDirectChildrenOnly);
  return holder ? &holder->report : nullptr;
}

void InstallSummary(Application& application) {
  MainForm& form = application.mainForm();
  AppState& app = application.state();
  MainForm* f = &form;
  auto* modelList = Control<QComboBox>(form, "ModelList");
  auto* eModelList = Control<QComboBox>(form, "eModelList");
  auto* subModelList = Control<QComboBox>(form, "SubModelList");
  auto* multipleConfigs = Control<QAction>(form, "MenuMultipleConfigs");
  auto* motionDesc = Control<QLabel>(form, "MotionDesc");
  auto* driveVersion = Control<QLabel>(form, "DriveVersion");
  auto* ipBox = Control<QComboBox>(form, "txtIPComboBox");
  auto* commList = Control<QComboBox>(form, "CommList");
  auto* menuPrint = Control<QAction>(form, "MenuPrint");

  auto* grid = new SummaryGrid(app, Control<QTableWidget>(form, "Summary"));  // owned by the table
  grid->SetWholeRenewal(true);
  SummaryHooks& g = grid->hooks();
  g.modelListText = [modelList] { return modelList->currentText(); };
  g.eModelListText = [eModelList] { return eModelList->currentText(); };
  g.subModelListText = [subModelList] { return subModelList->currentText(); };
  g.multipleConfigsChecked = [multipleConfigs] { return multipleConfigs->isChecked(); };
  g.showConfigName = [f] { f->ShowConfigName(); };
  // The picture panel is looked up at each call, so it may be created after the grid; until then a
  // colour change is passed over.
  g.setLineColour = [f](SummaryLines lines, const QColor& colour) {
    if (PicturePanel* picture = PictureOf(*f)) picture->SetLineColour(GroupOf(lines), colour);
  };

  MainFormHooks& h = form.hooks;
  h.summaryInit = [grid] { grid->SummaryInit(); };
  h.summarizeAll = [grid] { grid->SummarizeAll(); };
  h.summarizeMotion = [grid] { grid->SummarizeMotion(); };
  h.summarizeIO = [grid] { grid->SummarizeIO(); };
  h.clearMotorSummary = [grid] { grid->ClearMotorSummary(); };
  AppState* state = &app;
  h.showMotionMode = [f, state, motionDesc] {
    ShowMotionMode(*state, *motionDesc, [f] {
      if (MainFormModels* models = ModelsOf(*f)) models->SetMotionFace(MotionFace::CANopenUp);
    });
  };

  // Unlike the picture, the model selection is looked up once, now: it must already be there for
  // its caption hooks to be set.
  if (MainFormModels* models = ModelsOf(form)) {
    ModelSelectionHooks& m = models->hooks;
    m.setMotorLine = [grid](const QString& text) { grid->SetModelMotorCaption(text); };
    m.motionSummary = [grid] { return grid->MotionSummary(); };
  }

  auto* holder = new ReportHolder(&form, app);
  ConfigurationReport& report = holder->report;
  report.dialogParent = &form;
  // Filled when the function is called, so the header shows the window as it is then, not as it
  // was at installation.
  report.header = [=] {
    ReportHeader header;
    header.firmwareVersion = driveVersion->text();
    header.ipAddress = ipBox->currentText();
    header.commPort = commList->currentText();
    header.serialModel = modelList->currentText();
    header.ethernetModel = eModelList->currentText();
    // The document's 16 configurations, whenever the buttons show them (a
    // file's count shows whether or not the command is offered).
    header.multipleConfigs = multipleConfigs->isChecked();
    return header;
  };
  // The holder is the connection's context object: Qt drops the connection when the holder dies,
  // so the captured reference to its report is not used afterwards.
  QObject::connect(menuPrint, &QAction::triggered, holder, [&report] { report.MenuPrint_Click(); });
}

}  // namespace zq
