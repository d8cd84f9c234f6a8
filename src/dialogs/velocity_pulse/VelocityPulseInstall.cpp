/*
 * Declares the velocity dialogs and the advanced analog settings in the form registry, each as a
 * name with a factory. Installing sets up the transfer wiring first, because the serial and UDP
 * links come from it, then builds the exchange over both links. A child object of the main form
 * holds that exchange, serves as the owner in the declarations, and is how the exchange is found
 * again later.
 */
#include "dialogs/velocity_pulse/VelocityPulseInstall.h"

#include <QObject>
#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "common/FormRegistry.h"
#include "dialogs/velocity_pulse/AdvancedSettings.h"
#include "dialogs/velocity_pulse/VelocityDialog.h"
#include "dialogs/velocity_pulse/VelocityDialogFlexIO.h"
#include "dialogs/velocity_pulse/VelocityIODialogs.h"
#include "link/AutoOffset.h"

namespace zq {

namespace {

const char* const kExchangeName = "AutoOffsetExchange";

// Keeps the exchange as long as the main window.
class ExchangeHolder : public QObject {
 public:
  ExchangeHolder(QObject* parent, DriveLink& serial, UdpLink* udp)
      : QObject(parent), exchange(std::make_unique<AutoOffsetExchange>(serial, udp)) {
    setObjectName(QString::fromLatin1(kExchangeName));
  }
  std::unique_ptr<AutoOffsetExchange> exchange;
};

}  // namespace

void DeclareVelocityForms(DialogHost& host, AutoOffsetExchange* exchange, QObject* owner) {
  FormRegistry& forms = FormRegistry::instance();
  forms.Declare(
      QString::fromLatin1(VelocityDialog::kName), [&host]() -> QWidget* { return new VelocityDialog(host); }, owner,
      [](QWidget* form) {
        // The cast is unchecked: it relies on the factory above building a VelocityDialog for this
        // name.
        auto* d = static_cast<VelocityDialogBase*>(form);
        d->LoadVel();
        d->ShowForm();
      });
  DeclareVelocityIOForms(host, owner);
  // The factory copies the pointer f but keeps host by reference, so the host and both form
  // descriptions must outlive the declarations.
  for (const FlexVelocityForm* f : {&VelocityDialogFlexIO::Standard(), &VelocityDialogFlexIO::Kob11()}) {
    forms.Declare(
        QString::fromLatin1(f->core.name), [&host, f]() -> QWidget* { return new VelocityDialogFlexIO(host, *f); },
        owner, [](QWidget* form) { static_cast<VelocityDialogFlexIO*>(form)->Open(); });
  }
  forms.Declare(
      QString::fromLatin1(AdvancedSettings::kName),
      [&host, exchange]() -> QWidget* { return new AdvancedSettings(host, exchange); }, owner);
}

void InstallVelocityDialogs(Application& app) {
  MainForm& form = app.mainForm();
  // Installed once: a second exchange would not be the one the forms use.
  if (AutoOffsetOf(form)) return;
  TransferWiring& transfer = InstallTransfer(app);  // the serial link comes with it
  SerialLinkWiring* serial = SerialLinkOf(form);
  // Without a serial link nothing is declared and no holder exists, so a later call tries again.
  if (!serial) return;
  auto* holder = new ExchangeHolder(&form, serial->link(), &transfer.udp());
  DeclareVelocityForms(MainWindowHostOf(form), holder->exchange.get(), holder);
}

AutoOffsetExchange* AutoOffsetOf(MainForm& form) {
  // ExchangeHolder has no Q_OBJECT macro, so dynamic_cast checks the type.
  auto* holder = dynamic_cast<ExchangeHolder*>(
      form.findChild<QObject*>(QString::fromLatin1(kExchangeName), Qt::FindDirectChildrenOnly));
  return holder ? holder->exchange.get() : nullptr;
}

bool OpenAdvancedSettings(const AnalogLocals& values, AnalogOpener opener) {
  // The callback refers to this call's parameters and moves the opener out, so it is valid only
  // during this call.
  return FormRegistry::instance().Open(QString::fromLatin1(AdvancedSettings::kName), [&values, &opener](QWidget* f) {
    if (auto* form = qobject_cast<AdvancedSettings*>(f)) form->Open(values, std::move(opener));
  });
}

}  // namespace zq
