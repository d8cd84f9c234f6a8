// Every command the main window offers, given while a record window holds a
// change the user made and no OK stored: each menu entry, button, list,
// option button, clickable label and picture area, the configuration buttons
// (clicked and dragged) and the summary grid, with the real mouse where the
// user clicks. Every question is answered as Enter answers it, every file
// chooser with a file, every window the command opens is closed with its
// close box. A row passes when
//  * the command neither takes nor replaces the records (Keeps): the change
//    is still in its window, on its record, and the window's OK stores it;
//  * the command takes the records (Takes): its result (the file, the
//    report, the image the simulated drive got, the copied record) carries
//    the change, or it asked first and Enter left everything as it was;
//  * the command replaces the records (Replaces): it asked first, and
//    everything is as it was after Enter (the interface, the model lists, the
//    records and the window's change); the same with the change stored by OK
//    but unsaved. Answered the other way, the answer that takes (OK, Yes),
//    it went ahead: the program ended, or the records or the drive chosen
//    are another's and a change stored on the record replaced is gone;
//  * the command is none (Nothing: a click on the entry or option already
//    chosen, the wheel over a closed list): nothing asked or said, and
//    everything as it was, the change in its window or stored.
//
// The rows are the table of expectations below, one per command as the main
// window names it (menu and entry text, or the control's name), on a drive
// that offers it. What the main window offers comes from the window itself:
// its menus and controls are walked on every drive kind of the catalogue and
// each of its sub-models, and a command found there without a row fails
// (EveryCommandOffered.HasARow), as does a row whose command its drive does not
// offer (hidden, greyed, or a click that does not reach it).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "app/DialogLaunch.h"
#include "app/EthernetToolsWiring.h"
#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/RecordWatch.h"
#include "common/WaitWindow.h"
#include "files/ConfigFile.h"
#include "files/SummaryWiring.h"
#include "link/OutsideTools.h"
#include "link/TransferProgress.h"
#include "model/DriveFamilies.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"
#include "program/drive_kinds.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

// A namespace of its own: the test files are compiled several to a unit.
namespace zq::test::every_command {
namespace {

// ---- what the main window offers ----------------------------------------------------

// A command as the main window offers it: a menu entry, or a control of its
// central area that takes a click (a button, a list, an option button, a
// label or picture area with the hand pointer, the configuration buttons as
// one, the summary grid), and the window's close box.
struct Offered {
  std::string name;
  QMenu* menu = nullptr;
  QAction* action = nullptr;
  QWidget* control = nullptr;
};

std::string Plain(QString text) {
  text.remove(QLatin1Char('&'));
  return text.toStdString();
}

const char* const kConfigurationButtons = "configuration buttons";
const char* const kCloseBox = "close box";

// Every command the main window shows now; a greyed one is shown too.
std::vector<Offered> CommandsOf(MainForm& main) {
  std::vector<Offered> out;
  for (QAction* top : main.menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (!menu || !top->isVisible()) continue;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      out.push_back({Plain(menu->title()) + " > " + Plain(a->text()), menu, a, nullptr});
    }
  }
  bool configButtons = false;
  for (QWidget* w : main.centralWidget()->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    std::string kind;
    if (qobject_cast<ConfigButton*>(w)) {
      if (!configButtons) out.push_back({kConfigurationButtons, nullptr, nullptr, w});
      configButtons = true;
      continue;
    }
    if (qobject_cast<QRadioButton*>(w)) kind = "option ";
    else if (qobject_cast<QAbstractButton*>(w)) kind = "button ";
    else if (qobject_cast<QComboBox*>(w)) kind = "list ";
    else if (qobject_cast<QTableWidget*>(w)) kind = "grid ";
    else if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor) kind = "click on ";
    else continue;
    out.push_back({kind + w->objectName().toStdString(), nullptr, nullptr, w});
  }
  out.push_back({kCloseBox, nullptr, nullptr, &main});
  return out;
}

// ---- the table of expectations ---------------------------------------------------------

enum class Does {
  Keeps,     // neither takes nor replaces the records
  Takes,     // takes the records into its result
  Replaces,  // replaces or resets the records
  Nothing,   // no command at all: asks, says and changes nothing
};

// How the questions are answered: Enter, or the answer that takes.
enum class Answer { Enter, Takes };

// Where the change is when the command is given: in a window on the
// configuration selected, in a window on another configuration, or stored
// by the window's OK and not saved.
enum class At { Selected, Another, Stored };

// A change the user makes in a record window.
enum class ChangeId { Velocity, IO, KWL, VelocityKwlLooked, NodeId };

struct Kind {
  const char* name;
  const char* model;  // as its model list shows it
  bool ethernet;
  const char* subModel = "";
  // The 16 configuration buttons shown, by the Drive menu's entry.
  bool sixteen = false;
  // The change of the rows (a CANopen drive's Motion button opens its node-ID window).
  ChangeId change = ChangeId::Velocity;
};

const Kind kSerial{"Serial_ZQ5_48_Z", "ZQ5-48-Z", false};
const Kind kEthernet{"Ethernet_ZQ5_48_IE", "ZQ5-48-IE", true};
const Kind kSixteen{"Ethernet_KEVA5_48E", "KEVA5-48E", true, "", true};
const Kind kCanOpen{"Serial_ZQ5_48_CAN", "ZQ5-48-CAN", false, "", false, ChangeId::NodeId};
const Kind kIntegrated{"Serial_KOB2311", "KOB2311", false};
const Kind kRs485{"Serial_KEVA5CN24_QR", "KEVA5CN24", false, "QR"};

