#pragma once
// What the settings dialogs need from the main window, and how a settings
// dialog of this program is built.
//
// The pattern (every settings dialog follows it):
//  * One Designer form (.ui) per dialog form; objectName and captions are the
//    form's own names and texts. Control arrays are made in code.
//  * Variants of one dialog that differ only in data (which controls exist,
//    list entries, ranges, captions, layouts) share one implementation and
//    differ in a variant table (see ModeDialog.h); the code reaches controls
//    by name, so each variant carries the controls its fill writes.
//  * Fill: a fill procedure writes the record into the controls. Setting a
//    list, check box or option from code runs that control's handler, as a
//    user action would (ModeDialog::SetList/SetCheck). The fill remembers the
//    index of the record it read; OK writes that record and no other, even
//    when another configuration has become current meanwhile.
//  * A record value the control cannot show (outside its list) leaves the
//    control empty, and OK then keeps the record's value unless the user made
//    a choice.
//  * Numeric boxes select their text on focus and clamp silently on leaving
//    (LimitValue); OK applies the same rule to a box edited but not left, and
//    takes an untouched box's value as it was filled.
//  * OK: write the record, set DataChanged, hide, then have the main window
//    renew the mode caption and the summary sections that changed. Cancel
//    leaves the record alone.
#include <QString>

#include "model/AppState.h"

namespace zq {

class CommandModeHost {
 public:
  virtual ~CommandModeHost() = default;
  virtual AppState& state() = 0;

  // The main window's lists.
  virtual QString ModelText() const = 0;      // model list of the chosen interface
  virtual QString SubModelText() const = 0;   // "" when none
  virtual int SubModelItemData() const = 0;   // of the selected sub-model; 0 when none

  // Catalogue look-ups (false when no row).
  virtual bool KOBHasZProgram(const QString& model, const QString& subModel) = 0;
  virtual bool KOBHasVxProgram(const QString& model, const QString& subModel) = 0;

  // Renewals after a record changed.
  virtual void ShowMotionMode() = 0;
  virtual void SummarizeMotion() = 0;
  virtual void SummarizeIO() = 0;
  virtual void SummarizeAll() = 0;

  // Fills and shows a settings dialog of another subsystem by its form name
  // ("VelocityDialogKOB", the pulse-and-direction dialog chosen for the model,
  // ...). False when that dialog is not part of the program.
  virtual bool OpenDialog(const QString& name) = 0;
};

}  // namespace zq
