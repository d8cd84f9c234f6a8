#pragma once
// The per-user settings store: string values addressed by section and key under
// the application "DI Zavodizuzaze". Section and key names are matched without
// regard to letter case (callers read and write them with different spellings);
// a write keeps one spelling, the one given last.
#include <QString>
#include <memory>

class QSettings;

namespace zq {

class SettingsStore {
 public:
  static const char* const kApplication;  // "DI Zavodizuzaze"

  // The user's store (QSettings INI format, user scope, redirectable with QSettings::setPath).
  SettingsStore();
  // A store in the given file.
  explicit SettingsStore(const QString& fileName);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  QString Get(const QString& section, const QString& key, const QString& defaultValue) const;
  // Writes at once; false when the store refused the write.
  bool Save(const QString& section, const QString& key, const QString& value);
  bool DeleteSection(const QString& section);

  // Writes "Test" = "0" into section "TestKey" and deletes that section again;
  // false when the store cannot be written.
  bool ProbeWritable();

  QString FileName() const;

 private:
  QString FindGroup(const QString& section) const;
  QString FindKey(const QString& group, const QString& key) const;
  bool Flush();

  std::unique_ptr<QSettings> settings_;
};

// The start-up probe: when the store cannot be written, tells the user so once
// (title "Information") and returns false; start-up goes on either way.
bool TestRegistryAccess(SettingsStore& store);

}  // namespace zq