struct Row {
  std::string command;
  std::string variant;  // how a list, the configuration buttons or the grid is used
  Does does;
  Kind kind;
  ChangeId change;
  At at;
  std::string name;
  Answer answer = Answer::Enter;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string TestName(const std::string& text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  while (out.find("__") != std::string::npos) out.erase(out.find("__"), 1);
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

const char* ChangeName(ChangeId c) {
  switch (c) {
    case ChangeId::Velocity: return "Velocity";
    case ChangeId::IO: return "IO";
    case ChangeId::KWL: return "KWL";
    case ChangeId::VelocityKwlLooked: return "VelocityKwlLookedAt";
    case ChangeId::NodeId: return "NodeId";
  }
  return "";
}

const char* AtName(At at) {
  switch (at) {
    case At::Selected: return "";
    case At::Another: return "OnAnother";
    case At::Stored: return "Stored";
  }
  return "";
}

class Table {
 public:
  // `command` on each drive kind, with the change in the Velocity window on
  // the configuration selected (a CANopen drive: its node-ID window); a
  // command that replaces the records, or is none, also with the change
  // stored; one that replaces them also answered the way that takes; one that
  // takes them on the serial drive also with the I/O and the KWL window
  // changed, and with a KWL window opened only to look.
  Table& Add(const std::string& command, Does does, std::vector<Kind> kinds, const std::string& variant = "",
             At at = At::Selected) {
    for (const Kind& k : kinds) {
      const ChangeId plain = k.change;
      std::vector<std::pair<ChangeId, At>> ways = {{plain, at}};
      if ((does == Does::Replaces || does == Does::Nothing) && at == At::Selected) ways.push_back({plain, At::Stored});
      if (does == Does::Takes && k.name == std::string(kSerial.name))
        for (ChangeId c : {ChangeId::IO, ChangeId::KWL, ChangeId::VelocityKwlLooked}) ways.push_back({c, at});
      for (const Answer answer : {Answer::Enter, Answer::Takes}) {
        if (answer == Answer::Takes && does != Does::Replaces) continue;
        for (const auto& [change, where] : ways) {
          Row r{command, variant, does, k, change, where, "", answer};
          r.name = TestName(std::string(k.name) + "_" + command + (variant.empty() ? "" : "_" + variant) + "_" +
                            ChangeName(change) + AtName(where) + (answer == Answer::Takes ? "_Taken" : ""));
          rows_.push_back(r);
        }
      }
    }
    return *this;
  }
  std::vector<Row> rows_;
};

// Variants of the lists, the configuration buttons and the grid.
const char* const kAnother = "another entry";
const char* const kSame = "the same entry again";
const char* const kWheel = "the wheel over it closed";
const char* const kNone = "NONE";
const char* const kTyped = "an address typed and left";
const char* const kSelectAnother = "select another";
const char* const kSelectSame = "select the selected again";
const char* const kDragFromSelected = "drag the selected onto another";
const char* const kDragOntoSelected = "drag another onto the selected";
const char* const kDragOthers = "drag another onto a third";
const char* const kSelectWindows = "select the window's";
const char* const kDragFromWindows = "drag the window's onto the selected";
const char* const kDragOntoWindows = "drag the selected onto the window's";
const char* const kEachRow = "each row";

std::vector<Row> Rows() {
  const Does K = Does::Keeps, T = Does::Takes, R = Does::Replaces, N = Does::Nothing;
  const std::vector<Kind> S = {kSerial}, E = {kEthernet}, SE = {kSerial, kEthernet};
  Table t;
  // File
  t.Add("File > Open...", R, SE)
      .Add("File > Save", T, SE)
      .Add("File > Save As...", T, SE)
      .Add("File > Print...", T, {kSerial, kEthernet, kSixteen})
      .Add("File > Save", T, {kSixteen}, "", At::Another)
      .Add("File > Save As...", T, {kSixteen}, "", At::Another)
      .Add("File > Print...", T, {kSixteen}, "", At::Another)
      .Add("File > Exit", R, SE)
      .Add(kCloseBox, R, SE);
  // Drive
  t.Add("Drive > Self Test", K, S)
      .Add("Drive > Status Monitor...", K, SE)
      .Add("Drive > KWL Terminal...", K, SE)
      .Add("Drive > Alarm History", K, SE)
      .Add("Drive > Clear Alarm", K, SE)
      .Add("Drive > Set Quick Decel Rate...", K, SE)
      .Add("Drive > Ping Drive", K, SE)
      .Add("Drive > Drive Discovery...", K, SE)
      .Add("Drive > Edit IP Address Table...", K, SE)
      .Add("Drive > 16 Configurations Selected by Rotary Switch", K, {kSixteen})
      .Add("Drive > Set Node ID Range...", K, {kCanOpen})
      .Add("Drive > Restore Factory Defaults", R, SE);
  // Tools, Help
  t.Add("Tools > D Izovuzidad...", K, S)
      .Add("Help > Contents", K, S)
      .Add("Help > Hardware Manuals", K, S)
      .Add("Help > Contact Us", K, S)
      .Add("Help > Website", K, S)
      .Add("Help > About", K, S);
  // The buttons
  t.Add("button Motion", K, {kSerial, kCanOpen})
      .Add("button Motor", K, S)
      .Add("button Encoder", K, S)
      .Add("button IO", K, S)
      .Add("button Download", T, {kSerial, kEthernet, kSixteen})
      .Add("button Download", K, {kSixteen}, "", At::Another)
      .Add("button Upload", R, SE)
      .Add("button Upload", R, {kSixteen}, "", At::Another)
      .Add("button Reconnect", K, S);
  // The lists and the interface
  t.Add("list ModelList", R, S, kAnother)
      .Add("list ModelList", N, S, kSame)
      .Add("list ModelList", N, S, kWheel)
      .Add("list eModelList", R, E, kAnother)
      .Add("list eModelList", N, E, kSame)
      .Add("list eModelList", N, E, kWheel)
      .Add("list SubModelList", R, {kIntegrated}, kAnother)
      .Add("list SubModelList", N, {kIntegrated}, kSame)
      .Add("list SubModelList", N, {kIntegrated}, kWheel)
      .Add("list CommList", K, S, kSame)
      .Add("list CommList", K, S, kNone)
      .Add("list txtIPComboBox", K, E, kSame)
      .Add("list txtIPComboBox", K, E, kTyped)
      .Add("option optEthernet", R, S)
      .Add("option optEthernet", N, E)
      .Add("option optSerial", R, E)
      .Add("option optSerial", N, S);
  // The configurations
  t.Add(kConfigurationButtons, K, {kSixteen}, kSelectAnother)
      .Add(kConfigurationButtons, K, {kSixteen}, kSelectSame)
      .Add(kConfigurationButtons, T, {kSixteen}, kDragFromSelected)
      .Add(kConfigurationButtons, K, {kSixteen}, kDragOntoSelected)
      .Add(kConfigurationButtons, K, {kSixteen}, kDragOthers)
      .Add(kConfigurationButtons, K, {kSixteen}, kSelectWindows, At::Another)
      .Add(kConfigurationButtons, K, {kSixteen}, kSelectAnother, At::Another)
      .Add(kConfigurationButtons, T, {kSixteen}, kDragFromWindows, At::Another)
      .Add(kConfigurationButtons, K, {kSixteen}, kDragOntoWindows, At::Another)
      .Add(kConfigurationButtons, K, {kSixteen}, kDragFromSelected, At::Another)
      .Add(kConfigurationButtons, K, {kSixteen}, kDragOntoSelected, At::Another)
      .Add("click on lblConfigName", K, {kSixteen})
      .Add("grid Summary", K, S, kEachRow);
  // The picture's areas: each opens its help page.
  for (const char* area : {"HSled", "HSinout1", "HSmotor", "HSencoder", "HSRS232", "HSPowerSupply"})
    t.Add(std::string("click on ") + area, K, S);
  t.Add("click on HSenet", K, E).Add("click on HSCANopen", K, {kCanOpen});
  for (const char* area : {"HSinout2", "HSACPower"}) t.Add(std::string("click on ") + area, K, {kSixteen});
  t.Add("click on HSrs485", K, {kRs485});
  return t.rows_;
}

// The commands the table has rows for.
std::set<std::string> CommandsWithRows() {
  std::set<std::string> named;
  for (const Row& r : Rows()) named.insert(r.command);
  return named;
}

// ---- the answers: Enter, a file, the printer ----------------------------------------------

class DefaultAnswers : public PromptResponder {
 public:
  DefaultAnswers() : previous_(Prompt::Responder()) { Prompt::SetResponder(this); }
  ~DefaultAnswers() override {
    if (Prompt::Responder() == this) Prompt::SetResponder(previous_);
  }
  PromptReply Respond(const PromptRequest& request) override {
    asked.push_back(request);
    PromptReply reply;
    switch (request.kind) {
      case PromptKind::Message:
        reply.answer = request.defaultAnswer;
        if (takes && Keeping(request))
          reply.answer = request.buttons == PromptButtons::OkCancel ? PromptAnswer::Ok : PromptAnswer::Yes;
        break;
      case PromptKind::Input:
        reply.answer = PromptAnswer::Ok;
        reply.text = request.defaultText;
        break;
      case PromptKind::OpenFile:
        reply.answer = openPath.isEmpty() ? PromptAnswer::Cancel : PromptAnswer::Ok;
        reply.text = openPath;
        break;
      case PromptKind::SaveFile:
        reply.answer = savePath.isEmpty() ? PromptAnswer::Cancel : PromptAnswer::Ok;
        reply.text = savePath;
        break;
      case PromptKind::Custom:
        reply.answer = PromptAnswer::Ok;  // the printer chosen
        break;
    }
    return reply;
  }
  // A question whose Enter keeps (Cancel or No).
  static bool Keeping(const PromptRequest& r) {
    return r.kind == PromptKind::Message && r.buttons != PromptButtons::Ok &&
           (r.defaultAnswer == PromptAnswer::Cancel || r.defaultAnswer == PromptAnswer::No);
  }
  // Such a question was asked.
  bool AskedFirst() const {
    for (const PromptRequest& r : asked)
      if (Keeping(r)) return true;
    return false;
  }
  std::string Said() const {
    std::string out;
    for (const PromptRequest& r : asked)
      out += (out.empty() ? "" : " | ") + r.text.toStdString();
    return out;
  }

  QString openPath, savePath;
  // Each question whose Enter keeps is answered the way that takes.
  bool takes = false;
  std::vector<PromptRequest> asked;

 private:
  PromptResponder* previous_;
};

// ---- the windows a command opens: closed with their close box ----------------------------

class Closer : public QObject {
 public:
  explicit Closer(QWidget* main) : main_(main) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before_.insert(w);
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  // The windows the command opened that are still open.
  std::vector<QWidget*> Open() const {
    std::vector<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (Closes(w)) open.push_back(w);
    return open;
  }
  std::vector<std::string> closed;

 private:
  bool Closes(QWidget* w) const {
    if (!w->isVisible() || w == main_ || before_.count(w)) return false;
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || qobject_cast<QMenu*>(w)) return false;
    // The command's own wait and progress windows go by themselves.
    if (qobject_cast<WaitWindow*>(w) || qobject_cast<ProgressBarForm*>(w)) return false;
    // A record window the command opened is the user's to close.
    return !DialogLauncher::RecordFormNames().contains(w->objectName());
  }
  void Tick() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!Closes(w)) {
        seen_.erase(w);
        continue;
      }
      // Shown a moment first: what it does when it opens runs.
      auto [it, fresh] = seen_.emplace(w, QElapsedTimer());
      if (fresh) it->second.start();
      if (it->second.elapsed() < 60) continue;
      closed.push_back(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString());
      seen_.erase(w);
      w->close();
      return;  // one at a time: closing may run a loop of its own
    }
  }
  QWidget* main_;
  std::set<QWidget*> before_;
  std::map<QWidget*, QElapsedTimer> seen_;
  QTimer timer_;
};

