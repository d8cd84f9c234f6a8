/*
 * Turns a typed name that cannot be kept into the sentence that says why, and gives an empty text
 * for one that can. General names are judged by CheckName and its fault is only worded here, while
 * motor names are scanned here against the range 32 to 126.
 */
#include "common/NameEntry.h"

#include "model/Windows1252.h"

#include <QList>

namespace zq {

namespace {

QString DoubleQuoteRefusal() {
  return QStringLiteral(
      "The name cannot contain a double quote (\"): configuration files keep names between double quotes.");
}

QString LineBreakRefusal() { return QStringLiteral("The name cannot contain a line break."); }

}  // namespace

QString NameEntryRefusal(const QString& name) {
  const NameCheck check = CheckName(name.toStdString());
  switch (check.fault) {
    case NameFault::None:
      return QString();
    case NameFault::DoubleQuote:
      return DoubleQuoteRefusal();
    case NameFault::LineBreak:
      return LineBreakRefusal();
    case NameFault::OutsideCodePage:
      return QStringLiteral("The name cannot contain the character \"%1\": configuration files and the drive "
                            "keep names in the Windows-1252 character set.")
          .arg(QString::fromStdString(check.character));
  }
  // Reached only by a fault that no case above names; such a name is not refused.
  return QString();
}

QString MotorNameRefusal(const QString& name) {
  for (const char32_t c : name.toUcs4()) {
    // The quote is character 34, inside the accepted range, so it has to be tested before the
    // range lets it through.
    if (c == U'"') return DoubleQuoteRefusal();
    if (c == U'\r' || c == U'\n') return LineBreakRefusal();
    if (c >= 32 && c <= 126) continue;
    return QStringLiteral("The motor name cannot contain %1: the drive keeps only the characters 32 to 126 of "
                          "ASCII in a motor name (letters without accents, digits, blanks and punctuation).")
        .arg(MotorNameLostCharacter(name));
  }
  // An empty name also ends here, so it is not refused.
  return QString();
}

QString MotorNameLostCharacter(const QString& name) {
  for (const char32_t c : name.toUcs4()) {
    if (c >= 32 && c <= 126) continue;
    // Control characters have no shape to show, so they are told by number: a tab gives code 9,
    // while é (233) is shown itself.
    return c < 32 || (c >= 127 && c < 160) ? QStringLiteral("the control character of code %1").arg(static_cast<uint>(c))
                                           : QStringLiteral("the character \"%1\"").arg(QString::fromUcs4(&c, 1));
  }
  return QString();
}

}  // namespace zq
