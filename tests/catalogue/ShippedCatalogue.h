#pragma once
// The catalogue that ships beside the program, as built for the tests.
#include <QString>

#include "catalogue/Catalogue.h"

namespace zq::test {

inline const QString kShippedCatalogue = QStringLiteral(ZQ_BIN_DIR "/") + kCatalogueFileName;

}  // namespace zq::test
