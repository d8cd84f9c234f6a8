#pragma once
// The status monitor of the drives whose four I/O points are each an input or
// an output (`ExecStatusFlexIO`). "SD" tells which points are outputs: an
// output shows its indicator with HI and LO, an input only its indicator. The
// encoder count and the motor-stall row show only when the catalogue gives
// the part an encoder.
#include <memory>

#include "monitor/MonitorWindow.h"

namespace Ui {
class ExecStatusFlexIO;
}

namespace zq {

const MonitorProfile& FlexIOProfile();

class ExecStatusFlexIO : public MonitorWindow {
  Q_OBJECT
 public:
  ExecStatusFlexIO(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~ExecStatusFlexIO() override;
  Ui::ExecStatusFlexIO& ui() { return *ui_; }

  void ShowIndicator(IndicatorGroup group, int index, bool dark) override;

  // The part number the catalogue is asked about: the serial model list's
  // text, "-", the sub-model's text.
  QString PartNumber() const;
  // The session start's first steps: the encoder frame and the motor-stall
  // row by the catalogue.
  void ShowEncoderOption();

 private:
  std::unique_ptr<Ui::ExecStatusFlexIO> ui_;
};

}  // namespace zq
