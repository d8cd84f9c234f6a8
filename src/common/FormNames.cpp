// Every form the program opens by name. The main window makes its own tool
// windows; every other form joins the program by being declared in the
// FormRegistry, and this list is what the start-up check and the tests
// compare the declarations with, so a misspelt name is caught.
#include "common/FormRegistry.h"

namespace zq {

const QStringList& ShellFormNames() {
  static const QStringList names = {
      QStringLiteral("MainForm"), QStringLiteral("KWLterm"), QStringLiteral("Calculator"),
      QStringLiteral("HelpScreen"), QStringLiteral("HelpKWL"),
  };
  return names;
}

const QStringList& DeclaredFormNames() {
  static const QStringList names = {
      // Command modes.
      QStringLiteral("MotionMenu"), QStringLiteral("CANopenNodeIDSelect"), QStringLiteral("CANopenNodeIDSelectDAV"),
      QStringLiteral("KWLdialog"), QStringLiteral("KWLdialogKOB"), QStringLiteral("KWLdialogForNewKOB11"),
      QStringLiteral("KWLdialogDD"), QStringLiteral("KWLdialogFlexIO"), QStringLiteral("KWLdialogFlexIOKOB11"), QStringLiteral("ModbusDialog"),
      QStringLiteral("ModbusDialogKOB"), QStringLiteral("ModbusDialogNewKOB11"), QStringLiteral("ModbusDialogDD"),
      QStringLiteral("ModbusDialogFlexIO"),
      // Velocity and pulse/direction.
      QStringLiteral("VelocityDialog"), QStringLiteral("VelocityDialogKOB"), QStringLiteral("VelocityDialogDD"),
      QStringLiteral("VelocityDialogForNewKOB11"), QStringLiteral("VelocityDialogFlexIO"),
      QStringLiteral("VelocityDialogFlexIOKOB11"),
      QStringLiteral("AdvancedSettings"), QStringLiteral("PulseDirDialog"), QStringLiteral("PulseDirDialogDD"),
      QStringLiteral("PulseDirDialogForNewKOB11"), QStringLiteral("PulseDirDialogFlexIO"),
      QStringLiteral("PulseDirDialogFlexIOKOB11"),
      // Motor.
      QStringLiteral("MotorDialog"), QStringLiteral("EditMotor"), QStringLiteral("KOBMotorDialog"),
      QStringLiteral("MotorAdvanceDialogKBO23"), QStringLiteral("Harmonizer"), QStringLiteral("SelfTest"),
      // I/O and encoder.
      QStringLiteral("IOdialog"), QStringLiteral("IODialogKOBC"), QStringLiteral("IODialog_KEVA5"),
      QStringLiteral("EncoderDialog"), QStringLiteral("EncoderDialogKOB"),
      // Monitors.
      QStringLiteral("ExecStatus"), QStringLiteral("ExecStatusDD"), QStringLiteral("ExecStatusFlexIO"),
      QStringLiteral("ExecStatusKEVA"), QStringLiteral("ExecStatusKOB"), QStringLiteral("ExecStatusNewKOB11"),
      QStringLiteral("ServoFault"), QStringLiteral("AlarmHistory"),
  };
  return names;
}

const QStringList& ProgramFormNames() {
  static const QStringList names = ShellFormNames() + DeclaredFormNames();
  return names;
}

}  // namespace zq
