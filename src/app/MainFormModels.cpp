/*
 * Connects the model selection to the main window in both directions: the selection reads and sets
 * controls through the view methods here, and list picks and load steps come back to it through
 * hooks and signals. Some view calls go straight to a widget, others to a hook that another
 * subsystem fills; where the hook is empty, the call either falls back to the widget or does
 * nothing. Installation builds the catalogue and the selection, fills the window's hooks and
 * replaces the lists' own pick handling. A per-list flag, shared by the list setters and the
 * signal handlers, separates a pick that moved a list from one that did not. The picture must be
 * installed first, because its hooks are looked up once, during installation.
 */
#include "app/MainFormModels.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>
#include <utility>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/PictureLayout.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "common/FormRegistry.h"
#include "ui_MainForm.h"

namespace zq {

namespace {

// The main window's design is in pixels; the model selection gives twips for
// the summary grid and the list widths.
int TwipsToPixels(int twips) { return (twips + 7) / 15; }

}  // namespace

// The window becomes the QObject parent and deletes this object, so no other owner may. The
// catalogue is built before the selection, which is constructed with a reference to it.
MainFormModels::MainFormModels(MainForm& form, AppState& app)
    : QObject(&form), form_(form), app_(app) {
  // ModelsOf finds the object by this exact name; change both together.
  setObjectName(QStringLiteral("MainFormModels"));
  const QString file = QDir(QString::fromStdString(app.ProgramFolder)).filePath(kCatalogueFileName);
  // The callback tests endProgram when it runs, not now, so the application may set it after
  // construction. The exit code is 1.
  catalogue_ = std::make_unique<Catalogue>(app, file, [this] {
    // The user was told; nothing else of the start-up can work without the catalogue.
    if (form_.endProgram) form_.endProgram(1);
  });
  selection_ = std::make_unique<ModelSelection>(app, *catalogue_, *this);
  // A starting folder under the program folder; the loadModels hook replaces it with the
  // ImageFolder from the state before the models are loaded.
  selection_->SetImageFolder(QDir(QString::fromStdString(app.ProgramFolder)).filePath(QStringLiteral("ZQI/J")));
}

// Members go in reverse order of declaration, so the selection is destroyed before the catalogue
// it was given. Keep that order in the header.
MainFormModels::~MainFormModels() = default;

// Callers use the result without a null check, so a new ModelListId needs a case here, and
// userMoved_ needs room for it.
QComboBox* MainFormModels::List(ModelListId list) const {
  switch (list) {
    case ModelListId::Serial: return form_.ui()->ModelList;
    case ModelListId::Ethernet: return form_.ui()->eModelList;
    case ModelListId::SubModel: return form_.ui()->SubModelList;
  }
  // Reached only with a value outside the enumerators handled above.
  return nullptr;
}

// As with List, the menu setters dereference the result unchecked, so each MenuEntry needs its
// case.
QAction* MainFormModels::Menu(MenuEntry entry) const {
  switch (entry) {
    case MenuEntry::NodeID: return form_.ui()->MenuNodeID;
    case MenuEntry::ZProgrammer: return form_.ui()->MenuZProgrammer;
    case MenuEntry::MultipleConfigs: return form_.ui()->MenuMultipleConfigs;
    case MenuEntry::SelfTest: return form_.ui()->MenuSelfTest;
    case MenuEntry::Terminal: return form_.ui()->MenuTerminal;
  }
  return nullptr;
}

bool MainFormModels::IsEthernet() const { return form_.IsEthernet(); }
int MainFormModels::ListCount(ModelListId list) const { return List(list)->count(); }
int MainFormModels::ListIndex(ModelListId list) const { return List(list)->currentIndex(); }

// With nothing selected the index is -1 and the text is empty.
QString MainFormModels::ListText(ModelListId list) const {
  const QComboBox* box = List(list);
  return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
}

// The enum value is the index into a three-element array, so the values must stay within 0 to 2.
void MainFormModels::UserMoved(ModelListId list) { userMoved_[static_cast<size_t>(list)] = true; }

// Reads and clears the flag in one step, so one move answers for one pick at most.
bool MainFormModels::TakeUserMove(ModelListId list) {
  return std::exchange(userMoved_[static_cast<size_t>(list)], false);
}

// An index without an entry, such as -1, gives 0, which looks the same as an entry whose data is
// 0.
int MainFormModels::ItemData(ModelListId list, int index) const { return List(list)->itemData(index).toInt(); }

// Clearing drops a pending user move, and the blocker keeps the index change from raising a new
// one through UserMoved.
void MainFormModels::ClearList(ModelListId list) {
  TakeUserMove(list);
  const QSignalBlocker block(List(list));
  List(list)->clear();
}

// QComboBox selects the first entry added to an empty list by itself. The count of 1 catches
// exactly that case and puts the index back to -1; later additions leave the selection alone.
void MainFormModels::AddListItem(ModelListId list, const QString& text, int data) {
  TakeUserMove(list);
  const QSignalBlocker block(List(list));
  List(list)->addItem(text, data);
  // Adding to an empty list must not select anything: selecting is the handlers' business.
  if (List(list)->count() == 1) List(list)->setCurrentIndex(-1);
}

// Moves the list without running a handler; -1 deselects. The flag is dropped first, as a leftover
// one would make a later pick of the entry already shown count as a move.
void MainFormModels::SetListIndex(ModelListId list, int index) {
  TakeUserMove(list);
  const QSignalBlocker block(List(list));
  List(list)->setCurrentIndex(index);
}

void MainFormModels::SetSubModelListVisible(bool visible) { form_.ui()->SubModelList->setVisible(visible); }

void MainFormModels::AdjustSubModelWidth() {
  auto* ui = form_.ui();
  // Twips are rounded to the nearest pixel at 15 to one: 1695 gives 1702 / 15 = 113, and 975 below
  // gives 982 / 15 = 65. Heights are kept.
  ui->ModelList->resize(TwipsToPixels(1695), ui->ModelList->height());
  ui->eModelList->resize(TwipsToPixels(1695), ui->eModelList->height());
  // The sub-model list keeps its place in this window's layout; only its width is set.
  ui->SubModelList->resize(TwipsToPixels(975), ui->SubModelList->height());
}

void MainFormModels::ShowCaption() { form_.ShowCaption(); }

void MainFormModels::ShowBackground(int family) {
  if (form_.hooks.showBackground) form_.hooks.showBackground(family);
}

void MainFormModels::MoveLines(int family) {
  if (hooks.moveLines) hooks.moveLines(family);
}

void MainFormModels::MoveHotSpots(int family) {
  if (hooks.moveHotSpots) hooks.moveHotSpots(family);
}

void MainFormModels::LoadMainImage(const QString& path) {
  if (hooks.loadMainImage) {
    hooks.loadMainImage(path);
    return;
  }
  // Without a hook the file is loaded directly; one that can't be read leaves the previous picture
  // in place.
  QPixmap picture(path);
  if (!picture.isNull()) form_.ui()->MainImage->setPixmap(picture);
}

void MainFormModels::SetHotspotVisible(SerialHotspot spot, bool visible) {
  if (hooks.setHotspotVisible) {
    hooks.setHotspotVisible(spot, visible);
    return;
  }
  (spot == SerialHotspot::RS232 ? form_.ui()->HSRS232 : form_.ui()->HSrs485)->setVisible(visible);
}

void MainFormModels::SetMotionEnabled(bool enabled) { form_.ui()->Motion->setEnabled(enabled); }

// The button's faces are kept as pictures on labels of the form. The property records the chosen
// label's name even when that label has no picture, in which case the icon stays as it was.
void MainFormModels::SetMotionFace(MotionFace face) {
  auto* ui = form_.ui();
  const QLabel* source = face == MotionFace::CANopenUp ? ui->CANopenUp
                         : face == MotionFace::MotionUpDD ? ui->MotionUpDD
                                                          : ui->MotionUp;
  ui->Motion->setProperty("face", source->objectName());
  const QPixmap picture = source->pixmap();
  if (!picture.isNull()) ui->Motion->setIcon(QIcon(picture));
}

void MainFormModels::SetMotionDesc(const QString& caption) { form_.ui()->MotionDesc->setText(caption); }
void MainFormModels::SetIOVisible(bool visible) { form_.ui()->IO->setVisible(visible); }
void MainFormModels::SetEncoderVisible(bool visible) { form_.ui()->Encoder->setVisible(visible); }

void MainFormModels::SetEncoderLineVisible(int line, bool visible) {
  if (hooks.setEncoderLineVisible) hooks.setEncoderLineVisible(line, visible);
}

// The two heights come in different units: the panel's is used as pixels, the grid's is converted
// from twips.
void MainFormModels::SetGridHeights(int panel, int grid) {
  auto* ui = form_.ui();
  ui->GridPanel->resize(ui->GridPanel->width(), panel);
  ui->Summary->resize(ui->Summary->width(), TwipsToPixels(grid));
}

void MainFormModels::SetMotorLine(const QString& text) {
  if (hooks.setMotorLine) {
    hooks.setMotorLine(text);
    return;
  }
  QTableWidget* grid = form_.ui()->Summary;
  if (grid->rowCount() < 1 || grid->columnCount() < 1) return;  // not laid out yet
  grid->setCurrentCell(0, 0);
  // The text spans the whole row; a grid of one column needs no span.
  if (grid->columnCount() > 1) grid->setSpan(0, 0, 1, grid->columnCount());
  // A cell has no item until one is set; the table then owns it.
  if (!grid->item(0, 0)) grid->setItem(0, 0, new QTableWidgetItem);
  grid->item(0, 0)->setText(text);
}

void MainFormModels::SetMenuVisible(MenuEntry entry, bool visible) { Menu(entry)->setVisible(visible); }
void MainFormModels::SetMenuEnabled(MenuEntry entry, bool enabled) { Menu(entry)->setEnabled(enabled); }
void MainFormModels::SetMenuChecked(MenuEntry entry, bool checked) { Menu(entry)->setChecked(checked); }
void MainFormModels::ShowHideConfigButtons() { form_.ShowHideConfigButtons(); }

void MainFormModels::PlaceMotorAndMotionPanel(int motorLeft, int motorTop, int panelLeft, int panelTop) {
  // Window units, as the picture's lines use them.
  const auto px = [](int units) { return static_cast<int>(std::lround(units * kUnitPxX)); };
  // Horizontal and vertical positions have separate scale factors, so px serves only the left
  // coordinates.
  form_.ui()->Motor->move(px(motorLeft), static_cast<int>(std::lround(motorTop * kUnitPxY)));
  form_.ui()->MotionPanel->move(px(panelLeft), static_cast<int>(std::lround(panelTop * kUnitPxY)));
}

void MainFormModels::Redraw() { form_.update(); }

void MainFormModels::ShowMotionMode() {
  if (form_.hooks.showMotionMode) form_.hooks.showMotionMode();
}

QString MainFormModels::MotionSummary() const {
  if (hooks.motionSummary) return hooks.motionSummary();
  const QTableWidget* grid = form_.ui()->Summary;
  // The fallback reads the first cell of the sixth row. A grid with fewer rows, or a cell without
  // an item, gives an empty text.
  const QTableWidgetItem* cell = grid->rowCount() > 5 && grid->columnCount() > 0 ? grid->item(5, 0) : nullptr;
  return cell ? cell->text() : QString();
}

void MainFormModels::SummarizeMotion() {
  if (form_.hooks.summarizeMotion) form_.hooks.summarizeMotion();
}

void MainFormModels::SummarizeIO() {
  if (form_.hooks.summarizeIO) form_.hooks.summarizeIO();
}

void MainFormModels::SummarizeAll() {
  if (form_.hooks.summarizeAll) form_.hooks.summarizeAll();
}

void MainFormModels::RefillOpenForms() {
  // A file open refills once its records are in.
  if (!app_.guards.Busy) FormRegistry::instance().RefillOpenForms();
}

void MainFormModels::EnableDialog(const std::string& name) {
  if (hooks.enableDialog) hooks.enableDialog(name);
}

void MainFormModels::LoadMotorList(bool freshRecords) {
  if (hooks.loadMotorList) hooks.loadMotorList(freshRecords);
}

void MainFormModels::SetMotorList(const std::string& partNo) {
  if (hooks.setMotorList) hooks.setMotorList(partNo);
}

void MainFormModels::LoadMotorInfo() {
  if (hooks.loadMotorInfo) hooks.loadMotorInfo();
}

void MainFormModels::PutStartMotors() {
  if (hooks.putStartMotors) hooks.putStartMotors();
}

// No value means that no hook is set or that the hook had none to give; callers must allow for
// both.
std::optional<int> MainFormModels::MotorSliderMaxCurrent(bool integrated) const {
  return hooks.motorSliderMaxCurrent ? hooks.motorSliderMaxCurrent(integrated) : std::nullopt;
}

void MainFormModels::SetMotorSliderMaxCurrent(bool integrated, int value) {
  if (hooks.setMotorSliderMaxCurrent) hooks.setMotorSliderMaxCurrent(integrated, value);
}

std::optional<bool> MainFormModels::ActiveMotorDialogCustom() const {
  return hooks.activeMotorDialogCustom ? hooks.activeMotorDialogCustom() : std::nullopt;
}

// Run once per window: a second run would add another object of the same name and connect the
// lists to both.
void InstallModelSelection(Application& application) {
  MainForm& form = application.mainForm();
  AppState& app = application.state();
  auto* models = new MainFormModels(form, app);  // owned by the main window
  MainFormHooks& h = form.hooks;
  // The connect string is read when the load step runs, not at installation, and must reach the
  // catalogue before the part lists are loaded.
  h.loadPartLists = [models, &app] {
    models->catalogue().SetDbConnectString(QString::fromStdString(app.DbConnectString));
    models->catalogue().LoadKOBPartList();
    models->catalogue().LoadKEVA5PartList();
  };
  h.loadModels = [models, &app] {
    models->selection().SetImageFolder(QString::fromStdString(app.ImageFolder));
    models->selection().LoadModels();
  };
  // The drive picture, installed before us: it asks the catalogue for picture
  // names and line ends, and draws what the selection places.
  if (PictureCatalogueHooks* look = PictureCatalogueOf(form)) {
    look->getBackgroundFilename = [models](int index) { return models->selection().GetBackgroundFilename(index); };
    look->getKOBImagePath = [models](const QString& part) { return models->catalogue().GetKOBImagePath(part); };
    look->getKEVA5ImagePath = [models](const QString& part) { return models->catalogue().GetKEVA5ImagePath(part); };
    look->lineCoords = [models](const QString& image) { return models->catalogue().LineCoords(image); };
    look->catalogueFileName = QString::fromLatin1(kCatalogueFileName);
  }
  if (PicturePanel* picture = PictureOf(form)) {
    models->hooks.moveLines = [picture](int family) { picture->MoveLines(family); };
    models->hooks.moveHotSpots = [picture](int family) { picture->MoveHotSpots(family); };
    models->hooks.loadMainImage = [picture](const QString& path) {
      // The panel gets the bare file name: a path ending in "J/x.bmp" is passed as "x.bmp".
      picture->LoadPicture(QFileInfo(path).fileName());
    };
    models->hooks.setHotspotVisible = [picture](SerialHotspot spot, bool visible) {
      picture->SetHotspotVisible(spot == SerialHotspot::RS232 ? Area::HSRS232 : Area::HSrs485, visible);
    };
    models->hooks.setEncoderLineVisible = [picture](int line, bool visible) {
      if (line < 1 || line > 3) return;
      picture->lineView()->groups[static_cast<int>(LineGroup::Encoder)][static_cast<size_t>(line - 1)].visible =
          visible;
      picture->lineView()->update();
    };
  }
  // Code that sets a list's entry runs the hook: the program's own choice. The
  // user's pick in a list is wired apart: a click on the entry shown is none.
  // Either asks before it resets unsaved records.
  h.changeModel = [models](const std::function<void()>& change) {
    return models->selection().ChangeModel(change);
  };
  h.modelListClick = [models] { models->selection().ModelList_Click(SelectionTrigger::Program); };
  h.eModelListClick = [models] { models->selection().eModelList_Click(SelectionTrigger::Program); };
  h.subModelListClick = [models] { models->selection().SubModelList_Click(SelectionTrigger::Program); };
  const struct {
    ModelListId id;
    void (ModelSelection::*click)(SelectionTrigger);
  } lists[] = {{ModelListId::Serial, &ModelSelection::ModelList_Click},
               {ModelListId::Ethernet, &ModelSelection::eModelList_Click},
               {ModelListId::SubModel, &ModelSelection::SubModelList_Click}};
  for (const auto& l : lists) {
    QComboBox* list = models->List(l.id);
    // Removes the connections that have the window as receiver; otherwise a pick would run its
    // handler as well as the one connected below.
    QObject::disconnect(list, &QComboBox::activated, &form, nullptr);
    // The list emits "activated" for the entry it already showed as well;
    // only a pick that moved it is a command.
    QObject::connect(list, &QComboBox::currentIndexChanged, models, [models, id = l.id] { models->UserMoved(id); });
    // A combo box signals the index change before "activated". Going from entry 2 to 5 sets the
    // flag, and "activated" takes it and runs the click; picking 5 again finds no flag and runs
    // nothing.
    QObject::connect(list, &QComboBox::activated, models, [models, id = l.id, click = l.click] {
      if (models->TakeUserMove(id)) (models->selection().*click)(SelectionTrigger::User);
    });
  }
}

// Gives nullptr until InstallModelSelection has run for this window; only direct children are
// searched.
MainFormModels* ModelsOf(MainForm& form) {
  return form.findChild<MainFormModels*>(QStringLiteral("MainFormModels"), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
