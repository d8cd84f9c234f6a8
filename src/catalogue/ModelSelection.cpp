/*
 * Turns a pick in the serial, Ethernet or sub-model list into a matching application state and
 * screen. A pick first settles whether unsaved records may be reset, then seeks the drive row,
 * which fills the family, voltage and options in app_.sel. The family chooses picture, lines,
 * menus and dialogs, and CommonEnd limits the currents, loads the motors and refreshes the forms.
 * Serial integrated and KEVA5CN models leave the record reset to the sub-model handler they lead
 * to. The answer to the reset question is kept in resetAnswer_, so nested picks share it.
 */
#include "catalogue/ModelSelection.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "catalogue/MotorRows.h"
#include "common/NumberText.h"
#include "common/Prompt.h"
#include "common/RecordGates.h"
#include "common/UnsavedChanges.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"
#include "model/RecordFields.h"
#include "model/Rounding.h"
#include "model/Units.h"

namespace zq {

namespace {

using F = DriveFamilyCode;

// DialogPair stores these names in app_.sel and passes them to the view's EnableDialog, so the
// spelling has to match what the view knows.
const char* const kVelocityDialog = "VelocityDialog";
const char* const kVelocityDialogDD = "VelocityDialogDD";
const char* const kVelocityDialogKOB = "VelocityDialogKOB";
const char* const kVelocityDialogFlexIO = "VelocityDialogFlexIO";
const char* const kVelocityDialogFlexIOKOB11 = "VelocityDialogFlexIOKOB11";
const char* const kVelocityDialogForNewKOB11 = "VelocityDialogForNewKOB11";
const char* const kPulseDirDialog = "PulseDirDialog";
const char* const kPulseDirDialogDD = "PulseDirDialogDD";
const char* const kPulseDirDialogFlexIO = "PulseDirDialogFlexIO";
const char* const kPulseDirDialogFlexIOKOB11 = "PulseDirDialogFlexIOKOB11";
const char* const kPulseDirDialogForNewKOB11 = "PulseDirDialogForNewKOB11";

const QString kPlainMotorLine = QStringLiteral("Motor: ");

bool Contains(const std::string& text, const char* marker) { return text.find(marker) != std::string::npos; }

// A substring test, so the marker counts at any position: "A1E" matches through "1E", while an "E"
// without 1, 2 or 3 before it does not.
bool KobEthernetMarker(const QString& sub) {
  return sub.contains(QLatin1String("1E")) || sub.contains(QLatin1String("2E")) ||
         sub.contains(QLatin1String("3E"));
}

// Wider than the test for integrated drives: any capital "E" is enough, with or without a digit
// before it. A lower-case "e" does not count.
bool Keva5EthernetMarker(const QString& sub) {
  return sub.contains(QLatin1String("AN")) || sub.contains(QLatin1String("RN")) ||
         sub.contains(QLatin1Char('E'));
}

// The option is kept as text. eModelList_Click reads "0" and an empty text as no encoder and
// anything else as one.
std::string EncoderOptionText(bool hasEncoder) { return hasEncoder ? "-1" : "0"; }

}  // namespace

// link may be null; the silent drive check and the model-number query are then skipped.
ModelSelection::ModelSelection(AppState& app, Catalogue& catalogue, ModelSelectionView& view,
                               ModelSelectionLink* link)
    : app_(app), catalogue_(catalogue), view_(view), link_(link) {}

// --- lists ---

bool ModelSelection::LoadModels() {
  if (catalogue_.Failed()) return false;
  QString error;
  int number = 0;
  if (!catalogue_.DriveModels().Load(catalogue_.DbConnectString(), &error, &number)) {
    Prompt::Message(QStringLiteral("Error %1: %2 Can't load drive model database.  It should be located "
                                   "in the same folder as this program.")
                        .arg(number)
                        .arg(error),
                    QString());
    catalogue_.Fatal();
    return false;
  }
  LoadModelLists();
  return true;
}

// Clicks turn a list position back into an "Index": the serial position as it is, the Ethernet
// position plus 100. This holds only while the sorted rows run without gaps from 0 and from 100,
// so that row 103 is the fourth Ethernet entry, at position 3.
void ModelSelection::LoadModelLists() {
  view_.ClearList(ModelListId::Serial);
  view_.ClearList(ModelListId::Ethernet);
  DriveView& rows = catalogue_.DriveModels();
  for (int i = 0; i < rows.RowCount(); ++i) {
    const QSqlRecord& row = rows.Row(i);
    const ModelListId target = DriveView::IndexOf(row) < 100 ? ModelListId::Serial : ModelListId::Ethernet;
    view_.AddListItem(target, ListTextOf(row.value(QStringLiteral("Drive Model")).toString()),
                      row.value(QStringLiteral("ModelNum")).toInt());
  }
  rows.MovePastEnd();  // the walk ends after the last row
  view_.SetListIndex(ModelListId::Serial, -1);
  view_.SetListIndex(ModelListId::Ethernet, -1);
  // Nothing is selected yet, so -1 is what a refused first pick goes back to.
  NoteShown();
}

// Every "-Vx" is replaced, so "AB-Vx2" is listed as "AB-I2". SubModelCountOf applies the same
// change before it compares part numbers, because ShowSubModels compares them with the listed
// text.
QString ModelSelection::ListTextOf(const QString& driveModel) {
  QString text = driveModel;
  text.replace(QLatin1String("-Vx"), QLatin1String("-I"));
  return text;
}

// A position outside the list, -1 for no selection included, gives 0. ModelList_Click tests the
// index itself before it stores the result, so that an empty selection does not overwrite
// ModelNumber.
int ModelSelection::ModelListItemData(int index) const {
  if (index < 0 || index >= view_.ListCount(ModelListId::Serial)) return 0;
  return view_.ItemData(ModelListId::Serial, index);
}

int ModelSelection::EModelListItemData(int index) const {
  if (index < 0 || index >= view_.ListCount(ModelListId::Ethernet)) return 0;
  return view_.ItemData(ModelListId::Ethernet, index);
}

QString ModelSelection::SelectedModelText() const {
  return view_.ListText(view_.IsEthernet() ? ModelListId::Ethernet : ModelListId::Serial);
}

// --- shared steps ---

QString ModelSelection::ResetQuestion() {
  return QStringLiteral("You have made changes without Saving or Downloading.  The selected drive model "
                        "resets all 16 configurations to its defaults.  Do you want to reset them?");
}

QString ModelSelection::ResetTitle() { return QStringLiteral("Drive Model"); }

// The sentences come in a fixed order and RecordsReset::None adds none. The range for later
// configurations starts at index 1, so record 0 is not named as reset.
QString ModelSelection::FoundDriveText(const QString& drive, const QString& file, RecordsReset reset,
                                       bool nothingSent) {
  QString text = QStringLiteral("The connected drive is a %1.").arg(drive);
  if (reset == RecordsReset::All)
    text += QStringLiteral("  All configurations were reset to the defaults of this drive.");
  else if (reset == RecordsReset::LaterConfigurations)
    text += QStringLiteral("  Configurations %1 to %2 were reset to the defaults of this drive.")
                .arg(ConfigurationLetter(1), ConfigurationLetter(kConfigCount - 1));
  if (!file.isEmpty())
    text += QStringLiteral("  The file %1 was not changed; File > Save asks for a new file name.").arg(file);
  if (nothingSent) text += QStringLiteral("  Nothing was sent to the drive.");
  return text;
}

// The order counts. The file name is copied before it is cleared because the note about a found
// drive needs it, and record 0 must hold a named motor before GiveEveryRecordFirstMotor spreads it
// over the set.
void ModelSelection::ResetRecords() {
  // The defaults are not what the file holds: Save no longer writes to it.
  const QString file = QString::fromStdString(app_.ConfigFileName);
  if (!file.isEmpty()) {
    app_.ConfigFileName.clear();
    view_.ShowCaption();
  }
  // The user who picked the drive knows which one it is.
  if (trigger_ == SelectionTrigger::Program && userChange_ == 0) NoteFoundDrive(file, RecordsReset::All);
  ++resets_;
  InitVars(app_);
  // What was unsaved went with the answer that took the reset (or there was
  // none): the model's defaults are nothing to ask about again.
  app_.doc.DataChanged = false;
  // A fresh set: every record carries the motor record 0 keeps, and when
  // record 0 held none (an older file's) the motors a start-up gives.
  if (!app_.doc.Configs[0].Motor.Named()) view_.PutStartMotors();
  GiveEveryRecordFirstMotor(app_);
  // CommonEnd reads this flag to load the motor list as for a fresh set and to spread record 0's
  // motor again.
  recordsReset_ = true;
}

// Serial rows have an "Index" equal to their list position, so the two are compared directly. A
// position without a row, such as -1, gives Unknown, which SelectionResets counts as a model that
// resets.
DriveFamilyCode ModelSelection::FamilyOfSerialEntry(int index) const {
  // Read without moving the view: its current row gives the drive's current limit.
  const DriveView& rows = catalogue_.DriveModels();
  for (int i = 0; i < rows.RowCount(); ++i)
    if (DriveView::IndexOf(rows.Row(i)) == index)
      return DecodeClass(rows.Row(i).value(QStringLiteral("DriveClass")).toString().toStdString());
  return F::Unknown;
}

// Tells before anything changes whether the pick would reset the records, so that the question
// comes only when it is needed. It mirrors the conditions in the click handlers: a change to when
// they call ResetRecords has to be made here too.
bool ModelSelection::SelectionResets(ModelListId list) const {
  if (app_.guards.Busy) return false;
  if (!app_.guards.Downloading || list == ModelListId::Ethernet) return true;
  if (list == ModelListId::SubModel) return false;
  // The serial list's integrated and KEVA5CN models keep the records; the
  // sub-model chosen with them resets them, but not while Downloading.
  switch (FamilyOfSerialEntry(view_.ListIndex(ModelListId::Serial))) {
    case F::KOB:
    case F::KOBCANopen:
    case F::DAV:
    case F::DAVCANopen:
    case F::KEVA5CN:
      return false;
    // ModelList_Click resets the other families whenever Busy is off, so Downloading does not
    // spare them.
    default:
      return true;
  }
}

// A refusal is remembered like a consent, so a nested pick does not ask again, and kept_ counts
// the refusal once instead of at each later call.
bool ModelSelection::MayResetRecords() {
  // One answer holds for the whole change (a model and its sub-model, an
  // identification), also once the window whose change was asked about has
  // closed with the model it belonged to.
  if (resetAnswer_) return *resetAnswer_;
  resetAnswer_ = MayReplaceRecords(app_, [] { return AskToReplace(ResetQuestion(), ResetTitle()); });
  if (!*resetAnswer_) ++kept_;
  return *resetAnswer_;
}

// With unsaved changes, a list that showed entry 2 and was moved to 5 goes back to 2 while the
// question is open. A yes sets it to 5 again and lets the handler run; a no restores all three
// lists and app_.sel through KeepShown. A pick that resets nothing passes without a question.
bool ModelSelection::MayGoAhead(ModelListId list) {
  const auto at = static_cast<size_t>(list);
  const int picked = view_.ListIndex(list);
  if (!SelectionResets(list)) return true;
  if (!resetAnswer_ && !UnsavedChanges(app_)) return true;
  // Until the answer takes the pick, the list shows what it showed.
  if (!resetAnswer_ && picked != listsShown_[at]) view_.SetListIndex(list, listsShown_[at]);
  if (!MayResetRecords()) {
    KeepShown();
    return false;
  }
  if (view_.ListIndex(list) != picked) view_.SetListIndex(list, picked);
  return true;
}

void ModelSelection::KeepShown() {
  for (const ModelListId list : {ModelListId::Serial, ModelListId::Ethernet, ModelListId::SubModel}) {
    const int shown = listsShown_[static_cast<size_t>(list)];
    if (view_.ListIndex(list) != shown) view_.SetListIndex(list, shown);
  }
  // What the caller set before selecting (the model a greeting names, the
  // sub-model an identification read) goes with the selection it was for.
  app_.sel = selShown_;
}

// List positions and app_.sel are noted together, so a later refusal restores a pair that belongs
// together. It should run only when a change is complete, or KeepShown would go back to a
// half-made selection.
void ModelSelection::NoteShown() {
  for (const ModelListId list : {ModelListId::Serial, ModelListId::Ethernet, ModelListId::SubModel})
    listsShown_[static_cast<size_t>(list)] = view_.ListIndex(list);
  selShown_ = app_.sel;
}

// The question comes before change() runs, so a refusal leaves untouched whatever the callback
// would have set. The program change is closed on both paths, and the result tells whether
// change() ran.
bool ModelSelection::ChangeModel(const std::function<void()>& change, SelectionTrigger trigger) {
  BeginProgramChange();
  const bool go = app_.guards.Busy || MayResetRecords();
  if (go) {
    // While this is above 0, ResetRecords makes no note of a found drive, even if the picks inside
    // change() come with the Program trigger.
    if (trigger == SelectionTrigger::User) ++userChange_;
    change();
    if (trigger == SelectionTrigger::User) --userChange_;
  }
  EndProgramChange();
  return go;
}

// Several notes of one change are merged: an empty file name does not erase a known one, dropped
// stays true once set, and the wider reset wins. The std::max relies on RecordsReset values
// growing with the number of records reset.
void ModelSelection::NoteFoundDrive(const QString& file, RecordsReset reset, bool dropped) {
  if (!found_) found_ = FoundNote{};
  if (!file.isEmpty()) found_->file = file;
  found_->reset = std::max(found_->reset, reset);
  found_->dropped = found_->dropped || dropped;
}

void ModelSelection::NoteLaterConfigurationsReset(bool dropped) {
  NoteFoundDrive(QString(), RecordsReset::LaterConfigurations, dropped);
}

void ModelSelection::EndUpload(bool recordsTaken) {
  if (!recordsTaken && driveLeft_) {
    // Cleared before the work, so one change of drive is dealt with once.
    driveLeft_ = false;
    // The records shown are the job's, not the drive's the lists now name:
    // they become its defaults, as its pick resets them. The upload's
    // question spoke of the drive's records only; what was unsaved is named
    // in the message about the drive.
    const bool dropped = app_.doc.DataChanged;
    SelectionScope scope(*this, SelectionTrigger::Program);
    app_.SelectConfiguration(0);
    ResetRecords();
    // dropped was read before ResetRecords cleared DataChanged. This note adds it to the one
    // ResetRecords may already have made.
    NoteFoundDrive(QString(), RecordsReset::All, dropped);
    CommonEnd(!view_.IsEthernet(), false);
  }
  // The count stops at 0, so a call without a counted upload does not make it negative.
  if (uploads_ > 0) --uploads_;
  EndDriveChange();
}

// Acts only within a drive change and only when the drive now shown differs from the one it
// started with. driveAtStart_ then moves on to the new drive, so a second call for the same drive
// does nothing, and driveLeft_ tells EndUpload that the records may still belong to another drive.
void ModelSelection::LeaveFileUnderOtherDrive() {
  if (driveDepth_ == 0 || DriveShownKey() == driveAtStart_) return;
  const QString file = QString::fromStdString(app_.ConfigFileName);
  if (!file.isEmpty()) {
    app_.ConfigFileName.clear();
    view_.ShowCaption();
  }
  NoteFoundDrive(file, RecordsReset::None);
  driveAtStart_ = DriveShownKey();
  driveLeft_ = true;
}

// The sub-model text is added only for the families that use that list. For serial models of other
// families the list is hidden but not emptied, so its text could still be that of an earlier
// model.
QString ModelSelection::ShownDrive() const {
  QString drive = SelectedModelText();
  const QString sub = view_.ListText(ModelListId::SubModel);
  if ((DriveIsKOB(app_) || DriveIsDAV(app_) || DriveIsKEVA5CN(app_)) && !sub.isEmpty()) drive += QLatin1Char('-') + sub;
  return drive;
}

// The interface is part of the key, so the same model name on the serial and the Ethernet list
// counts as two drives.
QString ModelSelection::DriveShownKey() const {
  return (view_.IsEthernet() ? QStringLiteral("Ethernet ") : QStringLiteral("Serial ")) + ShownDrive();
}

void ModelSelection::TellFileLeft() {
  // A download says it with what it sent (TakeFoundDriveText).
  if (app_.guards.Downloading || !found_) return;
  // The note is taken out even when the next line finds nothing worth telling, so it cannot turn
  // up after a later change. During a download it stays in found_ for TakeFoundDriveText.
  const FoundNote note = *std::exchange(found_, std::nullopt);
  if (note.file.isEmpty() && !note.dropped) return;
  Prompt::Message(FoundDriveText(ShownDrive(), note.file, note.reset, false), QString(), PromptButtons::Ok,
                  PromptIcon::Information);
}

// Unlike TellFileLeft, this speaks without a file name when nothing was sent, and it does not look
// at dropped. The note is used up either way.
QString ModelSelection::TakeFoundDriveText(bool nothingSent) {
  if (!found_) return QString();
  const FoundNote note = *std::exchange(found_, std::nullopt);
  if (note.file.isEmpty() && !nothingSent) return QString();
  return FoundDriveText(ShownDrive(), note.file, note.reset, nothingSent);
}

// The motor is looked up by PartNoX under the phase type and voltage of the selected drive, so
// app_.sel must already describe that drive. Without a row the motor stays as it is and the result
// is false.
bool ModelSelection::FillUnfiledMotorFields(MotorParams& motor) {
  const std::optional<QSqlRecord> row =
      ListedMotorRow(catalogue_, motor.PartNoX, DriveIs3Phase(app_), static_cast<int>(app_.sel.DriveVoltage));
  if (!row) return false;
  CopyUnfiledMotorColumns(*row, motor);
  return true;
}

// Both names are stored in any case, but a dialog is enabled only when its marker is in
// MotionOptions: "VEL,Z" enables the velocity dialog alone. GetDialogOptions must have filled the
// options for this drive before.
void ModelSelection::DialogPair(const char* velocity, const char* pulseDir) {
  app_.sel.VelocityDialogForModel = velocity;
  app_.sel.PulseDirDialogForModel = pulseDir;
  if (Contains(app_.sel.MotionOptions, "VEL")) view_.EnableDialog(velocity);
  if (Contains(app_.sel.MotionOptions, "PD")) view_.EnableDialog(pulseDir);
}

// The grid heights and the encoder's visibility change together. With withLines false the three
// connector lines stay as they were.
void ModelSelection::EncoderRow(bool shown, bool withLines) {
  view_.SetGridHeights(shown ? 310 : 240, shown ? 4635 : 3575);
  view_.SetEncoderVisible(shown);
  if (withLines) {
    for (int line = 1; line <= 3; ++line) view_.SetEncoderLineVisible(line, shown);
  }
}

// The tall grid is used with or without an encoder here, where EncoderRow makes it shorter when
// there is none.
void ModelSelection::EncoderAndIOLayout(int family, bool encoder, bool dialogs) {
  view_.SetEncoderVisible(encoder);
  view_.SetIOVisible(true);
  view_.MoveLines(family);
  // A connector never leads to a button that is not there.
  for (int line = 1; line <= 3; ++line) view_.SetEncoderLineVisible(line, encoder);
  view_.MoveHotSpots(family);
  view_.SetGridHeights(310, 4635);
  if (dialogs) DialogPair(kVelocityDialog, kPulseDirDialog);
}

void ModelSelection::ShowNodeIdMenu(bool shown) {
  view_.SetMenuVisible(MenuEntry::NodeID, shown);
  // Start-up greys the entry out; a CANopen model makes it usable.
  if (shown) view_.SetMenuEnabled(MenuEntry::NodeID, true);
}

ModelSelection::Shown ModelSelection::Shown::Of(const AppState& app) {
  return Shown{app.doc.Configs, app.doc.CurrentConfigIndex, app.sel, app.CurrentMotorName};
}

// The records are compared last, so their contents are gone through only when the selection, the
// index and the motor name agree.
bool ModelSelection::Shown::operator==(const Shown& o) const {
  return sel == o.sel && current == o.current && motorName == o.motorName && SameRecordContent(configs, o.configs);
}

// An empty shown_ counts as changed, so the first call refills the forms.
void ModelSelection::RefillIfChanged() {
  if (shown_ && *shown_ == Shown::Of(app_)) return;
  view_.RefillOpenForms();
  // The windows' fill may itself settle a value.
  shown_ = Shown::Of(app_);
}

// The forms are refilled after the motor list, because loading it may change the records, and the
// summaries come after both so that they read settled values. The callers select configuration 0
// first, so the current limits below apply to that record.
void ModelSelection::CommonEnd(bool serial, bool fromIntegrated) {
  // The records held the built-in motor of the drive left: on a drive with a
  // separate motor no record keeps it (under whatever name the record had),
  // they hold what a fresh start gives before the motor list takes over.
  const bool startMotors = fromIntegrated && !DriveIsKOB(app_) && !DriveIsDAV(app_);
  if (startMotors) view_.PutStartMotors();
  view_.ShowMotionMode();
  // On a serial pick the motion summary is rebuilt only when it holds something other than its
  // bare heading.
  if (serial && view_.MotionSummary() != QLatin1String("Motion Mode:")) view_.SummarizeMotion();
  view_.SummarizeIO();
  LimitConfigCurrent(app_.doc.Current());
  LimitIdleCurrent(app_.doc.Current());
  view_.AdjustSubModelWidth();
  if (!DriveIsKOB(app_) && !DriveIsDAV(app_)) {
    view_.LoadMotorList(recordsReset_ || startMotors);
    // The list may have given record 0 another motor (or its row for this
    // drive's supply): a fresh set carries that one in every record.
    if (recordsReset_ || startMotors) GiveEveryRecordFirstMotor(app_);
  }
  RefillIfChanged();
  // No row of the summary keeps the previous model's or record's text.
  view_.SummarizeAll();
  view_.Redraw();
}

// Both look-ups seek the same row and leave the drive view standing on it. LimitConfigCurrent
// later takes the drive's current limit from that row, so nothing in between may move the view.
// When the row is missing, the user is warned, the earlier voltage, options and family stay, and
// the pick goes on.
void ModelSelection::OptionLookups(int index) {
  if (!GetDriveVoltage(index)) {
    Prompt::Message(QStringLiteral("Couldn't obtain drive's voltage from DB, the motor list may be incorrect."),
                    QString());
  }
  if (!GetDialogOptions(index)) {
    Prompt::Message(QStringLiteral("Couldn't obtain drive's display options from DB."), QString());
  }
}

// --- selection handlers ---

void ModelSelection::ModelList_Click(SelectionTrigger trigger) {
  // There are two paths. Integrated and KEVA5CN models keep the records here and fill the
  // sub-model list, whose own handler resets them; the other families are reset at once and then
  // laid out.
  SelectionScope scope(*this, trigger);
  if (!MayGoAhead(ModelListId::Serial)) return;
  // Read before OptionLookups replaces the family: CommonEnd needs to know whether the drive being
  // left had a built-in motor.
  const bool fromIntegrated = DriveIsKOB(app_) || DriveIsDAV(app_);
  app_.SelectConfiguration(0);
  view_.SetMotionEnabled(true);
  view_.SetMotionFace(MotionFace::MotionUp);
  if (link_ && link_->CommPortOpen()) link_->SilentCheckDrive();

  const int index = view_.ListIndex(ModelListId::Serial);
  // The family, the voltage and the motion options are set here, so this has to come before the
  // family is read and before DialogPair.
  OptionLookups(index);

  // Menus and panels go to a common state first, so nothing of the previous family stays; the
  // branches below show what their own family needs.
  view_.SetSubModelListVisible(false);
  view_.SetMenuChecked(MenuEntry::MultipleConfigs, false);
  view_.ShowHideConfigButtons();
  view_.SetMenuVisible(MenuEntry::MultipleConfigs, false);
  ArrangeKEVA6Panels();
  view_.SetMenuVisible(MenuEntry::NodeID, false);
  view_.SetMenuEnabled(MenuEntry::SelfTest, true);
  view_.SetMenuVisible(MenuEntry::ZProgrammer, true);
  if (index >= 0) app_.sel.ModelNumber = ModelListItemData(index);

  const F family = app_.sel.DriveFamily;
  const int d = static_cast<int>(family);
  const QString modelText = view_.ListText(ModelListId::Serial);
  if (family == F::KEVA5CN) {
    view_.SetMotionEnabled(true);
    // A found row sets both numbers. This comes before the sub-model list is filled, because
    // ShowSubModels picks the entry whose number equals SubModelID.
    catalogue_.GetKEVA5ModelIDs(modelText, app_.sel.ModelNumber, app_.sel.SubModelID);
    ShowKEVA5CNDriveInfo(trigger);
    // The part number needs the sub-model text, which is right only after ShowKEVA5CNDriveInfo has
    // filled the list and chosen an entry.
    const bool enc = catalogue_.GetKEVA5EncoderOption(modelText + QLatin1Char('-') +
                                                      view_.ListText(ModelListId::SubModel));
    view_.ShowBackground(d);
    ShowNodeIdMenu(DriveIsCanOpen(app_));
    view_.SetIOVisible(true);
    view_.MoveLines(d);
    EncoderRow(enc, true);
    view_.MoveHotSpots(d);
    DialogPair(kVelocityDialog, kPulseDirDialog);
    view_.SetMotorLine(kPlainMotorLine);
  } else if (DriveIsKOB(app_) || DriveIsDAV(app_)) {
    // The records are kept; only a missing frequency or current gets a start value.
    view_.SetMotionEnabled(true);
    DriveConfig& cur = app_.doc.Current();
    if (cur.StepFilterFreq <= 0) cur.StepFilterFreq = 2500;
    if (cur.RunCurrent <= 0) cur.RunCurrent = 5.0;
    catalogue_.GetKOBModelIDs(modelText, app_.sel.ModelNumber, app_.sel.SubModelID);
    ShowKobDriveInfo(trigger);
    // Built after ShowKobDriveInfo has chosen a sub-model; before that, the list could still give
    // the text of the previous model.
    const QString part = modelText + QLatin1Char('-') + view_.ListText(ModelListId::SubModel);
    const bool enc = catalogue_.GetKOBEncoderOption(part);
    view_.ShowBackground(d);
    if (DriveIsCanOpen(app_)) {
      ShowNodeIdMenu(true);
      view_.SetIOVisible(true);
    } else {
      view_.SetIOVisible(false);
    }
    view_.SetMotorLine(kPlainMotorLine + part);
    view_.MoveLines(d);
    EncoderRow(enc, true);
    view_.MoveHotSpots(d);
    // For a CANopen model the second call comes last, so its areas are the ones that remain.
    if (DriveIsCanOpen(app_)) view_.MoveHotSpots(static_cast<int>(F::KOBCANopen));
    // The first test that holds decides, so the order settles which dialogs are used when a drive
    // passes more than one of them.
    if (DriveIsKOB11FlexIO(app_)) {
      DialogPair(kVelocityDialogFlexIOKOB11, kPulseDirDialogFlexIOKOB11);
    } else if (DriveIsKOB11(app_)) {
      DialogPair(kVelocityDialogForNewKOB11, kPulseDirDialogForNewKOB11);
    } else if (DriveIsFlexIO(app_)) {
      DialogPair(kVelocityDialogFlexIO, kPulseDirDialogFlexIO);
    } else {
      DialogPair(kVelocityDialogKOB, kPulseDirDialogDD);
    }
  } else {
    // No sub-model pick follows for these families, so the reset happens here, before their layout
    // is set.
    if (!app_.guards.Busy) ResetRecords();
    switch (family) {
      case F::GIR:
        view_.ShowBackground(d);
        view_.SetMotionFace(MotionFace::MotionUpDD);
        view_.SetEncoderVisible(app_.sel.HasEncoderDialog);
        view_.MoveLines(d);
        view_.MoveHotSpots(d);
        view_.SetMotorLine(kPlainMotorLine);
        view_.SetIOVisible(false);
        view_.SetGridHeights(240, 3575);
        DialogPair(kVelocityDialogDD, kPulseDirDialogDD);
        view_.SetMotionEnabled(true);
        // Both entries were turned on above for each serial pick, so taking them back here does
        // not carry over to the next model.
        if (DriveIsPEX(app_)) {
          view_.SetMenuEnabled(MenuEntry::SelfTest, false);
          view_.SetMenuVisible(MenuEntry::ZProgrammer, false);
        }
        break;
      case F::ZVx:
        view_.SetMotionEnabled(true);
        view_.ShowBackground(d);
        // On the serial list this family gets the encoder row whatever HasEncoderDialog says; on
        // the Ethernet list it follows the flag.
        EncoderAndIOLayout(d, true);
        view_.SetMotorLine(kPlainMotorLine);
        break;
      case F::KEVA6:
      case F::KEVA6CANopen:
        if (DriveIsCanOpen(app_)) {
          ShowNodeIdMenu(true);
          view_.SetMotionFace(MotionFace::CANopenUp);
          view_.SetMotionEnabled(true);
        }
        view_.SetSubModelListVisible(false);
        view_.ShowBackground(d);
        EncoderAndIOLayout(d, app_.sel.HasEncoderDialog);
        view_.SetMotorLine(kPlainMotorLine);
        break;
      case F::ZVxCANopen:
        ShowNodeIdMenu(DriveIsCanOpen(app_));
        view_.ShowBackground(d);
        view_.SetMotionFace(MotionFace::CANopenUp);
        view_.SetMotionEnabled(true);
        EncoderAndIOLayout(d, app_.sel.HasEncoderDialog);
        break;
      case F::IP:
      case F::KEVA5:
        // The picture and its lines and areas are this model's; the dialogs
        // stay as the last model left them.
        view_.SetMotionEnabled(true);
        view_.ShowBackground(d);
        EncoderAndIOLayout(d, app_.sel.HasEncoderDialog, false);
        view_.SetMotorLine(kPlainMotorLine);
        break;
      default:  // unknown: nothing to show
        break;
    }
  }
  CommonEnd(true, fromIntegrated);
}

void ModelSelection::eModelList_Click(SelectionTrigger trigger) {
  // Unlike the serial handler, this one resets the records for every family unless Busy is set,
  // and it does so before the family branches fill in their values.
  SelectionScope scope(*this, trigger);
  if (!MayGoAhead(ModelListId::Ethernet)) return;
  const bool fromIntegrated = DriveIsKOB(app_) || DriveIsDAV(app_);
  app_.SelectConfiguration(0);
  view_.SetMotionEnabled(true);
  view_.SetMotionFace(MotionFace::MotionUp);

  const int index = view_.ListIndex(ModelListId::Ethernet);
  // Ethernet rows have an "Index" from 100 up, so position 3 stands for row 103.
  OptionLookups(index + 100);
  view_.SetMenuVisible(MenuEntry::NodeID, false);
  view_.SetSubModelListVisible(false);
  // A sub-model number left from the previous drive could otherwise match an entry in
  // ShowSubModels. For integrated models GetKOBModelIDs may set it again below.
  app_.sel.SubModelID = 0;
  ArrangeKEVA6Panels();
  if (index >= 0) app_.sel.ModelNumber = EModelListItemData(index);
  if (!app_.guards.Busy) ResetRecords();

  const F family = app_.sel.DriveFamily;
  const int d = static_cast<int>(family);
  if (family == F::ZVx) {
    view_.ShowBackground(d);
    EncoderAndIOLayout(d, app_.sel.HasEncoderDialog);
  } else if (family == F::KEVA5) {
    view_.ShowBackground(d);
    view_.SetMenuVisible(MenuEntry::MultipleConfigs, true);
    // Start-up greys the entry out; here it is meant to be used.
    view_.SetMenuEnabled(MenuEntry::MultipleConfigs, true);
    EncoderAndIOLayout(d, app_.sel.HasEncoderDialog);
  } else if (family == F::KOB || family == F::DAV) {
    view_.SetMotionEnabled(true);
    DriveConfig& cur = app_.doc.Current();
    cur.StepFilterFreq = 2500;
    cur.RunCurrent = 5.0;
    const QString modelText = view_.ListText(ModelListId::Ethernet);
    catalogue_.GetKOBModelIDs(modelText, app_.sel.ModelNumber, app_.sel.SubModelID);
    ShowKobDriveInfo(trigger);
    view_.ShowBackground(d);
    view_.SetMotorLine(kPlainMotorLine + modelText + QLatin1Char('-') + view_.ListText(ModelListId::SubModel));
    view_.SetIOVisible(false);
    view_.MoveLines(d);
    // SubModelList_Click stored this text for the sub-model that ShowKobDriveInfo has just chosen:
    // "-1" with an encoder, "0" without.
    EncoderRow(app_.sel.EncoderOption != "0" && !app_.sel.EncoderOption.empty(), false);
    DialogPair(kVelocityDialogKOB, kPulseDirDialogDD);
  }

  // Only a KEVA5 drive keeps the multiple-configurations entry; for the others a check mark left
  // from an earlier model is taken off too.
  if (!DriveIsKEVA5(app_)) {
    view_.SetMenuChecked(MenuEntry::MultipleConfigs, false);
    view_.SetMenuVisible(MenuEntry::MultipleConfigs, false);
  }
  view_.ShowHideConfigButtons();
  CommonEnd(false, fromIntegrated);
}

// An "A" as second character, in either case, stands for RS232; anything else, a text shorter than
// two characters included, stands for RS485. So "1A2" shows the first area and "1C" the second,
// and the two are not shown together.
void ModelSelection::SerialHotspotsBySecondCharacter() {
  const QString sub = view_.ListText(ModelListId::SubModel);
  const bool rs232 = sub.size() >= 2 && sub.at(1).toUpper() == QLatin1Char('A');
  view_.SetHotspotVisible(SerialHotspot::RS232, rs232);
  view_.SetHotspotVisible(SerialHotspot::RS485, !rs232);
}

// With an empty name or a missing file the picture on screen stays, and the message names the path
// that was tried.
void ModelSelection::SubModelPicture(const QString& name) {
  const QString path = QDir(imageFolder_).filePath(name);
  if (!name.isEmpty() && QFileInfo(path).isFile()) {
    view_.LoadMainImage(path);
  } else {
    Prompt::Message(QStringLiteral("Could not find image file ") + path, QString());
  }
}

// Works from the part number made of model text, "-" and sub-model text, which is the key for the
// encoder option and the picture. When called from ShowSubModels it runs inside the model handler,
// which finishes the layout afterwards.
void ModelSelection::SubModelList_Click(SelectionTrigger trigger) {
  SelectionScope scope(*this, trigger);
  const int index = view_.ListIndex(ModelListId::SubModel);
  if (index < 0) return;  // nothing chosen
  if (!MayGoAhead(ModelListId::SubModel)) return;
  app_.sel.SubModelID = view_.ItemData(ModelListId::SubModel, index);
  const QString subText = view_.ListText(ModelListId::SubModel);
  // This has to agree with SelectionResets, which asks no question about a sub-model in these two
  // states.
  const bool keepRecords = app_.guards.Busy || app_.guards.Downloading;

  if (app_.sel.DriveFamily == F::KEVA5CN) {
    const QString part = view_.ListText(ModelListId::Serial) + QLatin1Char('-') + subText;
    const bool enc = catalogue_.GetKEVA5EncoderOption(part);
    app_.sel.EncoderOption = EncoderOptionText(enc);
    SubModelPicture(catalogue_.GetKEVA5ImagePath(part));
    if (!keepRecords) ResetRecords();
    // Of the KEVA5CN drives only the CANopen sub-models take a node ID: the
    // menu entry follows the sub-model, not the one the model pick found.
    ShowNodeIdMenu(DriveIsCanOpen(app_));
    if (DriveIsCanOpen(app_)) {
      view_.SetHotspotVisible(SerialHotspot::RS232, true);
      view_.SetHotspotVisible(SerialHotspot::RS485, false);
      view_.SetMotionDesc(QStringLiteral("CANopen"));
      view_.SetMotionFace(MotionFace::CANopenUp);
    } else {
      SerialHotspotsBySecondCharacter();
      view_.SetMotionDesc(QStringLiteral("Motion"));
      view_.SetMotionFace(MotionFace::MotionUp);
    }
    view_.SetGridHeights(enc ? 310 : 240, enc ? 4635 : 3580);
    view_.SetEncoderVisible(enc);
    view_.SetEncoderLineVisible(1, enc);
    const int keva5cn = static_cast<int>(F::KEVA5CN);
    view_.MoveLines(keva5cn);
    view_.MoveHotSpots(keva5cn);
  } else {
    const QString model = view_.ListText(view_.IsEthernet() ? ModelListId::Ethernet : ModelListId::Serial);
    const QString part = model + QLatin1Char('-') + subText;
    // The full part number may name another model number than the list entry did, so both numbers
    // are read again before the tests below use them.
    catalogue_.GetKOBModelIDs(part, app_.sel.ModelNumber, app_.sel.SubModelID);
    const bool enc = catalogue_.GetKOBEncoderOption(part);
    app_.sel.EncoderOption = EncoderOptionText(enc);
    view_.LoadMotorInfo();
    SubModelPicture(catalogue_.GetKOBImagePath(part));
    view_.SetMotorLine(kPlainMotorLine + part);
    if (!keepRecords) ResetRecords();
    // These three model numbers show the RS232 area without regard to the sub-model text; for the
    // others its second character decides.
    const int m = app_.sel.ModelNumber;
    if (m == 53 || m == 54 || m == 57) {
      view_.SetHotspotVisible(SerialHotspot::RS232, true);
      view_.SetHotspotVisible(SerialHotspot::RS485, false);
    } else {
      SerialHotspotsBySecondCharacter();
    }
    view_.SetGridHeights(enc ? 310 : 240, enc ? 4635 : 3575);
    view_.SetEncoderVisible(enc);
    view_.SetEncoderLineVisible(1, enc);
    // -1 means that neither family test holds; lines and areas then stay where they are.
    const int lines = DriveIsKOB(app_) ? static_cast<int>(F::KOB) : DriveIsDAV(app_) ? static_cast<int>(F::DAV) : -1;
    if (lines >= 0) {
      view_.MoveLines(lines);
      view_.MoveHotSpots(lines);
      // As the model lists do: a CANopen model's picture has the CANopen areas.
      if (DriveIsCanOpen(app_)) view_.MoveHotSpots(static_cast<int>(F::KOBCANopen));
    }
  }
  view_.AdjustSubModelWidth();
  RefillIfChanged();
  view_.SummarizeAll();
}

// The position is set before the handler is called, because the handlers read their choice from
// the list. An index past the end changes nothing.
void ModelSelection::SelectEntry(ModelListId list, int index, SelectionTrigger trigger) {
  // -1 leaves no sub-model chosen (a file saved without one); its click then does nothing.
  if (index < 0 && !(index == -1 && list == ModelListId::SubModel)) return;
  if (index >= view_.ListCount(list)) return;
  view_.SetListIndex(list, index);
  switch (list) {
    case ModelListId::Serial: ModelList_Click(trigger); break;
    case ModelListId::Ethernet: eModelList_Click(trigger); break;
    case ModelListId::SubModel: SubModelList_Click(trigger); break;
  }
}

// The walk does not stop at a match: if two entries carry the same number, both are selected in
// turn and the later one has the last word. True means that an entry was found, not that the user
// let the pick go ahead.
bool ModelSelection::SelectSubModel(int subModel, SelectionTrigger trigger) {
  bool matched = false;
  for (int i = 0; i < view_.ListCount(ModelListId::SubModel); ++i) {
    if (view_.ItemData(ModelListId::SubModel, i) == subModel) {
      SelectEntry(ModelListId::SubModel, i, trigger);
      matched = true;
    }
  }
  return matched;
}

// A CANopen drive or a missing link gives the known number without asking. A reply of 0 changes
// nothing, and otherwise only a reply that Keva6ModelOfMNReply can map changes ModelNumber here.
int ModelSelection::GetModelNumMN() {
  if (DriveIsCanOpen(app_) || !link_) return app_.sel.ModelNumber;
  const int reply = link_->BeginModelNumberQuery();
  if (reply != 0) {
    if (const std::optional<int> keva6 = Keva6ModelOfMNReply(reply)) app_.sel.ModelNumber = *keva6;
    bool found = false;
    const int index = GetDriveIndex(app_.sel.ModelNumber, &found);
    // A model the catalogue does not list selects nothing (not the first entry),
    // and the model selected already is not selected again: that would reset the records.
    if (found && index != view_.ListIndex(ModelListId::Serial))
      SelectEntry(ModelListId::Serial, index, SelectionTrigger::Program);
  }
  // Runs after a reply of 0 as well, so each begun query is ended.
  link_->EndModelNumberQuery();
  return app_.sel.ModelNumber;
}

int ModelSelection::GetDriveIndex(int modelNum, bool* found) {
  return catalogue_.GetDriveIndex(modelNum, view_.IsEthernet(), found);
}

bool ModelSelection::MotorInDatabase(const QString& partNumber) {
  return catalogue_.MotorInDatabase(partNumber, DriveIs3Phase(app_));
}

// --- information panels ---

bool SubModelListOffers(const QString& partNumber, bool keva5, bool ethernet) {
  // The marker has to agree with the list being filled. An integrated part with sub-model text
  // "A1E" is offered on the Ethernet side only, one with "A1" on the serial side only.
  const QString sub = SplitPartNumber(partNumber).sub;
  return (keva5 ? Keva5EthernetMarker(sub) : KobEthernetMarker(sub)) == ethernet;
}

// Gives whole part numbers in the order of the list, repeated ones included. The base must equal
// the model text exactly, upper and lower case included.
QStringList ModelSelection::SubModelEntries(const QStringList& parts, const QString& model, bool keva5,
                                            bool ethernet) {
  QStringList entries;
  for (const QString& entry : parts) {
    if (entry.isEmpty()) continue;
    if (SplitPartNumber(entry).base != model) continue;
    if (!SubModelListOffers(entry, keva5, ethernet)) continue;
    entries << entry;
  }
  return entries;
}

// Tells without selecting anything how many entries ShowSubModels would list, by using the same
// list text and the same filter. nullopt means that there is no such row or that its family has no
// sub-model list; 0 means that the list would be empty.
std::optional<int> ModelSelection::SubModelCountOf(ModelListId list, int index) const {
  if (list == ModelListId::SubModel || index < 0) return std::nullopt;
  const bool ethernet = list == ModelListId::Ethernet;
  const int rowIndex = ethernet ? index + 100 : index;
  // Read without moving the view: its current row gives the drive's current limit.
  const DriveView& rows = catalogue_.DriveModels();
  for (int i = 0; i < rows.RowCount(); ++i) {
    const QSqlRecord& row = rows.Row(i);
    if (DriveView::IndexOf(row) != rowIndex) continue;
    // The families whose selection handler shows the sub-model list.
    const F family = DecodeClass(row.value(QStringLiteral("DriveClass")).toString().toStdString());
    const bool keva5 = !ethernet && family == F::KEVA5CN;
    // The CANopen families count on the serial list only, because eModelList_Click fills the
    // sub-model list just for KOB and DAV.
    const bool kob = family == F::KOB || family == F::DAV ||
                     (!ethernet && (family == F::KOBCANopen || family == F::DAVCANopen));
    if (!keva5 && !kob) return std::nullopt;
    const QString model = ListTextOf(row.value(QStringLiteral("Drive Model")).toString());
    const QStringList& parts = keva5 ? catalogue_.Keva5PartList() : catalogue_.KobPartList();
    return static_cast<int>(SubModelEntries(parts, model, keva5, ethernet).size());
  }
  return std::nullopt;
}

void ModelSelection::ShowSubModels(const QStringList& parts, bool keva5, SelectionTrigger trigger) {
  view_.ClearList(ModelListId::SubModel);
  const QString model = SelectedModelText();
  const bool ethernet = view_.IsEthernet();
  int m = 0, s = 0;  // an entry the table does not know keeps the numbers of the one before
  for (const QString& entry : SubModelEntries(parts, model, keva5, ethernet)) {
    const PartNumberSplit split = SplitPartNumber(entry);
    if (keva5) catalogue_.GetKEVA5ModelIDs(entry, m, s);
    else catalogue_.GetKOBModelIDs(entry, m, s);
    view_.AddListItem(ModelListId::SubModel, split.sub, s);
    // The entry is picked while the list is still being filled. With SubModelID 7 and entries 3, 7
    // and 9, the click handler runs when only the first two are in the list.
    if (s == app_.sel.SubModelID) {
      SelectEntry(ModelListId::SubModel, view_.ListCount(ModelListId::SubModel) - 1, trigger);
    }
  }
  // No entry had the wanted number, so the first one is taken; the look-ups that follow need a
  // sub-model text for their part number.
  if (view_.ListIndex(ModelListId::SubModel) < 0 && view_.ListCount(ModelListId::SubModel) > 0) {
    SelectEntry(ModelListId::SubModel, 0, trigger);
  }
  view_.SetSubModelListVisible(true);
}

void ModelSelection::ShowKobDriveInfo(SelectionTrigger trigger) {
  SelectionScope scope(*this, trigger);
  // Only a KOB17 drive touches this entry here: it is greyed out at firmware version 1.0 and
  // usable at any other.
  if (DriveIsKOB17(app_)) view_.SetMenuEnabled(MenuEntry::Terminal, app_.fw.FirmwareVersion != 1.0);
  view_.SetMotionFace(DriveIsKOBCanOpen(app_) ? MotionFace::CANopenUp : MotionFace::MotionUpDD);
  ShowSubModels(catalogue_.KobPartList(), false, trigger);
  // Comes after the sub-model choice, because that choice may change ModelNumber and SubModelID.
  view_.LoadMotorInfo();
  if (DriveIsKOB(app_)) view_.MoveHotSpots(static_cast<int>(F::KOB));
  else if (DriveIsDAV(app_)) view_.MoveHotSpots(static_cast<int>(F::DAV));
}

void ModelSelection::ShowKEVA5CNDriveInfo(SelectionTrigger trigger) {
  SelectionScope scope(*this, trigger);
  // Only a first setting: SubModelList_Click, reached through ShowSubModels, sets the face again
  // for the sub-model it selects.
  view_.SetMotionFace(DriveIsCanOpen(app_) ? MotionFace::CANopenUp : MotionFace::MotionUp);
  ShowSubModels(catalogue_.Keva5PartList(), true, trigger);
  view_.MoveHotSpots(static_cast<int>(F::KEVA5CN));
}

void ModelSelection::LimitConfigCurrent(DriveConfig& config) {
  std::optional<MotorDialogChoice> active;
  if (auto custom = view_.ActiveMotorDialogCustom()) active = MotorDialogChoice{*custom};
  const DriveTableView* table = &catalogue_.DriveModels();
  // The motor choice of an open custom-motor dialog, if there is one, goes into the peak. The run
  // current is only lowered: with a peak of 4.2, a value of 5.0 becomes 4.2 and 3.0 stays.
  const float peak = CalcPeakCurrent(config, table, active);
  // Callers pass the current record, or the upload's decoded record that is
  // about to replace it: the limit belongs to that one.
  if (static_cast<float>(config.RunCurrent) > peak) config.RunCurrent = peak;
  const bool integrated = DriveIsKOB(app_) || DriveIsDAV(app_);
  // The slider counts in hundredths, so a drive limit of 3.5 becomes 350. Its maximum is lowered
  // here but not raised, and without a slider value nothing is set.
  const double maxCurrent = 100.0 * GetDriveMaxCurrent(table);
  if (auto slider = view_.MotorSliderMaxCurrent(integrated); slider && maxCurrent < *slider) {
    view_.SetMotorSliderMaxCurrent(integrated, RoundToLong(maxCurrent));
  }
}

// Only the upper end is held; values of 90 and below pass unchanged.
void ModelSelection::LimitIdleCurrent(DriveConfig& config) {
  if (config.IdleCurrentPct > 90) config.IdleCurrentPct = 90;
}

// --- per-model options ---

bool ModelSelection::GetDriveVoltage(int index) {
  // False means that there is no row for the index. A row whose "Volts" is NULL or no number still
  // gives true and keeps the voltage set before.
  DriveView& rows = catalogue_.DriveModels();
  if (!rows.Seek(index)) return false;
  bool ok = false;
  const QVariant v = rows.Current()->value(QStringLiteral("Volts"));
  const double volts = v.toDouble(&ok);
  if (!v.isNull() && ok) app_.sel.DriveVoltage = RoundHalfEven(volts);
  return true;
}

// Empty columns are not all treated alike. A NULL in "Encoder Dialog" or "Motion Options" keeps
// the value of the drive before, as does an encoder text other than Y or N. "FlexIO", "Enet List"
// and "EIP Drive" become false unless they are exactly "Y", and the family is replaced in any
// case.
bool ModelSelection::GetDialogOptions(int index) {
  DriveView& rows = catalogue_.DriveModels();
  if (!rows.Seek(index)) return false;
  const QSqlRecord& row = *rows.Current();
  auto text = [&](const char* column) { return row.value(QString::fromLatin1(column)); };
  const QVariant enc = text("Encoder Dialog");
  if (!enc.isNull()) {
    const QString t = enc.toString().trimmed();
    if (t == QLatin1String("Y")) app_.sel.HasEncoderDialog = true;
    else if (t == QLatin1String("N")) app_.sel.HasEncoderDialog = false;
  }
  app_.sel.HasFlexIO = text("FlexIO").toString() == QLatin1String("Y");
  app_.sel.HasEthernet = text("Enet List").toString() == QLatin1String("Y");
  app_.sel.IsEipDrive = text("EIP Drive").toString() == QLatin1String("Y");
  const QVariant options = text("Motion Options");
  if (!options.isNull()) app_.sel.MotionOptions = options.toString().toStdString();
  app_.sel.DriveFamily = DecodeClass(text("DriveClass").toString().toStdString());
  return true;
}

// Sets ImageBaseName on the way: "pic.v2.png" gives the base "pic" and is returned as it stands,
// while "pic" comes back as "pic.jpg". The seek moves the drive view, so a current limit read
// afterwards is that of this row.
QString ModelSelection::GetBackgroundFilename(int index) {
  DriveView& rows = catalogue_.DriveModels();
  if (!rows.Seek(index)) return QString();
  const QString name = rows.Current()->value(QStringLiteral("Background")).toString();
  if (!name.isEmpty() && !IsPlainFileName(name)) return QString();  // never outside the picture folder
  const int dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    app_.sel.ImageBaseName = name.left(dot).toStdString();
    return name;
  }
  app_.sel.ImageBaseName = name.toStdString();
  return name + QStringLiteral(".jpg");
}

