/*
 * Shows a drive's configurable output and input as lists, and translates the choices to and from
 * the record's codes. FillOutputList offers the functions OutputCodes gives and keeps each code as
 * item data, Load selects from the record, and StoreInto writes back on OK. OnOutputChosen runs
 * when the output selection changes and shows only the fields that go with the function.
 */
#include "dialogs/io/IODialogKOBC.h"

#include "common/DialogHelpers.h"
#include "model/DialogCodes.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {
// Indexed by output code, not by list position, so the order is fixed: code 6 is "Tach Out".
const char* const kOutputNames[] = {"Closed on fault",          "Open on fault",
                                    "Close to release brake",   "Open to release brake",
                                    "Closed when motor moving", "Open when motor moving",
                                    "Tach Out",                 "General Purpose"};
}  // namespace

IODialogKOBC::IODialogKOBC(DialogHost& host) : SettingsForm(host, QStringLiteral("IODialogKOBC"), CancelRule::Hide) {
  ui.setupUi(this);
  boxes().Add({{ui.txtBrakeDelay, 0, 32000}, {ui.txtBrakeEngage, 0, 32000}});
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  connect(ui.ListY1, &QComboBox::currentIndexChanged, this, [this] { OnOutputChosen(); });
  connect(ui.Wiring, &QPushButton::clicked, this, [this] {
    ShowHelp(QString::fromStdString(state().HelpPath) + QStringLiteral("Connecting_IO_to_InOut1.html"));
  });
  FillOutputList(false);
}

bool IODialogKOBC::ShortOutputList() const {
  const double fw = state().fw.FirmwareVersion;
  return DriveIsKOB17(state()) && fw > 0 && fw <= 1.0;
}

void IODialogKOBC::FillOutputList(bool shortList) {
  shortList_ = shortList;
  ui.ListY1->clear();
  for (int code : OutputCodes(shortList)) ui.ListY1->addItem(QString::fromLatin1(kOutputNames[code]), code);
  OnOutputChosen();
}

void IODialogKOBC::OnOutputChosen() {
  // Without a selection currentData() would convert to 0, the code of "Closed on fault"; -1 keeps
  // "nothing chosen" apart from it.
  const int code = ui.ListY1->currentIndex() < 0 ? -1 : ui.ListY1->currentData().toInt();
  ui.TachPPR->setVisible(OutputShowsTach(code));
  ui.BrakeParams->setVisible(OutputShowsBrake(code));
}

void IODialogKOBC::Load() {
  PinCurrentRecord();
  const DriveConfig& r = Record();
  // The list is rebuilt only when the other set of functions is needed, and before findData below
  // searches it.
  if (ShortOutputList() != shortList_) FillOutputList(!shortList_);
  ui.ListLimits->setCurrentIndex(LimitIndex(r.LimitInputs));
  ui.ListX3->setCurrentIndex(EnInputIndex(r, EnInputList{}));
  // A function the list lacks (brake or tach on the short list) selects nothing:
  // OK then keeps the record's output fields.
  ui.ListY1->setCurrentIndex(ui.ListY1->findData(OutputCode(r)));
  boxes().Fill(ui.txtBrakeDelay, r.BrakeDelay);
  boxes().Fill(ui.txtBrakeEngage, r.BrakeEngageDelay);
  ui.TachPPR->setCurrentIndex(TachIndex(r.MotionOutput));
  // Called directly because selecting the entry that is already current sends no signal.
  OnOutputChosen();
}

void IODialogKOBC::Ok() {
  StoreInto(state());
  FinishOk(Renew::IO);
}

void IODialogKOBC::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  r.BrakeDelay = boxes().WholeValue(ui.txtBrakeDelay);
  r.BrakeEngageDelay = boxes().WholeValue(ui.txtBrakeEngage);
  r.LimitInputs = LimitCode(ui.ListLimits->currentIndex());
  // The delays, limits and input are stored even when no output function is selected.
  if (ui.ListY1->currentIndex() >= 0) StoreOutput(ui.ListY1->currentData().toInt(), ui.TachPPR->currentIndex(), r);
  StoreEnInput(ui.ListX3->currentIndex(), EnInputList{}, r);
}

}  // namespace zq
