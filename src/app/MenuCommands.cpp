#include "app/MenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "app/Application.h"
#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "app/DialogLaunch.h"
#include "app/HelpWindows.h"
#include "app/KWLterm.h"
#include "app/MainFormModels.h"
#include "app/WindowPlacement.h"
#include "app/MainForm.h"
#include "app/PictureWiring.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "app/Version.h"
#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"

namespace zq {

namespace {

const char* const kMenuObjectName = "MenuCommands";
// The alarm history's answer to "a".
constexpr int kAlarmHistoryBytes = 16;

void Say(const QString& text, const QString& title = ProgramTitle(), PromptIcon icon = PromptIcon::None) {
  Prompt::Message(text, title, PromptButtons::Ok, icon);
}

// The drive answered after the factory reset, but its settings did not reach
// the records; `foundDrive`: its identification reset them to the defaults of
// that drive ("" it did not).
QString ResetNotReadBack(const QString& foundDrive) {
  const QString notRead = QStringLiteral(
      "All drive settings have been reset to the factory defaults, but they could not be read back from the drive.");
  if (!foundDrive.isEmpty())
    return notRead + QStringLiteral("  The configuration shown holds the defaults of the %1, not the drive's settings.")
                         .arg(foundDrive);
  return notRead + QStringLiteral("  The configuration shown is still the one from before, not the drive's.");
}

// The drive took the reset; the user kept the records shown.
QString ResetRecordsKept() {
  return QStringLiteral(
      "All drive settings have been reset to the factory defaults.  The configuration shown was kept and is not the "
      "drive's.");
}

}  // namespace

MenuCommands::MenuCommands(MainForm& form, DriveLink& serial, TransferWiring* transfer, DialogLauncher& launcher)
    : QObject(&form),
      form_(form),
      state_(form.state()),
      serial_(serial),
      transfer_(transfer),
      launcher_(launcher) {
  setObjectName(QString::fromLatin1(kMenuObjectName));
  Ui::MainForm* ui = form.ui();
  auto on = [this](QAction* a, void (MenuCommands::*handler)()) {
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on(ui->MenuSelfTest, &MenuCommands::MenuSelfTest_Click);
  on(ui->MenuIOStatus, &MenuCommands::MenuIOStatus_Click);
  on(ui->MenuTerminal, &MenuCommands::MenuTerminal_Click);
  on(ui->MenuHistory, &MenuCommands::MenuHistory_Click);
  // Entries whose windows are not part of the program are disabled, saying so.
  FormRegistry& forms = FormRegistry::instance();
  forms.BindAction(ui->MenuSelfTest, {QStringLiteral("SelfTest")});
  forms.BindAction(ui->MenuHistory, {QStringLiteral("AlarmHistory")});
  BindStatusMonitor();
  // The drive may have changed since the menu was last open.
  connect(ui->MenuDrive, &QMenu::aboutToShow, this, &MenuCommands::BindStatusMonitor);
  on(ui->MenuClearFault, &MenuCommands::MenuClearFault_Click);
  on(ui->MenuQuickDecel, &MenuCommands::MenuQuickDecel_Click);
  on(ui->MenuRestore, &MenuCommands::MenuRestore_Click);
  on(ui->MenuContents, &MenuCommands::MenuContents_Click);
  on(ui->MenuHardwareManuals, &MenuCommands::MenuHardwareManuals_Click);
  on(ui->MenuContactUs, &MenuCommands::MenuContactUs_Click);
  on(ui->MenuWebSite, &MenuCommands::MenuWebSite_Click);
  // Ctrl+T (the main window lets it through only while the serial port is open).
  form.hooks.showTerminal = [this] { ShowTerminal(); };
  openWebSite = [this](const QString& address) {
    if (HelpCenter* help = HelpOf(form_)) help->ShowHelp(address);
    else ShowHelp(address);
  };
}

MenuCommands::~MenuCommands() = default;

bool MenuCommands::IsEthernet() const { return serial_.IsEthernet(); }

// ---- drive queries ----

int MenuCommands::GetDriveStatus(QWidget* owner) {
  ReplyBytes& reply = serial_.Reply();
  const QByteArray request = QByteArray(1, static_cast<char>(cmd::kQuery)) + char(cmd::kStatusWord);
  if (IsEthernet()) {
    reply.Renew();
    if (transfer_) transfer_->udp().UDP_ACLcommandBuf(request, 4, reply);
  } else {
    if (serial_.NoCommPort()) return -1;
    reply.Renew();
    serial_.WriteRaw(request);
    serial_.WaitForReply(4, timings_.statusReplyMs, owner);
  }
  if (reply.Count() < 4) return -1;
  const auto word = ParseHexWord(reply.Text(1, 4));
  reply.Renew();
  // Garbled digits tell no more than silence.
  if (!word) return -1;
  return static_cast<int16_t>(*word & 0xFFFF);
}

bool MenuCommands::GetAlarmHistory(QByteArray& alarms, QWidget* owner) {
  const QString title = QStringLiteral("Alarm History Upload ");
  const bool watching = owner != nullptr;
  QPointer<QWidget> asker(owner);
  auto closed = [&] {
    return (watching && (asker.isNull() || !asker->isVisible())) || Conversation::CurrentCancelled();
  };
  // An answer of another length than the history's is none: its columns would be shifted.
  auto notAHistory = [&] {
    Say(QStringLiteral("The drive's answer to the \"a\" command could not be read.  No alarm history is shown."),
        title, PromptIcon::Question);
    return false;
  };
  if (IsEthernet()) {
    if (!transfer_) return false;
    UdpLink& udp = transfer_->udp();
    udp.Replies().binaryReply.clear();
    udp.SendACLpacket('a', 16, QByteArray("a"));
    QElapsedTimer clock;
    clock.start();
    WaitUntil([&] { return !udp.Replies().binaryReply.isEmpty() || closed(); }, timings_.alarmHistoryMs, owner);
    const QByteArray got = udp.Replies().binaryReply;
    if (got.isEmpty()) {
      // Should it still come, it is no later request's reply.
      udp.DrainReply(UdpOpBinaryCommand, static_cast<int>(timings_.alarmHistoryMs - clock.elapsed()));
      if (closed()) return false;
      Say(QStringLiteral("The drive is not responding to the \"a\" command.  Is the IPaddress correct?  Is drive "
                         "connected and powered on?"),
          title, PromptIcon::Question);
      return false;
    }
    if (closed()) return false;
    if (got.size() != kAlarmHistoryBytes) return notAHistory();
    alarms = got;
    return true;
  }
  // The 16 bytes stay at the port and are read in one piece.
  serial_.SetRThreshold(0);
  serial_.DiscardInput();
  serial_.WriteRaw(cmd::AlarmHistory);
  // A reply not wholly come drains: what the drive still sends for "a" is no drive message.
  const bool answered = serial_.WaitForInput(kAlarmHistoryBytes, timings_.alarmHistoryMs, closed, owner);
  // A byte more arrives within a few byte times of the rest.
  if (answered)
    WaitUntil([&] { return serial_.InputCount() > kAlarmHistoryBytes; }, serial_.Timings().replyQuietMs * 5);
  const QByteArray got = serial_.InputCount() > 0 ? serial_.ReadInput() : QByteArray();
  serial_.SetRThreshold(1);
  if (closed()) return false;
  if (got.isEmpty()) {
    Say(QStringLiteral("The drive is not responding to the \"a\" command.  Is it connected to the right port and "
                       "turned on?"),
        title, PromptIcon::Question);
    return false;
  }
  if (got.size() != kAlarmHistoryBytes) return notAHistory();
  alarms = got;
  return true;
}

// ---- Drive menu ----

void MenuCommands::MenuSelfTest_Click() { DialogLauncher::ShowModal(launcher_.Form(QStringLiteral("SelfTest"))); }

void MenuCommands::MenuIOStatus_Click() {
  Ui::MainForm* ui = form_.ui();
  if (ui->optSerial->isChecked() && ui->CommList->currentIndex() <= 0) {
    Say(QStringLiteral("You must select a serial port before you can use the status monitor"));
    return;
  }
  if (ui->optEthernet->isChecked() && ui->eModelList->currentText().isEmpty()) {
    Say(QStringLiteral("You must select a drive before you can use the status monitor"));
    return;
  }
  // Until the monitor shows or the drive's failure is told, the user sees
  // that the program waits, and no other window takes anything. A second
  // click while the first opening still waits opens nothing.
  Conversation talk(QStringLiteral("Status Monitor"));
  if (!talk.Taken()) return;
  // The check tells the user itself when the drive does not answer; a monitor
  // would only say it again.
  if (!IsEthernet() && serial_.CheckDrive(false, true, true).silent) return;
  if (talk.Cancelled()) return;
  // The check may have changed the selected drive.
  talk.RenewText();
  const QString monitor = StatusMonitorName();
  BindStatusMonitor();
  if (!FormRegistry::instance().IsDeclared(monitor)) return;
  QWidget* window = launcher_.Form(monitor);
  // A monitor that starts its session before it shows ends there, with its
  // one message, when the drive does not answer.
  if (auto* early = dynamic_cast<StartsBeforeShown*>(window); early && !early->StartBeforeShowing(talk)) return;
  // The monitor's own window holds the drive from here.
  talk.End();
  DialogLauncher::ShowModal(window);
}

QString MenuCommands::StatusMonitorName() const {
  if (DriveIsFlexIO(state_)) return QStringLiteral("ExecStatusFlexIO");
  if (DriveIsKOB11(state_)) return QStringLiteral("ExecStatusNewKOB11");
  if (DriveIsKOB(state_) || DriveIsDAV(state_)) return QStringLiteral("ExecStatusKOB");
  if (state_.sel.DriveFamily == DriveFamilyCode::GIR) return QStringLiteral("ExecStatusDD");
  return DriveIsKEVA(state_) ? QStringLiteral("ExecStatusKEVA") : QStringLiteral("ExecStatus");
}

void MenuCommands::BindStatusMonitor() {
  FormRegistry::instance().BindAction(form_.ui()->MenuIOStatus, {StatusMonitorName()});
}

void MenuCommands::MenuTerminal_Click() {
  if (serial_.NoCommPort() && !IsEthernet()) {
    Say(QStringLiteral("Can't start KWL Terminal (no COM ports open). Select a port from the pulldown list or "
                       "switch to ethernet mode."));
    return;
  }
  ShowTerminal();
}

KWLterm& MenuCommands::Terminal() {
  if (!terminal_) {
    TerminalLink link;
    link.isEthernet = [this] { return IsEthernet(); };
    link.sendKWL = [this](const QString& text) { serial_.SendKWL(text); };
    link.writePort = [this](const QByteArray& bytes) { serial_.WriteRaw(bytes); };
    link.setDriveVersion = [this](const QString& text) { form_.ui()->DriveVersion->setText(text); };
    link.asked = [this] { serial_.TextAsked(serial_.Timings().replyMs); };
    link.beep = [] { QApplication::beep(); };
    link.showHelp = [this] {
      if (HelpCenter* help = HelpOf(form_)) help->ShowKwlHelp();
    };
    terminal_ = new KWLterm(state_, std::move(link), &form_);
  }
  return *terminal_;
}

KWLterm* MenuCommands::LoadedTerminal() const { return terminal_.data(); }

void MenuCommands::ShowTerminal() {
  PlaceOverMainWindowOnce(&Terminal());
  DialogLauncher::ShowModeless(&Terminal());
}

void MenuCommands::MenuHistory_Click() {
  if (!IsEthernet() && serial_.NoCommPort()) return;
  ShowAlarmHistory();
}

void MenuCommands::ShowAlarmHistory() {
  QByteArray alarms;
  {
    // A drive that does not answer keeps the window from appearing for a while:
    // the user sees the wait and can cancel it.
    Conversation talk(QStringLiteral("Alarm History"));
    if (!talk.Taken()) return;
    if (!GetAlarmHistory(alarms) || talk.Cancelled()) return;
  }
  QWidget* window = launcher_.Form(QStringLiteral("AlarmHistory"));
  if (!window) return;
  QMetaObject::invokeMethod(window, "DispAlarmHistory", Qt::DirectConnection, Q_ARG(QByteArray, alarms));
  DialogLauncher::ShowModal(window);
}

void MenuCommands::MenuClearFault_Click() {
  Conversation talk(QStringLiteral("Clear Fault"));
  if (!talk.Taken()) return;
  const QScopedValueRollback<bool> clearing(state_.guards.ClearingFault, true);
  serial_.SendACL(cmd::ClearFault);
  // "z" has gone: whatever comes of the status read, the drive gets the "n"
  // that follows it, unless it says the fault stays.
  DelayMs(timings_.clearFaultPauseMs);
  const int status = talk.Cancelled() ? -1 : GetDriveStatus();
  const bool stays = status != -1 && (status & 512);
  // The user who cancelled the question is told nothing.
  if (!talk.Cancelled()) {
    if (status == -1) Say(QStringLiteral("Drive is not reporting whether or not the fault has been cleared."));
    else if (stays) Say(QStringLiteral("The fault will not clear.  Perhaps cycling the power will help."));
    else Say(QStringLiteral("The fault has been cleared."));
  }
  if (!stays) serial_.SendACL(cmd::AfterFaultClear);
}

void MenuCommands::MenuQuickDecel_Click() {
  DriveConfig& r = state_.doc.Current();
  const auto answer = Prompt::Input(QStringLiteral("Set Quick Decel Rate (used at limits and faults) in rev/sec/sec"),
                                    ProgramTitle(), QString::number(r.QuickDecel, 'g', 15));
  const double value = answer ? LeadingNumber(*answer) : 0;
  if (value > 1 && value < 3000) {
    r.QuickDecel = value;
    // A user's edit like any other: the quit question must protect it.
    state_.doc.DataChanged = true;
  }
}

void MenuCommands::MenuRestore_Click() {
  Conversation talk(QStringLiteral("Restore Factory Defaults"));
  if (!talk.Taken()) return;
  // Without a port the reset cannot go out: the user hears so before being
  // asked about an erase that could not happen.
  const auto noPort = [this] {
    if (IsEthernet() || !serial_.NoCommPort()) return false;
    Prompt::Message(QStringLiteral("Cannot restore the factory defaults: there is no comm port open."), QString(),
                    PromptButtons::Ok, PromptIcon::Information);
    return true;
  };
  if (noPort()) return;
  // The drive's settings go, and the upload after replaces the records: Enter keeps both.
  if (Prompt::Question(QStringLiteral("Do you want to erase all the information in your drive and restore factory "
                                      "default values?"),
                       QStringLiteral("Reset Drive Data"), PromptButtons::OkCancel, PromptIcon::None,
                       PromptAnswer::Cancel) != PromptAnswer::Ok)
    return;
  // Once the drive is erased the records must follow it, and the user must
  // hear of it: no Cancel from here on.
  if (!talk.GoOnToTheEnd()) return;
  // The port lost while the question was up: nothing has happened to the drive.
  if (noPort()) return;
  const QString title = QStringLiteral("Restore Factory Defaults");
  serial_.SendFactoryReset();
  DelayMs(timings_.restorePauseMs);
  // A drive that is silent now may have taken the reset and answer late: the
  // message at the end says that the reset went out, instead of the check's
  // bare word on a silent drive. The drive found is selected, as a Download
  // selects it (a KEVA6 model is refined later): its settings are read back
  // under its own model.
  MainFormModels* models = ModelsOf(form_);
  const int resets = models ? models->selection().ResetCount() : 0;
  const int kept = models ? models->selection().KeptCount() : 0;
  const DriveAnswer drive = serial_.CheckDrive(!DriveIsKEVA6(state_), false, true);
  // The drive found is another than the records were for: they hold its defaults now.
  const QString reset =
      models && models->selection().ResetCount() != resets ? models->selection().ShownDrive() : QString();
  if (!drive.Answered()) {
    if (drive.silent || (!IsEthernet() && serial_.NoCommPort()))
      Say(QStringLiteral("The command to restore the factory defaults was sent, but the drive did not respond after "
                         "it.  The drive's settings may have been reset; the configuration shown is still the one "
                         "from before, not the drive's."),
          title);
    else
      Say(ResetNotReadBack(reset), title);
    return;
  }
  // The drive's settings are read back only under the drive that answered:
  // the user who kept the records from it at the reset question is asked
  // nothing more, nor is a drive that the lists cannot name read.
  const DriveAnswer now = serial_.IdentifiedAgainstSelection();
  if (models && models->selection().KeptCount() != kept) {
    Say(ResetRecordsKept(), title);
  } else if (now.otherModel) {
    Say(QStringLiteral("All drive settings have been reset to the factory defaults.  The drive that answered is %1, "
                       "not the selected %2: its settings were not read back, and the configuration shown is still "
                       "the one from before.")
            .arg(QString::fromStdString(now.connectedName), QString::fromStdString(now.selectedName)),
        title);
  } else {
    // The upload replaces the records: unsaved changes, and a configuration
    // of a 16-configuration document, are kept unless the user agrees, as at
    // the Upload button (the image goes into the configuration selected).
    const bool replace =
        transfer_ && transfer_->transfer().MayReplaceChangedRecords(state_.doc.CurrentConfigIndex);
    const bool readBack =
        replace && (IsEthernet() ? transfer_->transfer().UDPupload() : transfer_->transfer().DataUpload()) ==
                       TransferOutcome::Done;
    if (readBack)
      Say(QStringLiteral("All drive settings have been reset to the factory defaults.  Your motor selection may "
                         "also have changed."),
          title);
    else if (replace || !transfer_)
      Say(ResetNotReadBack(reset), title);
    else
      Say(ResetRecordsKept(), title);
  }
  serial_.SendACL(cmd::Identify);
}

// ---- Help menu ----

void MenuCommands::ShowHelpPage(const QString& page) {
  const QString path = QString::fromStdString(state_.HelpPath) + page;
  if (HelpCenter* help = HelpOf(form_)) help->ShowHelp(path);
  else ShowHelp(path);
}

void MenuCommands::MenuContents_Click() { ShowHelpPage(QStringLiteral("index.html")); }
void MenuCommands::MenuHardwareManuals_Click() { ShowHelpPage(QStringLiteral("Hardware_Manuals.htm")); }
void MenuCommands::MenuContactUs_Click() { ShowHelpPage(QStringLiteral("contact_us.html")); }

QString MenuCommands::WebSiteAddress() const {
  return form_.settings().Get(QStringLiteral("Help"), QStringLiteral("WebSite"),
                              QStringLiteral("https://www.zavodizuzaze.example/"));
}

void MenuCommands::MenuWebSite_Click() {
  if (openWebSite) openWebSite(WebSiteAddress());
}

// ---- installation ----

void InstallMenuCommands(Application& app) {
  MainForm& form = app.mainForm();
  if (MenuCommandsOf(form)) return;
  DialogLauncher* launcher = LauncherOf(form);
  if (!launcher) launcher = new DialogLauncher(form);
  SerialLinkWiring* serial = SerialLinkOf(form);
  if (!serial) serial = &InstallSerialLink(app);
  new MenuCommands(form, serial->link(), TransferOf(form), *launcher);
  form.hooks.resolveIOConflicts = [launcher] { launcher->ResolveIOConflicts(); };
}

MenuCommands* MenuCommandsOf(MainForm& form) {
  return form.findChild<MenuCommands*>(QString::fromLatin1(kMenuObjectName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
