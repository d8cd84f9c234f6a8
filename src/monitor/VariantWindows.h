#pragma once
// The status monitors of the KEVA drives (`ExecStatusKEVA`), of the integrated
// KOB and DAV drives (`ExecStatusKOB`) and of the KOB11 model
// (`ExecStatusNewKOB11`): MonitorWindow over their own forms and profiles
// (MonitorVariants.h), with the session-start steps of their own.
#include <QRect>
#include <map>
#include <memory>

#include "monitor/MonitorVariants.h"
#include "monitor/MonitorWindow.h"

namespace Ui {
class ExecStatusKEVA;
class ExecStatusKOB;
class ExecStatusNewKOB11;
}  // namespace Ui

namespace zq {

// The forms of these windows are drawn at 12 twips a pixel; the places the
// windows move controls to follow the same rule.
int MonitorTwips(int twips);

class ExecStatusKEVA : public MonitorWindow {
  Q_OBJECT
 public:
  ExecStatusKEVA(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~ExecStatusKEVA() override;
  Ui::ExecStatusKEVA& ui() { return *ui_; }

  // The model query of the session start: the model number it leaves.
  int GetModelNum(MonitorEngine& e);
  // The sub-model the drive reports in binary host mode; 0 when none came.
  int GetSubModelNum(MonitorEngine& e);
  // The layout for the model number, from the designed places.
  void ApplyLayout(const KevaLayout& layout);
  // The sub-model the last layout used (models 81 and 260).
  int LastSubModel() const { return lastSubModel_; }

 private:
  static MonitorProfile Hooked(ExecStatusKEVA* w);
  void Lay();
  std::unique_ptr<Ui::ExecStatusKEVA> ui_;
  std::map<QWidget*, QRect> designed_;
  int lastSubModel_ = 0;
};

class ExecStatusKOB : public MonitorWindow {
  Q_OBJECT
 public:
  ExecStatusKOB(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~ExecStatusKOB() override;
  Ui::ExecStatusKOB& ui() { return *ui_; }

 private:
  std::unique_ptr<Ui::ExecStatusKOB> ui_;
};

class ExecStatusNewKOB11 : public MonitorWindow {
  Q_OBJECT
 public:
  ExecStatusNewKOB11(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~ExecStatusNewKOB11() override;
  Ui::ExecStatusNewKOB11& ui() { return *ui_; }

 private:
  std::unique_ptr<Ui::ExecStatusNewKOB11> ui_;
};

}  // namespace zq
