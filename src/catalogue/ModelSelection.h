#pragma once
// Choosing a drive model: the serial and Ethernet model lists, the sub-model
// list of the integrated and KEVA5CN drives, the options read from the drive
// table, and what a choice does to the records and to the main window.
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"
#include "model/AppState.h"
#include "model/DriveConfig.h"

namespace zq {

enum class ModelListId { Serial, Ethernet, SubModel };
// Faces of the motion picture button.
enum class MotionFace { MotionUp, MotionUpDD, CANopenUp };
enum class MenuEntry { NodeID, ZProgrammer, MultipleConfigs, SelfTest, Terminal };
enum class SerialHotspot { RS232, RS485 };

// Who made a selection: the user's click in a list, or the program's own
// choice (an identification, a greeting, an interface switch, a file). Either
// way a selection that resets the records asks first while anything is
// unsaved (RecordGates), before it changes anything; its Cancel leaves the
// lists, the selection and the records as they were.
enum class SelectionTrigger { User, Program };

// What the program did to the records when it made them another drive's:
// nothing (an upload's configuration 0 is the drive's, the rest kept), reset
// the configurations after the first (an upload that leaves one shown), or
// reset them all to that drive's defaults.
enum class RecordsReset { None, LaterConfigurations, All };

// What a model selection does to the main window. The lists are the window's
// own; everything else has a do-nothing default so a window can leave out what
// it does not show.
// The selected model has none of the motion options Z, VX, IP or CANopen.
bool IsPlainModel(const AppState& app);

// The sub-model list of a part number's model offers that part on the link
// chosen: the Ethernet sub-models on the Ethernet list, the others on the
// serial list. `keva5`: a part of the KEVA5CN table, else of the integrated one.
bool SubModelListOffers(const QString& partNumber, bool keva5, bool ethernet);

class ModelSelectionView {
 public:
  virtual ~ModelSelectionView() = default;

  // --- the three lists ---
  virtual bool IsEthernet() const = 0;
  virtual int ListCount(ModelListId list) const = 0;
  virtual int ListIndex(ModelListId list) const = 0;          // -1 when nothing is selected
  virtual QString ListText(ModelListId list) const = 0;       // text of the selected entry, "" none
  virtual int ItemData(ModelListId list, int index) const = 0;
  virtual void ClearList(ModelListId list) = 0;
  virtual void AddListItem(ModelListId list, const QString& text, int data) = 0;
  // Shows `index` as selected without running any handler.
  virtual void SetListIndex(ModelListId list, int index) = 0;
  virtual void SetSubModelListVisible(bool visible) { (void)visible; }
  virtual void AdjustSubModelWidth() {}
  // The caption, which names the file the records belong to (when they do).
  virtual void ShowCaption() {}

  // --- drive picture ---
  virtual void ShowBackground(int family) { (void)family; }
  virtual void MoveLines(int family) { (void)family; }
  virtual void MoveHotSpots(int family) { (void)family; }
  // Loads a picture file (a full path that exists) into the drive picture.
  virtual void LoadMainImage(const QString& path) { (void)path; }
  virtual void SetHotspotVisible(SerialHotspot spot, bool visible) { (void)spot; (void)visible; }

  // --- picture buttons, summary panel, menus ---
  virtual void SetMotionEnabled(bool enabled) { (void)enabled; }
  virtual void SetMotionFace(MotionFace face) { (void)face; }
  virtual void SetMotionDesc(const QString& caption) { (void)caption; }
  virtual void SetIOVisible(bool visible) { (void)visible; }
  virtual void SetEncoderVisible(bool visible) { (void)visible; }
  virtual void SetEncoderLineVisible(int line, bool visible) { (void)line; (void)visible; }  // 1..3
  // Panel height in window units, grid height in twips.
  virtual void SetGridHeights(int panel, int grid) { (void)panel; (void)grid; }
  // Row 0 of the summary grid, merged across its cells.
  virtual void SetMotorLine(const QString& text) { (void)text; }
  virtual void SetMenuVisible(MenuEntry entry, bool visible) { (void)entry; (void)visible; }
  virtual void SetMenuEnabled(MenuEntry entry, bool enabled) { (void)entry; (void)enabled; }
  virtual void SetMenuChecked(MenuEntry entry, bool checked) { (void)entry; (void)checked; }
  virtual void ShowHideConfigButtons() {}
  // Places the Motor picture button and the motion panel (window units).
  virtual void PlaceMotorAndMotionPanel(int motorLeft, int motorTop, int panelLeft, int panelTop) {
    (void)motorLeft; (void)motorTop; (void)panelLeft; (void)panelTop;
  }
  virtual void Redraw() {}

