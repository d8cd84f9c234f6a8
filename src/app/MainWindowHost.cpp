/*
 * Answers the settings dialogs from the main window's own lists and state, and passes their
 * requests on to the window's hooks, its models and the form registry. It keeps no copies: each
 * answer is read from the window at the moment of the call. MainWindowHostOf finds or makes the
 * host, which lives as a child of its window.
 */
#include "app/MainWindowHost.h"

#include <QComboBox>

#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "common/FormRegistry.h"
#include "ui_MainForm.h"

namespace zq {

namespace {
const char* const kHostObjectName = "MainWindowHost";
}

// The form is also the QObject parent, so it deletes the host and form_ stays valid for the host's
// life. The object name is what MainWindowHostOf searches by.
MainWindowHost::MainWindowHost(MainForm& form) : QObject(&form), form_(form) {
  setObjectName(QString::fromLatin1(kHostObjectName));
}

AppState& MainWindowHost::state() { return form_.state(); }

QString MainWindowHost::ModelText() const {
  const QComboBox* list = form_.IsEthernet() ? form_.ui()->eModelList : form_.ui()->ModelList;
  return list->currentIndex() < 0 ? QString() : list->currentText();
}

QString MainWindowHost::SerialModelText() const {
  const QComboBox* list = form_.ui()->ModelList;
  return list->currentIndex() < 0 ? QString() : list->currentText();
}

QString MainWindowHost::SubModelText() const {
  const QComboBox* list = form_.ui()->SubModelList;
  return list->currentIndex() < 0 ? QString() : list->currentText();
}

// 0 stands both for no selection and for item data that is no number, so a caller cannot tell
// these from a stored 0.
int MainWindowHost::SubModelItemData() const {
  const QComboBox* list = form_.ui()->SubModelList;
  return list->currentIndex() < 0 ? 0 : list->itemData(list->currentIndex()).toInt();
}

// Null while the window has no models; the two program queries below then answer false.
Catalogue* MainWindowHost::catalogue() {
  MainFormModels* models = ModelsOf(form_);
  return models ? &models->catalogue() : nullptr;
}

bool MainWindowHost::KOBHasZProgram(const QString& model, const QString& subModel) {
  Catalogue* c = catalogue();
  return c && c->KOBHasZProgram(model, subModel);
}

bool MainWindowHost::KOBHasVxProgram(const QString& model, const QString& subModel) {
  Catalogue* c = catalogue();
  return c && c->KOBHasVxProgram(model, subModel);
}

// The caption and the grid are the summary's (files/SummaryWiring), reached
// through the window's hooks whichever other parts are installed.
void MainWindowHost::ShowMotionMode() {
  if (form_.hooks.showMotionMode) form_.hooks.showMotionMode();
}

void MainWindowHost::SummarizeMotion() {
  if (form_.hooks.summarizeMotion) form_.hooks.summarizeMotion();
}

void MainWindowHost::SummarizeIO() {
  if (form_.hooks.summarizeIO) form_.hooks.summarizeIO();
}

void MainWindowHost::SummarizeAll() {
  if (form_.hooks.summarizeAll) form_.hooks.summarizeAll();
}

bool MainWindowHost::OpenDialog(const QString& name) { return FormRegistry::instance().Open(name); }

DialogHost& MainWindowHostOf(MainForm& form) {
  // Searching direct children only keeps a host nested deeper in the window from being taken for
  // this one.
  auto* host = form.findChild<MainWindowHost*>(QString::fromLatin1(kHostObjectName), Qt::FindDirectChildrenOnly);
  if (!host) host = new MainWindowHost(form);
  return *host;
}

}  // namespace zq
