#include "app/MainForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <optional>

#include "app/ConfigButton.h"
#include "app/StartForms.h"
#include "app/Version.h"
#include "common/Conversation.h"
#include "common/NameEntry.h"
#include "common/NumberText.h"
#include "common/Prompt.h"
#include "common/RecordGates.h"
#include "common/SettingsStore.h"
#include "common/UnsavedChanges.h"
#include "link/UdpFrame.h"
#include "model/ConfigDefaults.h"
#include "ui_MainForm.h"

namespace zq {
namespace {

const QString kStartup = QStringLiteral("Startup");
const QString kDefaultAddress = QStringLiteral("192.168.0.40");
constexpr int kHistorySize = 10;

// A whole number as the classic integer conversion reads it (rounding half to
// even, 16-bit range); nullopt where that conversion fails.
std::optional<int> ToInteger(const QString& text) {
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  const double r = std::nearbyint(d);
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<int>(r);
}

// "True"/"False" in any case, or a number (0 is false); nullopt otherwise.
std::optional<bool> ToBoolean(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return d != 0;
}


}  // namespace

MainForm::MainForm(AppState& state, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), ui_(new Ui::MainForm), state_(state), settings_(settings) {
  ui_->setupUi(this);
  state_.lists = this;

  // The two separator lines of the Drive menu carry their names too.
  int sep = 0;
  for (QAction* a : ui_->MenuDrive->actions())
    if (a->isSeparator()) a->setObjectName(QStringLiteral("seperator%1").arg(++sep));

  // Element 0 of the configuration buttons; InitConfigButtons adds the others below it.
  // The column ends where the summary panel begins (120 twips left of its
  // design place, which lay over the grid's first letters).
  configSelect_[0] = new ConfigButton(0, ui_->centralwidget);
  configSelect_[0]->setGeometry(624, 64, 24, 20);
  configSelect_[0]->hide();
  connect(configSelect_[0], &ConfigButton::dropped, this, &MainForm::ConfigSelect_DragDrop);
  connect(configSelect_[0], &ConfigButton::chosen, this, &MainForm::SelectConfiguration);

  ui_->lblConfigName->installEventFilter(this);
  ui_->lblConfigName->setCursor(Qt::PointingHandCursor);

  // A click on the option in use is no command: it stays chosen and nothing runs.
  connect(ui_->optSerial, &QRadioButton::clicked, this, [this] {
    if (!ethernetInUse_ || *ethernetInUse_) optSerial_Click();
  });
  connect(ui_->optEthernet, &QRadioButton::clicked, this, [this] {
    if (!ethernetInUse_ || !*ethernetInUse_) optEthernet_Click();
  });
  connect(ui_->ModelList, &QComboBox::activated, this, [this] { Call(hooks.modelListClick); });
  connect(ui_->eModelList, &QComboBox::activated, this, [this] { Call(hooks.eModelListClick); });
  connect(ui_->SubModelList, &QComboBox::activated, this, [this] { Call(hooks.subModelListClick); });
  connect(ui_->CommList, &QComboBox::activated, this, [this](int index) {
    noPortPicked_ = index == 0;
    Call(hooks.commListClick);
  });
  // The box also reports an address typed that its history holds once the
  // focus has left it: that is leaving the box (see eventFilter), not a pick.
  connect(ui_->txtIPComboBox, &QComboBox::activated, this, [this] {
    if (ui_->txtIPComboBox->hasFocus()) Call(hooks.txtIPComboBoxClick);
  });
  connect(ui_->MenuExit, &QAction::triggered, this, [this] { MenuExit_Click(); });
  // The action has already toggled its check mark.
  connect(ui_->MenuMultipleConfigs, &QAction::triggered, this,
          [this] { ShowConfigurationCount(ui_->MenuMultipleConfigs->isChecked(), state_.doc.CurrentConfigIndex); });

  // A wheel turned over a list on the way elsewhere neither takes the focus
  // nor picks an entry (see eventFilter); an open or focused list takes it.
  for (QComboBox* list : ui_->centralwidget->findChildren<QComboBox*>()) list->setFocusPolicy(Qt::StrongFocus);

  // Ctrl+T reaches the main window before any of its controls (see eventFilter).
  qApp->installEventFilter(this);
}

MainForm::~MainForm() {
  if (state_.lists == this) state_.lists = nullptr;
  delete ui_;
}

// ---- What the model lists show ----

bool MainForm::IsEthernet() const { return ui_->optEthernet->isChecked(); }

int MainForm::SelectedModelNumber() const {
  const QComboBox* list = IsEthernet() ? ui_->eModelList : ui_->ModelList;
  if (list->currentIndex() < 0) return 0;
  return list->currentData().toInt();
}

std::string MainForm::SelectedSubModelText() const {
  if (ui_->SubModelList->currentIndex() < 0) return std::string();
  return ui_->SubModelList->currentText().toStdString();
}

// ---- Load sequence ----

void MainForm::RunStep(const std::function<void()>& step) {
  // From the version string on, a failing step is passed over and the next one runs.
  if (ended_) return;
  try {
    step();
  } catch (...) {
  }
}

void MainForm::Form_Load() {
  if (loaded_) return;
  loaded_ = true;

  state_.HelloCount = 0;
  state_.OfferUploadOnHello = true;
  state_.ZMotionDesc = "Z Program";
  state_.CommPortNumber = 1;
  state_.SuppressConnectError = false;

  CentreOnScreen(this);

  // The one-time notice.
  const QString dialogKey = QStringLiteral("DI Zavodizuzaze Dialog");
  if (settings_.Get(kStartup, dialogKey, QStringLiteral("Show")) == QLatin1String("Show")) {
    Prompt::Message(QStringLiteral(
                        "This version of DI Zavodizuzaze replaces the functionality of the serial DI "
                        "Zavodizuzaze, Ethernet DI Zavodizuzaze, and the KEVA Zazudedazava. The D "
                        "Izovuzidad and the Firmware Downloader utility are also included for "
                        "convenience and can be easily accessed from the Tools menu."),
                    ProgramTitle(), PromptButtons::Ok, PromptIcon::Information);
    settings_.Save(kStartup, dialogKey, QStringLiteral("NoShow"));
  }

  state_.PingInProgress = false;

  RunStep([this] { state_.VersionString = ProgramVersionString().toStdString(); });
  RunStep([this] { LoadCommList(); });
  RunStep([this] { Call(hooks.startComm); });
  RunStep([this] { state_.fw.Fw106D = false; });
  RunStep([this] { Call(hooks.initWSock); });
  RunStep([this] { LoadStartupSettings(); });
  RunStep([this] {
    const auto index = ToInteger(settings_.Get(kStartup, QStringLiteral("driveIPAddrIndex"), "0"));
    if (index && hooks.setRemoteHost) hooks.setRemoteHost(ui_->txtIPComboBox->itemText(*index));
  });
  RunStep([this] {
    const std::string folder = state_.ProgramFolder;
    state_.ImageFolder = folder + "/ZQI/J/";
    state_.DbConnectString = folder + "/zazudedazava.sqlite";
    state_.HelpPath = folder + "/Unified ZQ Config Help/";
  });
  RunStep([this] { Call(hooks.loadPartLists); });
  RunStep([this] {
    Call(hooks.clearReceive);
    state_.ConfigFileName.clear();
  });
  RunStep([this] {
    state_.guards.ClearingFault = false;
    state_.FillingDialog = false;
    state_.guards.HostMode = false;
  });
  RunStep([this] { Call(hooks.summaryInit); });
  RunStep([this] { Call(hooks.fillIOLimitLists); });
  RunStep([this] {
    state_.fw.FirmwareVersion = 0;
    state_.doc.DataChanged = false;
    state_.InertiaSet = false;
  });
  RunStep([this] { SaveFileFolder = QString::fromStdString(state_.ProgramFolder); });
  RunStep([this] { ui_->SubModelList->hide(); });
  RunStep([this] { Call(hooks.loadModels); });
  RunStep([this] { InitConfigButtons(); });
  RunStep([this] {
    ui_->MenuMultipleConfigs->setEnabled(false);
    ui_->MenuMultipleConfigs->setChecked(false);
    ui_->MenuMultipleConfigs->setVisible(false);
    ShowHideConfigButtons();
  });
  RunStep([this] { ui_->MenuNodeID->setEnabled(false); });
  RunStep([this] {
    state_.guards.Busy = false;
    InitVars(state_);
  });
  RunStep([this] {
    Call(hooks.selectPulseDirDialog);
    Call(hooks.showMotionMode);
    state_.sel.DriveVoltage = 0;
  });
  RunStep([this] { Call(hooks.loadMotorDialog); });
  RunStep([this] {
    ui_->Encoder->hide();
    ui_->IO->hide();
  });
  RunStep([this] {
    if (hooks.showBackground) hooks.showBackground(1);
    Call(hooks.hideLines);
    Call(hooks.disableHotspots);
  });
  RunStep([this] {
    // The list of the interface in use last: its model is the one selected,
    // as the list shows it (a click on the entry shown runs nothing). Neither
    // selection is a choice of motor: the program's motor stays unnamed, so
    // each drive selected until a motor is chosen gets the first entry of its
    // own list, never one a list of the start-up gave.
    const std::string noMotorChosen = state_.CurrentMotorName;
    auto select = [this, &noMotorChosen](QComboBox* list, int index, const std::function<void()>& click) {
      SelectEntry(list, index, click);
      state_.CurrentMotorName = noMotorChosen;
    };
    if (ui_->optEthernet->isChecked()) {
      select(ui_->ModelList, 4, hooks.modelListClick);
      select(ui_->eModelList, 0, hooks.eModelListClick);
    } else {
      select(ui_->eModelList, 0, hooks.eModelListClick);
      select(ui_->ModelList, 4, hooks.modelListClick);
    }
  });
  RunStep([this] { ui_->MenuFirmwareDownloader->setVisible(false); });
}

void MainForm::SelectEntry(QComboBox* list, int index, const std::function<void()>& handler) {
  if (!list || index < 0 || index >= list->count()) return;
  {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
  }
  if (handler) handler();
}

void MainForm::LoadCommList() {
  {
    const QSignalBlocker block(ui_->CommList);
    ui_->CommList->clear();
  }
  Call(hooks.loadCommList);
}

// ---- Captions and interface ----

void MainForm::ShowIPTitleBar() { ShowLinkCaption(ui_->txtIPComboBox->currentText()); }

void MainForm::ShowSerialTitleBar() { ShowLinkCaption(ui_->CommList->currentText()); }

void MainForm::ShowCaption() {
  // On Ethernet the caption names the drive address in use, not a port.
  if (IsEthernet()) ShowIPTitleBar();
  else ShowSerialTitleBar();
}

void MainForm::ShowLinkCaption(const QString& link) {
  QString caption = link + QLatin1Char(' ') + ProgramTitle() + QStringLiteral("  V") +
                    QString::fromStdString(state_.VersionString);
  // The file File > Save writes to stays named whatever the link.
  if (!state_.ConfigFileName.empty()) caption += QStringLiteral(" - ") + QString::fromStdString(state_.ConfigFileName);
  setWindowTitle(caption);
}

void MainForm::optSerial_Click() { SwitchInterface(false); }

void MainForm::optEthernet_Click() { SwitchInterface(true); }

void MainForm::SwitchInterface(bool ethernet) {
  const auto option = [this](bool e) { return e ? ui_->optEthernet : ui_->optSerial; };
  // Until the answer takes the other interface, the options show the one in use.
  if (ethernetInUse_) option(*ethernetInUse_)->setChecked(true);
  const auto change = [this, ethernet, &option] {
    option(ethernet)->setChecked(true);
    ethernetInUse_ = ethernet;
    if (hooks.interfaceSwitched) hooks.interfaceSwitched(ethernet);
    if (ethernet) {
      ShowIPTitleBar();
      ui_->eModelList->setEnabled(true);
      ui_->ModelList->setEnabled(false);
    } else {
      ShowSerialTitleBar();
      ui_->ModelList->setEnabled(true);
      ui_->eModelList->setEnabled(false);
    }
    // The summary shows the record for the model of this interface.
    Call(hooks.summarizeAll);
  };
  // The model of the other list is selected, which resets the records.
  if (hooks.changeModel) hooks.changeModel(change);
  else change();
}

// ---- Start-up settings ----

void MainForm::LoadStartupSettings() {
  QComboBox* box = ui_->txtIPComboBox;
  const QSignalBlocker block(box);
  for (int i = 0; i < kHistorySize; ++i) {
    const QString v = settings_.Get(kStartup, QStringLiteral("DRIVEIPAddr%1").arg(i), kDefaultAddress);
    // An older build remembered addresses the box refuses: they are not offered again.
    if (!v.trimmed().isEmpty() && ValidIP(v)) box->addItem(v);
  }
  removeDuplicates();

  if (const auto index = ToInteger(settings_.Get(kStartup, QStringLiteral("driveIPAddrIndex"), "0"))) {
    if (*index >= 0 && *index < box->count()) {
      box->setCurrentIndex(*index);
    } else {
      box->setCurrentIndex(-1);
      box->setEditText(QString());
    }
  }

  if (const auto serial = ToBoolean(settings_.Get(kStartup, QStringLiteral("optSerial"), "0"))) {
    if (*serial) ui_->optSerial->setChecked(true);
    else ui_->optEthernet->setChecked(true);
  }

  // The remembered port is chosen straight away ("NONE" when it is gone): a
  // detour over "NONE" would let go of a port the start-up holds open, and
  // another program could take it before it is opened again.
  const QString port = settings_.Get(kStartup, QStringLiteral("commPort"), QStringLiteral("NONE"));
  int entry = 0;
  while (entry < ui_->CommList->count() && ui_->CommList->itemText(entry) != port) ++entry;
  SelectEntry(ui_->CommList, entry < ui_->CommList->count() ? entry : 0, hooks.commListClick);

  if (ui_->optSerial->isChecked()) optSerial_Click();
  else optEthernet_Click();
}

void MainForm::SaveStartupSettings() {
  // A store that refuses writes makes this do nothing; the start-up probe told the user.
  QComboBox* box = ui_->txtIPComboBox;
  const QString text = box->currentText();
  // An address the box refuses is neither remembered nor chosen at the next
  // start: the index stays with the last address that was kept.
  if (ValidIP(text)) {
    bool listed = false;
    for (int i = 0; i < box->count(); ++i) listed = listed || box->itemText(i) == text;
    if (!listed) AddIPHistory(text);
    for (int i = 0; i < box->count(); ++i)
      if (box->itemText(i) == text)
        settings_.Save(kStartup, QStringLiteral("DriveIPAddrIndex"), QString::number(i));
  }
  for (int i = 0; i < box->count(); ++i)
    settings_.Save(kStartup, QStringLiteral("DriveIPAddr%1").arg(i), box->itemText(i));
  // Slots past the history keep what they held, except a refused address.
  for (int i = box->count(); i < kHistorySize; ++i) {
    const QString key = QStringLiteral("DriveIPAddr%1").arg(i);
    const QString v = settings_.Get(kStartup, key, QString());
    if (!v.isEmpty() && !ValidIP(v)) settings_.Save(kStartup, key, QString());
  }
  settings_.Save(kStartup, QStringLiteral("optSerial"),
                 ui_->optSerial->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
  // The list shows a port only once it has opened here (a port that does not
  // open leaves it on "NONE"). Its "NONE" is kept only where the user chose
  // it: a port that another instance of the program holds, or that is gone
  // for now, stays the one remembered.
  if (ui_->CommList->currentIndex() > 0 || noPortPicked_)
    settings_.Save(kStartup, QStringLiteral("commPort"), ui_->CommList->currentText());
}

void MainForm::AddIPHistory(const QString& address) {
  QComboBox* box = ui_->txtIPComboBox;
  const QSignalBlocker block(box);
  int pos;
  if (box->count() == kHistorySize) {
    pos = RandomIPHistoryIndex();
    box->removeItem(pos);
    box->insertItem(pos, address);
  } else {
    box->addItem(address);
    pos = box->count() - 1;
  }
  // The box keeps showing the address it held.
  box->setCurrentIndex(pos);
}

int MainForm::RandomIPHistoryIndex() {
  std::uniform_int_distribution<int> pick(0, kHistorySize - 1);
  return pick(historyRandom_);
}

void MainForm::removeDuplicates() {
  QComboBox* box = ui_->txtIPComboBox;
  const QSignalBlocker block(box);
  for (int i = 0; i < box->count(); ++i)
    for (int j = box->count() - 1; j > i; --j)
      if (box->itemText(j) == box->itemText(i)) box->removeItem(j);
}

// ---- Close sequence ----

bool MainForm::QueryUnload() {
  // Refused without a word while an outside tool holds the link.
  if (state_.ProgrammerProcess || state_.FlashToolProcess) return false;
  return CloseSequence();
}

void MainForm::MenuExit_Click() { CloseSequence(); }

bool MainForm::CloseSequence() {
  // Enter keeps the program, and the changes, open.
  if (UnsavedChanges(state_) &&
      Prompt::Question(QStringLiteral("You have made changes without Saving or Downloading.  Do you "
                                      "really want to quit?"),
                       QStringLiteral("Quit"), PromptButtons::OkCancel, PromptIcon::Question,
                       PromptAnswer::Cancel) != PromptAnswer::Ok)
    return false;
  Call(hooks.sendCanOpenStop);
  SaveStartupSettings();
  EndProgram(0);
  return true;
}

void MainForm::EndProgram(int code) {
  ended_ = true;
  if (endProgram) endProgram(code);
}

void MainForm::closeEvent(QCloseEvent* e) {
  if (QueryUnload()) e->accept();
  else e->ignore();
}

// ---- Configuration buttons ----

void MainForm::InitConfigButtons() {
  for (int i = 1; i < 16; ++i) {
    if (!configSelect_[i]) {
      configSelect_[i] = new ConfigButton(i, ui_->centralwidget);
      connect(configSelect_[i], &ConfigButton::dropped, this, &MainForm::ConfigSelect_DragDrop);
      connect(configSelect_[i], &ConfigButton::chosen, this, &MainForm::SelectConfiguration);
    }
    const QRect prev = configSelect_[i - 1]->geometry();
    configSelect_[i]->setGeometry(prev.left(), prev.top() + 20, prev.width(), prev.height());
    configSelect_[i]->setEnabled(true);
    configSelect_[i]->show();
    configSelect_[i]->raise();
  }
  ResetConfigSelection();
}

void MainForm::ResetConfigSelection() {
  // The start-up's: no caption names a mode yet.
  for (int i = 1; i < kConfigCount; ++i) ShowConfigButtonUp(i);
  ShowConfigButtonDown(0);
}

void MainForm::SelectConfiguration(int k) {
  if (k < 0 || k >= kConfigCount) return;
  // The keys move the focus with the selection; a click has put it there already.
  bool focused = false;
  for (const ConfigButton* b : configSelect_) focused = focused || (b && b->hasFocus());
  for (int i = 0; i < kConfigCount; ++i)
    if (i != k) ShowConfigButtonUp(i);
  ShowConfigButtonDown(k);
  // The caption under the Motion button names this record's mode, as the grid does.
  Call(hooks.showMotionMode);
  if (focused && configSelect_[k] && configSelect_[k]->isVisible()) configSelect_[k]->setFocus(Qt::OtherFocusReason);
}

void MainForm::ShowConfigButtonDown(int k) {
  if (k < 0 || k >= kConfigCount) return;
  if (configSelect_[k]) configSelect_[k]->setPressed(true);
  state_.SelectConfiguration(k);
  Call(hooks.summarizeAll);
  ShowConfigName();
}

void MainForm::ShowConfigButtonUp(int k) {
  if (k < 0 || k > 15 || !configSelect_[k]) return;
  configSelect_[k]->setPressed(false);
}

QString MainForm::RenameToolTip() { return QStringLiteral("Click to rename this configuration"); }

void MainForm::ShowConfigName() {
  // A name longer than the label shows as much as fits, ending in an ellipsis;
  // its tool tip then holds the whole name.
  QLabel* label = ui_->lblConfigName;
  const QString name = QString::fromStdString(state_.doc.Current().ConfigName);
  const int m = label->margin();
  const int room = label->contentsRect().adjusted(m, m, -m, -m).width();
  const QString shown = label->fontMetrics().elidedText(name, Qt::ElideRight, room);
  label->setText(shown);
  label->setToolTip(shown == name ? RenameToolTip() : name + QLatin1Char('\n') + RenameToolTip());
}

void MainForm::ShowHideConfigButtons() {
  if (!ui_->MenuMultipleConfigs->isChecked()) {
    ui_->lblConfigName->hide();
    for (ConfigButton* b : configSelect_)
      if (b) b->hide();
    return;
  }
  ui_->lblConfigName->show();
  for (int i = 0; i < 16; ++i) {
    if (!configSelect_[i]) continue;
    configSelect_[i]->show();
    configSelect_[i]->raise();
    if (i == state_.doc.CurrentConfigIndex) ShowConfigButtonDown(i);
    else ShowConfigButtonUp(i);
  }
}

void MainForm::ConfigSelect_DragDrop(int target, int source) {
  if (target < 0 || target > 15 || source < 0 || source > 15) return;
  if (source == target) {
    SelectConfiguration(target);
    return;
  }
  auto& configs = state_.doc.Configs;
  // The copy is the source as the screen shows it: the changes its open
  // windows hold are taken first, as their OK stores them; where an OK
  // refuses a value nothing is copied.
  if (configs[target].Unconfigured) {
    if (!TakeWindowChanges(source)) return;
    CopyConfiguration(source, target);
    Prompt::Message(QStringLiteral("Configuration %1 copied to configuration %2.")
                        .arg(ConfigurationLetter(source), ConfigurationLetter(target)),
                    ProgramTitle(), PromptButtons::Ok);
    return;
  }
  // The target's settings would be gone: Enter keeps them, and the source's windows as they are.
  if (Prompt::Question(QStringLiteral("Do you want to copy configuration %1 to configuration %2?")
                           .arg(ConfigurationLetter(source), ConfigurationLetter(target)),
                       QStringLiteral("Copy Configuration"), PromptButtons::OkCancel, PromptIcon::None,
                       PromptAnswer::Cancel) != PromptAnswer::Ok)
    return;
  if (!TakeWindowChanges(source)) return;
  CopyConfiguration(source, target);
}

void MainForm::CopyConfiguration(int source, int target) {
  auto& configs = state_.doc.Configs;
  configs[target] = configs[source];
  configs[target].Unconfigured = false;
  state_.doc.DataChanged = true;
  // A copy onto the selected configuration replaces the selected record: the
  // program's motor is the copy's from now on, as a click on it would make it.
  if (target == state_.doc.CurrentConfigIndex) state_.SelectConfiguration(target, /*recordReplaced=*/true);
}

void MainForm::lblConfigName_Click() {
  const int k = state_.doc.CurrentConfigIndex;
  const QString old = QString::fromStdString(state_.doc.Configs[k].ConfigName);
  const auto answer = Prompt::Input(QStringLiteral("Enter a name for Configuration ") + ConfigurationLetter(k),
                                    ProgramTitle(), old);
  if (answer && !answer->isEmpty() && *answer != old) {
    const QString refusal = NameEntryRefusal(*answer);
    if (!refusal.isEmpty()) {
      Prompt::Message(refusal, ProgramTitle(), PromptButtons::Ok, PromptIcon::Information);
    } else {
      state_.doc.Configs[k].ConfigName = answer->toStdString();
      state_.doc.DataChanged = true;
    }
  }
  ShowConfigName();
}

void MainForm::MenuMultipleConfigs_Click() {
  ShowConfigurationCount(!ui_->MenuMultipleConfigs->isChecked(), state_.doc.CurrentConfigIndex);
}

void MainForm::ShowConfigurationCount(bool sixteen, int selected) {
  ui_->MenuMultipleConfigs->setChecked(sixteen);
  // A document of one configuration has configuration 0 alone.
  SelectConfiguration(sixteen ? selected : 0);
  ShowHideConfigButtons();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this && key->key() == Qt::Key_T &&
        (key->modifiers() & Qt::ControlModifier)) {
      // Consumed either way; the terminal opens only while the serial port is open.
      if (hooks.commPortOpen && hooks.commPortOpen()) Call(hooks.showTerminal);
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (event->type() == QEvent::Wheel) {
    auto* list = qobject_cast<QComboBox*>(watched);
    // The wheel never picks a drive: a model list picks by a click in its
    // open list or a key while it has the focus.
    if (list && list->window() == this &&
        (IsModelList(list) || (!list->hasFocus() && !list->isAncestorOf(QApplication::focusWidget()))))
      return true;
  }
  // A model list that holds the keys shows it, also after a mouse pick.
  if (event->type() == QEvent::FocusIn) {
    auto* list = qobject_cast<QComboBox*>(watched);
    if (list && list->window() == this && IsModelList(list)) {
      setAttribute(Qt::WA_KeyboardFocusChange, true);
      list->update();
    }
  }
  if (watched == ui_->lblConfigName && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    lblConfigName_Click();
    return true;
  }
  // The combo box holds the focus for its line edit, so the combo box hears
  // that the focus left.
  if (watched == ui_->txtIPComboBox && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason && !QApplication::activeWindow()) WatchReturnFromAway();
    else if (UserLeftAddressBox(reason)) AddressBoxLeft();
  }
  return QMainWindow::eventFilter(watched, event);
}

namespace {

// Hands the first window of the program that becomes active to `activated`,
// then goes.
class ActivationWatch : public QObject {
 public:
  ActivationWatch(QObject* parent, std::function<void(QWidget*)> activated)
      : QObject(parent), activated_(std::move(activated)) {
    qApp->installEventFilter(this);
  }
  ~ActivationWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && activated_) {
      auto* window = qobject_cast<QWidget*>(watched);
      if (window && window->isWindow()) {
        const std::function<void(QWidget*)> activated = std::move(activated_);
        activated_ = nullptr;
        deleteLater();
        activated(window);
      }
    }
    return false;
  }

