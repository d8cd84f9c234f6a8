#pragma once
// File > Open, Save and Save As: the whole document (the main window's drive
// selection and the 16 records) to and from a configuration file.
//
// Save and Save As write what the screen shows: once the file is chosen,
// each open record window that holds a change is stored as its OK stores
// it, whatever configuration it is on (TakeWindowChanges); where an OK
// refuses a value nothing is written.
//
// Saving writes a temporary file beside the target and renames it over the
// target only when everything was written, so a failed save leaves the old
// file. A file larger than any configuration file is refused before it is
// read. Opening reads the whole file into scratch records first, a line at a
// time (a damaged file is refused at its first bad line, unread beyond it);
// only a file that read without failure, and whose model, sub-model and
// serial port entries the lists hold, changes the selection, the records, the
// file name and DataChanged: a refused file leaves everything as it was. A
// file opens as the drive it names, found in whichever model list holds it,
// on that list's interface (a file without interface lines names a drive of
// the serial list), and with the configuration count it names. The records
// are the file read on top of the defaults of the model it selects, with the
// catalogue motor's fields the file does not hold from the catalogue: nothing
// of what was in memory, the same whatever was picked before. A file of one
// record (before version 3) replaces record 0 alone: the other fifteen stay
// as they were.
#include <QString>
#include <optional>

#include "files/ConfigFile.h"
#include "model/AppState.h"

namespace zq {

// What the file commands need of the main window and the model selection.
class ConfigFileHost {
 public:
  virtual ~ConfigFileHost() = default;

  virtual QString ProgramTitle() const = 0;
  // Start folder of the file dialogs, the program's folder at start; the
  // commands empty it after their first dialog and then start in the folder
  // last used.
  virtual QString DialogFolder() const = 0;
  virtual void SetDialogFolder(const QString& folder) = 0;
  virtual void SetCaption(const QString& caption) = 0;

  // Selections (-1: no entry selected).
  virtual bool EthernetChosen() const = 0;          // the Ethernet option
  virtual int ModelIndex(bool ethernetList) const = 0;
  virtual int ModelCount(bool ethernetList) const = 0;
  virtual int SubModelIndex() const = 0;
  virtual int SubModelCount() const = 0;
  // The entries the sub-model list shows once entry `index` of the serial or
  // Ethernet model list is selected, from the catalogue without selecting
  // it; nullopt when that model shows no sub-model list.
  virtual std::optional<int> SubModelCountOf(bool ethernetList, int index) const = 0;
  virtual int CommIndex() const = 0;                // serial port list
  virtual int CommCount() const = 0;
  virtual bool MultipleConfigs() const = 0;         // the 16-configurations menu check

  // Each of these runs the control's handler, as a user selection would.
  virtual void SelectInterface(bool ethernet) = 0;
  virtual void SelectModel(bool ethernetList, int index) = 0;
  virtual void SelectSubModel(int index) = 0;
  virtual void SelectComm(int index) = 0;
  // Also shows or hides the buttons; unchecked, configuration 0 is selected.
  virtual void SetMultipleConfigs(bool checked) = 0;

  // Catalogue services for files before version 3.
  virtual int MapFileDriveCode(int code) const = 0;
  // The entry of `modelNumber` in the serial or the Ethernet model list, -1
  // when that list does not hold it.
  virtual int GetDriveIndex(int modelNumber, bool ethernet) const = 0;
  virtual void CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) = 0;
  // The catalogue motor's fields a file does not hold (flag, connection) from
  // the row the motor list takes for the motor's part number on the selected
  // drive; false, and nothing changed, when the catalogue has no such motor.
  virtual bool FillUnfiledMotorFields(MotorParams& motor) {
    (void)motor;
    return false;
  }

  // Refreshes after an open.
  virtual void ShowMotionMode() = 0;
  virtual void SummarizeAll() = 0;
  // The open forms show the records read, as if opened again.
  virtual void RefillOpenForms() {}
};

class FileCommands {
 public:
  FileCommands(AppState& app, ConfigFileHost& host) : app_(app), host_(host) {}

  // File > Save: DoSave when a file name is known, else DoSaveAs.
  void MenuSave_Click();
  void DoSave();
  void DoSaveAs();
  void FileOpen();

  // The texts the commands use.
  static QString SaveFilter();  // "Zazudedazava Files (*.zq)"
  static QString OpenFilter();  // "Zazudedazava Files (*.cnf *.zq)"
  static QString OpenQuestion();
  // "Error saving file: " with the file and, on the next line, why.
  static QString SaveFailureText(const QString& path, const QString& why);
  // Save As onto the name of a folder: "<name> is a folder." and what to do.
  static QString FolderNameText(const QString& path);

 private:
  // Writes the document to `path`; false with the reason in `error`.
  bool WriteFile(const QString& path, QString& error);
  QString CaptionFor(const QString& path) const;
  // The 16 records as the model now selected starts them (no motor).
  cfgfile::Records DefaultRecords() const;
  // The folder a file dialog starts in: the host's while it names one, else
  // the folder of the file last chosen (the platform's dialogs do not all
  // remember it).
  QString StartFolder() const;
  void DialogClosed(const QString& startedIn, const QString& chosenPath);

  AppState& app_;
  ConfigFileHost& host_;
  QString lastFolder_;
};

}  // namespace zq