  // --- mode caption and summary ---
  virtual void ShowMotionMode() {}
  virtual QString MotionSummary() const { return QString(); }
  virtual void SummarizeMotion() {}
  virtual void SummarizeIO() {}
  // Every section of the summary, for the model, sub-model and record now chosen.
  virtual void SummarizeAll() {}
  // The records or the model behind the open record windows changed: they
  // show what is there now.
  virtual void RefillOpenForms() {}

  // --- dialogs ---
  // Enables the dialog form of that name (created on first use).
  virtual void EnableDialog(const std::string& name) { (void)name; }
  // The motor dialog's list; `freshRecords`: the records were just reset, so
  // a motor of theirs that the new list does not offer gives way to its first.
  virtual void LoadMotorList(bool freshRecords = false) { (void)freshRecords; }
  virtual void SetMotorList(const std::string& partNo) { (void)partNo; }
  virtual void LoadMotorInfo() {}                          // the integrated motor dialog
  // Every record's catalogue motor, and the motor name, as the start-up left them.
  virtual void PutStartMotors() {}
  // The maximum-current slider (hundredths of an ampere) of the visible motor
  // dialog of that kind; nullopt when that dialog is not visible.
  virtual std::optional<int> MotorSliderMaxCurrent(bool integrated) const { (void)integrated; return std::nullopt; }
  virtual void SetMotorSliderMaxCurrent(bool integrated, int value) { (void)integrated; (void)value; }
  // When the motor dialog is the active window: whether its custom motor is chosen.
  virtual std::optional<bool> ActiveMotorDialogCustom() const { return std::nullopt; }
};

// The serial link, as far as the model selection needs it.
class ModelSelectionLink {
 public:
  virtual ~ModelSelectionLink() = default;
  virtual bool CommPortOpen() const = 0;
  // Reads the connected drive's identity without selecting anything.
  virtual void SilentCheckDrive() = 0;
  // The KEVA6 model query: "HR", then "MN" with the link in text mode; the reply
  // byte, or 0 when none came within a second (the link stays in text mode).
  virtual int BeginModelNumberQuery() = 0;
  // Ends the query: "QT", text mode off.
  virtual void EndModelNumberQuery() = 0;
};

class ModelSelection {
 public:
  ModelSelection(AppState& app, Catalogue& catalogue, ModelSelectionView& view,
                 ModelSelectionLink* link = nullptr);

  void SetLink(ModelSelectionLink* link) { link_ = link; }
  // Folder of the drive pictures.
  void SetImageFolder(const QString& folder) { imageFolder_ = folder; }

  // --- lists (start-up) ---
  // Reads the drive table into the view and fills both lists. A table that
  // cannot be read is reported and ends the program; false then.
  bool LoadModels();
  void LoadModelLists();
  // The name a model list shows for a row's "Drive Model".
  static QString ListTextOf(const QString& driveModel);
  int ModelListItemData(int index) const;
  int EModelListItemData(int index) const;

  // --- selection handlers ---
  void ModelList_Click(SelectionTrigger trigger = SelectionTrigger::User);
  void eModelList_Click(SelectionTrigger trigger = SelectionTrigger::User);
  void SubModelList_Click(SelectionTrigger trigger = SelectionTrigger::User);
  // Sets a list's selected entry from code and runs its handler. An index
  // outside the list is ignored, except -1 for the sub-model list, which
  // leaves no sub-model chosen.
  void SelectEntry(ModelListId list, int index, SelectionTrigger trigger = SelectionTrigger::Program);
  // Selects every sub-model entry carrying `subModel` in turn (the last one
  // stays selected); false when none does.
  bool SelectSubModel(int subModel, SelectionTrigger trigger = SelectionTrigger::Program);

  // The KEVA6 model-number query over the serial link; the model number after it.
  int GetModelNumMN();

  // List position of a model in the list of the chosen interface; 0 when the
  // catalogue does not list it (`found` tells).
  int GetDriveIndex(int modelNum, bool* found = nullptr);
  // How many entries the sub-model list shows once entry `index` of the
  // serial or Ethernet model list is selected, read from the catalogue
  // without selecting anything; nullopt when that selection shows no
  // sub-model list, or the list does not hold the entry.
  std::optional<int> SubModelCountOf(ModelListId list, int index) const;
  // Whether a motor is in the motor table of the selected drive (three-phase or not).
  bool MotorInDatabase(const QString& partNumber);

  // --- information panels and current limits ---
  void ShowKobDriveInfo(SelectionTrigger trigger = SelectionTrigger::Program);
  void ShowKEVA5CNDriveInfo(SelectionTrigger trigger = SelectionTrigger::Program);
  void LimitConfigCurrent(DriveConfig& config);
  static void LimitIdleCurrent(DriveConfig& config);

