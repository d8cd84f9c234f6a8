#pragma once
// Names typed by the user (configuration names, motor names) go into
// configuration files between double quotes and to the drive in Windows-1252:
// a name that cannot travel is refused where it is typed, saying why.
#include <QString>

namespace zq {

// The message that refuses `name`, or an empty text when the name can travel.
QString NameEntryRefusal(const QString& name);

// As NameEntryRefusal for the custom motor's name, the one name the drive
// gives back: it keeps only the characters 32 to 126 of it, so no other is taken.
QString MotorNameRefusal(const QString& name);

// The first character of a custom motor's name that the drive would not give
// back (one outside 32 to 126), in words: "the character "é"" or "the control
// character of code 9". Empty when the name comes back unchanged.
QString MotorNameLostCharacter(const QString& name);

}  // namespace zq
