#pragma once
// The KOB11 I/O panel (X3, X4, Y1, Y2, tach lines and brake delays) as the
// pulse and the velocity forms both show it; `withSpeed2` is true on the
// velocity form, whose X3 can pick the second speed.
#include "dialogs/common/NumericBoxes.h"
#include "model/DialogCodes.h"
#include "model/DriveConfig.h"

namespace zq {

// The tach line and the brake delays show only for the Y2 entries that use them.
template <class Ui>
void ShowKob11Y2Parts(Ui& ui) {
  const int entry = ui.ListY2->currentIndex();
  ui.TachPPR->setVisible(entry == 4);
  ui.BrakeParams->setVisible(entry == 0 || entry == 1);
}

template <class Ui>
void LoadKob11IoPanel(Ui& ui, NumericBoxes& boxes, const DriveConfig& r, bool withSpeed2) {
  const Kob11IoIndexes i = Kob11IoFor(r, withSpeed2);
  ui.ListX3->setCurrentIndex(i.x3);
  ui.ListX4->setCurrentIndex(i.x4);
  ui.ListY1->setCurrentIndex(i.y1);
  ui.ListY2->setCurrentIndex(i.y2);
  boxes.Fill(ui.txtBrakeDelay, r.BrakeDelay);
  boxes.Fill(ui.txtBrakeEngage, r.BrakeEngageDelay);
  ui.TachPPR->setCurrentIndex(i.tach);
}

template <class Ui>
void StoreKob11IoPanel(const Ui& ui, NumericBoxes& boxes, bool withSpeed2, DriveConfig& r) {
  r.BrakeDelay = boxes.WholeValue(ui.txtBrakeDelay);
  r.BrakeEngageDelay = boxes.WholeValue(ui.txtBrakeEngage);
  Kob11IoIndexes i;
  i.x3 = ui.ListX3->currentIndex();
  i.x4 = ui.ListX4->currentIndex();
  i.y1 = ui.ListY1->currentIndex();
  i.y2 = ui.ListY2->currentIndex();
  i.tach = ui.TachPPR->currentIndex();
  StoreKob11Io(i, withSpeed2, r);
  r.LimitInputs = FixedIOCode::NotUsed;
}

}  // namespace zq
