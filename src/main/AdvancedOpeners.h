#pragma once
// The advanced analog settings for the text-command dialog of drives with
// configurable I/O points: its Advanced button hands its three values in and
// gets them back on the window's OK. The dialog's analog input reads 0 to 5 V.
#include "common/FormRegistry.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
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

}  // namespace zq
