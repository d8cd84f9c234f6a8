#pragma once
// The smoothing wizard and the self test on the main window: declared by name
// in the form registry (opened modal), on the session link of the status
// monitors, the wizard reading and writing the motor windows. The motor
// windows' "Wizard..." buttons and the Self Test menu entry open them.
#include <QObject>

namespace zq {

class Application;
class MainForm;
class SessionLink;

class WizardWiring : public QObject {
  Q_OBJECT
 public:
  WizardWiring(Application& app, SessionLink& link);
  ~WizardWiring() override;
};

// Plugs the two windows into the application's main window (once), on `link`.
void InstallWizards(Application& app, SessionLink& link);
WizardWiring* WizardWiringOf(MainForm& form);

}  // namespace zq