// Goes by the text of the serial list and not by the family. The second branch puts both panels
// back in their usual places, which undoes the arrangement when such a model is left.
void ModelSelection::ArrangeKEVA6Panels() {
  if (!view_.IsEthernet() && view_.ListText(ModelListId::Serial).contains(QLatin1String("KEVA6"))) {
    view_.PlaceMotorAndMotionPanel(32, 16, 32, 288);
  } else {
    view_.PlaceMotorAndMotionPanel(32, 288, 32, 24);
  }
}

bool IsPlainModel(const AppState& app) {
  // These are substring tests, so a capital "Z" anywhere in the options is enough to rule a model
  // out: "VEL,PD" is plain, "VEL,Z" is not.
  const std::string& o = app.sel.MotionOptions;
  return !Contains(o, "Z") && !Contains(o, "VX") && !Contains(o, "IP") && !Contains(o, "CANOPEN");
}

bool ModelSelection::IsPlainModel() const { return zq::IsPlainModel(app_); }

// Not the opposite of IsPlainModel: a drive with the options "VEL,IP" is neither plain nor
// programmable.
bool ModelSelection::IsProgrammableModel() const {
  return Contains(app_.sel.MotionOptions, "VX") || Contains(app_.sel.MotionOptions, "Z");
}

// An empty part number means that there is no motor to take over, and the record stays as it is.
void ModelSelection::CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) {
  if (motor.partNo.empty()) return;
  MotorParams& m = config.Motor;
  m.Current = motor.Current;
  m.HarmonicGain = motor.HarmonicGain;
  m.Harmonicphase = motor.Harmonicphase;
  m.Inertia = motor.Inertia;
  m.Torque = motor.Torque;
  m.TorqueUnit = motor.TorqueUnit;
  m.InertiaUnit = motor.InertiaUnit;
  m.LeadangleDeg = motor.LeadangleDeg;
  m.LeadangleRps = motor.LeadangleRps;
  m.partNo = motor.partNo;
  // Both part-number fields get the same text; FillUnfiledMotorFields looks the motor up by this
  // one.
  m.PartNoX = motor.partNo;
  // The custom motor's Volts value goes into PWMmaxPct without conversion.
  m.PWMmaxPct = motor.Volts;
  m.MotorFlag = "M";
  // Integrated drives have their motor built in and CommonEnd loads no motor list for them, so
  // there is no entry to select.
  if (!DriveIsKOB(app_) && !DriveIsDAV(app_)) view_.SetMotorList(motor.partNo);
}

}  // namespace zq
