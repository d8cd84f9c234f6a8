#pragma once
// The status monitor of the drives of family 0 (`ExecStatusDD`): three
// inputs, one output with a single HI/LO pair, no encoder. Its own queries
// go straight to the serial port without the address character; on the UDP
// link they go over UDP, so nothing reaches a serial port then.
#include <memory>

#include "monitor/MonitorWindow.h"

namespace Ui {
class ExecStatusDD;
}

namespace zq {

const MonitorProfile& FamilyZeroProfile();

class ExecStatusDD : public MonitorWindow {
  Q_OBJECT
 public:
  ExecStatusDD(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~ExecStatusDD() override;
  Ui::ExecStatusDD& ui() { return *ui_; }

 private:
  std::unique_ptr<Ui::ExecStatusDD> ui_;
};

}  // namespace zq
