/*
 * Fills and stores the encoder settings of a drive record for two dialogs that share one base
 * form. Each constructor builds its ui and then hands the common controls to Setup, which wires
 * the rules between them: stall prevention and stall detection exclude each other, and the
 * attempts fault depends on prevention. Load pins a record and ends in FillStall, whose checkbox
 * changes run those same rules; Ok writes the controls to the record at FilledIndex() before
 * FinishOk.
 */
#include "dialogs/io/EncoderDialogs.h"

#include <QPainter>
#include <QPixmap>

#include "catalogue/Catalogue.h"
#include "common/DialogHelpers.h"
#include "common/Prompt.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

const QString kTitle = QStringLiteral("DARododo");

// Channels A and B as square waves, A a quarter period ahead of B or behind it.
QPixmap Waveform(bool aLeads, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 2));
  const int period = 48, high = 6, low = 24, rowB = 30;
  auto wave = [&](int y0, int shift) {
    QPolygon line;
    // Starts one period left of the margin so the trace is already running at x = 20. With shift 0
    // the rising edges fall at -28, 20, 68; with shift 12 at -16, 32, 80, a quarter of the 48
    // pixel period later.
    for (int x = 20 - period + shift; x < size.width(); x += period) {
      line << QPoint(x, y0 + low) << QPoint(x, y0 + high) << QPoint(x + period / 2, y0 + high)
           << QPoint(x + period / 2, y0 + low) << QPoint(x + period, y0 + low);
    }
    p.setClipRect(20, 0, size.width() - 20, size.height());
    p.drawPolyline(line);
    p.setClipping(false);
  };
  p.drawText(2, 22, QStringLiteral("A"));
  p.drawText(2, rowB + 22, QStringLiteral("B"));
  wave(0, aLeads ? 0 : period / 4);
  wave(rowB, aLeads ? period / 4 : 0);
  return pm;
}

// Four counts make one line: 4000 counts give "1000 lines", 2002 give "500.5 lines".
QString LinesText(double counts) {
  return QStringLiteral("counts/turn (") + QString::number(counts / 4, 'g', 15) + QStringLiteral(" lines)");
}

}  // namespace

// ---- shared stall rules ----

EncoderForm::EncoderForm(DialogHost& host, const QString& name, QString stallMessage)
    : SettingsForm(host, name, CancelRule::Hide), stallMessage_(std::move(stallMessage)) {}

void EncoderForm::Setup(const Controls& c) {
  c_ = c;
  boxes().Add({{c.txtEncCounts, 100, 65535}, {c.txtMaxTorque, 10, 100}, {c.txtAttempts, 1, 32000}});
  // Clamped, then the stall check.
  boxes().OnLeaving({c.txtEncCounts}, [this](QLineEdit* box) {
    if (box->isReadOnly()) return;
    boxes().Leave(box);
    CheckStallLines();
  });
  connect(c.chkCorrect, &QCheckBox::toggled, this, &EncoderForm::OnCorrectToggled);
  // Unchecking sends toggled(false), on which neither side checks the other again, so the pair
  // cannot loop.
  connect(c.chkStallDetect, &QCheckBox::toggled, this, [this](bool on) {
    if (on) c_.chkCorrect->setChecked(false);
  });
  connect(c.chkAttemptsFault, &QCheckBox::toggled, c.txtAttempts, &QWidget::setEnabled);
  connect(c.txtEncCounts, &QLineEdit::textChanged, this, [this] { c_.lblLines->setText(LinesText(Counts())); });
  // As created: nothing checked, the dependent controls disabled.
  c.txtMaxTorque->setEnabled(false);
  c.chkAttemptsFault->setEnabled(false);
  c.txtAttempts->setEnabled(false);
}

double EncoderForm::Counts() const { return LeadingNumber(c_.txtEncCounts->text()); }

bool EncoderForm::CheckStallLines() {
  // 2000 itself passes, and an empty box counts as 0. The result only reports: neither caller in
  // this class acts on it, so ticking prevention or leaving the box is not undone.
  if (c_.chkCorrect->isChecked() && Counts() < 2000) {
    Prompt::Message(stallMessage_, kTitle, PromptButtons::Ok);
    return false;
  }
  return true;
}

void EncoderForm::OnCorrectToggled(bool on) {
  // Unchecking the attempts fault also disables txtAttempts, through the connection made in Setup.
  if (on) c_.chkStallDetect->setChecked(false);
  else c_.chkAttemptsFault->setChecked(false);
  c_.chkAttemptsFault->setEnabled(on);
  c_.txtMaxTorque->setEnabled(on);
  CheckStallLines();
}

