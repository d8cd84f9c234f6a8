#include "files/FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "common/Prompt.h"
#include "common/RecordGates.h"
#include "files/ConfigFile.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"

namespace zq {
namespace {

using cfgfile::FailureKind;
using cfgfile::FileFailure;

// Busy from the confirmed open to its end, on every way out.
class BusyScope {
 public:
  explicit BusyScope(AppState& app) : app_(app) { app_.guards.Busy = true; }
  ~BusyScope() { app_.guards.Busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  AppState& app_;
};

// The version of a file whose reading failed, for the message; a version
// whose parts do not fit their fields as it stands in the file.
QString VersionForMessage(const std::string& line) {
  if (auto v = cfgfile::VersionOfLine(line)) return QString::fromStdString(v->Text());
  return QString::fromStdString(cfgfile::Shown(QString::fromStdString(line).trimmed().toStdString()));
}

// The models whose sub-model a file names.
bool HasSubModels(const AppState& app) { return DriveIsKOB(app) || DriveIsDAV(app) || DriveIsKEVA5CN(app); }

}  // namespace

QString FileCommands::SaveFilter() { return QStringLiteral("Zazudedazava Files (*.zq)"); }
QString FileCommands::OpenFilter() { return QStringLiteral("Zazudedazava Files (*.cnf *.zq)"); }
QString FileCommands::OpenQuestion() {
  return QStringLiteral(
      "You have made changes without Saving or Downloading.  Do you really want to open a file and "
      "replace your program?");
}

QString FileCommands::SaveFailureText(const QString& path, const QString& why) {
  return QStringLiteral("Error saving file: ") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + why;
}

QString FileCommands::FolderNameText(const QString& path) {
  return QFileInfo(path).fileName() + QStringLiteral(" is a folder.\nChoose another name for the file.");
}

QString FileCommands::CaptionFor(const QString& path) const {
  return host_.ProgramTitle() + QStringLiteral("  V") + QString::fromStdString(app_.VersionString) +
         QStringLiteral(" - ") + path;
}

void FileCommands::MenuSave_Click() {
  if (app_.ConfigFileName.empty()) DoSaveAs();
  else DoSave();
}

bool FileCommands::WriteFile(const QString& path, QString& error) {
  cfgfile::SaveHeader h;
  h.version = app_.VersionString;
  h.ethernet = host_.EthernetChosen();
  // The hidden list of a model without sub-models may still hold the entries
  // of a model picked before: the file names no sub-model then, as after a
  // fresh start.
  h.subModelIndex = HasSubModels(app_) ? host_.SubModelIndex() : -1;
  h.modelIndex = host_.ModelIndex(h.ethernet);
  h.multipleConfigs = host_.MultipleConfigs();
  h.commIndex = host_.CommIndex();
  std::string bytes;
  try {
    bytes = cfgfile::WriteConfigFile(h, app_.doc.Configs);
  } catch (const FileFailure& f) {
    error = QString::fromStdString(f.Description());
    return false;
  }
  // A temporary file beside the target, renamed over it on commit. Unbuffered,
  // so that a short write (disk full) is seen here: a failed flush inside
  // commit() would go unnoticed.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    error = file.errorString();
    return false;
  }
  // A short write (the disk filled up) is followed by another, which fails
  // with the system's reason.
  const qint64 size = static_cast<qint64>(bytes.size());
  qint64 written = 0;
  while (written < size) {
    const qint64 n = file.write(bytes.data() + written, size - written);
    if (n <= 0) break;
    written += n;
  }
  if (written != size) {
    error = QStringLiteral("The file could not be written completely (%1)").arg(file.errorString());
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

void FileCommands::DoSave() {
  if (app_.ConfigFileName.empty()) return;
  const QString path = QString::fromStdString(app_.ConfigFileName);
  // The file holds what the screen shows: the changes the open windows hold.
  if (!TakeWindowChanges(kEveryRecord)) return;
  QString error;
  if (!WriteFile(path, error)) {
    Prompt::Message(SaveFailureText(path, error), QString());
    return;
  }
  app_.doc.DataChanged = false;
  Prompt::Message(QStringLiteral("Data saved to file: ") + path, host_.ProgramTitle());
}

QString FileCommands::StartFolder() const {
  const QString folder = host_.DialogFolder();
  return folder.isEmpty() ? lastFolder_ : folder;
}

void FileCommands::DialogClosed(const QString& startedIn, const QString& path) {
  host_.SetDialogFolder(QString());
  if (!path.isEmpty()) lastFolder_ = QFileInfo(path).absolutePath();
  else if (lastFolder_.isEmpty()) lastFolder_ = startedIn;  // cancelled before any folder was used
}

void FileCommands::DoSaveAs() {
  const QString folder = StartFolder();
  QString path = Prompt::SaveFileName(QStringLiteral("Save As"), folder, SaveFilter());
  DialogClosed(folder, path);
  if (path.isEmpty()) return;
  // The default extension; a name that gets it is checked for an existing file
  // here, since the dialog asked only about the name as typed.
  const bool extended = QFileInfo(path).suffix().isEmpty();
  if (extended) path += QStringLiteral(".zq");
  // A folder is never replaced: no question that could only end in a failure.
  if (QFileInfo(path).isDir()) {
    Prompt::Message(FolderNameText(path), QStringLiteral("Save As"), PromptButtons::Ok, PromptIcon::Warning);
    return;
  }
  if (extended && QFileInfo::exists(path) &&
      Prompt::Question(QFileInfo(path).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?"),
                       QStringLiteral("Save As"), PromptButtons::YesNo, PromptIcon::Warning,
                       PromptAnswer::No) != PromptAnswer::Yes)
    return;
  if (!TakeWindowChanges(kEveryRecord)) return;
  QString error;
  if (!WriteFile(path, error)) {
    // The old file stays as it was, and so do the caption and the file name.
    Prompt::Message(SaveFailureText(path, error), QString());
    return;
  }
  host_.SetCaption(CaptionFor(path));
  app_.ConfigFileName = path.toStdString();
  app_.doc.DataChanged = false;
}

void FileCommands::FileOpen() {
  if (!MayReplaceRecords(app_, [] { return AskToReplace(OpenQuestion(), QStringLiteral("Open")); })) return;
  BusyScope busy(app_);
  const QString folder = StartFolder();
  const QString path = Prompt::OpenFileName(QStringLiteral("Open"), folder, OpenFilter());
  DialogClosed(folder, path);
  if (path.isEmpty()) return;

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Prompt::Message(QStringLiteral("Error: could not open file."), host_.ProgramTitle());
    return;
  }

  cfgfile::ReadResult r;
  std::string text;  // what was read, once, for the second reading
  try {
    // A file larger than any job is refused before it is read; within that
    // bound its bytes are kept once.
    const qint64 size = file.size();
    cfgfile::CheckFileSize(static_cast<uint64_t>(std::max<qint64>(size, 0)));
    text.reserve(static_cast<size_t>(std::max<qint64>(size, 0)));
    // The file into scratch records, a chunk at a time (a damaged file is
    // refused at its first bad line); nothing is selected or taken yet.
    cfgfile::ItemReader in([&file, &text](char* to, size_t room) -> size_t {
      const qint64 got = file.read(to, static_cast<qint64>(room));
      if (got < 0)
        throw FileFailure(FailureKind::EndOfText, 0, "the file could not be read: " + file.errorString().toStdString());
      // One that grew meanwhile, or a device that gave no size.
      cfgfile::CheckFileSize(text.size() + static_cast<size_t>(got));
      text.append(to, static_cast<size_t>(got));
      return static_cast<size_t>(got);
    });
    cfgfile::ReadConfigFile(in, r);
    file.close();
    const cfgfile::FileVersion& v = r.version;

    // Indexes from the file are checked before anything is selected: a file
    // opens as the drive it names, or changes nothing.
    int oldModelNumber = 0, oldModelEntry = -1;
    bool oldEthernet = false;
    if (v.M < 3 && r.modelIndex != -1) {
      oldModelNumber = r.modelIndex >= 0 ? host_.MapFileDriveCode(r.modelIndex) : 0;
      if (oldModelNumber == 0)
        throw FileFailure(FailureKind::BadIndex, r.modelLine,
                          "the drive code " + std::to_string(r.modelIndex) + " is not in the model list");
      // Whatever interface was chosen: the list that holds the drive, the
      // one of the interface the file's version names first.
      const bool named = r.selectEthernet.value_or(false);
      for (const bool ethernet : {named, !named}) {
        const int entry = host_.GetDriveIndex(oldModelNumber, ethernet);
        if (entry >= 0 && entry < host_.ModelCount(ethernet)) {
          oldEthernet = ethernet;
          oldModelEntry = entry;
          break;
        }
      }
      if (oldModelEntry < 0)
        throw FileFailure(FailureKind::BadIndex, r.modelLine,
                          "the drive model " + std::to_string(oldModelNumber) + " is not in the model list");
    }
    // A file of version 3 or later without interface lines names an entry of
    // the serial list (r.ethernet is false then): it opens on that interface.
    if (v.M >= 3 && (r.modelIndex < -1 || r.modelIndex >= host_.ModelCount(r.ethernet)))
      throw FileFailure(FailureKind::BadIndex, r.modelLine,
                        "the drive model entry " + std::to_string(r.modelIndex) + " is not in the model list");
    if (v.M < 3 && (r.commIndex < -1 || r.commIndex >= host_.CommCount()))
      throw FileFailure(FailureKind::BadIndex, r.commLine,
                        "serial port entry " + std::to_string(r.commIndex) + " does not exist");

    // The sub-model list of the model the file selects, from the catalogue: a
    // file naming no model keeps the entry its interface's list holds, which
    // the interface switch selects again.
    bool ethernet = host_.EthernetChosen();
    int modelEntry = -1;
    if (v.M >= 3) {
      ethernet = r.ethernet;
      modelEntry = r.modelIndex;
    } else if (oldModelEntry >= 0) {
      ethernet = oldEthernet;
      modelEntry = oldModelEntry;
    }
    if (modelEntry < 0) modelEntry = host_.ModelIndex(ethernet);
    std::optional<int> subModels;
    if (modelEntry >= 0) subModels = host_.SubModelCountOf(ethernet, modelEntry);
    else if (HasSubModels(app_)) subModels = host_.SubModelCount();
    const bool takesSubModel = subModels && r.subModelIndex >= -1;
    if (takesSubModel && r.subModelIndex >= *subModels)
      throw FileFailure(FailureKind::BadIndex, r.subModelLine,
                        "sub-model entry " + std::to_string(r.subModelIndex) + " does not exist for this model");

    // Nothing in the file is refused: its interface, model and sub-model.
    if (v.M >= 3) {
      host_.SelectInterface(r.ethernet);
      if (r.modelIndex >= 0) host_.SelectModel(r.ethernet, r.modelIndex);
    } else if (oldModelEntry >= 0) {
      host_.SelectInterface(oldEthernet);
      host_.SelectModel(oldEthernet, oldModelEntry);
    }
    if (takesSubModel) host_.SelectSubModel(r.subModelIndex);

    // The records: the file read again on top of the defaults of the model
    // now selected, so that what it does not hold is never what was in
    // memory (another model's, another motor's or another record's). The
    // same text reads the same way.
    r = cfgfile::ReadConfigFile(text, DefaultRecords());
    for (int i = 0; i < r.recordCount; ++i) host_.FillUnfiledMotorFields(r.configs[static_cast<size_t>(i)].Motor);
    // A file of one record brings that record into the set in memory: the
    // others stay as they are.
    for (size_t i = static_cast<size_t>(r.recordCount); i < r.configs.size(); ++i) r.configs[i] = app_.doc.Configs[i];
    if (!DriveIsFlexIO(app_)) cfgfile::TakePointsAsWritten(r);
    app_.doc.Configs = r.configs;
    if (r.multipleConfigs) host_.SetMultipleConfigs(*r.multipleConfigs);
    if (v.M < 3) {
      if (r.modelNumber) app_.sel.ModelNumber = *r.modelNumber;
      if (r.subModelID) app_.sel.SubModelID = *r.subModelID;
      host_.SelectComm(r.commIndex);
      // The interface of the file's version, unless the drive it names is
      // listed under the other one.
      if (oldModelEntry >= 0) host_.SelectInterface(oldEthernet);
      else if (r.selectEthernet) host_.SelectInterface(*r.selectEthernet);
      if (r.catalogueMotor) host_.CopyMotorToConfig(*r.catalogueMotor, app_.doc.Configs[0]);
    }
    for (int i = 0; i < r.recordCount; ++i) {
      DriveConfig& c = app_.doc.Configs[i];
      if (i == app_.doc.CurrentConfigIndex) app_.CurrentMotorName = c.Motor.ListedName();
      c.Motor.partNo = c.Motor.PartNoX;
    }
  } catch (const FileFailure& f) {
    QString text;
    const QString where = QDir::toNativeSeparators(path) + QStringLiteral("\n");
    if (f.Kind() == FailureKind::Overflow)
      text = QStringLiteral("Error: incompatible file format, file version: ") + VersionForMessage(r.versionText) +
             QStringLiteral("\n") + where + QString::fromStdString(cfgfile::Describe(f)) + QStringLiteral(".");
    else
      text = QStringLiteral("Error: couldn't read config file.  ") + where +
             QString::fromStdString(cfgfile::Describe(f)) + QStringLiteral(".");
    Prompt::Message(text, host_.ProgramTitle());
    return;
  }

  // The open forms first: the summary shows what their fill leaves.
  host_.RefillOpenForms();
  host_.ShowMotionMode();
  host_.SummarizeAll();
  app_.doc.DataChanged = false;
  app_.InertiaSet = true;
  host_.SetCaption(CaptionFor(path));
  app_.ConfigFileName = path.toStdString();
}

cfgfile::Records FileCommands::DefaultRecords() const {
  AppState defaults = app_;
  defaults.doc.Configs.fill(DriveConfig{});
  InitVars(defaults);
  return defaults.doc.Configs;
}

}  // namespace zq
