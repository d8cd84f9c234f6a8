// Texts from the plain C++ model, shown in Qt widgets.
#pragma once

#include <QString>
#include <string>

namespace zq {

inline QString FromStd(const std::string& s) { return QString::fromStdString(s); }

}  // namespace zq
