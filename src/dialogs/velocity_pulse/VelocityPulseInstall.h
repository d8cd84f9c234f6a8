#pragma once
// The velocity dialogs and the advanced analog settings join the program:
// declared by name in the form registry, so the control-mode menu, the motion
// button with Shift, the summary grid and the download reach them.
#include "dialogs/velocity_pulse/AnalogOpener.h"

class QObject;

namespace zq {

class Application;
class AutoOffsetExchange;
class DialogHost;
class MainForm;

// Declares the forms of this folder; they live as long as `owner`. Opening a
// velocity dialog by name fills it from the current record, then shows it.
void DeclareVelocityForms(DialogHost& host, AutoOffsetExchange* exchange, QObject* owner);

// The program's installer: the forms above on the main window's host, with
// Auto Offset over the main window's serial and UDP links.
void InstallVelocityDialogs(Application& app);

// The Auto Offset exchange the program's advanced settings use (tests shorten its wait).
AutoOffsetExchange* AutoOffsetOf(MainForm& form);

// Shows the advanced analog settings for an opener (a velocity window, or a
// window of another folder); false when the form is not part of the program.
bool OpenAdvancedSettings(const AnalogLocals& values, AnalogOpener opener);

}  // namespace zq
