#pragma once
// Opening the settings dialogs of the current record from the main window: the
// picture buttons Motion (its Shift shortcut), Motor, Encoder and IO, the
// summary grid's sections, and the pressed and released faces of the picture
// buttons. The dialogs themselves live in folders above this one; they join
// through the FormRegistry by their form names. A picture button none of whose
// forms is declared is disabled with the tool tip "Not available in this
// version".
//
// What a registered form offers, by name (the launcher reaches it this way):
//  * the encoder and I/O dialogs fill themselves when the registry opens them
//    (their declarations in dialogs/io);
//  * the dynamic property "InitVarFlag" (motor dialogs): set before each show,
//    the dialog fills itself on activation and clears it;
//  * invokable fill procedures "LoadVel" (velocity dialogs), "LoadPulseDir"
//    (pulse-and-direction dialogs) and "DispAlarmHistory(QByteArray)" (the
//    alarm history window).
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "common/FormRegistry.h"

class QWidget;

namespace zq {

class Application;
class MainForm;
struct AppState;

class DialogLauncher : public QObject {
  Q_OBJECT
 public:
  using FormFactory = std::function<QWidget*()>;

  // Every form the Motion button may open: the control-mode menu, the node-ID
  // forms of CANopen drives, and with Shift the dialog of the record's mode.
  static const QStringList& MotionFormNames();

  // The forms that show the records, in the order an open one is refilled
  // when the records change behind it (FormRegistry::RefillOpenForms).
  static const QStringList& RecordFormNames();

  explicit DialogLauncher(MainForm& form);
  ~DialogLauncher() override;

  // A form of another subsystem, created on its first reference by `factory`:
  // declared in the FormRegistry (owned by this launcher). Opened by name, a
  // velocity form runs "LoadVel" and a pulse-and-direction form "LoadPulseDir".
  void RegisterForm(const QString& name, FormFactory factory);
  // The form from the FormRegistry, made on first reference; nullptr when it is
  // not part of the program.
  QWidget* Form(const QString& name);
  bool HasForm(const QString& name) const;

  // The KWL / Z dialog of the selected drive for a record in mode 2 or 7,
  // opened as the control-mode menu opens it; set by the command-mode dialogs.
  std::function<void(int opMode)> openKwlDialog;

  // For a window of a kind the drives open under several names (encoder,
  // I/O, node ID, velocity, ...): the one the selected drive opens ("" none).
  std::optional<QString> KindChoice(const QString& name) const;

  // Handlers of the main window.
  void Motion_ShiftClick();  // the motion button with Shift held down
  void Motor_Click();
  void Encoder_Click();
  void IO_Click();
  void Summary_Click(int row);
  // A velocity or pulse-and-direction dialog by name: its own fill, then shown.
  bool OpenSettingsDialog(const QString& name);

  // Makes the current record's output functions agree before a download of a
  // drive of family 0 (KeepOneOutput, the output list's rule); renews the I/O
  // rows of the summary when it changed them.
  void ResolveIOConflicts();

  // Shows a form modeless, or modal (a dialog's own loop; returns when it closes).
  static void ShowModeless(QWidget* form);
  static void ShowModal(QWidget* form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetFace(QWidget* button, const QString& faceName);
  // What a refill of the open forms does with the form of that name.
  FormRegistry::RefillAction RefillOf(const QString& name) const;
  QString EncoderForm() const;
  QString IoForm() const;
  QString MotionFaceName(bool pressed) const;

  MainForm& form_;
  AppState& state_;
};

// The launcher of a main window, or nullptr.
DialogLauncher* LauncherOf(MainForm& form);

}  // namespace zq
