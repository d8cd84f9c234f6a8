// IODialogKOBC and the encoder dialogs: record -> dialog -> OK -> record.
#include <QPalette>
#include <functional>
#include <vector>

#include "dialogs/io/EncoderDialogs.h"
#include "dialogs/io/IODialogKOBC.h"
#include "io_fixture.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

// Reads all the entries in order, so that one comparison catches a missing, extra or misplaced
// entry, which checks of currentText() would not show.
QStringList Entries(const QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

// ---- IODialogKOBC ----

class KobcIO : public IoTest {
 protected:
  // Family and model have to be in place before Open, because the dialog picks its output list
  // while loading. Model 60 gives the full list, on which the positions used with Choose in the
  // next test depend.
  KobcIO() {
    host.app.sel.DriveFamily = DriveFamilyCode::KOBCANopen;
    host.lists.model = 60;
  }
  // Prepares the record in three steps, with `set` last so that the values of the case override
  // the defaults, then loads and shows the dialog. It does not close it: the caller ends with OK
  // or hide().
  void Open(IODialogKOBC& d, const std::function<void(DriveConfig&)>& set) {
    Record() = DriveConfig{};
    InitVars(host.app);
    set(Record());
    d.Load();
    d.ShowForm();
  }
};

// The record has separate fields for fault, brake and motion, but the dialog offers one list for
// output Y1, and likewise one list for enable and reset on input X3. The cases check which field
// wins at loading and that OK sets the losing fields to 3, their code for not used.
TEST_F(KobcIO, RecordToDialogToRecord) {
  struct Case {
    const char* name;
    std::function<void(DriveConfig&)> record;
    std::function<void(IODialogKOBC&)> user;
    std::function<void(const DriveConfig&)> stored;
  };
  const std::vector<Case> cases = {
      {"fault opens: the first function wins", [](DriveConfig& r) { r.FaultOutput = 2; r.MotionOutput = 1; },
       [](IODialogKOBC& d) { EXPECT_EQ(d.ui.ListY1->currentText(), "Open on fault"); },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.FaultOutput, 2);
         // Motion was 1 in the record. The list can show one function and the fault took it, so OK
         // writes 3 here.
         EXPECT_EQ(r.MotionOutput, 3);
         EXPECT_EQ(r.BrakeOutput, 3);
       }},
      {"motion 9 is tach at 100, stored as 4", [](DriveConfig& r) { r.MotionOutput = 9; },
       [](IODialogKOBC& d) {
         EXPECT_EQ(d.ui.ListY1->currentText(), "Tach Out");
         // Qt reports a widget as visible only when its window is shown too, so these checks need
         // the ShowForm call in Open.
         EXPECT_TRUE(d.ui.TachPPR->isVisible());
         EXPECT_FALSE(d.ui.BrakeParams->isVisible());
         EXPECT_EQ(d.ui.TachPPR->currentText(), "100 pulses/rev");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 4); }},
      {"enable when open wins over a reset", [](DriveConfig& r) { r.EnableInput = 1; r.AlarmResetInput = 1; },
       [](IODialogKOBC& d) { EXPECT_EQ(d.ui.ListX3->currentText(), "Enable motor when open"); },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.EnableInput, 1);
         EXPECT_EQ(r.AlarmResetInput, 3);
       }},
      {"reset when closing stores the record's code 1", [](DriveConfig& r) { r.EnableInput = 2; },
       [](IODialogKOBC& d) {
         EXPECT_EQ(d.ui.ListX3->currentText(), "Enable motor when closed");
         // One choice writes two fields: enable goes from 2 to 3, automatic, and the reset gets
         // code 1. If the old enable code stayed, both functions would claim X3.
         Choose(d.ui.ListX3, 2);
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.EnableInput, 3);
         EXPECT_EQ(r.AlarmResetInput, 1);
       }},
      {"reset code 2 shows and stays 'when opening'", [](DriveConfig& r) { r.AlarmResetInput = 2; },
       [](IODialogKOBC& d) { EXPECT_EQ(d.ui.ListX3->currentText(), "Reset alarm when opening"); },
       [](const DriveConfig& r) { EXPECT_EQ(r.AlarmResetInput, 2); }},
      {"brake shows its panel; tach shows its list; others neither",
       [](DriveConfig& r) { r.BrakeDelay = 150; r.BrakeEngageDelay = 40; r.LimitInputs = 2; },
       [](IODialogKOBC& d) {
         EXPECT_EQ(d.ui.ListY1->currentText(), "General Purpose");
         EXPECT_FALSE(d.ui.TachPPR->isVisible());
         EXPECT_FALSE(d.ui.BrakeParams->isVisible());
         // Positions refer to the full list: 6 is "Tach Out" and 2 is "Close to release brake",
         // which is stored as brake code 1. Going through the tach first checks that its list is
         // hidden again when the brake is chosen.
         Choose(d.ui.ListY1, 6);
         EXPECT_TRUE(d.ui.TachPPR->isVisible());
         EXPECT_FALSE(d.ui.BrakeParams->isVisible());
         Choose(d.ui.ListY1, 2);
         EXPECT_FALSE(d.ui.TachPPR->isVisible());
         EXPECT_TRUE(d.ui.BrakeParams->isVisible());
         // The delay was loaded while the panel was hidden, so the values of the record must be
         // put in the boxes whatever the output does. Typing has to wait until the panel is
         // visible, as a hidden box cannot take the focus.
         EXPECT_EQ(d.ui.txtBrakeDelay->text(), "150");
         Type(d.ui.txtBrakeEngage, "40000", d.ui.txtBrakeDelay);
         EXPECT_EQ(d.ui.txtBrakeEngage->text(), "32000");
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.BrakeOutput, 1);
         EXPECT_EQ(r.BrakeDelay, 150);
         EXPECT_EQ(r.BrakeEngageDelay, 32000);
         EXPECT_EQ(r.LimitInputs, 2);
       }},
  };
  IODialogKOBC d(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(d, c.record);
    c.user(d);
    Click(d.ui.OK);
    EXPECT_FALSE(d.isVisible());
    // OK must refresh the I/O summary exactly once. The counter belongs to the host, which
    // outlives the cases, so it is set back to zero for the next one.
    EXPECT_EQ(host.io, 1);
    host.io = 0;
    c.stored(Record());
  }
}