// ---- the row ------------------------------------------------------------------------------------

// The change, worked out for the drive selected.
struct Change {
  QString form;             // the window holding it
  std::vector<Step> open;   // from the main window
  std::vector<Step> make;   // in the window
  std::vector<Step> look;   // windows opened afterwards only to look
  std::string box;          // the control that shows it,
  QString shows;            // and what it shows
  // The record holds the change (`before`: the record before it was made).
  std::function<bool(const DriveConfig& now, const DriveConfig& before)> stored;
  QString reported;         // a line of the report that shows it
};

Change ChangeFor(ChangeId id, const AppState& s) {
  Change c;
  switch (id) {
    case ChangeId::Velocity:
    case ChangeId::VelocityKwlLooked:
      c.form = QString::fromLatin1(VelocityFormFor(s));
      c.open = {Click("", "Motion"), Click("MotionMenu", "VelocityMode")};
      c.make = {Type(nullptr, "txtSpeed", "7.25")};
      c.box = "txtSpeed";
      c.shows = QStringLiteral("7.25");
      // A window opened only to look adds nothing, not even its mode.
      c.stored = [](const DriveConfig& now, const DriveConfig& before) {
        return now.Speed == 7.25 && now.OpMode == before.OpMode && now.CommandMode >= ControlMode::AnalogVel &&
               now.CommandMode <= ControlMode::FixedVelRunSpeed2;
      };
      c.reported = QStringLiteral("Speed = 7.25 rps");
      if (id == ChangeId::VelocityKwlLooked) c.look = {Click("", "Motion"), Click("MotionMenu", "Z_KWLmode")};
      break;
    case ChangeId::IO:
      c.form = QStringLiteral("IOdialog");
      c.open = {Click("", "IO")};
      c.make = {Click(nullptr, "optServoClosed"), Type(nullptr, "txtMaxAccel", "777")};
      c.box = "txtMaxAccel";
      c.shows = QStringLiteral("777");
      c.stored = [](const DriveConfig& now, const DriveConfig&) {
        return now.QuickDecel == 777 && now.EnableInput == 2;
      };
      c.reported = QStringLiteral("Max accel rate: 777");
      break;
    case ChangeId::KWL:
      c.form = QString::fromLatin1(KwlFormFor(s));
      c.open = {Click("", "Motion"), Click("MotionMenu", "Z_KWLmode")};
      c.make = {Click(nullptr, "RSchar_20")};
      c.box = "txtRS485addr";
      c.shows = QStringLiteral("5");
      c.stored = [](const DriveConfig& now, const DriveConfig&) { return now.RS485Address == "5"; };
      c.reported = QStringLiteral("RS-485 address = 5");
      break;
    case ChangeId::NodeId:
      c.form = QString::fromLatin1(NodeIdFormFor(s));
      c.open = {Click("", "Motion")};
      c.make = {Pick(nullptr, "UpperNodeID", "0x20 - 0x2F")};
      c.box = "UpperNodeID";
      c.shows = QStringLiteral("0x20 - 0x2F");
      c.stored = [](const DriveConfig& now, const DriveConfig&) { return now.NodeID == 2; };
      break;
  }
  return c;
}

