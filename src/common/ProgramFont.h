#pragma once
// The font every form of the program is drawn in. The forms keep the sizes
// they were laid out with for a narrow 8-point sans ("MS Sans Serif"), which
// Linux lacks: Debian's condensed DejaVu face stands in, at the size at which
// the forms' texts fit their controls. The program and the form tests both
// call UseProgramFont before any form is made, so tests measure what users see.
#include <QFont>

namespace zq {

// "MS Sans Serif" at the forms' size, resolved to the stand-in face.
QFont ProgramFont();
// Makes ProgramFont the application's font and maps "MS Sans Serif" (named by
// some forms and the summary grid) onto the stand-in face.
void UseProgramFont();

}  // namespace zq