TEST_F(KobcIO, ShortOutputListIsChosenAtEachOpeningFromTheFirmware) {
  IODialogKOBC d(host);
  const QStringList full = {"Closed on fault",          "Open on fault",          "Close to release brake",
                            "Open to release brake",    "Closed when motor moving", "Open when motor moving",
                            "Tach Out",                 "General Purpose"};
  Open(d, [](DriveConfig&) {});
  EXPECT_EQ(Entries(d.ui.ListY1), full);
  EXPECT_TRUE(FormLooksRight(d));
  // Hiding ends this opening without OK, so nothing is stored before the next Open replaces the
  // record.
  d.hide();

  host.lists.model = 55;  // KOB17
  host.app.fw.FirmwareVersion = 1.0;
  // Neither the brake function nor the tach, motion code 6, is among the five entries of the short
  // list, so no entry can stand for this record.
  Open(d, [](DriveConfig& r) { r.BrakeOutput = 2; r.MotionOutput = 6; r.FaultOutput = 3; });
  EXPECT_EQ(Entries(d.ui.ListY1), (QStringList{"Closed on fault", "Open on fault", "Closed when motor moving",
                                               "Open when motor moving", "General Purpose"}));
  // The record's brake is not in the list: nothing chosen, and OK keeps the outputs.
  EXPECT_EQ(d.ui.ListY1->currentIndex(), -1);
  // With nothing chosen OK must leave the output fields alone. Writing 3 into them would wipe
  // settings that the user was never shown.
  Click(d.ui.OK);
  EXPECT_EQ(Record().BrakeOutput, 2);
  EXPECT_EQ(Record().MotionOutput, 6);

  Open(d, [](DriveConfig& r) { r.MotionOutput = 1; });
  // This entry is at position 3 of the short list and position 5 of the full one, so a position
  // alone does not identify a function; the dialog has to take into account which list it filled.
  EXPECT_EQ(d.ui.ListY1->currentText(), "Open when motor moving");
  d.hide();
  // The same dialog object is opened again, so the entries must be rebuilt by Load; a list filled
  // once in the constructor would still have five entries here.
  host.app.fw.FirmwareVersion = 1.1;  // a newer drive connected: the full list
  Open(d, [](DriveConfig&) {});
  EXPECT_EQ(Entries(d.ui.ListY1), full);
}

