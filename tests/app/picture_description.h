#pragma once
// The description of the drawn pictures in the repository, as the picture tests read it.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

namespace zq::test {

// The repository, from this folder's data path (which need not exist).
inline const QString kRepo = QDir::cleanPath(QStringLiteral(ZQ_TEST_DATA_DIR "/../../.."));

inline QJsonObject PictureDescription() {
  QFile f(kRepo + "/data/pictures/drives.json");
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(f.readAll()).object();
}

}  // namespace zq::test
