/*
 * Connects the picture panel to the main window. An adapter answers the panel's questions from the
 * window's lists and from catalogue hooks that can be filled in later, and a holder object owned
 * by the window keeps the adapter, the help centre and the panel together. InstallPicture creates
 * the holder and routes the window's picture hooks to the panel; the accessors find it again by
 * object name and return null until that has happened.
 */
#include "app/PictureWiring.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include "app/Application.h"
#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "app/HelpWindows.h"
#include "app/MainForm.h"
#include "app/PicturePanel.h"
#include "ui_MainForm.h"

namespace zq {

namespace {

// The main window's lists and the catalogue hooks, as the picture reads them.
class MainFormPictureSource : public PictureSource {
 public:
  explicit MainFormPictureSource(MainForm& form) : form_(form) {}
  PictureCatalogueHooks hooks;

  int ModelListIndex() const override { return form_.ui()->ModelList->currentIndex(); }
  int eModelListIndex() const override { return form_.ui()->eModelList->currentIndex(); }
  QString ModelListText() const override { return form_.ui()->ModelList->currentText(); }
  QString eModelListText() const override { return form_.ui()->eModelList->currentText(); }
  QString SubModelListText() const override { return form_.ui()->SubModelList->currentText(); }
  int SubModelCode() const override {
    const QComboBox* list = form_.ui()->SubModelList;
    // Without a selection currentData() would convert to 0, which could not be told from a real
    // code 0, so -1 is returned explicitly.
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
  }
  // Shown for the model or sub-model selected, and its own flag (not whether
  // an ancestor is disabled or its dialog is part of the program).
  bool EncoderButtonOffered() const override {
    QWidget* encoder = form_.ui()->Encoder;
    // isVisibleTo tells whether the button would show once the form does, so the answer does not
    // depend on the form being on screen.
    return encoder->isVisibleTo(&form_) && FormRegistry::instance().OwnEnabled(encoder);
  }
  QString GetBackgroundFilename(int index) override {
    // An unset hook gives an empty name, on which ShowBackground keeps the current picture.
    return hooks.getBackgroundFilename ? hooks.getBackgroundFilename(index) : QString();
  }
  QString GetKOBImagePath(const QString& part) override {
    return hooks.getKOBImagePath ? hooks.getKOBImagePath(part) : QString();
  }
  QString GetKEVA5ImagePath(const QString& part) override {
    return hooks.getKEVA5ImagePath ? hooks.getKEVA5ImagePath(part) : QString();
  }
  std::optional<QSqlRecord> LineCoords(const QString& image) override {
    // With no hook there is no row, and LoadLineCoords then stops before routing.
    return hooks.lineCoords ? hooks.lineCoords(image) : std::nullopt;
  }
  QString CatalogueFileName() const override { return hooks.catalogueFileName; }

 private:
  MainForm& form_;
};

// Lives as long as the main window.
class PictureHolder : public QObject {
 public:
  PictureHolder(MainForm& form, const QString& folder)
      : QObject(&form), source(form), help(folder),
        panel(form.state(), source, form.ui()->centralwidget, folder) {
    setObjectName(QStringLiteral("PictureHolder"));
  }
  // The help handler captures this holder, so it is cleared before the members it uses are
  // destroyed.
  ~PictureHolder() override { SetHelpHandler(nullptr); }
  // The declaration order matters: panel keeps a reference to source, so source must be built
  // before it and destroyed after it.
  MainFormPictureSource source;
  HelpCenter help;
  PicturePanel panel;
};

PictureHolder* HolderOf(MainForm& form) {
  // The class has no Q_OBJECT macro, so the search is decided by the name alone. No other direct
  // child of the form may carry it.
  return form.findChild<PictureHolder*>(QStringLiteral("PictureHolder"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void InstallPicture(Application& app) {
  MainForm& form = app.mainForm();
  const QString folder = QString::fromStdString(app.state().ProgramFolder);
  // The form is the holder's parent and deletes it, so nothing here frees it.
  auto* holder = new PictureHolder(form, QDir::fromNativeSeparators(folder));
  holder->panel.showHelp = [holder](const QString& page) { holder->help.ShowHelp(page); };
  // Help requests from elsewhere and clicks on the picture go to the same HelpCenter.
  SetHelpHandler([holder](const QString& page) { holder->help.ShowHelp(page); });
  PicturePanel* panel = &holder->panel;
  // The hooks keep a bare pointer into the holder, so they may be called only while the holder
  // exists.
  form.hooks.showBackground = [panel](int family) { panel->ShowBackground(family); };
  form.hooks.hideLines = [panel] { panel->HideLines(); };
  form.hooks.disableHotspots = [panel] { panel->DisableHotspots(); };
}

PicturePanel* PictureOf(MainForm& form) {
  PictureHolder* h = HolderOf(form);
  return h ? &h->panel : nullptr;
}

HelpCenter* HelpOf(MainForm& form) {
  PictureHolder* h = HolderOf(form);
  return h ? &h->help : nullptr;
}

// Hands out the adapter's own hooks for filling in. The adapter tests them at each call, so they
// can be set or replaced after InstallPicture.
PictureCatalogueHooks* PictureCatalogueOf(MainForm& form) {
  PictureHolder* h = HolderOf(form);
  return h ? &h->source.hooks : nullptr;
}

}  // namespace zq
