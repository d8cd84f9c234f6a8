#pragma once
#include <QString>

namespace zq {

// The number at the start of a text: blanks, a sign, ASCII digits and one
// decimal point; 0 when there is none. (No &H/&O or exponent forms.)
double PlainLeadingNumber(const QString& text);

// The shortest text that reads back as exactly `v`, in plain decimals with "."
// ("94.11764705882354", "0.00001", "55.5").
QString ShortestText(double v);

// How many significant digits that shortest text needs (94.117647... 16,
// 55.5 3, 0.00001 1; 0 for 0, NaN and the infinities).
int ShortestSignificantDigits(double v);

// A configuration as its button names it: 0 to 9, then A to F.
QString ConfigurationLetter(int k);

}  // namespace zq