  // --- per-model options ---
  bool GetDriveVoltage(int index);
  bool GetDialogOptions(int index);
  QString GetBackgroundFilename(int index);
  void ArrangeKEVA6Panels();
  bool IsPlainModel() const;  // zq::IsPlainModel of the selection
  bool IsProgrammableModel() const;

  // Copies a user-defined motor into the record's catalogue motor.
  void CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config);

  // Asked before a selection that resets the records while anything is unsaved.
  static QString ResetQuestion();
  static QString ResetTitle();

  // Brackets one change of model that the program makes by itself (an
  // identification, a drive's power-up message): however many selections it
  // runs, the reset question is asked at most once and its answer holds for
  // all of them. Pairs nest; the answer is forgotten when the outermost ends.
  void BeginProgramChange() {
    if (depth_++ != 0) return;
    resetAnswer_.reset();
    recordsReset_ = false;
    shown_ = Shown::Of(app_);
    selShown_ = app_.sel;
  }
  void EndProgramChange() {
    if (depth_ > 0 && --depth_ == 0) {
      NoteShown();
      TellFileLeft();
    }
  }
  // Brackets a change the drive's side makes (an identification, a greeting,
  // Reconnect, an upload): a program change in which a selection that leaves
  // the lists on another drive than the one they showed when it began takes
  // the records from the file they came from, whatever guard keeps them
  // meanwhile (an upload's Busy, a download's Downloading). Pairs nest.
  void BeginDriveChange() {
    if (driveDepth_++ == 0) {
      driveAtStart_ = DriveShownKey();
      driveLeft_ = false;
    }
    BeginProgramChange();
  }
  void EndDriveChange() {
    EndProgramChange();
    if (driveDepth_ > 0) --driveDepth_;
  }
  // Brackets an upload: a drive change whose message about the drive found
  // waits for its end, when it also tells what became of the records.
  // `recordsTaken`: the drive's records came. When they did not (no image, a
  // bad one, the user's Cancel, a refusal) and the upload selected another
  // drive, the records are that drive's defaults, as its pick gives them.
  // Pairs nest.
  void BeginUpload() {
    ++uploads_;
    BeginDriveChange();
  }
  void EndUpload(bool recordsTaken);
  // Within an upload: its identification left the drive the records were
  // for, so unless the drive's records come they become its defaults.
  bool UploadResetsRecords() const { return uploads_ > 0 && driveLeft_; }
  // An upload that leaves one configuration of the 16 that were shown reset
  // the others to the new drive's defaults: the message about the drive
  // found says so; `dropped`: unsaved changes went with them, so it is said
  // even without a file.
  void NoteLaterConfigurationsReset(bool dropped);
  // How many times the records were reset to a drive's defaults: a command
  // compares it before and after to learn whether its identification did.
  int ResetCount() const { return resets_; }
  // How many times the reset question was answered by keeping the records:
  // a command compares it before and after to learn whether the user kept
  // them from the drive its identification found.
  int KeptCount() const { return kept_; }
  // The drive the lists name: the model entry of the interface in use, with
  // its sub-model where the model has them.
  QString ShownDrive() const;
  // What a download tells of the drive its identification selected in place
  // of the records' one (the message a selection would have told, kept for
  // it): the drive found, the file the records left and whether they were
  // reset, with `nothingSent` when the download sends nothing. Empty when
  // there is nothing to tell: no other drive selected, or no file left and
  // nothing withheld. Taking it forgets it.
  QString TakeFoundDriveText(bool nothingSent);

  // The motor columns a file or an image does not hold (the motor flag, the
  // connection and the part number as the catalogue spells it), from the
  // motor table of the selected drive; false when the table has no such motor.
  bool FillUnfiledMotorFields(MotorParams& motor);

  // A change of model the program makes by itself that asks before its
  // selections begin (an interface switch): `change` runs as one program
  // change once the reset question, when anything is unsaved, is answered
  // OK; its selections keep to that answer. False: nothing ran. `trigger`:
  // whose command the change is (an interface switch is the user's).
  bool ChangeModel(const std::function<void()>& change, SelectionTrigger trigger = SelectionTrigger::User);

  // Told when the program itself made the records another drive's: which
  // drive it found, which records it `reset` to that drive's defaults, the
  // `file` they no longer belong to ("" none) and whether a Download sent
  // nothing because of it.
  static QString FoundDriveText(const QString& drive, const QString& file, RecordsReset reset, bool nothingSent);

 private:
  // One selection (a model with its sub-model) asks at most once about a reset.
  class SelectionScope {
   public:
    SelectionScope(ModelSelection& s, SelectionTrigger trigger) : s_(s) {
      if (s_.selecting_++ == 0) s_.trigger_ = trigger;
      s_.BeginProgramChange();
    }
    ~SelectionScope() {
      if (s_.selecting_ == 1) s_.LeaveFileUnderOtherDrive();
      s_.EndProgramChange();
      if (--s_.selecting_ == 0) {
        s_.NoteShown();
        // Before whatever the change goes on to ask (an upload offer); an
        // upload tells it at its end.
        if (s_.uploads_ == 0) s_.TellFileLeft();
      }
    }
   private:
    ModelSelection& s_;
  };