// The image a Download sends of `rec` (a KEVA's own layout on a KEVA).
QByteArray ImageOf(const AppState& state, DriveConfig rec) {
  AppState copy = state;
  const ImageBuildResult built = DriveIsKEVA(copy) ? BuildDownloadImageKEVA(copy, rec) : BuildDownloadImage(copy, rec);
  if (!built.ok()) return QByteArray("(no image: ") + QByteArray::fromStdString(built.Message()) + ")";
  return QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
}

// What the user sees of the drive chosen.
struct Chosen {
  bool ethernet = false;
  QString model, eModel, subModel;
  DriveSelection sel;
  bool operator==(const Chosen& o) const {
    return ethernet == o.ethernet && model == o.model && eModel == o.eModel && subModel == o.subModel && sel == o.sel;
  }
};

std::string Text(const Chosen& c) {
  return std::string(c.ethernet ? "Ethernet" : "serial") + ", " + (c.ethernet ? c.eModel : c.model).toStdString() +
         (c.subModel.isEmpty() ? "" : " " + c.subModel.toStdString()) +
         ", model number " + std::to_string(c.sel.ModelNumber) + "/" + std::to_string(c.sel.SubModelID);
}

class EveryCommandRig : public RecordsRig {
 protected:
  NoDrawing noDrawing;

