// One property over every settings form of the program: a form opened on
// values it stored itself, and closed with OK untouched, leaves every record
// exactly as it was; Cancel after other values leaves them too.
//
// Each row selects a drive, opens the form the way the user does (the main
// window's buttons and the control-mode menu), types and picks values a
// whole-number slider or a short format would not keep (55.5 %, 12.34567
// rev/s, 1.37 A, a list's middle entry), and presses OK. Then the form is
// opened again and OK pressed with a click; the 16 records are compared field
// by field. Then other values are entered and Cancel pressed. A form added to
// the program needs a row here (or a place among the forms that store nothing).
//
// Rows for computed values (a record never edited, a speed as an upload leaves
// it) start from that record instead of a script: the boxes show the value in
// the form's own format, OK stores what they show, and from then on an
// untouched OK keeps it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "common/FormRegistry.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "app/ConfigButton.h"
#include "model/ConfigDefaults.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/qt_print.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// What a box shows on opening, its first characters at the box's left edge.
// `Fits`: the whole text fits the box; `StartShown`: it may be wider (a
// 12-digit value fits some boxes, a 15-digit one few).
enum class Width { Fits, StartShown };
// One expected line edit. ExpectShows finds the box, then checks its exact text and that the text
// starts at the left edge. With Fits it also checks that the text is no wider than the box.
struct Shown {
  // The control's name on the row's form. A box inside a configurable point is given as a path
  // such as "UCFlexIO_2/txtSpeed2", because several points on one form have boxes of the same
  // name.
  std::string box;
  // Compared character by character, so it must be written in the form's own format: ".1235" and
  // "0.1235" are different here.
  std::string text;
  // Left out in most entries, so a plain {box, text} pair also requires the whole text to fit.
  // Long values have to ask for StartShown.
  Width width = Width::Fits;
};

// One line of the table, built by chaining. Each setter fills one field and returns the same row,
// so an entry is a single expression whose finished value push_back copies into the table.
// Whatever is not set stays empty, and the tests give empty fields a meaning: no check, no step,
// or the default OK or Cancel.
struct Row {
  Row(const char* n, const char* f, Drive d) : name(n), form(f), drive(std::move(d)) {}
  // The comma runs the assignment first and then yields *this as the returned reference. The other
  // setters work the same way.
  Row& Preset(std::function<void(DriveConfig&)> p) { return preset = std::move(p), *this; }
  Row& Shows(std::vector<Shown> s) { return shows = std::move(s), *this; }
  Row& Reshows(std::vector<Shown> s) { return reshows = std::move(s), *this; }
  Row& Open(std::vector<Step> s) { return open = std::move(s), *this; }
  Row& Script(std::vector<Step> s) { return script = std::move(s), *this; }
  Row& Ok(std::vector<Step> s) { return ok = std::move(s), *this; }
  Row& Other(std::vector<Step> s) { return other = std::move(s), *this; }
  Row& Cancel(std::vector<Step> s) { return cancel = std::move(s), *this; }
  Row& Stored(std::function<void(const DriveConfig&)> check) { return stored = std::move(check), *this; }

