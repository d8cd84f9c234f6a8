#pragma once
#include <QString>

namespace zq {

// The number at the start of a text: blanks, a sign, ASCII digits and one
// decimal point; 0 when there is none. (No &H/&O or exponent forms.)
double PlainLeadingNumber(const QString& text);

}  // namespace zq
