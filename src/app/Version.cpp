/*
 * Builds the version text: 3, 3, 10 gives "3.3.10"; 3, 3, 0 gives "3.3".
 */
#include "app/Version.h"

namespace zq {

QString BuildVersionString(int major, int minor, int revision) {
  QString v = QStringLiteral("%1.%2").arg(major).arg(minor);
  if (revision != 0) v += QStringLiteral(".%1").arg(revision);
  return v;
}

}  // namespace zq
