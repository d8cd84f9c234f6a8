#pragma once
// Small helpers every dialog uses: placing a dialog over the main window,
// numeric text boxes (select on focus, clamp on leaving) and opening help pages.
// The waits are zq::DelayMs and zq::WaitSeconds of common/Wait.h.
#include <QString>
#include <functional>

#include "model/Rounding.h"  // LimitValue of a number

class QLineEdit;
class QPushButton;
class QWidget;

namespace zq {

// The leading number of a text by the classic numeric-prefix rule: blanks,
// tabs and line feeds are ignored anywhere; optional sign, digits, one "." as
// the decimal point whatever the locale, exponent with "E" or "D"; "&H" and "&O"
// prefixes for hexadecimal and octal (16-bit, then 32-bit two's complement, as
// the classic rule reads them). No leading number gives 0.
double LeadingNumber(const QString& text);

// Reads `value` as above and clamps it: below `lowest` gives `lowest`, else
// above `highest` gives `highest`, else the number itself. Shows nothing.
double LimitValue(const QString& value, double lowest, double highest);
double LimitValue(const QLineEdit* box, double lowest, double highest);

// Selects the whole text of the box, so typing replaces the value.
void SelectAllText(QLineEdit* box);

// Enter in a box, list or check box: the focus moves to `button` first, as a
// click does, so the box is left (its value clamped and shown) before the
// button reads it; then the button is pressed. Nothing when it is hidden or
// disabled.
void PressAfterLeavingBox(QPushButton* button);

// A window hidden, not deleted, keeps its focus widget: forgetting it lets the
// next opening put the focus where the first did, not on the button that
// closed the window.
void ForgetFocus(QWidget* window);

// Places `form` over the main window (the form registered as "MainForm"):
// centred on it, even when that puts it above and left of the main window.
void CenterOnMainForm(QWidget* form);

// Opens a help page (full path, optionally with a "#" anchor) in the help viewer.
void ShowHelp(const QString& page);
// The help viewer installs itself here; nullptr removes it.
void SetHelpHandler(std::function<void(const QString&)> handler);

}  // namespace zq
