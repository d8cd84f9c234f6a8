/*
 * Reads and writes text settings in an INI file through one QSettings object, matching section and
 * key names without regard to case. Lookups first find the spelling the file already uses, then
 * read by that spelling. Changes are refused when the file is not writable; otherwise they end in
 * a sync whose status becomes the result. A write probe built on the same save and delete steps
 * decides whether the user is warned.
 */
#include "common/SettingsStore.h"

#include <QSettings>

#include "common/Prompt.h"

namespace zq {

const char* const SettingsStore::kApplication = "DI Zavodizuzaze";

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(kApplication),
                                            QString::fromLatin1(kApplication))) {}

SettingsStore::SettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::FileName() const { return settings_->fileName(); }

QString SettingsStore::FindGroup(const QString& section) const {
  const QStringList groups = settings_->childGroups();
  for (const QString& g : groups)
    if (g.compare(section, Qt::CaseInsensitive) == 0) return g;
  return QString();
}

// The group opened here is a prefix kept in settings_, so it is closed before returning; Get then
// passes a full "group/key" path, which an open group would prefix again.
QString SettingsStore::FindKey(const QString& group, const QString& key) const {
  settings_->beginGroup(group);
  const QStringList keys = settings_->childKeys();
  settings_->endGroup();
  for (const QString& k : keys)
    if (k.compare(key, Qt::CaseInsensitive) == 0) return k;
  return QString();
}

QString SettingsStore::Get(const QString& section, const QString& key,
                           const QString& defaultValue) const {
  const QString group = FindGroup(section);
  if (group.isEmpty()) return defaultValue;
  const QString found = FindKey(group, key);
  if (found.isEmpty()) return defaultValue;
  const QVariant v = settings_->value(group + QLatin1Char('/') + found);
  // A value that holds a comma may come back as a list.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
  return v.toString();
}

bool SettingsStore::Flush() {
  // Status is read after the sync, so that a failed write to the file shows in the result.
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool SettingsStore::Save(const QString& section, const QString& key, const QString& value) {
  if (!settings_->isWritable()) return false;
  QString group = FindGroup(section);
  if (group.isEmpty()) group = section;
  settings_->beginGroup(group);
  // Other spellings are removed so one entry is left: with IP stored under NET, saving "ip" to
  // "Net" drops IP and writes ip under NET.
  const QStringList keys = settings_->childKeys();
  for (const QString& k : keys)
    if (k.compare(key, Qt::CaseInsensitive) == 0 && k != key) settings_->remove(k);
  settings_->setValue(key, value);
  settings_->endGroup();
  return Flush();
}

// Removes every spelling of the section; when none matches, the result is still that of the sync.
bool SettingsStore::DeleteSection(const QString& section) {
  if (!settings_->isWritable()) return false;
  const QStringList groups = settings_->childGroups();
  for (const QString& g : groups)
    if (g.compare(section, Qt::CaseInsensitive) == 0) settings_->remove(g);
  return Flush();
}

bool SettingsStore::ProbeWritable() {
  const bool wrote = Save(QStringLiteral("TestKey"), QStringLiteral("Test"), QStringLiteral("0"));
  // Runs even when the save failed, so no test section is left behind by a partial success.
  const bool deleted = DeleteSection(QStringLiteral("TestKey"));
  return wrote && deleted;
}

bool TestRegistryAccess(SettingsStore& store) {
  if (store.ProbeWritable()) return true;
  Prompt::Message(QStringLiteral(
                      "DI Zavodizuzaze does not have write permission to the system registry, IP "
                      "history can not be saved. Contact your system administrator for write access."),
                  QStringLiteral("Information"), PromptButtons::Ok, PromptIcon::Information);
  return false;
}

}  // namespace zq
