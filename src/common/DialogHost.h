#pragma once
// What every settings dialog, monitor and wizard needs from the main window.
// The main window implements it (app/MainWindowHost); tests give a fake.
#include <QString>

#include "common/FormRegistry.h"
#include "model/AppState.h"

namespace zq {

class Catalogue;

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // The program state: records (`doc.Configs`), selection, firmware, guards.
  virtual AppState& state() = 0;

  // The main window's lists.
  virtual QString ModelText() const = 0;     // model list of the chosen interface; "" when none
  virtual QString SubModelText() const = 0;  // "" when none
  // The serial link's model list, whichever link is chosen; "" when none.
  virtual QString SerialModelText() const { return ModelText(); }
  virtual int SubModelItemData() const = 0;  // of the selected sub-model; 0 when none

  // The catalogue (motors, sub-models, part numbers); nullptr when it is not open.
  virtual Catalogue* catalogue() { return nullptr; }
  // Catalogue look-ups the command-mode dialogs use (false when no row).
  virtual bool KOBHasZProgram(const QString& model, const QString& subModel) = 0;
  virtual bool KOBHasVxProgram(const QString& model, const QString& subModel) = 0;

  // Renewals after a record changed: the motion-mode caption, the summary sections.
  virtual void ShowMotionMode() = 0;
  virtual void SummarizeMotion() = 0;
  virtual void SummarizeIO() = 0;
  virtual void SummarizeAll() = 0;

  // Fills and shows another form by its name (FormRegistry::Open). False when
  // that form is not part of the program.
  virtual bool OpenDialog(const QString& name) = 0;
  // Whether the form of that name is part of the program.
  virtual bool HasForm(const QString& name) const { return FormRegistry::instance().IsDeclared(name); }
};

}  // namespace zq
