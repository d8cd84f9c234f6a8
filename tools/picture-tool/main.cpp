// Draws the drive pictures (220 x 430 JPEG) from their description, so that
// the clickable areas and the connector-line ends of the program fall on what
// is drawn. Usage: picture-tool <drives.json> <output folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <cstdio>

#include "DrivePicture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture-tool <drives.json> <output folder>\n");
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
  if (doc.isNull()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(err.errorString()));
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!out.mkpath(QStringLiteral("."))) return 1;
  const QJsonObject pictures = doc.object().value(QStringLiteral("pictures")).toObject();
  for (auto it = pictures.begin(); it != pictures.end(); ++it) {
    const zqpic::Layout layout = zqpic::LayOut(doc.object(), it.key());
    if (layout.name.isEmpty()) {
      std::fprintf(stderr, "%s: unknown chassis\n", qPrintable(it.key()));
      return 1;
    }
    if (!zqpic::Draw(layout).save(out.filePath(it.key() + QStringLiteral(".jpg")), "JPG", 92)) return 1;
  }
  if (!zqpic::DrawBackground().save(out.filePath(QStringLiteral("background 220x430.jpg")), "JPG", 92)) return 1;
  return 0;
}
