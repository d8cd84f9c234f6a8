#pragma once
// The monitors of the KEVA drives, of the integrated KOB and DAV drives and of
// the KOB11 model, as profiles over the one engine, and the KEVA window's
// choice of layout by model number and sub-model.
#include <QString>
#include <map>

#include "monitor/MonitorProfile.h"

namespace zq {

// `ExecStatusKEVA`: sixteen inputs and seven outputs, every value decimal.
// The window adds its own model query and its layout (ExecStatusKEVA).
const MonitorProfile& KevaProfile();
// `ExecStatusKOB`: three inputs, one output, no "IFD", slower pacing.
const MonitorProfile& KobProfile();
// `ExecStatusNewKOB11`: four inputs dark on "0" (the opposite polarity), two
// outputs, no analog input, "HM" to end the session.
const MonitorProfile& Kob11Profile();

// The layout of the KEVA window for one model number. Indexes: inputs 0..7 are
// IN1..IN8, 8..15 are X0..X7; output rows 0..3 are OUT1..OUT4, 4..6 Y1..Y3.
struct KevaLayout {
  bool designed = true;        // the designed window, unchanged (the rest is ignored)
  bool inShown = true;         // IN1..IN8
  bool inIndicatorLeft = false;  // IN indicators moved left of their labels
  int xShown = 8;              // X0..X(xShown-1) shown, the others hidden
  bool xLeft = false;          // X column moved to the IN column's place
  bool outShown = true;        // OUT1..OUT4
  bool yUp = false;            // Y1..Y3 moved to the places of OUT1..OUT3
  bool y3Shown = true;
  std::map<int, QString> captions;  // `XLabel` index -> caption
};

// The models whose LO buttons of Y1..Y3 send other mode commands.
bool KevaListedModel(int model);
// Models 81 and 260 read their sub-model from the drive before the layout.
bool KevaNeedsSubModel(int model);
// `subModelText` is the main window's sub-model list text (case-sensitive
// letters); `subModel` what the drive reported (models 81 and 260 only).
KevaLayout KevaLayoutFor(int model, const QString& subModelText, int subModel);

// The designed captions of `XLabel` 0..15.
const QString& KevaDesignedCaption(int index);

}  // namespace zq