  // A fresh program on the drive, identified with every firmware feature,
  // the simulated drive saying it is that drive.
  AppRun& Begin(const Kind& k) {
    AppRun& r = k.ethernet ? StartEthernet() : StartSerial();
    LinkTimings lt = link().Timings();
    lt.replyQuietMs = 1;
    link().SetTimings(lt);
    Drive d = k.ethernet ? Ethernet(k.model, k.subModel) : Serial(k.model, k.subModel);
    d.identified = [](AppState& s) { s.fw.Fw106B = s.fw.Fw106D = s.fw.Fw106K = s.fw.Fw107A = s.fw.Fw120N = true; };
    SelectDrive(r, d);
    r.state().InertiaSet = true;  // no question about the load's inertia before a Download
    r.state().doc.DataChanged = false;
    DriveIsTheSelectedOne();
    // The report goes to a PDF file.
    if (ConfigurationReport* report = ReportOf(r.form())) {
      report->printerAvailable = [] { return true; };
      report->preparePrinter = [this](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(Pdf());
      };
    }
    prompt.Clear();
    return r;
  }
  void DriveIsTheSelectedOne() {
    const AppState& s = run->state();
    serialDrive.id.model = s.sel.ModelNumber;
    serialDrive.id.subModel = s.sel.SubModelID;
    serialDrive.id.imageLength = static_cast<int>(ImageOf(s, s.doc.Current()).size());
    serialDrive.persona.enabled = true;
    serialDrive.persona.modelByte = static_cast<uint8_t>('0' + s.sel.ModelNumber);
    udpDrive.modelNumber = static_cast<uint8_t>(s.sel.ModelNumber);
    udpDrive.yValues[0x90] = static_cast<uint16_t>(s.sel.SubModelID);
    udpDrive.eipText = "none";
    udpDrive.persona.enabled = true;
    udpDrive.persona.modelByte = static_cast<uint8_t>('0' + s.sel.ModelNumber);
  }
  QString Pdf() const { return dir.filePath(QStringLiteral("report.pdf")); }

  Chosen ChosenNow() {
    Ui::MainForm& ui = run->ui();
    return {ui.optEthernet->isChecked(), ui.ModelList->currentText(), ui.eModelList->currentText(),
            ui.SubModelList->isVisible() ? ui.SubModelList->currentText() : QString(), run->state().sel};
  }
  static QWidget* Shown(const QString& name) { return RecordsRig::Shown(name); }
  static QString ShownIn(QWidget* window, const std::string& box) {
    QWidget* w = window ? Control(window, box) : nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return QStringLiteral("(no %1 shown)").arg(QString::fromStdString(box));
  }
  static QPushButton* OkOf(QWidget* window) {
    for (const char* name : {"OK", "cmdOK", "OKButton"})
      if (auto* b = window->findChild<QPushButton*>(QLatin1String(name)); b && b->isVisible()) return b;
    return nullptr;
  }
};

// ---- the table -------------------------------------------------------------------------------------

class EveryCommand : public EveryCommandRig, public ::testing::WithParamInterface<Row> {
 protected:
  // The configurations the change and the selection are on.
  int WindowRecord() const { return GetParam().kind.sixteen ? 3 : 0; }
  int SelectedRecord() const { return GetParam().at == At::Another ? 5 : WindowRecord(); }

