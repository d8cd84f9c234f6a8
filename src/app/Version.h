#pragma once
#include <QString>

namespace zq {

// This program's version: 3.3.10.
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 3;
constexpr int kVersionRevision = 10;

// "major.minor", with ".revision" appended when the revision is not 0.
QString BuildVersionString(int major, int minor, int revision);
inline QString ProgramVersionString() {
  return BuildVersionString(kVersionMajor, kVersionMinor, kVersionRevision);
}

// The program's title, and the title of every message box that gives none.
inline QString ProgramTitle() { return QStringLiteral("DARododo"); }

}  // namespace zq