 private:
  std::function<void(QWidget*)> activated_;
};

}  // namespace

void MainForm::WatchReturnFromAway() {
  // The user turned to another program: the box is not left. Coming back to
  // the main window finds the focus in the box again; turning to another
  // window of the program leaves it.
  delete returnWatch_;
  returnWatch_ = new ActivationWatch(this, [this](QWidget* window) {
    if (window != this && UserLeftAddressBox(Qt::ActiveWindowFocusReason)) AddressBoxLeft();
  });
}

void MainForm::AddressBoxLeft() {
  // A press on another control took the focus: its click is the user's first
  // action and comes whole (an exchange begun meanwhile would swallow the
  // button's release); the address follows it.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) {
    QTimer::singleShot(10, this, [this] { AddressBoxLeft(); });
    return;
  }
  // After the event that moved the focus: the handling may ask the drive
  // and show a message, neither of which belongs inside a focus change.
  Conversation::AfterCurrent(this, [this] {
    // The click that took the focus may have chosen the serial link: the
    // address is no longer in use (it is saved at exit all the same).
    if (!isVisible() || !IsEthernet()) return;
    if (hooks.txtIPComboBoxLostFocus)
      hooks.txtIPComboBoxLostFocus();
    else
      SaveStartupSettings();
  });
}

bool MainForm::IsModelList(const QObject* list) const {
  return list == ui_->ModelList || list == ui_->eModelList || list == ui_->SubModelList;
}

bool MainForm::UserLeftAddressBox(Qt::FocusReason reason) const {
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
      return true;
    case Qt::ActiveWindowFocusReason:
      // Another window of the program the user turned to; not another
      // program, nor a window the program raised itself (a message, an
      // exchange's wait), nor the main window closing.
      return QApplication::activeWindow() && isVisible() && !Conversation::Running() &&
             !QApplication::activeModalWidget();
    default:
      // The box's own list opening, a menu, or the program moving the focus
      // (the box hidden when the serial link is chosen).
      return false;
  }
}

}  // namespace zq