  // The file Save writes to, saved before the change; Save As's new file.
  QString Saved() const { return dir.filePath(QStringLiteral("saved.zq")); }
  QString SavedAs() const { return dir.filePath(QStringLiteral("saved-as.zq")); }
  // A file of another drive for File > Open.
  QString Other() const { return dir.filePath(QStringLiteral("other.zq")); }
  // What a file holds, read onto the records now.
  std::optional<cfgfile::Records> FileRecords(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (bytes == "not written") return std::nullopt;
    try {
      return cfgfile::ReadConfigFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                     run->state().doc.Configs)
          .configs;
    } catch (...) {
      ADD_FAILURE() << path.toStdString() << " does not read back";
      return std::nullopt;
    }
  }

  // Everything before the command: a file of another drive (File > Open's
  // answer), the document saved (File > Save's file), the configurations.
  void Prepare() {
    const Row& row = GetParam();
    AppRun& r = *run;
    if (row.command == "File > Open...") {
      // Another model of the interface, saved; then the row's drive again.
      QByteArray other;
      {
        const AppState before = r.state();
        SelectFirstModel(r, [&](const AppState& s) { return s.sel.ModelNumber != before.sel.ModelNumber; });
        other = SaveAs(r, Other());
      }
      Begin(row.kind);
      if (HasFatalFailure()) return;
      ASSERT_FALSE(other.isEmpty());
    }
    if (row.command == "File > Save") SaveAs(*run, Saved());
    if (row.command == "Tools > D Izovuzidad...") {
      // An outside tool that ends at once, beside the program.
      const QString program = dir.filePath(QStringLiteral("program"));
      run->state().ProgramFolder = program.toStdString();
      const QString tool = OutsideTools::ZProgrammerPath(program);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(tool).path()));
      QFile f(tool);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("#!/bin/sh\nexit 0\n");
      f.close();
      QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      OutsideToolTimings ot;
      ot.pollMs = 20;
      ot.afterQtMs = 5;
      EthernetToolsOf(run->form())->tools().SetTimings(ot);
    }
    if (row.kind.sixteen) {
      ClickMenuEntry(run->ui().MenuDrive, run->ui().MenuMultipleConfigs);
      QApplication::processEvents();
      ASSERT_TRUE(run->ui().MenuMultipleConfigs->isChecked());
      ASSERT_TRUE(run->form().configButton(15)->isVisible());
      // Configurations 3 and 9 hold settings of their own; 5 is unconfigured.
      for (int k : {3, 9}) {
        run->state().doc.Configs[k].Unconfigured = false;
        run->state().doc.Configs[k].ConfigName = "Station " + std::to_string(k);
      }
      run->state().doc.Configs[9].Speed = 3.5;
      SelectConfig(WindowRecord());
      if (HasFatalFailure()) return;
    }
    run->state().doc.DataChanged = false;
    prompt.Clear();
  }

  // The change made, where the row has it.
  void MakeChange(const Change& c) {
    const Row& row = GetParam();
    const int at = WindowRecord();
    const DriveConfig before = run->state().doc.Configs[at];
    PerformAll(Main(), c.form, c.open);
    if (HasFatalFailure()) return;
    QWidget* window = Shown(c.form);
    ASSERT_NE(window, nullptr) << c.form.toStdString() << " did not open";
    PerformAll(Main(), c.form, c.make);
    if (HasFatalFailure()) return;
    ASSERT_EQ(ShownIn(window, c.box), c.shows);
    ASSERT_TRUE(RecordWatch::instance().HoldsChange(window)) << c.form.toStdString() << " holds no change";
    ASSERT_FALSE(c.stored(run->state().doc.Configs[at], before)) << "the record holds the change already";
    if (!c.look.empty()) {
      PerformAll(Main(), c.form, c.look);
      if (HasFatalFailure()) return;
    }
    if (row.at == At::Stored) {
      Click(OkOf(window));
      if (HasFatalFailure()) return;
      ASSERT_FALSE(window->isVisible());
      ASSERT_TRUE(c.stored(run->state().doc.Configs[at], before));
      ASSERT_TRUE(run->state().doc.DataChanged);
    }
    if (row.at == At::Another) {
      SelectConfig(SelectedRecord());
      if (HasFatalFailure()) return;
      QApplication::processEvents();
    }
    prompt.Clear();
  }

  // Finds the command on the main window: it must be there.
  std::optional<Offered> Find(const std::string& name) {
    for (const Offered& o : CommandsOf(run->form()))
      if (o.name == name) return o;
    ADD_FAILURE() << "the main window does not offer " << name << " on " << GetParam().kind.name;
    return std::nullopt;
  }

  void ClickConfig(int k) {
    ConfigButton* b = run->form().configButton(k);
    ASSERT_TRUE(b->isVisible() && b->isEnabled() && ClickReaches(*b)) << "configuration button " << k;
    ActivateWindowOf(Main());
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, ClickPoint(*b));
    QApplication::processEvents();
  }

  // The command given, with the mouse where the user gives it.
  void Give(const Offered& c) {
    const Row& row = GetParam();
    const std::string& v = row.variant;
    ActivateWindowOf(Main());
    if (HasFatalFailure()) return;
    if (c.action) {
      ASSERT_TRUE(c.action->isEnabled()) << c.name << " is greyed";
      ClickMenuEntry(c.menu, c.action);
    } else if (c.name == kCloseBox) {
      run->form().close();
    } else if (c.name == kConfigurationButtons) {
      const int window = WindowRecord(), selected = SelectedRecord();
      const int third = 9;
      if (v == kSelectAnother) ClickConfig(row.at == At::Another ? third : 5);
      else if (v == kSelectSame) ClickConfig(selected);
      else if (v == kSelectWindows) ClickConfig(window);
      else if (v == kDragFromSelected) DragConfigButton(selected, row.at == At::Another ? third : 5);
      else if (v == kDragOntoSelected) DragConfigButton(row.at == At::Another ? third : 5, selected);
      else if (v == kDragOthers) DragConfigButton(5, third);
      else if (v == kDragFromWindows) DragConfigButton(window, selected);
      else if (v == kDragOntoWindows) DragConfigButton(selected, window);
      else FAIL() << "no way to " << v;
    } else if (auto* list = qobject_cast<QComboBox*>(c.control)) {
      if (v == kTyped) {
        // Into its text box, over what it shows, and Tab.
        ASSERT_TRUE(list->isEditable());
        QLineEdit* box = list->lineEdit();
        Click(box);
        if (HasFatalFailure()) return;
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("127.0.0.1"));
        ASSERT_EQ(box->text(), QStringLiteral("127.0.0.1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
      } else if (v == kWheel) {
        // One notch towards the next entry, the list neither open nor focused.
        ASSERT_LT(list->currentIndex() + 1, list->count()) << c.name << " shows its last entry";
        ASSERT_FALSE(list->hasFocus()) << c.name << " has the focus";
        WheelOver(list, -1);
      } else {
        int index = list->currentIndex();
        if (v == kAnother) index = (index + 1) % list->count();
        if (v == kNone) index = list->findText(QStringLiteral("NONE"));
        ASSERT_GE(index, 0);
        ASSERT_TRUE(v != kAnother || index != list->currentIndex()) << c.name << " has one entry";
        PickInList(list, index);
      }
    } else if (auto* grid = qobject_cast<QTableWidget*>(c.control)) {
      // Each row that shows something, in turn; what it opens besides the
      // window holding the change is closed again.
      int clicked = 0;
      for (int r = 0; r < grid->rowCount(); ++r) {
        QTableWidgetItem* item = grid->item(r, 0);
        if (grid->isRowHidden(r) || !item || item->text().trimmed().isEmpty()) continue;
        grid->scrollToItem(item);
        ActivateWindowOf(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(item).center());
        QApplication::processEvents();
        ++clicked;
        for (QWidget* f : RecordWatch::instance().OpenRecordWindows())
          if (f->objectName() != change_.form) f->close();
        if (QWidget* menu = Shown(QStringLiteral("MotionMenu"))) menu->close();
        QApplication::processEvents();
      }
      EXPECT_GT(clicked, 10);
    } else {
      Click(c.control);
    }
  }

  // ---- the result of a command that takes the records ----
  // Cleared before the command.
  void ClearResults() {
    QFile::remove(Pdf());
    QFile::remove(SavedAs());
    if (QFile::exists(Saved())) {
      QFile f(Saved());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("not written");
    }
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    udpDrive.image.clear();
  }
  // Whether the result carries the change; nullopt: there is none.
  std::optional<bool> Carries(const DriveConfig& before, std::string* what) {
    const Row& row = GetParam();
    const AppState& s = run->state();
    const int at = WindowRecord();
    if (row.command == "File > Save" || row.command == "File > Save As...") {
      const auto file = FileRecords(row.command == "File > Save" ? Saved() : SavedAs());
      if (!file) return std::nullopt;
      *what = "the file's record " + std::to_string(at) + ": speed " + std::to_string((*file)[at].Speed) +
              ", quick decel " + std::to_string((*file)[at].QuickDecel) + ", address \"" + (*file)[at].RS485Address +
              "\", command mode " + std::to_string((*file)[at].CommandMode) + ", power-up mode " +
              std::to_string((*file)[at].OpMode);
      return change_.stored((*file)[at], before);
    }
    if (row.command == "File > Print...") {
      if (!QFile::exists(Pdf())) return std::nullopt;
      const QStringList lines = PdfLines(Pdf());
      bool shown = false;
      const QString key = change_.reported.section(QLatin1Char(' '), 0, 1);
      *what = "the report's lines";
      for (const QString& l : lines) {
        shown = shown || l.contains(change_.reported);
        if (l.contains(key)) *what += " \"" + l.toStdString() + "\"";
      }
      return shown;
    }
    if (row.command == "button Download") {
      const QByteArray image = row.kind.ethernet ? udpDrive.image : serialDrive.LastDownload();
      if (image.isEmpty()) return std::nullopt;
      const DriveConfig& sent = s.doc.Configs[s.doc.CurrentConfigIndex];
      *what = "the record sent (configuration " + std::to_string(s.doc.CurrentConfigIndex) + "): speed " +
              std::to_string(sent.Speed) + ", quick decel " + std::to_string(sent.QuickDecel) + ", address \"" +
              sent.RS485Address + "\", command mode " + std::to_string(sent.CommandMode) + ", power-up mode " +
              std::to_string(sent.OpMode) + (image == ImageOf(s, sent) ? "" : "; the image is not its image");

      return s.doc.CurrentConfigIndex == at && change_.stored(sent, before) &&
             image == ImageOf(s, sent);
    }
    if (row.command == kConfigurationButtons) {
      // The copy: onto the configuration not the window's.
      const int target = row.variant == kDragFromWindows ? SelectedRecord() : 5;
      if (SameRecord(s.doc.Configs[target], targetBefore_)) return std::nullopt;
      *what = "the copy in configuration " + std::to_string(target) + ": speed " +
              std::to_string(s.doc.Configs[target].Speed);
      return change_.stored(s.doc.Configs[target], before);
    }
    ADD_FAILURE() << "no result known for " << row.command;
    return std::nullopt;
  }

  Change change_;
  DriveConfig targetBefore_;
};

