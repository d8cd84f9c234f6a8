// The three windows as the user sees them: every text fits its control and
// no control covers another; each is made from its form with every control
// its code needs.
#include <gtest/gtest.h>

#include "monitor/ExecStatus.h"
#include "monitor/FaultWindows.h"
#include "monitor_rig.h"
#include "support/form_checks.h"
#include "ui_AlarmHistory.h"
#include "ui_ExecStatus.h"
#include "ui_ServoFault.h"

using namespace zq;
using namespace zq::test;

namespace {

TEST(Forms, StatusMonitorLooksRight) {
  MonitorRig rig(LinkKind::Udp);
  ExecStatus& w = rig.OpenWindow();
  EXPECT_EQ(w.windowTitle(), "Drive Status Monitor");
  EXPECT_TRUE(FormLooksRight(w));
  // The window's captions, in their places top to bottom.
  Ui::ExecStatus& ui = w.ui();
  EXPECT_EQ(ui.XLabel_8->text(), "Enc Index");
  EXPECT_LT(ui.XLabel_8->y(), ui.XLabel_0->y());
  EXPECT_LT(ui.XLabel_0->y(), ui.XLabel_7->y());
  EXPECT_EQ(ui.XLabel_3->text(), "X4/alarm reset");
  EXPECT_EQ(ui.OutLabel_0->text(), "Y1/Brake");
  EXPECT_EQ(ui.lblStatusBit_9->text(), "Alarm");
  EXPECT_EQ(ui.lblStatusBit_27->text(), "motor ohms");
  EXPECT_EQ(ui.LegendInText->text(), "= low (closed)");
  for (QPushButton* b : {ui.Play, ui.Pause, ui.OK, ui.HI_0, ui.LO_3}) EXPECT_TRUE(ClickReaches(*b));
  ClickAt(ui.OK);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.window.isNull(); }));
}

TEST(Forms, FaultWindowsLookRight) {
  AppState state;
  RigHost host(state);
  ServoFault fault(host, DriveQueries{});
  fault.show();
  EXPECT_EQ(fault.windowTitle(), "Drive Error");
  EXPECT_TRUE(FormLooksRight(fault));
  EXPECT_EQ(fault.ui().Label1->text(), "A drive fault has occurred.  Alarm codes are displayed below:");
  EXPECT_EQ(fault.ui().lbl_AlarmCode_13->text(), "motor resistance error");
  EXPECT_EQ(fault.ui().lbl_MiscFlag_3->text(), "highside over current");
  // Bits 0 to 7 in the left column, 8 to 15 in the right, top to bottom.
  EXPECT_LT(fault.ui().lbl_AlarmCode_7->x(), fault.ui().lbl_AlarmCode_8->x());
  EXPECT_EQ(fault.ui().lbl_AlarmCode_8->y(), fault.ui().lbl_AlarmCode_0->y());
  EXPECT_TRUE(ClickReaches(*fault.ui().ClearHistory));
  fault.ShowRedBoxes(0x4001, 0x0002);
  EXPECT_TRUE(fault.AlarmRed(0));
  EXPECT_TRUE(fault.AlarmRed(14));
  EXPECT_FALSE(fault.AlarmRed(1));
  EXPECT_TRUE(fault.MiscRed(1));
  fault.ClearRedBoxes();
  EXPECT_FALSE(fault.AlarmRed(0));
  ClickAt(fault.ui().OK);  // Close hides; the window stays made
  EXPECT_FALSE(fault.isVisible());

  AlarmHistory history(host, DriveQueries{});
  history.show();
  EXPECT_EQ(history.windowTitle(), "Alarm History");
  EXPECT_TRUE(FormLooksRight(history));
  EXPECT_EQ(history.ui().Label1_12->text(), "move attempted while disabled");
  EXPECT_EQ(history.ui().AlarmNum_7->text(), "8");
  EXPECT_TRUE(history.Red(128));  // the legend
  // Square 16 i + j: column i + 1, row j.
  EXPECT_EQ(history.ui().RedSquare_17->x(), history.ui().RedSquare_16->x());
  EXPECT_GT(history.ui().RedSquare_16->x(), history.ui().RedSquare_15->x());
  EXPECT_EQ(history.ui().RedSquare_17->y(), history.ui().RedSquare_1->y());
  EXPECT_TRUE(ClickReaches(*history.ui().ClearHistory));
  ClickAt(history.ui().OK);
  EXPECT_FALSE(history.isVisible());
}

}  // namespace
