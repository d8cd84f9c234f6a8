/*
 * Gives the process private user folders under one root: IsolateProcess makes each folder, points
 * its environment variable there, redirects QSettings, and records the root that the two getters
 * read back.
 */
#include "support/isolation.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace zq::test {
namespace {

QString& Root() {
  static QString root;
  return root;
}

// A folder for this user only (the runtime folder must be, or Qt and the
// exchange link refuse it).
bool MakePrivateFolder(const QString& path) {
  if (!QDir().mkpath(path)) return false;
  // mkpath leaves the mode to the umask and accepts an existing folder, so owner-only access
  // (0700) is set explicitly.
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

bool IsolateProcess(const QString& root) {
  const struct {
    const char* variable;
    const char* folder;
  } folders[] = {{"HOME", "home"},
                 {"XDG_CONFIG_HOME", "config"},
                 {"XDG_DATA_HOME", "data"},
                 {"XDG_CACHE_HOME", "cache"},
                 {"XDG_STATE_HOME", "state"},
                 {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& f : folders) {
    const QString path = root + QLatin1Char('/') + QLatin1String(f.folder);
    if (!MakePrivateFolder(path)) return false;
    qputenv(f.variable, QFile::encodeName(path));
  }
  const QString system = root + QStringLiteral("/system-config");
  if (!MakePrivateFolder(system)) return false;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    // QSettings keeps the paths it first worked out, so a later root needs setPath as well as
    // XDG_CONFIG_HOME; objects already made keep their old file.
    QSettings::setPath(format, QSettings::UserScope, root + QStringLiteral("/config"));
    QSettings::setPath(format, QSettings::SystemScope, system);
  }
  // Recorded last: after a failure PrivateRoot() still gives the earlier root.
  Root() = root;
  qputenv("ZQ_TEST_PRIVATE_ROOT", QFile::encodeName(root));
  return true;
}

QString PrivateRoot() { return Root(); }

QString PrivateConfigFolder() { return Root().isEmpty() ? QString() : Root() + QStringLiteral("/config"); }

}  // namespace zq::test