  void ResetRecords();
  // Once a change has ended: the message about the file the records left,
  // when the program itself made them another drive's.
  void TellFileLeft();
  // The program made the records another drive's; `file` is the one they
  // left ("" none), `reset` which of them now hold that drive's defaults,
  // `dropped` whether the reset took unsaved changes no question covered.
  void NoteFoundDrive(const QString& file, RecordsReset reset, bool dropped = false);
  // Within a drive change: the lists name another drive than when it began,
  // so the records, reset or not, no longer belong to their file.
  void LeaveFileUnderOtherDrive();
  // The drive the lists name with the interface, to compare two moments of one change.
  QString DriveShownKey() const;
  // Whether a selection in `list` of its entry shown resets the records now
  // (never while Busy; a sub-model's not while Downloading either).
  bool SelectionResets(ModelListId list) const;
  DriveFamilyCode FamilyOfSerialEntry(int index) const;
  // The gate at the start of a selection in `list`, whose entry is already
  // set: false when it is to do nothing (the reset question answered Cancel,
  // now or earlier in the change).
  // While the question is up the list shows what it showed before.
  bool MayGoAhead(ModelListId list);
  // The reset question, asked once per change while anything is unsaved.
  bool MayResetRecords();
  // What a selection kept: the lists and the selection as the last
  // selection left them (the selection as it was when the change began).
  void KeepShown();
  // The lists and the selection once a selection has ended.
  void NoteShown();
  void DialogPair(const char* velocity, const char* pulseDir);
  void EncoderRow(bool shown, bool withLines);
  // The layout of the drives with encoder and I/O panels and the common dialogs.
  void EncoderAndIOLayout(int family, bool encoder, bool dialogs = true);
  void ShowNodeIdMenu(bool shown);
  // `fromIntegrated`: the model picked before had its motor built in.
  void CommonEnd(bool serial, bool fromIntegrated);
  // What the open record windows show from the state: the records, the one
  // being edited, the model chosen and its motor's name.
  struct Shown {
    std::array<DriveConfig, 16> configs;
    int current = 0;
    DriveSelection sel;
    std::string motorName;
    static Shown Of(const AppState& app);
    bool operator==(const Shown& o) const;
  };
  // Refills the open record windows when what they show changed since the
  // selection began or since they were last refilled in it. A selection that
  // changes nothing (an identification finding the model chosen) leaves them,
  // and what the user typed in them, alone.
  void RefillIfChanged();
  void OptionLookups(int index);
  QString SelectedModelText() const;
  void ShowSubModels(const QStringList& parts, bool keva5, SelectionTrigger trigger);
  // The entries of `parts` the sub-model list of `model` offers on that link.
  static QStringList SubModelEntries(const QStringList& parts, const QString& model, bool keva5, bool ethernet);
  void SubModelPicture(const QString& name);
  void SerialHotspotsBySecondCharacter();

  AppState& app_;
  Catalogue& catalogue_;
  ModelSelectionView& view_;
  ModelSelectionLink* link_ = nullptr;
  QString imageFolder_;
  int depth_ = 0;
  // Selections running (a model's runs its sub-model's).
  int selecting_ = 0;
  std::optional<bool> resetAnswer_;
  // Who started the outermost selection running; an interface switch makes
  // every selection of its change the user's.
  SelectionTrigger trigger_ = SelectionTrigger::Program;
  int userChange_ = 0;
  // The drive the program itself put under the records in this change: the
  // file they left ("" none) and whether it reset them; told once the change
  // has ended (a download takes it instead).
  struct FoundNote {
    QString file;
    RecordsReset reset = RecordsReset::None;
    bool dropped = false;
  };
  std::optional<FoundNote> found_;
  // Drive changes running, and the drive the lists named when the outermost began.
  int driveDepth_ = 0;
  QString driveAtStart_;
  // The lists left the drive they named when the outermost drive change began.
  bool driveLeft_ = false;
  // Uploads running.
  int uploads_ = 0;
  // The records were reset in this change: once record 0 has its motor, the
  // others take it too.
  bool recordsReset_ = false;
  int resets_ = 0;
  int kept_ = 0;
  std::optional<Shown> shown_;
  // The entry each list (serial, Ethernet, sub-model) showed when the last
  // selection ended, and the selection then or when the change began.
  std::array<int, 3> listsShown_{-1, -1, -1};
  DriveSelection selShown_;
};

}  // namespace zq