// ---- Encoder dialogs ----

class Encoder : public IoTest {
 protected:
  // A template, so that EncoderDialog and EncoderDialogKOB share the same preparation; D needs
  // just Load and ShowForm.
  template <class D>
  void Open(D& d, const std::function<void(DriveConfig&)>& set) {
    Record() = DriveConfig{};
    InitVars(host.app);
    set(Record());
    d.Load();
    d.ShowForm();
  }
  const QString kMessage = QStringLiteral("Stall prevention requires at 2000 encoder counts/rev.");
};

TEST_F(Encoder, StallRulesAndMessages) {
  EncoderDialog d(host);
  EXPECT_EQ(d.windowTitle(), "Encoder Feedback (optional)");
  // Checking stall prevention with 1000 counts warns and keeps the box checked.
  Open(d, [](DriveConfig& r) { r.EncoderResolution = 1000; r.StallPrevention = false; });
  // Too few counts are no reason to warn while prevention is off. The warning belongs to the click
  // that turns it on.
  EXPECT_TRUE(prompt.Texts().isEmpty());
  EXPECT_FALSE(d.ui.txtMaxTorque->isEnabled());
  Click(d.ui.chkCorrect);
  EXPECT_EQ(prompt.Texts(), QStringList{kMessage});
  EXPECT_EQ(prompt.Titles(), QStringList{"DARododo"});
  // The message warns but does not forbid: the box stays checked, and OK stores prevention
  // together with the 1000 counts.
  EXPECT_TRUE(d.ui.chkCorrect->isChecked());
  EXPECT_TRUE(d.ui.txtMaxTorque->isEnabled());
  Click(d.ui.OK);
  EXPECT_TRUE(Record().StallPrevention);
  EXPECT_EQ(Record().EncoderResolution, 1000);
  EXPECT_EQ(host.all, 1);
  // The prompt collects its texts over the whole test, and the next step expects exactly one, so
  // the old one must go.
  prompt.Clear();

  // 1999 counts typed and left warns; 2000 does not.
  Open(d, [](DriveConfig& r) { r.EncoderResolution = 8000; r.StallPrevention = true; });
  EXPECT_TRUE(prompt.Texts().isEmpty());
  // The limit itself is allowed: 1999 adds a message and 2000 adds none, so the number of texts
  // stays at 1.
  Type(d.ui.txtEncCounts, "1999", d.ui.txtMaxTorque);
  EXPECT_EQ(prompt.Texts(), QStringList{kMessage});
  Type(d.ui.txtEncCounts, "2000", d.ui.txtMaxTorque);
  EXPECT_EQ(prompt.Texts().size(), 1);
  // Clamped on leaving; the lines label follows.
  Type(d.ui.txtEncCounts, "70000", d.ui.txtMaxTorque);
  EXPECT_EQ(d.ui.txtEncCounts->text(), "65535");
  // The label divides the clamped value, not the typed one, by four: 65535 / 4 = 16383.75. At the
  // lower end 50 becomes 100, which gives 25 lines.
  EXPECT_EQ(d.ui.lblLines->text(), "counts/turn (16383.75 lines)");
  Click(d.ui.chkCorrect);  // off: no check
  prompt.Clear();
  // Prevention is off by now, so 100 counts bring no warning although they are far below 2000. The
  // focus goes to optCCW because the torque box is disabled without prevention; a click there
  // would not take the focus away, and Type would fail.
  Type(d.ui.txtEncCounts, "50", d.ui.optCCW);
  EXPECT_EQ(d.ui.txtEncCounts->text(), "100");
  EXPECT_EQ(d.ui.lblLines->text(), "counts/turn (25 lines)");
  EXPECT_TRUE(prompt.Texts().isEmpty());
  Click(d.ui.Cancel);
  prompt.Clear();

  struct Case {
    const char* name;
    std::function<void(DriveConfig&)> record;
    std::function<void(EncoderDialog&)> user;
    std::function<void(const DriveConfig&)> stored;
  };
  const std::vector<Case> cases = {
      {"both stall options: only prevention survives",
       [](DriveConfig& r) { r.StallDetect = true; r.StallPrevention = true; },
       [](EncoderDialog& d) {
         // The two options exclude each other, so a record with both has to be settled at loading.
         // Prevention wins there, while a later click on detection wins over prevention.
         EXPECT_TRUE(d.ui.chkCorrect->isChecked());
         EXPECT_FALSE(d.ui.chkStallDetect->isChecked());
       },
       [](const DriveConfig& r) {
         EXPECT_FALSE(r.StallDetect);
         EXPECT_TRUE(r.StallPrevention);
       }},
      {"hard stop counts only with prevention",
       [](DriveConfig& r) { r.HardStopFault = true; r.StallPrevention = false; },
       [](EncoderDialog& d) {
         // The hard stop depends on prevention, so its flag in the record is ignored and OK stores
         // it as false.
         EXPECT_FALSE(d.ui.chkAttemptsFault->isChecked());
         EXPECT_FALSE(d.ui.chkAttemptsFault->isEnabled());
       },
       [](const DriveConfig& r) { EXPECT_FALSE(r.HardStopFault); }},
      {"unchecking prevention unchecks the hard stop",
       [](DriveConfig& r) { r.HardStopFault = true; r.StallPrevention = true; r.HardStopTime = 300; },
       [](EncoderDialog& d) {
         EXPECT_TRUE(d.ui.chkAttemptsFault->isChecked());
         EXPECT_TRUE(d.ui.txtAttempts->isEnabled());
         EXPECT_EQ(d.ui.txtAttempts->text(), "300");
         Click(d.ui.chkCorrect);
         EXPECT_FALSE(d.ui.chkAttemptsFault->isChecked());
         EXPECT_FALSE(d.ui.txtAttempts->isEnabled());
       },
       [](const DriveConfig& r) {
         EXPECT_FALSE(r.HardStopFault);
         EXPECT_FALSE(r.StallPrevention);
         // The time is kept even though its box is disabled when OK is pressed, so turning the
         // function on again later finds 300 and not a default.
         EXPECT_EQ(r.HardStopTime, 300);
       }},
      {"checking detection unchecks prevention", [](DriveConfig& r) { r.StallPrevention = true; },
       [](EncoderDialog& d) { Click(d.ui.chkStallDetect); EXPECT_FALSE(d.ui.chkCorrect->isChecked()); },
       [](const DriveConfig& r) {
         EXPECT_TRUE(r.StallDetect);
         EXPECT_FALSE(r.StallPrevention);
       }},
      {"phase sense and single ended; boxes clamp",
       [](DriveConfig& r) { r.EncoderDirection = false; r.SingleEnded = true; r.StallPrevention = true; },
       [](EncoderDialog& d) {
         EXPECT_TRUE(d.ui.optCCW->isChecked());
         // The shown picture must be a copy of one of the two stored ones. They are compared as
         // QImage, which compares the pixels.
         EXPECT_EQ(d.ui.DC7encpic->pixmap().toImage(), d.ui.DC7ab->pixmap().toImage());
         Click(d.ui.optCW);
         EXPECT_EQ(d.ui.DC7encpic->pixmap().toImage(), d.ui.DC7ba->pixmap().toImage());
         Click(d.ui.ChkSingleEnded);
         Type(d.ui.txtMaxTorque, "5", d.ui.txtEncCounts);
         EXPECT_EQ(d.ui.txtMaxTorque->text(), "10");
         // The attempts box is enabled only while this option is checked, so the click has to come
         // before the typing. The 0 is then raised to 1, as the 5 above was raised to 10.
         Click(d.ui.chkAttemptsFault);
         Type(d.ui.txtAttempts, "0", d.ui.txtEncCounts);
         EXPECT_EQ(d.ui.txtAttempts->text(), "1");
       },
       [](const DriveConfig& r) {
         EXPECT_TRUE(r.EncoderDirection);
         EXPECT_FALSE(r.SingleEnded);
         EXPECT_EQ(r.StallTorquePct, 10);
         EXPECT_TRUE(r.HardStopFault);
         EXPECT_EQ(r.HardStopTime, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(d, [&c](DriveConfig& r) {
      // Set before `c.record`, so a case could still override it. With 8000 counts the warning
      // cannot arise from the resolution, which is why the check after the loop expects no message
      // from any case.
      r.EncoderResolution = 8000;
      c.record(r);
    });
    c.user(d);
    Click(d.ui.OK);
    c.stored(Record());
  }
  EXPECT_TRUE(prompt.Texts().isEmpty());
  Open(d, [](DriveConfig&) {});
  EXPECT_TRUE(FormLooksRight(d, {{}, {"DC7ab", "DC7ba"}}));
}

TEST_F(Encoder, IntegratedDialogWithoutACatalogueRowKeepsTheCountsAndSaysSo) {
  host.app.sel.DriveFamily = DriveFamilyCode::KOB;
  host.lists.model = 170;  // KOB11
  EncoderDialogKOB d(host);
  // The counts belong to the integrated encoder, so the user cannot type them; the box also takes
  // the dialog's button colour to look like a fixed value.
  EXPECT_TRUE(d.ui.txtEncCounts->isReadOnly());
  EXPECT_EQ(d.ui.txtEncCounts->palette().color(QPalette::Base), d.palette().color(QPalette::Button));
  Open(d, [](DriveConfig& r) {
    r.EncoderResolution = 4000;
    r.ControlClass = ControlMode::StepDirection;
    r.StallPrevention = true;
    r.HardStopFault = true;
    r.EncoderDirection = true;
    r.SingleEnded = true;
  });
  // Loading with no catalogue row for the model reports it once and keeps the 4000 of the record
  // instead of replacing it. No second message about stall prevention may appear, although the
  // record asks for it.
  EXPECT_EQ(prompt.Texts(), QStringList{EncoderDialogKOB::NoRowMessage(4000)});
  EXPECT_EQ(Record().EncoderResolution, 4000);
  EXPECT_EQ(d.ui.txtEncCounts->text(), "4000");
  // KOB11 in step and direction: stall prevention cannot be chosen.
  EXPECT_FALSE(d.ui.chkCorrect->isEnabled());
  EXPECT_FALSE(d.ui.chkCorrect->isChecked());
  EXPECT_FALSE(d.ui.txtMaxTorque->isEnabled());
  EXPECT_FALSE(d.ui.txtAttempts->isEnabled());
  EXPECT_TRUE(FormLooksRight(d));
  Click(d.ui.OK);
  // All four flags were true in the record and come back false. The first two follow from
  // prevention being barred in this mode; the encoder direction and the single ended flag are
  // cleared as well.
  EXPECT_FALSE(Record().StallPrevention);
  EXPECT_FALSE(Record().HardStopFault);
  EXPECT_FALSE(Record().EncoderDirection);
  EXPECT_FALSE(Record().SingleEnded);
  prompt.Clear();

  // In another mode the record decides again; the message of this dialog says "at least".
  Open(d, [](DriveConfig& r) { r.EncoderResolution = 1000; r.ControlClass = ControlMode::AnalogVel; });
  // Drops anything Open reported, so that the comparison below sees the message of the click
  // alone. It is due because 1000 counts are below 2000.
  prompt.Clear();
  Click(d.ui.chkCorrect);
  EXPECT_EQ(prompt.Texts(), QStringList{"Stall prevention requires at least 2000 encoder counts/rev."});
}

}  // namespace
}  // namespace zq::test
