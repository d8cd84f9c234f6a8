#pragma once
// What a user sees of a form, checked the same way for every form of the program.
//
//   #include "support/form_checks.h"
//
//   dialog.show();
//   EXPECT_TRUE(zq::test::FormLooksRight(dialog));
//
// FormLooksRight(form, options) runs both checks below and names, for every
// fault, the form, the control and the text:
//
// - TextsFit: the text of every visible label, check box, option button,
//   push/tool button, group-box (frame) title and table cell in view fits its
//   control, measured
//   with the control's own font against the rectangle the style leaves for the
//   text (frame, margins, indent, indicator and icon taken off; kCellMargin
//   each side of a cell; merged cells as one). Labels and cells that
//   wrap must hold all their lines; a control must lie inside its parent,
//   since whatever sticks out is cut off. Up to kVerticalSlack pixels of the
//   font's line height may be missing (the empty part above accents and below
//   descenders), never a pixel of width.
// - NothingCovered: no visible control covers part of another visible control,
//   except a control with its ancestors, and the pairs named in
//   options.stackedOnPurpose. Overlays that let the mouse through
//   (Qt::WA_TransparentForMouseEvents, like the connector lines) do not cover.
//
// Controls are the widgets of the form with their object names; the insides of
// composite widgets (spin boxes, combo boxes, scroll areas, tables) are not
// controls of their own, and windows that merely have the form as parent
// (menus, other dialogs) are left out.
//
// Patterns in the options are wildcards on object names ("HS*", "*"):
//
//   FormCheckOptions o;
//   o.stackedOnPurpose = {{"HS*", "MainImage"}};  // areas lie over the picture
//   o.skip = {"DesignOnlyPicture"};                // not checked at all
//   EXPECT_TRUE(FormLooksRight(mainWindow, o));
//
// To find where a click on a control lands (a covered button fails), and to
// click where a user would:
//   EXPECT_TRUE(ClickReaches(*button));
//   QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(*button));
#include <QPoint>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

class QWidget;

namespace zq::test {

struct FormCheckOptions {
  // Pairs of controls that lie over each other by design (wildcard patterns,
  // either order).
  std::vector<std::pair<QString, QString>> stackedOnPurpose;
  // Controls (and their insides) left out of both checks.
  QStringList skip;
};

inline constexpr int kVerticalSlack = 2;
inline constexpr int kCellMargin = 2;

// One line per fault, empty when the form is right.
std::vector<QString> TextFitProblems(const QWidget& form, const FormCheckOptions& options = {});
std::vector<QString> CoverProblems(const QWidget& form, const FormCheckOptions& options = {});

::testing::AssertionResult TextsFit(const QWidget& form, const FormCheckOptions& options = {});
::testing::AssertionResult NothingCovered(const QWidget& form,
                                          const FormCheckOptions& options = {});
::testing::AssertionResult FormLooksRight(const QWidget& form,
                                          const FormCheckOptions& options = {});

// Where a user clicks a control, in its own coordinates: the middle of a check
// box's or option button's box and text (a click on the empty part to their
// right does nothing), the centre of any other control.
QPoint ClickPoint(const QWidget& control);

// True when the topmost widget at the control's ClickPoint is the control or
// one of its children, that is when a mouse click there reaches it.
::testing::AssertionResult ClickReaches(const QWidget& control);

// The name a failure message gives a widget: its object name, else its class.
QString ControlName(const QWidget& w);
QString FormName(const QWidget& form);

}  // namespace zq::test
