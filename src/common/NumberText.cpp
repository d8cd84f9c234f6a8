#include "common/NumberText.h"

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
    if (c.unicode() >= '0' && c.unicode() <= '9') digits = true;
    else if (c == QLatin1Char('.') && !point) point = true;
    else break;
  }
  return digits ? text.mid(start, i - start).toDouble() : 0.0;
}

}  // namespace zq