TEST_P(EveryCommand, KeepsTakesOrAsksFirst) {
  ASSERT_TRUE(kProgramInstalled);
  const Row& row = GetParam();
  QElapsedTimer clock;
  clock.start();
  Begin(row.kind);
  ASSERT_FALSE(HasFatalFailure());
  Prepare();
  ASSERT_FALSE(HasFatalFailure());
  change_ = ChangeFor(row.change, run->state());
  const int at = WindowRecord();
  const DriveConfig recordBefore = run->state().doc.Configs[at];
  MakeChange(change_);
  ASSERT_FALSE(HasFatalFailure());
  QPointer<QWidget> window = Shown(change_.form);
  std::optional<Offered> command = Find(row.command);
  ASSERT_TRUE(command);

  const cfgfile::Records records = run->state().doc.Configs;
  const Chosen chosen = ChosenNow();
  const int selected = run->state().doc.CurrentConfigIndex;
  targetBefore_ = records[row.variant == kDragFromWindows ? SelectedRecord() : 5];
  ClearResults();
  ASSERT_FALSE(HasFatalFailure());
  if (row.answer == Answer::Takes) {
    // What an upload or a restore's read-back brings: neither the change nor the record before it.
    DriveConfig drive = recordBefore;
    drive.Speed = 2.5;
    serialDrive.id.image = udpDrive.image = ImageOf(run->state(), drive);
  }

  std::string said, closed;
  bool asked = false;
  {
    DefaultAnswers answers;
    answers.openPath = Other();
    answers.savePath = SavedAs();
    answers.takes = row.answer == Answer::Takes;
    Closer closer(Main());
    Give(*command);
    // What the command opened is closed; what it still does ends.
    WaitUntil([&] { return closer.Open().empty() && !Conversation::Running(); }, 5000);
    Settle(20);
    for (const std::string& w : closer.closed) closed += w + " ";
    said = answers.Said();
    asked = answers.AskedFirst();
  }
  ASSERT_FALSE(HasFatalFailure());
  std::cout << "[ said     ] " << (said.empty() ? "(nothing)" : said) << "\n";
  if (!closed.empty()) std::cout << "[ closed   ] " << closed << "\n";

  // Where nothing was taken: everything as it was, the change where it was.
  auto keptAll = [&](bool recordsToo) {
    EXPECT_TRUE(run->endCodes.empty()) << "the program ended; said: " << said;
    EXPECT_EQ(Text(ChosenNow()), Text(chosen)) << "said: " << said;
    EXPECT_TRUE(ChosenNow() == chosen) << "said: " << said;
    if (recordsToo) {
      EXPECT_TRUE(SameRecords(records, run->state().doc.Configs)) << "said: " << said;
      EXPECT_EQ(run->state().doc.CurrentConfigIndex, selected) << "said: " << said;
    }
    if (row.at == At::Stored) {
      EXPECT_TRUE(change_.stored(run->state().doc.Configs[at], recordBefore))
          << "the stored change went; said: " << said;
      return;
    }
    ASSERT_TRUE(window && window->isVisible()) << change_.form.toStdString() << " is gone; said: " << said;
    EXPECT_EQ(ShownIn(window, change_.box), change_.shows) << "said: " << said;
    EXPECT_TRUE(RecordWatch::instance().HoldsChange(window)) << "said: " << said;
    auto* record = dynamic_cast<RecordWindow*>(window.data());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->EditedRecord(), at);
    // Its OK stores the change into its record.
    if (HasFailure()) return;
    for (QWidget* f : RecordWatch::instance().OpenRecordWindows())
      if (f != window && f->isVisible()) f->close();
    QApplication::processEvents();
    QPushButton* ok = OkOf(window);
    ASSERT_NE(ok, nullptr);
    Click(ok);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(window->isVisible()) << "its OK did not store; said: " << prompt.Texts().join(" | ").toStdString();
    EXPECT_TRUE(change_.stored(run->state().doc.Configs[at], recordBefore))
        << "its OK stored it elsewhere: "
        << ::testing::PrintToString(RecordDifferences(recordBefore, run->state().doc.Configs[at]));
  };

  switch (row.does) {
    case Does::Keeps:
      keptAll(false);
      break;
    case Does::Nothing:
      EXPECT_EQ(said, "") << "no command, yet it spoke";
      keptAll(true);
      break;
    case Does::Replaces:
      // Something is unsaved: it asks first.
      EXPECT_TRUE(asked) << "it replaced or kept without asking; said: " << said;
      if (row.answer == Answer::Enter) {
        keptAll(true);
        break;
      }
      // Taken: the program ended, or the records or the drive chosen are
      // another's (a window whose change the new records met keeps it and
      // says so, as after any change behind it).
      if (!run->endCodes.empty()) break;
      EXPECT_FALSE(row.command == "File > Exit" || row.command == kCloseBox)
          << "the program did not end; said: " << said;
      EXPECT_FALSE(SameRecords(records, run->state().doc.Configs) && ChosenNow() == chosen)
          << "nothing was replaced; said: " << said;
      // The change stored on the command's record went with it.
      if (row.at == At::Stored) {
        EXPECT_FALSE(change_.stored(run->state().doc.Configs[at], recordBefore))
            << "the records still hold the change; said: " << said;
      }
      break;
    case Does::Takes: {
      std::string what;
      const std::optional<bool> carried = Carries(recordBefore, &what);
      if (HasFatalFailure()) return;
      if (carried) {
        EXPECT_TRUE(*carried) << "the result lacks the change: " << what << "; said: " << said;
        // Taken as the window's OK takes it: stored, or still in the window.
        const bool inWindow = window && window->isVisible() && ShownIn(window, change_.box) == change_.shows;
        EXPECT_TRUE(inWindow || change_.stored(run->state().doc.Configs[at], recordBefore))
            << "the change is neither stored nor in its window; said: " << said;
      } else {
        EXPECT_TRUE(asked) << "nothing came of it, and nothing was asked; said: " << said;
        keptAll(true);
      }
      break;
    }
  }
  std::cout << "[ time     ] " << clock.elapsed() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, EveryCommand, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// ---- every command the main window offers has a row -------------------------------------

