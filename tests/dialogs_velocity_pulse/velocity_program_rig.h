#pragma once
// The velocity dialog in the whole program: a plain ZVx drive selected, with
// the simulated drives set to its model, and the advanced analog settings
// opened the way the user opens them.
#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/velocity_pulse/AdvancedSettings.h"
#include "dialogs/velocity_pulse/VelocityDialog.h"
#include "dialogs/velocity_pulse/VelocityPulseInstall.h"
#include "link/AutoOffset.h"
#include "model/DriveFamilies.h"
#include "support/user_input.h"
#include "ui_AdvancedSettings.h"
#include "ui_MainForm.h"
#include "ui_MotionMenu.h"
#include "ui_VelocityDialog.h"
#include "velocity_fixture.h"

namespace zq::test {

class VelocityInProgram : public DriveRig {
 protected:
  // A plain drive of the ZVx family on the chosen interface's list.
  void SelectZVx(AppRun& r) {
    SelectFirstModel(r, [](const AppState& s) {
      return s.sel.DriveFamily == DriveFamilyCode::ZVx && !DriveIsCanOpen(s) &&
             s.sel.VelocityDialogForModel == "VelocityDialog";
    });
    ASSERT_EQ(r.state().sel.DriveFamily, DriveFamilyCode::ZVx);
    ASSERT_EQ(r.state().sel.VelocityDialogForModel, "VelocityDialog");
    r.state().InertiaSet = true;  // no question before a download
    // The simulated drive is the model selected, so a download goes to it.
    const int model = SelectedModelNumber(r.state());
    udpDrive.modelNumber = static_cast<uint8_t>(model);
    serialDrive.id.model = model;
    r.state().doc.DataChanged = false;
    AutoOffsetOf(r.form())->SetReplyMs(400);
  }
  MotionMenu& Menu(AppRun& r) { return CommandModesOf(r.form())->motionMenu(); }
  VelocityDialog* Velocity() {
    return qobject_cast<VelocityDialog*>(FormRegistry::instance().Loaded(QStringLiteral("VelocityDialog")));
  }
  AdvancedSettings* Advanced() {
    return qobject_cast<AdvancedSettings*>(FormRegistry::instance().Loaded(QStringLiteral("AdvancedSettings")));
  }
  // The menu's velocity button, then the Advanced button of the dialog it opened.
  AdvancedSettings* OpenAdvancedFromMenu(AppRun& r) {
    Click(r.ui().Motion);
    Click(Menu(r).ui()->VelocityMode);
    VelocityDialog* d = Velocity();
    if (!d || !d->isVisible()) return nullptr;
    Click(d->form().chkAnalog);
    Click(d->form().Advanced);
    return Advanced();
  }
};

}  // namespace zq::test
