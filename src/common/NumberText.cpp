/*
 * Reads and writes numbers as text with "." as the decimal point, whatever the user's locale.
 */
#include "common/NumberText.h"

#include <QLocale>
#include <cmath>

namespace zq {

double PlainLeadingNumber(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  const int start = i;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    // A second point ends the number, so "12.5.3" gives 12.5.
    if (c.unicode() >= '0' && c.unicode() <= '9') digits = true;
    else if (c == QLatin1Char('.') && !point) point = true;
    else break;
  }
  // A lone sign or point has no digit and gives 0.
  return digits ? text.mid(start, i - start).toDouble() : 0.0;
}

QString ShortestText(double v) {
  // QString::number ignores the locale: "." always.
  return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

int ShortestSignificantDigits(double v) {
  // Zero prints as "0e+00" and would otherwise count as one digit.
  if (v == 0 || !std::isfinite(v)) return 0;
  // The mantissa of the shortest exponent form holds exactly the significant digits.
  const QString e = QString::number(v, 'e', QLocale::FloatingPointShortest);
  int digits = 0;
  for (const QChar c : e) {
    // The exponent's digits must not count: 55.5 prints as "5.55e+01" and gives 3.
    if (c == QLatin1Char('e')) break;
    if (c.isDigit()) ++digits;
  }
  return digits;
}

// One character only for 0 to 15; 16 would give "10".
QString ConfigurationLetter(int k) { return QString::number(k, 16).toUpper(); }

}  // namespace zq