class EveryCommandOffered : public EveryCommandRig, public ::testing::WithParamInterface<bool> {};

TEST_P(EveryCommandOffered, HasARow) {
  ASSERT_TRUE(kProgramInstalled);
  const bool ethernet = GetParam();
  const std::set<std::string> named = CommandsWithRows();
  std::map<std::string, std::set<std::string>> without;  // command -> drive kinds
  int walked = 0;
  auto walk = [&](const std::string& where) {
    ++walked;
    for (const Offered& o : CommandsOf(run->form()))
      if (!named.count(o.name)) without[o.name].insert(where);
  };
  for (const DriveKind& k : CatalogueDriveKinds()) {
    if (k.ethernet != ethernet) continue;
    Kind kind{k.name.c_str(), k.model.c_str(), k.ethernet};
    Begin(kind);
    ASSERT_FALSE(HasFatalFailure());
    walk(k.name);
    QComboBox* subs = run->ui().SubModelList;
    if (subs->isVisible())
      for (int i = 0; i < subs->count(); ++i) {
        const QString sub = subs->itemText(i);
        PickSubModel(sub);
        walk(k.name + " " + sub.toStdString());
      }
    if (run->ui().MenuMultipleConfigs->isVisible()) {
      ClickMenuEntry(run->ui().MenuDrive, run->ui().MenuMultipleConfigs);
      walk(k.name + " with 16 configurations");
    }
  }
  std::cout << "[ walked   ] " << walked << " drives and sub-models\n";
  for (const auto& [command, where] : without) {
    std::string kinds;
    for (const std::string& k : where) {
      if (kinds.size() > 80) {
        kinds += "...";
        break;
      }
      kinds += (kinds.empty() ? "" : ", ") + k;
    }
    ADD_FAILURE() << "no row for \"" << command << "\", offered on " << where.size() << " drives: " << kinds;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryCommandOffered, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Ethernet" : "Serial");
                         });

}  // namespace
}  // namespace zq::test::every_command
