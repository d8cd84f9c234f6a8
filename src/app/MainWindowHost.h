#pragma once
// The main window as the host of the settings dialogs (DialogHost): its
// state, lists and catalogue, the caption and summary renewals, and opening
// another form by name through the form registry.
#include <QObject>

#include "common/DialogHost.h"

namespace zq {

class MainForm;

class MainWindowHost : public QObject, public DialogHost {
  Q_OBJECT
 public:
  explicit MainWindowHost(MainForm& form);

  AppState& state() override;
  QString ModelText() const override;
  QString SubModelText() const override;
  QString SerialModelText() const override;
  int SubModelItemData() const override;
  Catalogue* catalogue() override;
  bool KOBHasZProgram(const QString& model, const QString& subModel) override;
  bool KOBHasVxProgram(const QString& model, const QString& subModel) override;
  void ShowMotionMode() override;
  void SummarizeMotion() override;
  void SummarizeIO() override;
  void SummarizeAll() override;
  bool OpenDialog(const QString& name) override;

 private:
  MainForm& form_;
};

// The host of a main window, made on first use (a child of the window).
DialogHost& MainWindowHostOf(MainForm& form);

}  // namespace zq
