#include "common/ProgramFont.h"

#include <QApplication>

namespace zq {

namespace {
const char* const kFormFamily = "MS Sans Serif";
// 10 px at 96 dots per inch: the forms' captions hold their texts with the
// condensed face at this size.
constexpr double kFormPointSize = 7.5;
}  // namespace

QFont ProgramFont() {
  QFont f(QString::fromLatin1(kFormFamily));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(kFormPointSize);
  return f;
}

void UseProgramFont() {
  QFont::insertSubstitutions(QString::fromLatin1(kFormFamily),
                             {QStringLiteral("DejaVu Sans Condensed"),
                              QStringLiteral("Liberation Sans Narrow"),
                              QStringLiteral("DejaVu Sans")});
  QApplication::setFont(ProgramFont());
}

}  // namespace zq
