#include "common/NameEntry.h"

#include "model/Windows1252.h"

namespace zq {

QString NameEntryRefusal(const QString& name) {
  const NameCheck check = CheckName(name.toStdString());
  switch (check.fault) {
    case NameFault::None:
      return QString();
    case NameFault::DoubleQuote:
      return QStringLiteral(
          "The name cannot contain a double quote (\"): configuration files keep names between double quotes.");
    case NameFault::LineBreak:
      return QStringLiteral("The name cannot contain a line break.");
    case NameFault::OutsideCodePage:
      return QStringLiteral("The name cannot contain the character \"%1\": configuration files and the drive "
                            "keep names in the Windows-1252 character set.")
          .arg(QString::fromStdString(check.character));
  }
  return QString();
}

}  // namespace zq
