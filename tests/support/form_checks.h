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
//   push/tool button and group-box (frame) title fits its control, measured
//   with the control's own font against the rectangle the style leaves for the
//   text (frame, margins, indent, indicator and icon taken off). Labels that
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
// To find where a click at a control's centre lands (a covered button fails):
//   EXPECT_TRUE(ClickReaches(*button));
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

// One line per fault, empty when the form is right.
std::vector<QString> TextFitProblems(const QWidget& form, const FormCheckOptions& options = {});
std::vector<QString> CoverProblems(const QWidget& form, const FormCheckOptions& options = {});

::testing::AssertionResult TextsFit(const QWidget& form, const FormCheckOptions& options = {});
::testing::AssertionResult NothingCovered(const QWidget& form,
                                          const FormCheckOptions& options = {});
::testing::AssertionResult FormLooksRight(const QWidget& form,
                                          const FormCheckOptions& options = {});

// True when the topmost widget under the control's centre is the control or
// one of its children, that is when a mouse click there reaches it.
::testing::AssertionResult ClickReaches(const QWidget& control);

// The name a failure message gives a widget: its object name, else its class.
QString ControlName(const QWidget& w);
QString FormName(const QWidget& form);

}  // namespace zq::test
