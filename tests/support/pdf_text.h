#pragma once
// The text of a printed PDF as pdftotext gives it back.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zq::test {

// Text of a PDF, one entry per non-empty line, blanks collapsed.
inline QStringList PdfLines(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});  // -layout: no joining at hyphens
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {"<pdftotext failed>"};
  QStringList out;
  for (QString line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    // pdftotext gives ligatures back as single characters.
    line = line.remove('\f').replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl").simplified();
    if (!line.isEmpty()) out << line;
  }
  return out;
}

}  // namespace zq::test