  // It becomes the last part of the parameterised test's name, so GoogleTest needs it unique in
  // the table and made of letters, digits and underscores. Rows for the same form therefore add a
  // suffix such as "_KEVA5".
  const char* name;  // the test's name
  // Several rows may name the same form with different drives or starting records. Steps whose
  // form is null are carried out on this one, and Open and Close look up the window by this name.
  const char* form;  // the form the row is about (its registered name)
  // Selected before the form is opened. Its ethernet flag decides whether the test starts the
  // program with StartEthernet or StartSerial.
  Drive drive;
  // Run three times in UntouchedOk, for storing, for the untouched OK and for Cancel. It must work
  // each time from the main window, and repeating it on stored values must not change a record.
  std::vector<Step> open;    // from the main window to the form
  // May be empty, but the first OK must then change the records by itself, for example by storing
  // a rounded value, because the test fails if nothing was stored.
  std::vector<Step> script;  // the values the form is to store
  // Given when the form was opened from another settings window: its own OK comes first, then the
  // OK of the window below, which has to be closed too.
  std::vector<Step> ok;      // empty: the form's OK
  // May be empty. Cancel is then pressed on the form as it opened, which still must leave the
  // records alone.
  std::vector<Step> other;   // other values, entered before Cancel
  // Given when the form's closing button has another name, such as "Close", or when a window below
  // it has to be closed after it.
  std::vector<Step> cancel;  // empty: the form's Cancel
  // What the script stored in the current record (values a rounding would touch).
  std::function<void(const DriveConfig&)> stored;
  // The current record before the form opens, as an upload would leave it.
  std::function<void(DriveConfig&)> preset;
  // What the boxes show on the first opening and again on the untouched one.
  std::vector<Shown> shows;
  // What the boxes show once opened again on what the script stored.
  std::vector<Shown> reshows;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// test fails, instead of a dump of the object's bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The null form stands for the row's own form, so the same two lists serve as the default for
// every row that gives no ok or cancel steps.
const std::vector<Step> kOk = {Click(nullptr, "OK")};
const std::vector<Step> kCancel = {Click(nullptr, "Cancel")};

// Firmware flags a connected drive's identification sets.
void Fw120N(AppState& s) { s.fw.Fw120N = true; }

// The control-mode menu's button for the row's form.
std::vector<Step> Menu(const char* button) { return {Click("", "Motion"), Click("MotionMenu", button)}; }

// Steps on the row's form.
Step T(const char* box, const char* text) { return Type(nullptr, box, text); }
Step P(const char* list, const char* entry) { return Pick(nullptr, list, entry); }
Step C(const char* control) { return Click(nullptr, control); }
Step On(const char* box) { return Tick(nullptr, box, true); }
Step Off(const char* box) { return Tick(nullptr, box, false); }

// The step input of the command-mode and pulse-and-direction forms.
std::vector<Step> StepInput(std::vector<Step> more = {}) {
  // The numbers are picked so that some cannot be stored as typed. An SPR of 12345 is kept as
  // 12344 and a noise filter of 2.2 as 2143, which the first KWLdialog row checks. The untouched
  // OK must then keep those adjusted values and not adjust them again.
  std::vector<Step> s = {P("ListPulseType", "A/B Quadrature"), C("optDir1"), T("SPR", "12345"),
                         T("txtStepFilterFreq", "1234.5"), T("txtNoiseFilter", "2.2")};
  // The caller's steps come after the common ones, so they are carried out last, on a form whose
  // step input is already set.
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

// A configurable point: direction, function, then its parameter boxes.
std::vector<Step> Point(const std::string& point, const char* direction, const char* function,
                        std::vector<std::pair<std::string, const char*>> boxes = {}) {
  // The steps come out in a fixed order: direction, function, parameters. The control names repeat
  // from point to point, so each is prefixed with the point's name, as in
  // "UCFlexIO_3/txtBrakeDelay".
  std::vector<Step> s;
  // A null direction leaves the direction as the form shows it. The rows pass null together with
  // "Change Speed to".
  if (direction) s.push_back(Pick(nullptr, point + "/cmb_IODirection", direction));
  s.push_back(Pick(nullptr, point + "/cmb_IOFunction", function));
  for (const auto& [box, value] : boxes) {
    // The tachometer resolution is a list, so its value is picked by entry text. The other
    // parameters are line edits and are typed.
    if (box == "cmb_TachPPR") s.push_back(Pick(nullptr, point + "/" + box, value));
    else s.push_back(Type(nullptr, point + "/" + box, value));
  }
  return s;
}

// The second speed as an upload leaves it: 2963 steps of 1/240 rev/s.
void UploadedSpeed2(DriveConfig& r) {
  // The flag is set together with the value because the rows that use this preset have no script
  // that would switch the second speed on.
  r.UseSpeed2 = true;
  // 2963 / 240 = 12.345833..., which four decimals cannot hold: a form shows 12.3458 or
  // 12.3458333333333. The 60.0 keeps the division in floating point; whole-number division would
  // give 12.
  r.Speed2 = 2963 / 60.0 / 4;
}

// With point #4 as a general-purpose output, as a drive reports it (a new
// record's point #4 is an output "open" on no function).
void UploadedSpeed2WithPoints(DriveConfig& r) {
  UploadedSpeed2(r);
  // The same four values that newRecordPoint4 expects after an OK on a new record. Point #4 thus
  // starts out already in the state in which the forms with points store it.
  r.FlexIO[4] = {/*State*/ 3, /*InputOrOutput*/ 1, /*Priority*/ 1, /*IOFunction*/ 0};
}

// Puts several step lists end to end, in the order given, so that a row can mix single steps with
// the lists made by StepInput, Point and Menu. Step order matters, as the steps are carried out
// one after another.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// ---- the table -----------------------------------------------------------------

std::vector<Row> Rows() {
  // The table is built anew on each call. The UntouchedOk instantiation, FormRows and the coverage
  // test each work on their own copy, so none can alter the rows of another.
  std::vector<Row> rows;

  // ---- the control-mode menu: its program buttons store a mode at once ----
  rows.push_back(Row("MotionMenu", "MotionMenu", Serial("ZQ5-48-I"))
                     .Open({Click("", "Motion")})
                     .Ok({C("HubProg")}));

  // ---- text-command (KWL) forms ----
  rows.push_back(Row("KWLdialog", "KWLdialog", Serial("KEVA6-Q-220"))
                     .Open(Menu("KWLmode"))
                     .Script(Join({{P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {P("LstBitRate", "38400"), On("chkAddress"), On("chkAckNak"), On("chkConverter"),
                                    On("chkRedLion"), T("txtTxDelay", "12.5"), C("RSchar_5")}}))
                     .Other({P("ListCM", "11: Analog Velocity"), Off("chkAckNak"), T("txtTxDelay", "3"),
                             C("RSchar_9")})
                     .Stored([](const DriveConfig& r) {
                       // Typed as 2.2 by StepInput. 15000 / 7 = 2142.86, kept as 2143, so the
                       // stored number is not the typed one and shows whether reopening and OK
                       // shift it further.
                       EXPECT_EQ(r.NoiseFilter, 2143);  // 15 MHz / 7
                       // The typed 12345 is odd, and the record holds the even number just below
                       // it.
                       EXPECT_EQ(r.StepsPerRev, 12344);  // even
                     }));
  // The same form on another drive and through another menu button. Ticking chkAutoExecute must
  // end up in the record as ZProgramMode, which the check on OpMode confirms. Other then unticks
  // it before Cancel, so a mode change that slipped past Cancel would show.
  rows.push_back(Row("KWLdialog_AutoExecute", "KWLdialog", Serial("ZQ2-24-Z"))
                     .Open(Menu("Z_KWLmode"))
                     .Script({On("chkAutoExecute"), P("LstBitRate", "57600"), On("chkRedLion"),
                              T("txtTxDelay", "33.3"), C("RSchar_20")})
                     .Other({Off("chkAutoExecute"), P("ListCM", "15: Fixed Velocity"), T("txtTxDelay", "1")})
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.OpMode, OpModeCode::ZProgramMode); }));
  // Runs in the program's Ethernet start. Unlike the serial rows above, its script leaves out the
  // bit rate, the address character and the transmit delay.
  rows.push_back(Row("KWLdialog_Ethernet", "KWLdialog", Ethernet("ZQ5-48-IE"))
                     .Open(Menu("KWLmode"))
                     .Script({P("ListCM", "22: Analog Positioning"), On("chkAckNak"), On("chkRedLion")})
                     .Other({P("ListCM", "7: Step & Direction"), T("SPR", "400")}));
  // The menu button is ModbusMode, yet the row expects KWLdialog. Open fails unless that very
  // window is visible, so the row also pins which form the button brings up for this drive and
  // firmware.
  rows.push_back(Row("KWLdialog_ModbusButton", "KWLdialog", Identified(Serial("KEVA5-48-Z"), Fw106D))
                     .Open(Menu("ModbusMode"))
                     .Script(Join({{P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {On("chkAckNak"), T("txtTxDelay", "2.5"), C("RSchar_3")}}))
                     .Other({Off("chkAckNak"), T("SPR", "800")}));
  rows.push_back(Row("KWLdialogKOB", "KWLdialogKOB", Serial("KOB2311", "01"))
                     .Open(Menu("KWLmode"))
                     .Script(Join({{P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {P("LstBitRate", "19200"), On("chkAddress"), On("chkAckNak"), On("chkRedLion"),
                                    T("txtTxDelay", "12.5"), C("RSchar_30")}}))
                     .Other({P("ListCM", "16: Fixed Vel, STEP=run"), Off("chkRedLion"), C("RSchar_1")}));
  // List entries are picked by their text, and this form's list writes "07: Step & Direction"
  // where KWLdialogKOB has "7: Step & Direction". The text here has to follow the list of the form
  // concerned.
  rows.push_back(Row("KWLdialogForNewKOB11", "KWLdialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("KWLmode"))
                     .Script(Join({{P("ListCM", "07: Step & Direction")},
                                   StepInput(),
                                   {On("chk_FullDuplex"), T("txtTxDelay", "7.5"), On("chkAddress"), On("chkRedLion"), P("LstBitRate", "57600"), C("RSchar_12")}}))
                     .Other({P("ListCM", "10: Command Velocity"), Off("chk_FullDuplex")}));
  // The function of output Y1 is picked before its parameters are typed or chosen: the
  // release-brake entry before the two brake times, "Tach Out" before the pulses per revolution.
  rows.push_back(Row("KWLdialogDD", "KWLdialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("KWLmode"))
                     .Script(Join({{P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {On("chkAckNak"), On("chkRedLion"), P("LstBitRate", "9600"),
                                    P("ListX3", "Reset alarm when opening"), P("ListY1", "Open to release brake"),
                                    T("txtBrakeDelay", "150.5"), T("txtBrakeEngage", "77.7")}}))
                     .Other({P("ListY1", "Tach Out"), P("TachPPR", "1600 pulses/rev"), P("ListX3", "General Purpose")}));
  // The second speed belongs to a point here, not to the form itself. 12.34567 has five decimals,
  // one more than the form's format for computed speeds, and the check requires it in the record
  // as typed.
  rows.push_back(
      Row("KWLdialogFlexIO", "KWLdialogFlexIO", Serial("KOB2321", "01"))
          .Open(Menu("KWLmode"))
          .Script(Join({{P("ListCM", "13: Analog Vel, I/O3=change speed"), T("txtAccel", "55.55"),
                         T("txtDecel", "66.66"), T("CmdScale", "12.3456")},
                        Point("UCFlexIO_2", nullptr, "Change Speed to", {{"txtSpeed2", "12.34567"}}),
                        Point("UCFlexIO_0", "Input", "Enable motor when open"),
                        Point("UCFlexIO_3", "Output", "open to release brake",
                              {{"txtBrakeDelay", "150.5"}, {"txtBrakeEngage", "250.25"}}),
                        {On("chkAckNak"), On("chkRedLion"), P("LstBitRate", "38400"), T("txtTxDelay", "4.5"),
                         C("RSchar_7")}}))
          .Other(Join({{T("txtAccel", "10")},
                       Point("UCFlexIO_2", nullptr, "Change Speed to", {{"txtSpeed2", "3"}}),
                       Point("UCFlexIO_3", "Output", "Tach out", {{"cmb_TachPPR", "200 pulses/rev"}})}))
          .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Speed2, 12.34567); }));
  // Point widgets are named UCFlexIOForKOB11_n on this form, not UCFlexIO_n, so the paths differ
  // from the row above. Other turns point 2 from an output into an input before Cancel.
  rows.push_back(
      Row("KWLdialogFlexIOKOB11", "KWLdialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
          .Open(Menu("KWLmode"))
          .Script(Join({{P("ListCM", "07: Step & Direction")},
                        StepInput({On("chk_FallingEdge"), On("chk_StepSmoothingFilterNotUsed")}),
                        Point("UCFlexIOForKOB11_2", "Output", "closed on fault"),
                        Point("UCFlexIOForKOB11_3", "Input", "Reset alarm when low"),
                        {On("chkAckNak"), T("txtTxDelay", "9.5")}}))
          .Other(Join({{Off("chk_FallingEdge")}, Point("UCFlexIOForKOB11_2", "Input", "General purpose input")})));

  // The same form as KWLdialogFlexIO on a drive of another family, in a mode that has a fixed
  // speed of its own. Both that speed and the second speed on point 2 are typed with more than
  // three decimals.
  rows.push_back(
      Row("KWLdialogFlexIO_DAV", "KWLdialogFlexIO", Serial("DAV2421", "01"))
          .Open(Menu("KWLmode"))
          .Script(Join({{P("ListCM", "18: Fixed Vel, I/O1=run, I/O3=change speed"), T("txtSpeed", "2.71828")},
                        Point("UCFlexIO_2", nullptr, "Change Speed to", {{"txtSpeed2", "45.6789"}}),
                        Point("UCFlexIO_3", "Output", "closed when motor moving"), {On("chkRedLion")}}))
          .Other({T("txtSpeed", "9")}));

  // ---- Modbus forms ----
  rows.push_back(Row("ModbusDialog", "ModbusDialog", Identified(Serial("ZQ2-24-Z"), Fw106D))
                     .Open(Menu("ModbusMode"))
                     .Script(Join({{C("optLittleEndian"), P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {T("UpDownAddr", "17"), T("txtTxDelay", "5.5"), P("LstBitRate", "19200")}}))
                     .Other({C("optBigEndian"), T("UpDownAddr", "3"), P("ListCM", "21: Point to Point Positioning")}));
  // A second drive for ModbusDialog, with a script that leaves the step input and the UpDownAddr
  // box alone. The byte order and bit rate are still changed both in the script and before Cancel.
  rows.push_back(Row("ModbusDialog_KEVA5CN", "ModbusDialog", Identified(Serial("KEVA5CN48", "SAL"), Fw106B))
                     .Open(Menu("ModbusMode"))
                     .Script({C("optLittleEndian"), P("ListCM", "22: Analog Positioning"), T("txtTxDelay", "8.5"),
                              P("LstBitRate", "57600")})
                     .Other({C("optBigEndian"), P("LstBitRate", "9600")}));
  rows.push_back(Row("ModbusDialogKOB", "ModbusDialogKOB", Identified(Serial("KOB2311", "Q1"), Fw106D))
                     .Open(Menu("ModbusMode"))
                     .Script(Join({{C("optLittleEndian"), P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {T("UpDownAddr", "23"), T("txtTxDelay", "5.5"), P("LstBitRate", "115200")}}))
                     .Other({T("UpDownAddr", "2"), T("txtNoiseFilter", "1")}));
  // The entry "10:Command Velocity" has no space after the colon, unlike the one in
  // KWLdialogForNewKOB11. It is the text the pick goes by, so it is not to be tidied to match.
  rows.push_back(Row("ModbusDialogNewKOB11", "ModbusDialogNewKOB11", Serial("KOB1101", "Q0"))
                     .Open(Menu("ModbusMode"))
                     .Script(Join({{C("optLittleEndian"), P("ListCM", "07: Step & Direction")},
                                   StepInput(),
                                   {T("UpDownAddr", "9"), T("txtTxDelay", "6.5"), P("LstBitRate", "38400")}}))
                     .Other({C("optBigEndian"), P("ListCM", "10:Command Velocity")}));
  // No drive of the catalogue offers the GIR family's Modbus form in the menu.
  rows.push_back(Row("ModbusDialogDD", "ModbusDialogDD", Serial("ZQ3-48S"))
                     .Open({OpenByName("ModbusDialogDD")})
                     .Script(Join({{C("optLittleEndian"), P("ListCM", "7: Step & Direction")},
                                   StepInput(),
                                   {T("UpDownAddr", "29"), T("txtTxDelay", "5.5"), P("ListX3", "Enable motor when open"),
                                    P("ListY1", "Tach Out"), P("TachPPR", "400 pulses/rev")}}))
                     .Other({C("optBigEndian"), P("ListY1", "Close to release brake"), T("txtBrakeDelay", "99")}));
  // Fixed speed, ramps, two points and the address are stored by one OK, so the row catches a form
  // that keeps its own boxes but loses those of its points, or the other way round.
  rows.push_back(
      Row("ModbusDialogFlexIO", "ModbusDialogFlexIO", Serial("KOB2321", "Q1"))
          .Open(Menu("ModbusMode"))
          .Script(Join({{C("optLittleEndian"), P("ListCM", "16: Fixed Vel, I/O1=run"), T("txtSpeed", "3.14159"),
                         T("txtAccel", "55.55"), T("txtDecel", "66.66")},
                        Point("UCFlexIO_2", "Output", "closed when motor moving"),
                        Point("UCFlexIO_3", "Input", "open to reset alarm"),
                        {T("UpDownAddr", "31"), T("txtTxDelay", "5.5")}}))
          .Other({C("optBigEndian"), T("txtSpeed", "1")}));

  // ---- CANopen node ID ----
  rows.push_back(Row("CANopenNodeIDSelect", "CANopenNodeIDSelect", Serial("ZQ5-48-CAN"))
                     .Open({Click("", "Motion")})
                     .Script({P("UpperNodeID", "0x30 - 0x3F")})
                     .Other({P("UpperNodeID", "0x70 - 0x7F")})
                     .Cancel({C("Close")}));
  // The motion button leads straight to this window on a CANopen drive, without the control-mode
  // menu, so the opening is a single click. The same form is checked here on a drive of the KOB
  // family.
  rows.push_back(Row("CANopenNodeIDSelect_KOB", "CANopenNodeIDSelect", Serial("KOB2431C", "01"))
                     .Open({Click("", "Motion")})
                     .Script({P("UpperNodeID", "0x50 - 0x5F")})
                     .Other({P("UpperNodeID", "0x01 - 0x0F")})
                     .Cancel({C("Close")}));
  // The typed 55.5 is not a whole number. The row does not say what the record makes of it, only
  // that the stored value must survive the untouched OK and the Cancel after it.
  rows.push_back(Row("CANopenNodeIDSelectDAV", "CANopenNodeIDSelectDAV", Serial("DAV2431C", "00"))
                     .Open({Click("", "Motion")})
                     .Script({T("txtNodeID", "55.5"), P("cmbBitRate", "125 kbps")})
                     .Other({T("txtNodeID", "7"), P("cmbBitRate", "1 Mbps")})
                     .Cancel({C("Close")}));

  // ---- velocity ----
  rows.push_back(Row("VelocityDialog", "VelocityDialog", Serial("ZQ5-48-I"))
                     .Open(Menu("VelocityMode"))
                     .Script({T("txtSpeed", "3.14159"), On("chkRunStop"), On("chkAnalog"),
                              P("ListAnalogRange", "0 to 10V"), T("CmdScale", "12.3456"), On("chk2Speeds"),
                              T("txtSpeed2", "12.34567"), T("txtAccel", "55.55"), T("txtDecel", "66.66"),
                              C("optMotionTach"), P("TachPPR", "800 pulses/rev")})
                     .Other({Off("chkRunStop"), T("txtSpeed2", "7.5"), C("optMotionOpen")})
                     .Stored([](const DriveConfig& r) {
                       // More decimals than the form's four for a computed speed, but typed by the
                       // user, so it must be stored unrounded.
                       EXPECT_DOUBLE_EQ(r.Speed2, 12.34567);
                       // The scale, by contrast, is rounded when stored: 12.3456 becomes 12.346.
                       // Opening the form on 12.346 and pressing OK must not round it again to
                       // something else.
                       EXPECT_DOUBLE_EQ(r.CmdScale, 12.346);
                     }));
  // Takes the speeds to both ends, 0.0125 and 99.99999, where rounding to a few decimals would
  // show at once: 99.99999 would turn into 100.
  rows.push_back(Row("VelocityDialog_KEVA5", "VelocityDialog", Serial("KEVA5-48"))
                     .Open(Menu("VelocityMode"))
                     .Script({T("txtSpeed", "0.0125"), On("chk2Speeds"), T("txtSpeed2", "99.99999"),
                              T("txtAccel", "0.1675"), C("optMotionClosed")})
                     .Other({Off("chk2Speeds"), C("optMotionOff")}));
  // The second speed depends on the X3 list here, so "Change motor speed to" is picked before it
  // is typed. Other moves X3 and Y1 to different functions, and Cancel must bring back neither a
  // lost speed nor lost brake times.
  rows.push_back(Row("VelocityDialogKOB", "VelocityDialogKOB", Serial("KOB2311", "01"))
                     .Open(Menu("VelocityMode"))
                     .Script({On("chkRunStop"), T("txtSpeed", "3.14159"), T("txtAccel", "55.55"),
                              T("txtDecel", "66.66"), P("ListX3", "Change motor speed to"), T("txtSpeed2", "7.12345"),
                              P("ListY1", "Open to release brake"), T("txtBrakeDelay", "150.5"),
                              T("txtBrakeEngage", "250.25")})
                     .Other({P("ListX3", "General Purpose"), P("ListY1", "Tach Out")})
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Speed2, 7.12345); }));
  rows.push_back(Row("VelocityDialogKOB_DAV", "VelocityDialogKOB", Serial("DAV2411", "01"))
                     .Open(Menu("VelocityMode"))
                     .Script({On("chkAnalog"), T("CmdScale", "33.3333"), P("ListX3", "Change motor speed to"),
                              T("txtSpeed2", "0.01255"), P("ListY1", "Closed when motor moving")})
                     .Other({Off("chkAnalog"), P("ListX3", "Enable motor when closed")}));
  // The negative scale checks that the sign survives as well as the digits when the form is opened
  // on it again.
  rows.push_back(Row("VelocityDialogDD", "VelocityDialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("VelocityMode"))
                     .Script({On("chkAnalog"), T("CmdScale", "-12.3456"), P("ListX3", "Change motor speed to"),
                              T("txtSpeed2", "7.12345"), P("ListY1", "Tach Out"), P("TachPPR", "200 pulses/rev")})
                     .Other({Off("chkAnalog"), P("ListY1", "Closed on fault")}));
  // This form has two inputs and two outputs with a list each. The brake times are typed after Y2
  // is set to release the brake, and Other gives Y2 another function before Cancel.
  rows.push_back(Row("VelocityDialogForNewKOB11", "VelocityDialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("VelocityMode"))
                     .Script({T("txtSpeed", "3.14159"), T("txtAccel", "55.55"), T("txtDecel", "66.66"),
                              P("ListX3", "Change motor speed to"), T("txtSpeed2", "7.12345"),
                              P("ListX4", "Reset alarm when low"), P("ListY1", "Open on fault"),
                              P("ListY2", "Open to release brake"), T("txtBrakeDelay", "150.5"),
                              T("txtBrakeEngage", "250.25")})
                     .Other({P("ListX3", "Enable motor when low"), P("ListY2", "Tach Out")}));
  // The second speed is switched on by chkChangeSpeedto on the form and typed in the box of point
  // 2. Both belong to the same setting and must come back together on reopening.
  rows.push_back(
      Row("VelocityDialogFlexIO", "VelocityDialogFlexIO", Serial("KOB2321", "01"))
          .Open(Menu("VelocityMode"))
          .Script(Join({{On("chkRunStop"), On("chkChangeSpeedto"), T("txtSpeed", "3.14159"), T("txtAccel", "55.55"),
                         T("txtDecel", "66.66")},
                        Point("UCFlexIO_2", nullptr, "Change Speed to", {{"txtSpeed2", "12.34567"}}),
                        Point("UCFlexIO_3", "Output", "open to release brake",
                              {{"txtBrakeDelay", "150.5"}, {"txtBrakeEngage", "250.25"}})}))
          .Other(Join({{T("txtSpeed", "1")}, Point("UCFlexIO_2", nullptr, "Change Speed to", {{"txtSpeed2", "2"}})}))
          .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Speed2, 12.34567); }));
  rows.push_back(
      Row("VelocityDialogFlexIOKOB11", "VelocityDialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
          .Open(Menu("VelocityMode"))
          .Script(Join({{On("chkChangeSpeedto"), T("txtSpeed", "3.14159"), T("txtAccel", "55.55")},
                        Point("UCFlexIOForKOB11_2", nullptr, "Change Speed to", {{"txtSpeed2", "9.87654"}}),
                        Point("UCFlexIOForKOB11_3", "Output", "Tach out", {{"cmb_TachPPR", "800 pulses/rev"}})}))
          .Other({Off("chkChangeSpeedto")})
          .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Speed2, 9.87654); }));
  // An uploaded second speed: "0.0000" in the forms that write it so, and
  // rounded to four decimals by the forms with points; the GIR and KOB11 forms
  // write it as plain text, 15 digits shown from their start.
  const auto storedSpeed2 = [](double v) { return [v](const DriveConfig& r) { EXPECT_EQ(r.Speed2, v); }; };
  // There is no script: the preset holds 12.345833..., the box shows 12.3458, and the first OK
  // stores exactly that. This rounding is the change the test expects from the first OK. From then
  // on shown text and record agree, so the second OK changes nothing. Shows is checked on every
  // opening, so the text must be the same before and after storing.
  rows.push_back(Row("VelocityDialog_UploadedSpeed2", "VelocityDialog", Serial("ZQ5-48-I"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2)
                     .Shows({{"txtSpeed2", "12.3458"}})
                     .Other({T("txtSpeed2", "7.5")})
                     .Stored(storedSpeed2(12.3458)));
  // No other values are given, so the Cancel part only opens the form on the rounded speed and
  // cancels.
  rows.push_back(Row("VelocityDialog_KEVA5_UploadedSpeed2", "VelocityDialog", Serial("KEVA5-48"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2)
                     .Shows({{"txtSpeed2", "12.3458"}})
                     .Stored(storedSpeed2(12.3458)));
  rows.push_back(Row("VelocityDialogKOB_UploadedSpeed2", "VelocityDialogKOB", Serial("KOB2311", "01"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2)
                     .Shows({{"txtSpeed2", "12.3458"}})
                     .Other({T("txtSpeed2", "7.5")})
                     .Stored(storedSpeed2(12.3458)));
  rows.push_back(Row("VelocityDialogKOB_DAV_UploadedSpeed2", "VelocityDialogKOB", Serial("DAV2411", "01"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2)
                     .Shows({{"txtSpeed2", "12.3458"}})
                     .Stored(storedSpeed2(12.3458)));
  // With 15 significant digits the box shows 12.3458333333333, still not quite the computed
  // quotient, and OK stores the shown number. The text is too long to be sure to fit, so only its
  // beginning has to be in view.
  rows.push_back(Row("VelocityDialogDD_UploadedSpeed2", "VelocityDialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2)
                     .Shows({{"txtSpeed2", "12.3458333333333", Width::StartShown}})
                     .Other({T("txtSpeed2", "7.5")})
                     .Stored(storedSpeed2(12.3458333333333)));
  rows.push_back(Row("VelocityDialogForNewKOB11_UploadedSpeed2", "VelocityDialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2)
                     .Shows({{"txtSpeed2", "12.3458333333333", Width::StartShown}})
                     .Stored(storedSpeed2(12.3458333333333)));
  // The speed sits in the box of point 2, so the path names the point. The preset also sets point
  // #4, so that it already stands as a general-purpose output when the form opens.
  rows.push_back(Row("VelocityDialogFlexIO_UploadedSpeed2", "VelocityDialogFlexIO", Serial("KOB2321", "01"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2WithPoints)
                     .Shows({{"UCFlexIO_2/txtSpeed2", "12.3458"}})
                     .Other({T("UCFlexIO_2/txtSpeed2", "7.5")})
                     .Stored(storedSpeed2(12.3458)));
  rows.push_back(Row("VelocityDialogFlexIOKOB11_UploadedSpeed2", "VelocityDialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
                     .Open(Menu("VelocityMode"))
                     .Preset(UploadedSpeed2WithPoints)
                     .Shows({{"UCFlexIOForKOB11_2/txtSpeed2", "12.3458"}})
                     .Stored(storedSpeed2(12.3458)));
  // A second speed typed with 9 to 12 significant digits, finer than the
  // form's "0.0000": shown as typed on reopening, so an untouched OK keeps it.
  // One of 15 digits, as another program's file holds it, counts as computed.
  const struct {
    const char* name;
    const char* form;
    Drive drive;
    // Switches the second speed on in the way this form does it and then types the value; the
    // forms differ in that step, so each entry brings its own.
    std::vector<Step> script;
    // Used twice: Reshows reads this box after storing, and Other types 7.5 into it before Cancel.
    const char* box;
    // Kept as text because it serves as two expectations: the very characters the box must show
    // again, and, converted, the number the record must hold.
    const char* typed;
  } typedSpeed2[] = {
      {"VelocityDialog_TypedSpeed2", "VelocityDialog", Serial("ZQ5-48-I"),
       {On("chk2Speeds"), T("txtSpeed2", "12.3456789012")}, "txtSpeed2", "12.3456789012"},
      {"VelocityDialogKOB_TypedSpeed2", "VelocityDialogKOB", Serial("KOB2311", "01"),
       {P("ListX3", "Change motor speed to"), T("txtSpeed2", "7.12345678")}, "txtSpeed2", "7.12345678"},
      {"VelocityDialogFlexIO_TypedSpeed2", "VelocityDialogFlexIO", Serial("KOB2321", "01"),
       Join({{On("chkChangeSpeedto")}, Point("UCFlexIO_2", nullptr, "Change Speed to", {{"txtSpeed2", "12.345678901"}})}),
       "UCFlexIO_2/txtSpeed2", "12.345678901"},
      {"VelocityDialogFlexIOKOB11_TypedSpeed2", "VelocityDialogFlexIOKOB11", Ethernet("KOB1101", "1E"),
       Join({{On("chkChangeSpeedto")},
             Point("UCFlexIOForKOB11_2", nullptr, "Change Speed to", {{"txtSpeed2", "9.87654321"}})}),
       "UCFlexIOForKOB11_2/txtSpeed2", "9.87654321"},
  };
  for (const auto& t : typedSpeed2) {
    // Converting the same text that is typed gives the nearest double, which is what the record
    // must hold exactly: storedSpeed2 compares with no tolerance.
    const double typed = std::stod(t.typed);
    // Reshows and not Shows, because the first opening is on a record that does not have the typed
    // speed yet. The text is expected from the second opening on.
    rows.push_back(Row(t.name, t.form, t.drive)
                       .Open(Menu("VelocityMode"))
                       .Script(t.script)
                       .Reshows({{t.box, t.typed, Width::StartShown}})
                       .Other({T(t.box, "7.5")})
                       .Stored(storedSpeed2(typed)));
  }
  rows.push_back(Row("VelocityDialog_FileSpeed2", "VelocityDialog", Serial("ZQ5-48-I"))
                     .Open(Menu("VelocityMode"))
                     .Preset([](DriveConfig& r) {
                       r.UseSpeed2 = true;
                       // 15 significant digits, three more than the 12.3456789012 typed in the row
                       // above, which is shown in full. This one is shown and stored as 12.3457.
                       r.Speed2 = 12.3456789012345;
                     })
                     .Shows({{"txtSpeed2", "12.3457"}})
                     .Stored(storedSpeed2(12.3457)));
  // The form is a window on top of VelocityDialog, so the opening ticks the analog input and
  // presses Advanced there. To cancel, the inner window is cancelled but the outer one closed with
  // OK: the outer OK stores, and the records must still be unchanged, which shows that the inner
  // Cancel passed nothing on.
  rows.push_back(Row("AdvancedSettings", "AdvancedSettings", Serial("ZQ5-48-I"))
                     .Open(Join({Menu("VelocityMode"), {Tick("VelocityDialog", "chkAnalog"), Click("VelocityDialog", "Advanced")}}))
                     .Script({T("txtCmdOffset", "-123.4"), T("txtAnalogDeadband", "12.5"), T("txtAnalogFilter", "1234.5")})
                     .Ok({C("OK"), Click("VelocityDialog", "OK")})
                     .Other({T("txtCmdOffset", "5"), T("txtAnalogFilter", "99")})
                     .Cancel({C("Cancel"), Click("VelocityDialog", "OK")}));
  // The same window reached from another form. The opening picks "11: Analog Velocity" every time,
  // also before the untouched OK, so picking the mode that is already stored must not count as a
  // change.
  rows.push_back(Row("AdvancedSettings_FlexIO", "AdvancedSettings", Serial("KOB2321", "01"))
                     .Open(Join({Menu("KWLmode"), {Pick("KWLdialogFlexIO", "ListCM", "11: Analog Velocity"),
                                                   Click("KWLdialogFlexIO", "Advanced")}}))
                     .Script({T("txtCmdOffset", "-45.5"), T("txtAnalogDeadband", "33.3"), T("txtAnalogFilter", "777.7")})
                     .Ok({C("OK"), Click("KWLdialogFlexIO", "OK")})
                     .Other({T("txtAnalogDeadband", "5")})
                     .Cancel({C("Cancel"), Click("KWLdialogFlexIO", "OK")}));

  // ---- pulse and direction ----
  rows.push_back(Row("PulseDirDialog", "PulseDirDialog", Serial("ZQ5-48-I"))
                     .Open(Menu("PulseDirMode"))
                     .Script({C("optQuad"), C("optDir1"), T("SPR", "12345"), T("txtStepFilterFreq", "1234.5"),
                              T("txtNoiseFilter", "2.2")})
                     .Other({C("optPulsePulse"), T("SPR", "400")}));
  // The brake function of Y1 and its two times are appended to the common step input, so they are
  // typed after the function is picked. Other then gives Y1 to the tachometer, and Cancel must
  // leave function and times as stored.
  rows.push_back(Row("PulseDirDialogDD", "PulseDirDialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("PulseDirMode"))
                     .Script(StepInput({P("ListX3", "Reset alarm when opening"), P("ListY1", "Open to release brake"),
                                        T("txtBrakeDelay", "150.5"), T("txtBrakeEngage", "250.25")}))
                     .Other({P("ListPulseType", "CW & CCW Pulse"), P("ListY1", "Tach Out")}));
  rows.push_back(Row("PulseDirDialogDD_KOB", "PulseDirDialogDD", Serial("KOB2311", "01"))
                     .Open(Menu("PulseDirMode"))
                     .Script(StepInput({P("ListX3", "Enable motor when open"), P("ListY1", "Tach Out"),
                                        P("TachPPR", "800 pulses/rev")}))
                     .Other({T("SPR", "400")}));
  rows.push_back(Row("PulseDirDialogForNewKOB11", "PulseDirDialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("PulseDirMode"))
                     .Script(StepInput({P("ListX3", "Enable motor when low"), P("ListX4", "Reset alarm when low"),
                                        P("ListY1", "Open on fault"), P("ListY2", "Open to release brake"),
                                        T("txtBrakeDelay", "150.5"), T("txtBrakeEngage", "250.25")}))
                     .Other({P("ListY2", "Tach Out"), P("ListX3", "General Purpose")}));
  // Point 2 is an output with parameters, point 3 an input with none. Other turns point 3 into an
  // output, so Cancel has to drop a changed direction as well as a changed function.
  rows.push_back(Row("PulseDirDialogFlexIO", "PulseDirDialogFlexIO", Serial("KOB2321", "01"))
                     .Open(Menu("PulseDirMode"))
                     .Script(Join({StepInput({On("chk_StepSmoothingFilterNotUsed")}),
                                   Point("UCFlexIO_2", "Output", "open to release brake",
                                         {{"txtBrakeDelay", "150.5"}, {"txtBrakeEngage", "250.25"}}),
                                   Point("UCFlexIO_3", "Input", "CCW limit when open")}))
                     .Other(Join({{Off("chk_StepSmoothingFilterNotUsed")},
                                  Point("UCFlexIO_3", "Output", "closed on fault")})));
  rows.push_back(Row("PulseDirDialogFlexIOKOB11", "PulseDirDialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
                     .Open(Menu("PulseDirMode"))
                     .Script(Join({StepInput({Tick(nullptr, "chk_TriggerEdge")}),
                                   Point("UCFlexIOForKOB11_2", "Output", "Tach out", {{"cmb_TachPPR", "1600 pulses/rev"}}),
                                   Point("UCFlexIOForKOB11_3", "Input", "Enable motor when high")}))
                     .Other(Join({{Tick(nullptr, "chk_TriggerEdge", false)},
                                  Point("UCFlexIOForKOB11_2", "Input", "General purpose input")})));

  // A new record's points as the forms with points first show them: point #4
  // (an output "open" on no function) shows "General purpose", so OK stores
  // it as a general-purpose output, and an untouched OK keeps it so.
  const auto newRecordPoint4 = [](const DriveConfig& r) {
    // Index 4 of the record's array, the element that UploadedSpeed2WithPoints also sets.
    const FlexIOPoint& p = r.FlexIO[4];
    // The cast makes a mismatch print as a plain number, whatever type the field has; the next
    // three checks do the same.
    EXPECT_EQ(int(p.State), 3);
    EXPECT_EQ(int(p.InputOrOutput), 1);
    EXPECT_EQ(int(p.Priority), 1);
    EXPECT_EQ(int(p.IOFunction), 0);
  };
  // A small table of the forms with points. They share one expectation and differ in drive and
  // menu button, so the loop below makes a row from each.
  const struct {
    const char* name;
    const char* form;
    Drive drive;
    // The button's name in the control-mode menu, passed on to Menu.
    const char* button;
  } newRecords[] = {
      {"KWLdialogFlexIO_NewRecord", "KWLdialogFlexIO", Serial("KOB2321", "01"), "KWLmode"},
      {"KWLdialogFlexIOKOB11_NewRecord", "KWLdialogFlexIOKOB11", Ethernet("KOB1101", "1E"), "KWLmode"},
      {"ModbusDialogFlexIO_NewRecord", "ModbusDialogFlexIO", Serial("KOB2321", "Q1"), "ModbusMode"},
      {"VelocityDialogFlexIO_NewRecord", "VelocityDialogFlexIO", Serial("KOB2321", "01"), "VelocityMode"},
      {"VelocityDialogFlexIOKOB11_NewRecord", "VelocityDialogFlexIOKOB11", Ethernet("KOB1101", "1E"), "VelocityMode"},
      {"PulseDirDialogFlexIO_NewRecord", "PulseDirDialogFlexIO", Serial("KOB2321", "01"), "PulseDirMode"},
      {"PulseDirDialogFlexIOKOB11_NewRecord", "PulseDirDialogFlexIOKOB11", Ethernet("KOB1101", "1E"), "PulseDirMode"},
  };
  // These rows have no script and no other values. The first OK, on a form nobody typed in, must
  // by itself bring point #4 to the expected state; the second must then leave it there.
  for (const auto& n : newRecords)
    rows.push_back(Row(n.name, n.form, n.drive).Open(Menu(n.button)).Stored(newRecordPoint4));

  // ---- motor ----
  // A motor picked in the list and the integrated motor's smoothing switch go
  // into the record at once and stay there after Cancel, so the Cancel steps
  // leave them alone.
  rows.push_back(Row("MotorDialog", "MotorDialog", Identified(Serial("ZQ5-48-I"), Fw107A))
                     .Open({Click("", "Motor")})
                     .Script({P("MotorList", "HT23-397"), T("txtDriveCurrent", "1.37"), T("txtIdlePercent", "33.3"),
                              T("IdleDelayTime", "0.37"), C("optRatio"), T("txtInertiaRatio", "12.34"),
                              On("chkDampingOff"), On("chkSmoothingOff"), On("chk_ReverseMotor")})
                     .Other({T("txtDriveCurrent", "2.5"), C("optValue"),
                             T("txtLoadInertia", "99.9"), Off("chkDampingOff")}));
  // A second drive for the motor window, with a motor from its own list. Only the idle current is
  // changed before Cancel, since a motor picked there would stay in the record.
  rows.push_back(Row("MotorDialog_3Phase", "MotorDialog", Serial("ZQ3P-220"))
                     .Open({Click("", "Motor")})
                     .Script({P("MotorList", "TS3692-N4"), T("txtDriveCurrent", "3.33"), T("txtIdlePercent", "45")})
                     .Other({T("txtIdlePercent", "5")}));
  // The unit is picked before the number is typed, so the typed number is what stands in the box
  // at OK, whatever picking a unit does to it. Other changes both, and Cancel has to restore the
  // pair.
  rows.push_back(Row("MotorDialog_LoadInertia", "MotorDialog", Serial("ZQ5-48-I"))
                     .Open({Click("", "Motor")})
                     .Script({C("optValue"), P("JUnits", "kg cm2"), T("txtLoadInertia", "1.23456")})
                     .Other({P("JUnits", "oz in sec2"), T("txtLoadInertia", "2")}));
  // The editor is a window on top of MotorDialog, so storing takes the OK of both. For Cancel the
  // editor is cancelled and MotorDialog closed with OK, which must store the custom motor as it
  // was and nothing of what was typed in the editor.
  rows.push_back(
      Row("EditMotor", "EditMotor", Serial("ZQ5-48-I"))
          .Open({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")})
          .Script({T("txtRatedCurrent", "1.37"), T("txtRatedTorque", "85.25"), P("TorqueUnit", "N m"),
                   T("txtRotorInertia", "0.12345"), P("JUnits", "kg cm2"), T("txtMotorName", "belt drive"),
                   T("txtR", "2.35"), T("txtL", "7.75"), T("txtMaxVolts", "55.5"), T("txtDeg", "100.4"),
                   T("txtRPS", "33"), T("Gain", "1234.6"), T("Phase", "-21")})
          .Ok({C("OK"), Click("MotorDialog", "OK")})
          .Other({T("txtRatedCurrent", "2.5"), P("TorqueUnit", "oz in"), T("txtMotorName", "other"),
                  T("txtMaxVolts", "70.25"), T("Gain", "99"), T("Phase", "12")})
          .Cancel({C("Cancel"), Click("MotorDialog", "OK")})
          .Stored([](const DriveConfig& r) {
            // Not set by the script: it comes from the optCustom click on the way to the editor.
            EXPECT_TRUE(r.UseCustomMotor);
            // The half percent must be kept, though the slider beside the box moves in whole
            // steps.
            EXPECT_DOUBLE_EQ(r.Custom.Volts, 55.5);
            EXPECT_DOUBLE_EQ(r.Custom.Torque, 85.25);
            EXPECT_DOUBLE_EQ(r.Custom.Inertia, 0.12345);
            // The gain is a whole number in the record, so the typed 1234.6 is rounded up to 1235.
            EXPECT_EQ(r.Custom.HarmonicGain, 1235);
          }));
  // A record never edited: 16000/170 % shows as the slider's 94, and OK stores 94.
  rows.push_back(
      Row("EditMotor_NeverEdited", "EditMotor", Serial("ZQ5-48-I"))
          .Open({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")})
          .Shows({{"txtMaxVolts", "94"}, {"txtRatedTorque", "118"}, {"txtR", "3.6"}})
          .Ok({C("OK"), Click("MotorDialog", "OK")})
          .Other({T("txtMaxVolts", "70.25")})
          .Cancel({C("Cancel"), Click("MotorDialog", "OK")})
          .Stored([](const DriveConfig& r) { EXPECT_EQ(r.Custom.Volts, 94); }));
  // Typed with 9 to 12 significant digits, finer than the editor's formats
  // (torque "85.3", inertia ".1235", the slider's whole percent): shown and
  // kept as typed.
  rows.push_back(
      Row("EditMotor_TypedDigits", "EditMotor", Serial("ZQ5-48-I"))
          .Open({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")})
          .Script({T("txtRatedTorque", "85.2512345678"), T("txtRotorInertia", "0.123456789"),
                   T("txtMaxVolts", "55.5123456789"), T("txtRatedCurrent", "1.37123456"), T("txtR", "2.35123456789"),
                   T("txtL", "7.751234567")})
          .Reshows({{"txtRatedTorque", "85.2512345678", Width::StartShown},
                    {"txtRotorInertia", "0.123456789", Width::StartShown},
                    {"txtMaxVolts", "55.5123456789", Width::StartShown},
                    {"txtRatedCurrent", "1.37123456", Width::StartShown},
                    {"txtR", "2.35123456789", Width::StartShown},
                    {"txtL", "7.751234567", Width::StartShown}})
          .Ok({C("OK"), Click("MotorDialog", "OK")})
          .Other({T("txtRatedTorque", "2"), T("txtMaxVolts", "70")})
          .Cancel({C("Cancel"), Click("MotorDialog", "OK")})
          .Stored([](const DriveConfig& r) {
            // These checks use exact equality. A typed text and the same digits written as a
            // literal give the same double, so a difference means that digits were lost on the way
            // through the box.
            EXPECT_EQ(r.Custom.Torque, 85.2512345678);
            EXPECT_EQ(r.Custom.Inertia, 0.123456789);
            EXPECT_EQ(r.Custom.Volts, 55.5123456789);
            EXPECT_EQ(r.Custom.Current, 1.37123456);
            EXPECT_EQ(r.Custom.R, 2.35123456789);
            EXPECT_EQ(r.Custom.L, 7.751234567);
          }));
  // A custom motor from another program's file, 15 digits each: shown in the
  // editor's formats, and OK stores what is shown.
  rows.push_back(
      Row("EditMotor_FileValues", "EditMotor", Serial("ZQ5-48-I"))
          .Preset([](DriveConfig& r) {
            // Setting the flag here replaces the optCustom click of the other editor rows: the
            // opening goes straight to DefineNewMotor.
            r.UseCustomMotor = true;
            r.Custom.partNo = "belt drive";
            // Shown with one decimal as 85.3, and stored as 85.3 by the first OK. The inertia
            // becomes .1235 and the volts 56 in the same way.
            r.Custom.Torque = 85.2512345678901;
            r.Custom.Inertia = 0.123456789012345;
            r.Custom.Volts = 55.5123456789012;
            // The resistance has no short format: its 15 digits are shown in full and must come
            // through OK unchanged, unlike the three values above.
            r.Custom.R = 2.35123456789012;
          })
          .Open({Click("", "Motor"), Click("MotorDialog", "DefineNewMotor")})
          .Shows({{"txtRatedTorque", "85.3"},
                  {"txtRotorInertia", ".1235"},
                  {"txtMaxVolts", "56"},
                  {"txtR", "2.35123456789012", Width::StartShown}})
          .Ok({C("OK"), Click("MotorDialog", "OK")})
          .Other({T("txtRatedTorque", "2")})
          .Cancel({C("Cancel"), Click("MotorDialog", "OK")})
          .Stored([](const DriveConfig& r) {
            EXPECT_EQ(r.Custom.Torque, 85.3);
            // The box shows ".1235" without a leading zero, and reading that text back must give
            // 0.1235.
            EXPECT_EQ(r.Custom.Inertia, 0.1235);
            EXPECT_EQ(r.Custom.Volts, 56);
            EXPECT_EQ(r.Custom.R, 2.35123456789012);
          }));
  // This form has a second current, for acceleration and deceleration, beside the drive current.
  // The script gives the load as an inertia with a unit; Other switches to the ratio, so Cancel
  // also has to undo the choice between the two.
  rows.push_back(Row("KOBMotorDialog", "KOBMotorDialog", Identified(Serial("KOB2311", "01"), Fw107A))
                     .Open({Click("", "Motor")})
                     .Script({T("txtDriveCurrent", "2.37"), T("txtAccelDecelCurrent", "3.33"),
                              T("txtIdlePercent", "33"), T("IdleDelayTime", "0.37"), C("optValue"),
                              P("JUnits", "g cm2"), T("txtLoadInertia", "123.456"), On("chkDampingOff"),
                              On("chkSmoothingOff"), On("chk_ReverseMotor")})
                     .Other({T("txtDriveCurrent", "1"), Off("chk_ReverseMotor"),
                             C("optRatio"), T("txtInertiaRatio", "3")}));
  rows.push_back(Row("KOBMotorDialog_KOB11", "KOBMotorDialog", Identified(Ethernet("KOB1101", "1E"), Fw120N))
                     .Open({Click("", "Motor")})
                     .Script({T("txtDriveCurrent", "0.77"), C("optRatio"), T("txtInertiaRatio", "4.56"),
                              On("chk_ReverseMotor")})
                     .Other({T("txtIdlePercent", "10")}));
  // Another window on top of a motor window. The fractional gain of 1234.6 must settle at the
  // first OK, and its Cancel is followed by the OK of KOBMotorDialog, which must store the old
  // gain and phase.
  rows.push_back(Row("MotorAdvanceDialogKBO23", "MotorAdvanceDialogKBO23", Serial("KOB2311", "01"))
                     .Open({Click("", "Motor"), Click("KOBMotorDialog", "Advance")})
                     .Script({T("Gain", "1234.6"), T("Phase", "-21")})
                     .Ok({C("OK"), Click("KOBMotorDialog", "OK")})
                     .Other({T("Gain", "5"), T("Phase", "7")})
                     .Cancel({C("Cancel"), Click("KOBMotorDialog", "OK")}));

  // ---- I/O and encoder ----
  const std::vector<Step> fixedIO = {C("optServoClosed"), On("chkAlarmInput"), P("cmbAlarmResetInput", "by opening"),
                                     C("optOpenAlarm"), On("chkBrake"), C("optBrakeOpen"), T("txtBrakeDelay", "150.5"),
                                     T("txtBrakeEngage", "250.25"), C("optMotionTach"),
                                     P("TachPPR", "800 pulses/rev"), P("ListLimits", "open"),
                                     T("txtMaxAccel", "1234.5")};
  // Works against fixedIO: it unticks the brake that the script ticked and moves the enable input,
  // the motion output and the acceleration limit elsewhere. A Cancel that kept any of them would
  // change a record.
  const std::vector<Step> otherIO = {C("optEnableAuto"), Off("chkBrake"), C("optMotionClosed"), T("txtMaxAccel", "7")};
  // This row and the next share script and other values and differ in the drive, so the same form
  // has to keep the same settings on both.
  rows.push_back(Row("IOdialog", "IOdialog", Serial("ZQ5-48-I")).Open({Click("", "IO")}).Script(fixedIO).Other(otherIO));
  rows.push_back(Row("IOdialog_KEVA6", "IOdialog", Serial("KEVA6-Q-220")).Open({Click("", "IO")}).Script(fixedIO).Other(otherIO));
  rows.push_back(Row("IODialog_KEVA5", "IODialog_KEVA5", Serial("KEVA5-48"))
                     .Open({Click("", "IO")})
                     .Script({C("optEnableAuto"), On("chkAlarmInput"), P("cmbAlarmResetInput", "by opening"),
                              C("optCloseAlarm"), On("chkBrake"), C("optBrakeClose"), T("txtBrakeDelay", "150.5"),
                              P("ListLimits", "open"), T("txtMaxAccel", "1234.5")})
                     .Other({C("optServoOpen"), C("optMotionOpen")}));
  // The row above sets the brake without choosing a motion signal. Here the brake and the
  // tachometer output are set by the same script, so both must be kept side by side.
  rows.push_back(Row("IODialog_KEVA5_OwnOutput", "IODialog_KEVA5", Serial("KEVA5CN48", "SRL"))
                     .Open({Click("", "IO")})
                     .Script({C("optServoOpen"), C("optOpenAlarm"), On("chkBrake"), C("optBrakeOpen"),
                              T("txtBrakeEngage", "250.25"), C("optMotionTach"), P("TachPPR", "200 pulses/rev"),
                              T("txtMaxAccel", "99.5")})
                     .Other({Off("chkBrake"), C("optMotionOff")}));
  rows.push_back(Row("IODialogKOBC", "IODialogKOBC", Serial("KOB2431C", "00"))
                     .Open({Click("", "IO")})
                     .Script({P("ListLimits", "open"), P("ListX3", "Reset alarm when opening"),
                              P("ListY1", "Open to release brake"), T("txtBrakeDelay", "150.5"),
                              T("txtBrakeEngage", "250.25")})
                     .Other({P("ListY1", "Tach Out"), P("TachPPR", "1600 pulses/rev")}));
  // The counts and attempts are typed with a fraction, 4321.5 and 123.5, and the torque as 55.5 %.
  // What the first OK makes of them must not move again at the second.
  rows.push_back(Row("EncoderDialog", "EncoderDialog", Serial("ZQ5-48-I"))
                     .Open({Click("", "Encoder")})
                     .Script({C("optCW"), On("ChkSingleEnded"), T("txtEncCounts", "4321.5"), On("chkCorrect"),
                              T("txtMaxTorque", "55.5"), On("chkAttemptsFault"), T("txtAttempts", "123.5")})
                     .Other({C("optCCW"), On("chkStallDetect"), T("txtEncCounts", "8000")}));
  rows.push_back(Row("EncoderDialogKOB", "EncoderDialogKOB", Serial("KOB2311", "01"))
                     .Open({Click("", "Encoder")})
                     .Script({On("chkCorrect"), T("txtMaxTorque", "66.6"), On("chkAttemptsFault"),
                              T("txtAttempts", "77.5")})
                     .Other({On("chkStallDetect")}));
  return rows;
}

// ---- the property ------------------------------------------------------------------

class UntouchedOk : public ProgramRig, public ::testing::WithParamInterface<Row> {
 protected:

  // The steps, then the row's form must be the one shown, its boxes showing
  // what the row says (`stored`: opened on what the script stored).
  void Open(AppRun& r, const Row& row, bool stored) {
    // A fatal failure inside a helper ends only that helper, so each caller asks HasFatalFailure
    // before it goes on.
    PerformAll(&r.form(), QString::fromLatin1(row.form), row.open);
    if (HasFatalFailure()) return;
    QWidget* form = Window(&r.form(), QString::fromLatin1(row.form));
    // Two checks for two causes: no window of that name was created at all, or it exists but the
    // steps did not bring it up.
    ASSERT_NE(form, nullptr) << row.form << " was not made";
    ASSERT_TRUE(form->isVisible()) << row.form << " is not shown";
    // Checked on every opening, also after storing. A box listed in shows must therefore read the
    // same before the first OK and after it.
    for (const Shown& s : row.shows) ExpectShows(form, s);
    // True for the second and third openings. The first opening is on the record before the
    // script, where these texts do not apply yet.
    if (stored)
      for (const Shown& s : row.reshows) ExpectShows(form, s);
  }
  static void ExpectShows(QWidget* form, const Shown& s) {
    SCOPED_TRACE(s.box);
    // The cast gives null both when there is no such control and when it is not a line edit, and
    // the check below stops on either.
    auto* box = qobject_cast<QLineEdit*>(Control(form, s.box));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), s.text);
    // The width inside the frame, in pixels.
    const int room = box->contentsRect().width();
    if (s.width == Width::Fits) {
      // Measured with the box's own font, as the same text needs a different width in another one.
      EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room) << room << " px";
    }
    // Laid out as the screen shows it: the text starts at the box's left edge.
    box->grab();
    // A line edit scrolls to keep its cursor in view. With the cursor at the end of a long number
    // the first digits would be out of sight, so it has to stand at the start.
    EXPECT_EQ(box->cursorPosition(), 0);
    // Position 0 could still be drawn elsewhere if the text were scrolled or aligned to the right.
    // So the cursor itself must be in the left quarter: in a box 100 pixels wide its centre must
    // be below 25.
    EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), room / 4);
  }
  // An empty list means the fallback. For ok and cancel that is the form's own button; for script
  // and other the callers pass an empty fallback too, so nothing is done.
  void Steps(AppRun& r, const Row& row, const std::vector<Step>& steps, const std::vector<Step>& fallback) {
    PerformAll(&r.form(), QString::fromLatin1(row.form), steps.empty() ? fallback : steps);
  }
  // OK or Cancel, and the form is closed.
  void Close(AppRun& r, const Row& row, const std::vector<Step>& steps, const std::vector<Step>& fallback) {
    Steps(r, row, steps, fallback);
    if (HasFatalFailure()) return;
    QWidget* form = Window(&r.form(), QString::fromLatin1(row.form));
    // A window that no longer exists and one that is merely hidden both count as closed.
    ASSERT_FALSE(form && form->isVisible()) << row.form << " stayed open";
  }
};

// Three rounds on one running program: store, untouched OK, other values with Cancel. The records
// after the first round are the reference for the two others, so the first round must have changed
// something and the later ones must change nothing at all.
TEST_P(UntouchedOk, KeepsEveryRecordAndCancelKeepsThemToo) {
  const Row& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  // Done after the drive is selected, because selecting a model resets the records, and before the
  // copy below, so that the preset itself does not pass for something the form stored.
  if (row.preset) row.preset(r.state().doc.Current());
  // A copy, not a reference: the comparison needs the records as they were before the form's OK
  // wrote to them.
  const auto before = r.state().doc.Configs;

  // The values through the form's own controls, then OK.
  Open(r, row, false);
  ASSERT_FALSE(HasFatalFailure());
  Steps(r, row, row.script, {});
  ASSERT_FALSE(HasFatalFailure());
  Close(r, row, row.ok, kOk);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("storing");
  const auto stored = r.state().doc.Configs;
  // Guards the rest of the test. If the first OK stored nothing, the untouched OK and Cancel would
  // pass without proving anything.
  ASSERT_FALSE(SameRecords(before, stored)) << "the script stored nothing";
  EXPECT_TRUE(r.state().doc.DataChanged) << "what the OK stored is not counted as unsaved";
  // Looks at the copy taken after the first OK, at the index of the selected configuration, so the
  // check sees what that OK wrote and nothing later.
  if (row.stored) row.stored(stored.at(static_cast<size_t>(r.state().doc.CurrentConfigIndex)));

  // Opened again on what it stored (saved meanwhile): OK untouched changes
  // nothing, and leaves nothing to ask about before an upload or a file.
  r.state().doc.DataChanged = false;
  // The opening steps run again as well. A mode button or an option clicked on the way must
  // therefore also leave the records as they are.
  Open(r, row, true);
  ASSERT_FALSE(HasFatalFailure());
  Close(r, row, row.ok, kOk);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("untouched OK");
  // Compares all records, not just the selected one, so a form that writes to another
  // configuration fails too.
  EXPECT_TRUE(SameRecords(stored, r.state().doc.Configs)) << "untouched OK";
  EXPECT_FALSE(r.state().doc.DataChanged) << "an untouched OK counts as a change not saved";

  // Other values, then Cancel: nothing changes either.
  Open(r, row, true);
  ASSERT_FALSE(HasFatalFailure());
  // Typed into a form that shows the stored values, so each of these steps is a real change that
  // Cancel has to throw away.
  Steps(r, row, row.other, {});
  ASSERT_FALSE(HasFatalFailure());
  Close(r, row, row.cancel, kCancel);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("cancel");
  // For a form on top of another window, the cancel steps end with the OK of the window below.
  // That OK does store, so this also checks that the cancelled values did not reach it.
  EXPECT_TRUE(SameRecords(stored, r.state().doc.Configs)) << "Cancel";
}

// ---- configuration 3 of a 16-configuration file -----------------------------------

// The form opened on configuration 3 of a file the program saved with its 16
// configurations, and closed with OK untouched, does to it exactly what it
// does to configuration 0 (a mode button selects its mode, the custom option
// its motor, OK marks the record configured), changes nothing else, and the
// file saved again carries configuration 3 as configuration 0 but its name.
class SixteenConfigurations : public UntouchedOk {
 protected:
  // Opens a file through the File menu. It hides the inherited Open, which opens a form, so inside
  // this class Open means the file.
  void Open(AppRun& r, const QString& path) {
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;  // the question about unsaved records
    // Queued before the click, as the menu entry asks for the file name while it runs.
    prompt.PushText(path);
    ClickMenuEntry(r.ui().MenuFile, r.ui().MenuOpen);
    QApplication::processEvents();
    // Drops what was asked while the file was opened, so that the NoPrompts checks that follow see
    // only the prompts of the form.
    prompt.Clear();
  }
  void ChooseConfiguration(AppRun& r, int k) {
    Click(r.form().configButton(k));
    // The record that the form will edit is the one at this index, so the test stops here if the
    // click did not select it.
    ASSERT_EQ(r.state().doc.CurrentConfigIndex, k);
  }
  // Opens the row's form on the selected configuration and presses OK untouched.
  void OpenAndOk(AppRun& r, const Row& row) {
    // Unlike the inherited Open it does not look at the texts in the boxes; this test is about the
    // records and the saved file.
    PerformAll(&r.form(), QString::fromLatin1(row.form), row.open);
    if (HasFatalFailure()) return;
    QWidget* form = Window(&r.form(), QString::fromLatin1(row.form));
    ASSERT_TRUE(form && form->isVisible()) << row.form << " is not shown";
    Close(r, row, row.ok, kOk);
    if (HasFatalFailure()) return;
    NoPrompts("untouched OK");
  }
};

// A mode button on the way to the form (or the mode menu's own program
// button), or a mode form opened by its name, selects its mode, and the
// custom option its motor: the first OK stores the mode's settings as the
// form shows them.
bool ChoosesOnTheWay(const Row& row) {
  // The menu's own row opens no further form, so it is settled by its form name before the steps
  // are looked at.
  if (std::string(row.form) == "MotionMenu") return true;
  // For example, VelocityDialog is opened through MotionMenu and EditMotor after optCustom, so
  // both give true. IOdialog is opened by the main window's IO button and gives false. The form
  // pointer is tested first because it is null for steps on the row's own form, and a string
  // cannot be made from null.
  for (const std::vector<Step>* steps : {&row.open, &row.ok})
    for (const Step& step : *steps)
      if ((step.form && std::string(step.form) == "MotionMenu") || step.control == "optCustom" ||
          step.what == Do::OpenByName)
        return true;
  return false;
}

// Runs the same untouched OK on configuration 3 and then on configuration 0 of one file and
// compares the results. The file is saved at four points or more along the way, so the comparison
// covers the saved text as well as the records in memory.
TEST_P(SixteenConfigurations, ConfigurationThreeKeepsItsRecordAsConfigurationZeroDoes) {
  const Row& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  // Noted before the file is written, to check later that opening the file selects the same model
  // in the list of the connection in use.
  const QString model = r.form().IsEthernet() ? r.ui().eModelList->currentText() : r.ui().ModelList->currentText();

  // Saved with all 16 configurations, then opened.
  const QString path = dir.filePath(QStringLiteral("sixteen.zq"));
  // The inner SaveAs runs first, since it is an argument: the program writes the file, and its
  // bytes are then written back to the same path as a file of 16 configurations.
  ASSERT_NO_FATAL_FAILURE(WriteAsSixteenConfigurations(path, SaveAs(r, path)));
  Open(r, path);
  ASSERT_EQ(r.form().IsEthernet() ? r.ui().eModelList->currentText() : r.ui().ModelList->currentText(), model);
  // The button of configuration 3 has to be on show, because the test selects the configuration by
  // clicking it.
  ASSERT_TRUE(r.form().configButton(3)->isVisible());
  const auto opened = r.state().doc.Configs;
  {
    DriveConfig first = opened[0];
    first.ConfigName = opened[3].ConfigName;
    // The two records must start out equal but for the name. Otherwise a later difference between
    // them could come from the file and not from the form.
    ASSERT_TRUE(SameRecord(first, opened[3])) << "configuration 3 of the file is not configuration 0's";
  }
  // Saved before any form is opened, as the reference for the record lines compared below.
  const QByteArray savedOpened = SaveAs(r, dir.filePath(QStringLiteral("opened.zq")));

  // Configuration 3: the form's untouched OK marks it configured (and stores
  // the mode or motor chosen on the way); opened again, OK changes nothing.
  ChooseConfiguration(r, 3);
  ASSERT_FALSE(HasFatalFailure());
  OpenAndOk(r, row);
  ASSERT_FALSE(HasFatalFailure());
  const DriveConfig third = r.state().doc.Configs[3];
  // The list of fields the first OK changed. The same list is expected from configuration 0
  // further down.
  const std::vector<std::string> changed = RecordDifferences(opened[3], third);
  if (!ChoosesOnTheWay(row)) {
    DriveConfig kept = opened[3];
    // For a form reached without choosing a mode or motor, losing the unconfigured mark is the one
    // change allowed.
    kept.Unconfigured = false;
    EXPECT_TRUE(SameRecord(kept, third));
    // The saved text is held to the same rule: the lines of record 3 must read as they did before
    // the form was opened.
    const QList<QByteArray> was = SavedRecordLines(savedOpened, 3);
    const QList<QByteArray> is = SavedRecordLines(SaveAs(r, dir.filePath(QStringLiteral("kept.zq"))), 3);
    // Must hold before the loop, which indexes both lists with the same number.
    ASSERT_EQ(was.size(), is.size());
    for (qsizetype line = 0; line < was.size(); ++line)
      EXPECT_EQ(is[line].toStdString(), was[line].toStdString()) << "line " << line + 1 << " of the record";
  }
  // The second OK starts from what the first one stored, mode and motor included, so it must
  // change nothing even for the rows that choose something on the way.
  OpenAndOk(r, row);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(SameRecord(third, r.state().doc.Configs[3])) << "opened again";
  auto others = r.state().doc.Configs;
  // Puts the old record back at index 3 in the copy, so that a difference found by the next check
  // must be in another configuration.
  others[3] = opened[3];
  EXPECT_TRUE(SameRecords(opened, others)) << "another configuration changed";
  // Saved while configuration 0 is still untouched, so record 3 is on file before the second half
  // of the test begins.
  const QByteArray savedThird = SaveAs(r, dir.filePath(QStringLiteral("third.zq")));

  // The same on configuration 0: the same changes, the same record.
  ChooseConfiguration(r, 0);
  ASSERT_FALSE(HasFatalFailure());
  // One OK is enough here. The second OK on configuration 3 was shown to change nothing, so both
  // records stand where a first OK leaves them.
  OpenAndOk(r, row);
  ASSERT_FALSE(HasFatalFailure());
  DriveConfig zero = r.state().doc.Configs[0];
  // Compared before the name is overwritten below, so the name does not appear as a change.
  EXPECT_EQ(RecordDifferences(opened[0], zero), changed);
  zero.ConfigName = third.ConfigName;
  EXPECT_TRUE(SameRecord(zero, third));
  const QByteArray savedBoth = SaveAs(r, dir.filePath(QStringLiteral("both.zq")));
  // Three sets of lines: record 3 as saved before configuration 0 was edited, record 0 after it,
  // and record 3 again after it. The last shows that editing configuration 0 left record 3 alone
  // in the file.
  const QList<QByteArray> thirdLines = SavedRecordLines(savedThird, 3), zeroLines = SavedRecordLines(savedBoth, 0),
                          thirdAgain = SavedRecordLines(savedBoth, 3);
  // Without a minimum the line checks would pass on empty lists, for instance if the records were
  // not found in the file at all.
  ASSERT_GT(zeroLines.size(), 20);
  ASSERT_EQ(thirdLines.size(), zeroLines.size());
  ASSERT_EQ(thirdAgain.size(), zeroLines.size());
  for (qsizetype line = 0; line < zeroLines.size(); ++line) {
    EXPECT_EQ(thirdLines[line].toStdString(), zeroLines[line].toStdString()) << "line " << line + 1 << " of the record";
    EXPECT_EQ(thirdAgain[line].toStdString(), zeroLines[line].toStdString()) << "line " << line + 1 << " of the record";
  }
}

// One row per form and drive: a row that starts from a record an upload or a
// file left is another row's form on another record.
std::vector<Row> FormRows() {
  // SixteenConfigurations does not apply a row's preset, so a row that has one would only repeat
  // the untouched opening of its form. Those rows are left out.
  std::vector<Row> rows;
  for (const Row& row : Rows())
    if (!row.preset) rows.push_back(row);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EverySettingsForm, SixteenConfigurations, ::testing::ValuesIn(FormRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The forms that keep no setting of a record: every other form the program
// declares has a row.
const std::map<QString, const char*>& FormsThatStoreNothing() {
  // The key is the form's registered name. The text tells the reader why no row is needed; the
  // test below uses only the keys.
  static const std::map<QString, const char*> forms = {
      {"Harmonizer", "the smoothing wizard moves the motor windows' sliders; their OK stores"},
      {"SelfTest", "runs the drive's self test"},
      {"ExecStatus", "status monitor"},
      {"ExecStatusDD", "status monitor"},
      {"ExecStatusFlexIO", "status monitor"},
      {"ExecStatusKEVA", "status monitor"},
      {"ExecStatusKOB", "status monitor"},
      {"ExecStatusNewKOB11", "status monitor"},
      {"ServoFault", "the drive's fault window"},
      {"AlarmHistory", "the drive's alarm history"},
  };
  return forms;
}

// Compares three lists of names both ways: the declared forms, the forms with a row and the forms
// that store nothing. A new form fails until it is put in one of the two lists, and a misspelt or
// removed name fails as well.
TEST(UntouchedOkTable, EveryDeclaredFormHasARowOrStoresNothing) {
  // A set, as several rows may cover the same form.
  std::set<QString> covered;
  for (const Row& row : Rows()) covered.insert(QString::fromLatin1(row.form));
  const QStringList& declared = DeclaredFormNames();
  for (const QString& name : declared)
    EXPECT_TRUE(covered.count(name) || FormsThatStoreNothing().count(name)) << name.toStdString() << " has no row";
  for (const QString& name : covered) EXPECT_TRUE(declared.contains(name)) << name.toStdString();
  for (const auto& [name, why] : FormsThatStoreNothing()) {
    EXPECT_TRUE(declared.contains(name)) << name.toStdString();
    // The two lists must not overlap: a form that gets a row has to be taken off the list of those
    // that store nothing.
    EXPECT_FALSE(covered.count(name)) << name.toStdString();
  }
}

// The program as the table drives it: every form it declares is there.
class ProgramForms : public DriveRig {};

// Needs the program started, since it asks the form registry. Any text that CheckForms returns for
// the declared names makes the test fail and is printed with it.
TEST_F(ProgramForms, AreAllDeclaredHereAsInTheProgram) {
  StartSerial(false);
  EXPECT_EQ(FormRegistry::instance().CheckForms(DeclaredFormNames()), QStringList());
}

// Uses the whole table, including the rows with a preset that FormRows leaves out.
INSTANTIATE_TEST_SUITE_P(EverySettingsForm, UntouchedOk, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
