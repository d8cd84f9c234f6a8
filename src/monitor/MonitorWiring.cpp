/*
 * Builds one session link over the main window's serial and UDP links and declares the monitor and
 * fault forms by name, with factories that pass them that link or a set of queries. The wiring
 * object is a named child of the main form, so a lookup by name finds it again and it is deleted
 * with the form. The constructor hooks the fault reports into both links, and the destructor
 * unhooks them.
 */
#include "monitor/MonitorWiring.h"

#include "app/Application.h"
#include "app/DialogLaunch.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "app/MenuCommands.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "common/FormRegistry.h"
#include "monitor/ExecStatus.h"
#include "monitor/ExecStatusDD.h"
#include "monitor/ExecStatusFlexIO.h"
#include "monitor/VariantWindows.h"

namespace zq {
namespace {

const char* const kMonitorWiringName = "MonitorWiring";

void OpenModal(QWidget* form) { DialogLauncher::ShowModal(form); }

}  // namespace

// The fault reports get a lookup instead of a window pointer: the registry is asked by name when
// the lookup runs, and the cast gives null when no such window is there.
MonitorWiring::MonitorWiring(Application& app)
    : QObject(&app.mainForm()),
      form_(app.mainForm()),
      faults_([] { return qobject_cast<ServoFault*>(FormRegistry::instance().Form(QStringLiteral("ServoFault"))); }) {
  setObjectName(QString::fromLatin1(kMonitorWiringName));
  SerialLinkWiring* serial = SerialLinkOf(form_);
  // The session link needs a serial link, so one is installed if absent. The UDP side is optional:
  // without a transfer wiring the session link gets a null UDP link.
  if (!serial) serial = &InstallSerialLink(app);
  TransferWiring* transfer = TransferOf(form_);
  serial_ = serial;
  transfer_ = transfer;
  link_ = std::make_unique<SessionLink>(app.state(), serial->link(), transfer ? &transfer->udp() : nullptr);
  link_->setDriveVersion = [serial](const QString& text) { serial->SetDriveVersionText(text); };
  link_->beep = [serial] { serial->Beep(); };

  DialogHost& host = MainWindowHostOf(form_);
  FormRegistry& forms = FormRegistry::instance();
  forms.Declare(QStringLiteral("ExecStatus"), [this, &host] { return new ExecStatus(host, *link_); }, this, OpenModal);
  forms.Declare(QStringLiteral("ExecStatusDD"), [this, &host] { return new ExecStatusDD(host, *link_); }, this,
                OpenModal);
  forms.Declare(QStringLiteral("ExecStatusFlexIO"), [this, &host] { return new ExecStatusFlexIO(host, *link_); },
                this, OpenModal);
  forms.Declare(QStringLiteral("ExecStatusKEVA"), [this, &host] { return new ExecStatusKEVA(host, *link_); }, this,
                OpenModal);
  forms.Declare(QStringLiteral("ExecStatusKOB"), [this, &host] { return new ExecStatusKOB(host, *link_); }, this,
                OpenModal);
  forms.Declare(QStringLiteral("ExecStatusNewKOB11"), [this, &host] { return new ExecStatusNewKOB11(host, *link_); },
                this, OpenModal);
  forms.Declare(QStringLiteral("ServoFault"), [this, &host] { return new ServoFault(host, Queries()); }, this,
                OpenModal);
  forms.Declare(QStringLiteral("AlarmHistory"), [this, &host] { return new AlarmHistory(host, Queries()); }, this,
                OpenModal);

  // The drive's own fault reports open the drive-error window.
  serial->link().SetFaultWindow(&faults_);
  if (transfer) transfer->udp().SetFaultHandler([this](int code) { faults_.ServoError152Enet(code); });
}

// Both links hold callbacks into faults_, a member that dies with this object. The QPointers turn
// null if a wiring was destroyed first, so that one is skipped.
MonitorWiring::~MonitorWiring() {
  // The links may outlive us while the main window goes.
  if (serial_) serial_->link().SetFaultWindow(nullptr);
  if (transfer_) transfer_->udp().SetFaultHandler(nullptr);
}

// The queries capture the form and not this object, and look up the serial or menu wiring on each
// call. Without it, the two sends do nothing, the status is -1 and the alarm history returns false
// with the array untouched.
DriveQueries MonitorWiring::Queries() const {
  DriveQueries q;
  MainForm* form = &form_;
  q.sendACL = [form](const QByteArray& text) {
    if (SerialLinkWiring* serial = SerialLinkOf(*form)) serial->link().SendACL(text);
  };
  q.leaveTextSession = [form] {
    if (SerialLinkWiring* serial = SerialLinkOf(*form)) serial->link().LeaveTextSession();
  };
  q.getDriveStatus = [form](QWidget* owner) {
    MenuCommands* menus = MenuCommandsOf(*form);
    return menus ? menus->GetDriveStatus(owner) : -1;
  };
  q.getAlarmHistory = [form](QByteArray& alarms, QWidget* owner) {
    MenuCommands* menus = MenuCommandsOf(*form);
    return menus && menus->GetAlarmHistory(alarms, owner);
  };
  return q;
}

// A second call finds the existing child and returns, so the forms and fault handlers are not set
// up twice.
void InstallMonitors(Application& app) {
  if (MonitorWiringOf(app.mainForm())) return;
  new MonitorWiring(app);
}

MonitorWiring* MonitorWiringOf(MainForm& form) {
  return form.findChild<MonitorWiring*>(QString::fromLatin1(kMonitorWiringName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
