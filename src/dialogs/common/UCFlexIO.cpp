/*
 * Decides whether the command mode fixes the use of one I/O point, and keeps the direction list,
 * function list and parameter fields in step with that. A new mode or point number goes through
 * Decide(), which settles dedication and direction; FillFunctionList() then rebuilds the entries
 * and SelectIOFunction() looks for the code held in ioFunction_. Selections end in the two _Click
 * handlers, reached from the widgets' signals or from Select(), and these use up isSettings_
 * instead of raising an event. Rebuilding a free point's list leaves nothing selected, so the
 * function code has to be set after mode, point and direction.
 */
#include "dialogs/common/UCFlexIO.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "model/DriveFamilies.h"
#include "model/FlexIOPacking.h"
#include "ui_UCFlexIO.h"

namespace zq {

namespace {

// Also serves as an identifier: the handlers recognise the change-speed input by comparing the
// shown text with this constant, so both uses must stay the same string.
const char* const kChangeSpeed = "Change Speed to";

// The output entries after the general-purpose one, the same on every form.
const std::vector<FlexIOEntry> kOutputs = {
    {"closed on fault", 10},          {"open on fault", 11},           {"closed to release brake", 20},
    {"open to release brake", 21},    {"closed when motor moving", 30}, {"open when motor moving", 31},
    {"Tach out", 40}};

// Points 1 and 3 offer the enable pair, 2 and 4 the reset pair. Codes 60 and 61 mean CW on point 3
// but CCW on point 4, so a limit code is only meaningful together with its point number.
FlexIOPointForm MakeStandard() {
  FlexIOPointForm f;
  const std::vector<FlexIOEntry> enable = {{"Enable motor when closed", 70}, {"Enable motor when open", 71}};
  const std::vector<FlexIOEntry> reset = {{"close to reset alarm", 50}, {"open to reset alarm", 51}};
  f.inputs[1] = enable;
  f.inputs[2] = reset;
  f.inputs[3] = enable;
  f.inputs[4] = reset;
  f.limits[3] = {{"CW limit when closed", 60}, {"CW limit when open", 61}};
  f.limits[4] = {{"CCW limit when closed", 60}, {"CCW limit when open", 61}};
  return f;
}

FlexIOPointForm MakeKob11() {
  FlexIOPointForm f;
  f.generalInput = "General purpose input";
  f.generalOutput = "General purpose output";
  const std::vector<FlexIOEntry> inputs = {{"Enable motor when low", 70},
                                           {"Enable motor when high", 71},
                                           {"Reset alarm when low", 50},
                                           {"Reset alarm when high", 51}};
  // Fills slot 0 too, so a point number outside 1..4 gets the same inputs here, while the standard
  // form leaves that slot empty.
  for (auto& e : f.inputs) e = inputs;
  f.limits[1] = {{"CW limit when low", 60}, {"CW limit when high", 61}};
  f.limits[2] = {{"CCW limit when low", 60}, {"CCW limit when high", 61}};
  f.limitsOutsideStepAndVelocityModes = true;
  // Two words per state are needed because this form's inputs say high/low while the shared output
  // entries say open/closed.
  f.state1Words = {"high", "open"};
  f.state2Words = {"low", "close"};
  f.commandVelocityDedicatesStepPoints = true;
  f.analogInputOnPoint4 = true;
  f.fixedDirectionOnPoints1And2 = true;
  f.speed2TopForKob11Only = true;
  return f;
}

// The mode sets overlap: 14 is in all three and dedicates points 1, 2 and 3, while 11 is only a
// velocity mode and dedicates just point 2.
bool RunMode(int m) { return m == 12 || m == 14 || m == 16 || m == 18; }
bool SecondSpeedMode(int m) { return m == 13 || m == 14 || m == 17 || m == 18; }
bool VelocityMode(int m) { return m >= 11 && m <= 18; }

constexpr double kSpeed2Highest = 133.333;  // separate drives; integrated ones stop at 80

// Case-sensitive substring search, so "close" also matches "closed"; an empty caption matches none
// of the words in use.
bool ContainsAny(const QString& caption, const std::vector<const char*>& words) {
  for (const char* w : words)
    if (caption.contains(QLatin1String(w))) return true;
  return false;
}

}  // namespace

// Static because each control keeps a reference to its form, not a copy; a form passed to the
// constructor must outlive the control.
const FlexIOPointForm& StandardPointForm() {
  static const FlexIOPointForm f = MakeStandard();
  return f;
}

const FlexIOPointForm& Kob11PointForm() {
  static const FlexIOPointForm f = MakeKob11();
  return f;
}

UCFlexIO::UCFlexIO(QWidget* parent, const FlexIOPointForm& form)
    : QWidget(parent), form_(form), ui_(new Ui::UCFlexIO), boxes_(this) {
  ui_->setupUi(this);
  {
    const QSignalBlocker block(ui_->cmb_TachPPR);
    ui_->cmb_TachPPR->setCurrentIndex(-1);
  }
  // The second speed's top depends on the drive selected when the box is left.
  boxes_.Add({{ui_->txtSpeed2, 0.0125, kSpeed2Highest, BoxRule::kShortest,
               [this](double v) { return std::min(v, Speed2Max()); }},
              {ui_->txtBrakeDelay, 0, 32000},
              {ui_->txtBrakeEngage, 0, 32000}});
  for (QLineEdit* box : {ui_->txtSpeed2, ui_->txtBrakeDelay, ui_->txtBrakeEngage}) boxes_.FillText(box, box->text());
  connect(ui_->cmb_IOFunction, &QComboBox::currentIndexChanged, this, [this] { cmb_IOFunction_Click(); });
  connect(ui_->cmb_IODirection, &QComboBox::currentIndexChanged, this, [this] { cmb_IODirection_Click(); });
  // Every field starts at zero: point 0 is made an output with nothing chosen.
  SetDedicatedFunction();
  SetDirectionQuietly();
}

// Frees only the struct of pointers; the child widgets belong to this widget through Qt's parent
// ownership.
UCFlexIO::~UCFlexIO() { delete ui_; }

QComboBox* UCFlexIO::DirectionList() const { return ui_->cmb_IODirection; }
QComboBox* UCFlexIO::FunctionList() const { return ui_->cmb_IOFunction; }

// --- dedication --------------------------------------------------------------

int UCFlexIO::DedicatedFunctionCode(int m, int point) { return DedicatedFlexIOFunction(m, point); }

// Applies the dedication rules for the current mode and point, then rebuilds the function list.
// With `initial` false a free point normally keeps its direction: a control created as an output
// at point 0 stays an output when it is given point 1 in mode 0.
void UCFlexIO::Decide(bool initial) {
  const int m = commandMode_;
  const int p = ioIndex_;
  // Direction of a point that is not dedicated: set on creation, else kept.
  auto free = [&](int io) {
    dedicated_ = false;
    if (initial) inputOrOutput_ = io;
  };
  auto dedicate = [&](const char* description) {
    dedicated_ = true;
    inputOrOutput_ = 0;
    if (description) description_ = QString::fromLatin1(description);
  };
  const bool stepPoints = m == 7 || (m == 10 && form_.commandVelocityDedicatesStepPoints);
  if (stepPoints && (p == 1 || p == 2)) {
    // No caption is set here, so description_ keeps the text it already had.
    dedicate(nullptr);
  } else if (m == 7) {
    if (p == 3) {
      dedicated_ = false;
      // Unlike free(), this forces point 3 to input even on a later mode change.
      inputOrOutput_ = 0;
    } else {
      free(1);
    }
  } else if (VelocityMode(m)) {
    switch (p) {
      case 1: RunMode(m) ? dedicate("Run/Stop") : free(0); break;
      case 2: dedicate("Direction"); break;
      case 3: SecondSpeedMode(m) ? dedicate(kChangeSpeed) : free(0); break;
      case 4: form_.analogInputOnPoint4 && m <= 14 ? dedicate("Analog Input") : free(1); break;
      // A point number outside 1..4 keeps its previous dedication and direction.
      default: break;
    }
  } else {
    free(p >= 1 && p <= 3 ? 0 : 1);
  }
  // Keep the shown direction with the point's own (a mode change can turn it).
  if (!dedicated_) SetDirectionQuietly();
  FillFunctionList();
}

void UCFlexIO::SetDedicatedFunction() { Decide(true); }
void UCFlexIO::UpdateDedicatedFunction() { Decide(false); }

void UCFlexIO::NotifyCommandModeChanged() {
  UpdateDedicatedFunction();
  emit CommandModeChanged();
}

// --- lists -----------------------------------------------------------------------

void UCFlexIO::Select(QComboBox* list, int index) {
  if (list->currentIndex() == index) return;
  {
    // The widget's signal is blocked and the handler called directly, so it runs once. Were both
    // to run, the first would clear isSettings_ and the second would raise the event the guard was
    // meant to hold back.
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
  }
  if (list == ui_->cmb_IOFunction) cmb_IOFunction_Click();
  else if (list == ui_->cmb_IODirection) cmb_IODirection_Click();
}

// Relies on the list holding input at index 0 and output at index 1, while UpdateIODirection()
// reads the text instead.
void UCFlexIO::SetDirectionQuietly() {
  const QSignalBlocker block(ui_->cmb_IODirection);
  ui_->cmb_IODirection->setCurrentIndex(inputOrOutput_ != 0 ? 1 : 0);
}

void UCFlexIO::FillFunctionList() {
  QComboBox* fn = ui_->cmb_IOFunction;
  {
    const QSignalBlocker block(fn);
    fn->clear();
  }
  if (dedicated_) {
    ui_->cmb_IODirection->setEnabled(false);
    Select(ui_->cmb_IODirection, 0);  // may rebuild this list through the direction handling
    fn->setEnabled(false);
    // If the direction was turned to input just above, its handler has already called this method
    // again and filled the list. Building it a second time would run the function handler twice.
    const bool built = fn->count() == 1 && fn->currentIndex() == 0 && fn->itemText(0) == description_;
    if (!built) {
      {
        const QSignalBlocker block(fn);
        fn->clear();
        fn->addItem(description_, 0);
        fn->setCurrentIndex(-1);
      }
      Select(fn, 0);
    }
    // Set after the selection, so the handler has stored 0 in ioFunction_ while IOFunction(),
    // which reads the entry's data, returns 80.
    if (fn->currentText() == QLatin1String(kChangeSpeed)) fn->setItemData(0, 80);
    return;
  }
  ui_->cmb_IODirection->setEnabled(!(form_.fixedDirectionOnPoints1And2 && (ioIndex_ == 1 || ioIndex_ == 2)));
  fn->setEnabled(true);
  const QSignalBlocker block(fn);
  if (inputOrOutput_ == 0) {
    fn->addItem(QString::fromLatin1(form_.generalInput), 0);
    for (const FlexIOEntry& e : InputEntries()) fn->addItem(QString::fromLatin1(e.caption), e.code);
  } else {
    fn->addItem(QString::fromLatin1(form_.generalOutput), 0);
    for (const FlexIOEntry& e : kOutputs) fn->addItem(QString::fromLatin1(e.caption), e.code);
  }
  // Adding the first entry to an empty combo box selects it. Going back to -1 makes the next
  // Select() count as a change and run the handler, even for entry 0.
  fn->setCurrentIndex(-1);
}

std::vector<FlexIOEntry> UCFlexIO::InputEntries() const {
  const size_t k = ioIndex_ >= 1 && ioIndex_ <= 4 ? static_cast<size_t>(ioIndex_) : 0;
  std::vector<FlexIOEntry> e = form_.inputs[k];
  const int m = commandMode_;
  // On the KOB11 form, a point 1 input set to 60 in mode 0 loses that entry in mode 13, and
  // SelectIOFunction() then falls back to general purpose.
  const bool limits = !form_.limitsOutsideStepAndVelocityModes || !(m == 7 || VelocityMode(m));
  if (limits) e.insert(e.end(), form_.limits[k].begin(), form_.limits[k].end());
  return e;
}

void UCFlexIO::SelectIOFunction() {
  QComboBox* fn = ui_->cmb_IOFunction;
  for (int i = 0; i < fn->count(); ++i) {
    if (fn->itemData(i).toInt() == ioFunction_) {
      Select(fn, i);
      break;
    }
  }
  // An unknown code picks the first entry only when nothing is selected; an existing selection is
  // left alone.
  if (fn->currentIndex() < 0 && fn->count() > 0) Select(fn, 0);
}

void UCFlexIO::ShowDedicatedDescription() {
  if (!dedicated_) return;
  QComboBox* fn = ui_->cmb_IOFunction;
  {
    const QSignalBlocker block(fn);
    fn->clear();
    fn->addItem(description_, 0);
    fn->setCurrentIndex(-1);
  }
  Select(fn, 0);
}

void UCFlexIO::cmb_IOFunction_Click() {
  const QComboBox* fn = ui_->cmb_IOFunction;
  const int i = fn->currentIndex();
  const int code = i >= 0 ? fn->itemData(i).toInt() : 0;
  const QString caption = i >= 0 ? fn->itemText(i) : QString();
  if (inputOrOutput_ == 0) {
    ui_->BrakeParams->hide();
    ui_->cmb_TachPPR->hide();
    // Tested by caption because the entry's code may still be 0 at this moment; FillFunctionList()
    // changes it to 80 afterwards.
    const bool speed2 = caption == QLatin1String(kChangeSpeed);
    ui_->txtSpeed2->setVisible(speed2);
    ui_->lblRevSec->setVisible(speed2);
  } else {
    // The tens digit names the function group: 20 and 21 show the brake fields, 40 shows the tach
    // list.
    ui_->BrakeParams->setVisible(code / 10 == 2);
    ui_->cmb_TachPPR->setVisible(code / 10 == 4);
    ui_->txtSpeed2->hide();
    ui_->lblRevSec->hide();
  }
  // State 1 words are tried first: "open on fault" gives 1, "closed on fault" gives 2 and "Tach
  // out" gives 3.
  state_ = ContainsAny(caption, form_.state1Words) ? 1 : ContainsAny(caption, form_.state2Words) ? 2 : 3;
  ioFunction_ = code;
  if (isSettings_) isSettings_ = false;
  else emit IOFunctionChanged();
}

void UCFlexIO::cmb_IODirection_Click() {
  // The setter that raised the guard has already stored the direction and rebuilds the list
  // itself, so nothing else is done here.
  if (isSettings_) {
    isSettings_ = false;
    return;
  }
  UpdateIODirection();
}

void UCFlexIO::UpdateIODirection() {
  inputOrOutput_ = ui_->cmb_IODirection->currentText().toUpper() == QLatin1String("INPUT") ? 0 : 1;
  FillFunctionList();
  // Input and output entries use different codes, so the old one is dropped and the point starts
  // at general purpose. For a free point IOFunctionChanged is therefore raised before
  // IODirectionChanged.
  ioFunction_ = 0;
  SelectIOFunction();
  emit IODirectionChanged();
}

// --- properties -------------------------------------------------------------------

void UCFlexIO::setCommandMode(int mode) {
  commandMode_ = static_cast<int16_t>(mode);
  UpdateDedicatedFunction();
  // The rebuild clears the list with signals blocked, so ioFunction_ still holds the earlier code,
  // which is selected again if the new list offers it.
  SelectIOFunction();
}

void UCFlexIO::setIOIndex(int index) {
  ioIndex_ = index;
  UpdateDedicatedFunction();
  SelectIOFunction();
}

void UCFlexIO::setDedicatedDescription(const QString& text) {
  // Text set in another mode is ignored, so the command mode must be set first. On a point that is
  // not dedicated the text is stored but not shown.
  if (commandMode_ != 7) return;
  description_ = text;
  ShowDedicatedDescription();
}

void UCFlexIO::setInputOrOutput(int io) {
  inputOrOutput_ = static_cast<int16_t>(io);
  isSettings_ = true;
  Select(ui_->cmb_IODirection, io != 0 ? 1 : 0);
  // Leaves a free point with no function selected, so IOFunction() returns 0 until one is set. A
  // dedicated point given an output is turned back to input here.
  FillFunctionList();
}

int UCFlexIO::IOFunction() const {
  const QComboBox* fn = ui_->cmb_IOFunction;
  return fn->currentIndex() < 0 ? 0 : fn->itemData(fn->currentIndex()).toInt();
}

void UCFlexIO::setIOFunction(int code) {
  ioFunction_ = code;
  isSettings_ = true;
  SelectIOFunction();
}

// From the shown function, not the last code set: a host loading an "open"
// sense the list lacks (a general-purpose point stored with State 1) sets
// code 1, which selects nothing, and the point still shows general purpose.
int UCFlexIO::Priority() const {
  if (dedicated_) return 0;
  return IOFunction() != 0 ? 2 : 1;
}

int UCFlexIO::TachPPR() const { return ui_->cmb_TachPPR->currentIndex(); }

void UCFlexIO::setTachPPR(int index) {
  tachCopy_ = index;
  const QSignalBlocker block(ui_->cmb_TachPPR);
  // An index outside 0..4 shows the first entry.
  ui_->cmb_TachPPR->setCurrentIndex(index >= 0 && index <= 4 ? index : 0);
}

// Worked out at each call, so a drive set later through SetAppState() counts. A second speed of
// 100 is cut to 80 on a KOB drive with the standard form, but kept when no state is set.
double UCFlexIO::Speed2Max() const {
  if (!app_) return kSpeed2Highest;
  const bool low = form_.speed2TopForKob11Only ? DriveIsKOB11(*app_) : DriveIsKOB(*app_) || DriveIsDAV(*app_);
  return low ? 80 : kSpeed2Highest;
}

double UCFlexIO::Speed2() const { return boxes_.Value(ui_->txtSpeed2); }
void UCFlexIO::setSpeed2(double v) { boxes_.Fill(ui_->txtSpeed2, v); }
void UCFlexIO::FillSpeed2(double v, const QString& formatted) { boxes_.Fill(ui_->txtSpeed2, v, formatted); }
double UCFlexIO::BrakeDelay() const { return boxes_.Value(ui_->txtBrakeDelay); }
void UCFlexIO::setBrakeDelay(double v) { boxes_.Fill(ui_->txtBrakeDelay, v); }
double UCFlexIO::BrakeEngageDelay() const { return boxes_.Value(ui_->txtBrakeEngage); }
void UCFlexIO::setBrakeEngageDelay(double v) { boxes_.Fill(ui_->txtBrakeEngage, v); }

void UCFlexIO::ReadProperties(const QVariantMap& stored) {
  auto value = [&](const char* key, const QVariant& fallback) { return stored.value(QLatin1String(key), fallback); };
  commandMode_ = static_cast<int16_t>(value("CommandMode", 7).toInt());
  ioIndex_ = value("IOIndex", 1).toInt();
  dedicated_ = value("IsDedicatedIO", false).toBool();
  description_ = value("DedicatedDescription", QString()).toString();
  inputOrOutput_ = static_cast<int16_t>(value("InputOrOutput", 1).toInt());
  state_ = value("State", 7).toInt();
  tachCopy_ = value("TachPPR", 0).toInt();  // the boxes and the tach list keep their contents
  // Stored values are taken as they are, without running Decide(). For a free point the list ends
  // with nothing selected and the stored State stands; for a dedicated one, selecting its caption
  // works State out anew.
  if (!dedicated_) SetDirectionQuietly();
  ShowDedicatedDescription();
  FillFunctionList();
}

UCFlexIOForKOB11::UCFlexIOForKOB11(QWidget* parent) : UCFlexIO(parent, Kob11PointForm()) {}

bool UCFlexIOForKOB11::IODerectionEnable() const { return DirectionList()->isEnabled(); }
// Holds only until the function list is next rebuilt, since FillFunctionList() sets the enabled
// state again from the dedication and the form.
void UCFlexIOForKOB11::setIODerectionEnable(bool on) { DirectionList()->setEnabled(on); }

}  // namespace zq