void EncoderForm::FillStall(bool lockPrevention) {
  const DriveConfig& r = Record();
  // The counts go in before the checkboxes, because checking chkCorrect below runs
  // CheckStallLines, which reads this box; a record with prevention on and 1000 counts can show
  // the message while it loads.
  boxes().Fill(c_.txtEncCounts, r.EncoderResolution);
  c_.lblLines->setText(LinesText(Counts()));
  boxes().Fill(c_.txtMaxTorque, r.StallTorquePct);
  // Detection is filled before prevention, so in a record with both flags set prevention wins:
  // checking chkCorrect later clears this box again.
  c_.chkStallDetect->setChecked(r.StallDetect);
  boxes().Fill(c_.txtAttempts, r.HardStopTime);
  if (lockPrevention) {
    c_.chkCorrect->setEnabled(false);
    c_.chkCorrect->setChecked(false);
    // The dependent controls are set by hand because toggled fires only on a change, and
    // chkCorrect may already have been unchecked.
    c_.txtMaxTorque->setEnabled(false);
    c_.chkAttemptsFault->setChecked(false);
    c_.txtAttempts->setEnabled(false);
    return;
  }
  c_.chkCorrect->setEnabled(true);
  c_.chkCorrect->setChecked(r.StallPrevention);
  c_.txtMaxTorque->setEnabled(c_.chkCorrect->isChecked());
  c_.chkAttemptsFault->setEnabled(c_.chkCorrect->isChecked());
  // A record with HardStopFault but no StallPrevention shows the fault unchecked, and an OK
  // without further changes stores false.
  c_.chkAttemptsFault->setChecked(r.HardStopFault && r.StallPrevention);
  c_.txtAttempts->setEnabled(c_.chkAttemptsFault->isChecked());
}

// Torque and attempts are read even while their boxes are disabled, so switching prevention off
// does not lose the numbers.
void EncoderForm::StoreStall(DriveConfig& r) {
  r.EncoderResolution = boxes().WholeValue(c_.txtEncCounts);
  r.StallTorquePct = boxes().WholeValue(c_.txtMaxTorque);
  r.StallPrevention = c_.chkCorrect->isChecked();
  r.StallDetect = c_.chkStallDetect->isChecked();
  r.HardStopTime = boxes().WholeValue(c_.txtAttempts);
  r.HardStopFault = c_.chkAttemptsFault->isChecked();
}

// ---- EncoderDialog ----

EncoderDialog::EncoderDialog(DialogHost& host)
    : EncoderForm(host, QStringLiteral("EncoderDialog"),
                  QStringLiteral("Stall prevention requires at 2000 encoder counts/rev.")) {
  ui.setupUi(this);
  Setup({ui.chkCorrect, ui.txtMaxTorque, ui.chkAttemptsFault, ui.txtAttempts, ui.chkStallDetect, ui.txtEncCounts,
         ui.lblLines});
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  ui.DC7ab->setPixmap(Waveform(true, ui.DC7ab->size()));
  ui.DC7ba->setPixmap(Waveform(false, ui.DC7ba->size()));
  connect(ui.optCW, &QRadioButton::toggled, this, [this] { ShowPhasePicture(); });
  ui.optCCW->setChecked(true);
  ShowPhasePicture();
}

void EncoderDialog::ShowPhasePicture() {
  ui.DC7encpic->setPixmap((ui.optCW->isChecked() ? ui.DC7ba : ui.DC7ab)->pixmap());
}

void EncoderDialog::Load() {
  PinCurrentRecord();
  const DriveConfig& r = Record();
  (r.EncoderDirection ? ui.optCW : ui.optCCW)->setChecked(true);
  ui.ChkSingleEnded->setChecked(r.SingleEnded);
  FillStall(false);
}

void EncoderDialog::StoreInto(AppState& s) {
  // at() throws for an index outside Configs; a negative one becomes a huge size_t and throws too.
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  r.EncoderDirection = ui.optCW->isChecked();
  r.SingleEnded = ui.ChkSingleEnded->isChecked();
  StoreStall(r);
}

void EncoderDialog::Ok() {
  StoreInto(state());
  FinishOk(Renew::All);
}

// ---- EncoderDialogKOB ----

EncoderDialogKOB::EncoderDialogKOB(DialogHost& host)
    : EncoderForm(host, QStringLiteral("EncoderDialogKOB"),
                  QStringLiteral("Stall prevention requires at least 2000 encoder counts/rev.")) {
  ui.setupUi(this);
  Setup({ui.chkCorrect, ui.txtMaxTorque, ui.chkAttemptsFault, ui.txtAttempts, ui.chkStallDetect, ui.txtEncCounts,
         ui.lblLines});
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  QPalette pal = ui.txtEncCounts->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  ui.txtEncCounts->setPalette(pal);
}

QString EncoderDialogKOB::NoRowMessage(int32_t kept) {
  return QStringLiteral("The database has no encoder data for this drive. The encoder resolution stays at %1 "
                        "counts/turn.")
      .arg(kept);
}

void EncoderDialogKOB::Load() {
  PinCurrentRecord();
  DriveConfig& r = Record();
  AppState& app = state();
  // The drive's own motor decides, whether or not the dialog ends with OK.
  int32_t resolution = 0;
  // resolution stays 0 when there is no catalogue or no part number; these cases, like a lookup
  // that yields 0, end in the message and leave the record's counts alone.
  if (Catalogue* c = host().catalogue()) {
    const QString part = c->GetKOBPartNoX(app.sel.ModelNumber, app.sel.SubModelID);
    if (!part.isEmpty()) resolution = c->GetKOBEncoderResolution(part);
  }
  if (resolution > 0) r.EncoderResolution = resolution;
  else Prompt::Message(NoRowMessage(r.EncoderResolution), kTitle, PromptButtons::Ok);
  // Comes last because it shows the counts just written to the record.
  FillStall(DriveIsKOB11(app) && r.ControlClass == ControlMode::StepDirection);
}

void EncoderDialogKOB::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  // Both fields are cleared on every OK, whatever the record held before.
  r.EncoderDirection = false;
  r.SingleEnded = false;
  StoreStall(r);
}

void EncoderDialogKOB::Ok() {
  StoreInto(state());
  FinishOk(Renew::All);
}

}  // namespace zq
