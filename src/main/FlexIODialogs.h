#pragma once
// The text-command and Modbus dialogs of drives with configurable I/O points
// join the program's command-mode dialogs, their Advanced button opening the
// advanced analog settings: the dialog hands its three values in and gets them
// back on the window's OK. Its analog input reads 0 to 5 V. (Header only, so the tests
// install the dialog as the program does.)
#include <QPointer>

#include "app/Application.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/command_modes/ModbusDialogFlexIO.h"
#include "dialogs/velocity_pulse/VelocityPulseInstall.h"
#include "model/DriveConfig.h"

namespace zq {

inline AdvancedSettingsOpener FlexIOAdvancedOpener(QWidget* dialog) {
  QPointer<QWidget> window(dialog);
  return [window](const AnalogValues& v, std::function<void(const AnalogValues&)> done) {
    AnalogOpener o;
    o.window = window;
    o.done = [done](const AnalogLocals& l) {
      if (done) done({l.cmdOffset, l.deadband, l.filter});
    };
    o.analogRange = [] { return int(AnalogRangeCode::Unipolar5V); };
    return OpenAdvancedSettings({v.cmdOffset, v.deadband, v.filter}, o);
  };
}

inline void InstallFlexIODialogs(Application& app) {
  InstallCommandModes(app);  // once, whichever installer runs first
  CommandModes* modes = CommandModesOf(app.mainForm());
  if (!modes) return;
  auto add = [modes](const char* name, std::function<FlexIOModeDialog*(CommandModeHost&)> make) {
    modes->dialogs().RegisterVariant(QString::fromLatin1(name), [make](CommandModeHost& host) -> ModeDialog* {
      FlexIOModeDialog* d = make(host);
      d->SetAdvancedSettingsOpener(FlexIOAdvancedOpener(d));
      return d;
    });
  };
  add(KWLdialogFlexIO::kName, [](CommandModeHost& h) { return new KWLdialogFlexIO(h); });
  add(ModbusDialogFlexIO::kName, [](CommandModeHost& h) { return new ModbusDialogFlexIO(h); });
  add(KWLdialogFlexIOKOB11::kName, [](CommandModeHost& h) { return new KWLdialogFlexIOKOB11(h); });
}

}  // namespace zq
