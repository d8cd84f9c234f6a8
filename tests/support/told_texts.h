#pragma once
// Messages the program tells in several situations, as the user reads them.
#include <QString>

namespace zq::test {

// A drive whose model or sub-model the catalogue does not list (on the link in use).
inline QString NotListedText(int model, int sub) {
  return QStringLiteral("This drive model was not found in the database.  Drive model = %1, sub model = %2."
                        "  You may need a software update.")
      .arg(model)
      .arg(sub);
}

}  // namespace zq::test
