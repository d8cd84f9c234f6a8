// A test process keeps the user's settings, runtime folder and caches in its
// own folder: runs side by side do not meet, the user's settings stay as they are.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "common/SettingsStore.h"
#include "support/isolation.h"

namespace zq::test {
namespace {

TEST(TestIsolation, UserFoldersAndSettingsStoreLieInThePrivateFolder) {
  const QString root = PrivateRoot();
  ASSERT_FALSE(root.isEmpty());
  EXPECT_EQ(QDir::homePath(), root + QStringLiteral("/home"));
  EXPECT_TRUE(SettingsStore().FileName().startsWith(root + QLatin1Char('/'))) << SettingsStore().FileName().toStdString();
  EXPECT_TRUE(QSettings(QStringLiteral("any"), QStringLiteral("any")).fileName().startsWith(root + QLatin1Char('/')));
  for (const auto where : {QStandardPaths::RuntimeLocation, QStandardPaths::GenericConfigLocation,
                           QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation})
    EXPECT_TRUE(QStandardPaths::writableLocation(where).startsWith(root + QLatin1Char('/'))) << where;
  // Only this user may enter the runtime folder, or the exchange link would not start.
  EXPECT_EQ(QFileInfo(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                 QFile::ExeOther),
            QFile::Permissions());
}

}  // namespace
}  // namespace zq::test
