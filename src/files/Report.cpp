/*
 * Turns the drive configuration into lines of text and prints them. BuildConfigurationReport
 * writes the heading and then calls PrintConfiguration for the current record or for each one in
 * turn; that function gathers its lines from helpers for communication, pulse, velocity, encoder,
 * I/O and motor settings. Each line carries a column and a bold flag, and PrintReportLines turns
 * these into positions and pages on the printer. MenuPrint_Click runs the whole sequence: printer
 * dialog, changes taken from the open windows, lines built, lines printed.
 */
#include "files/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

#include "common/Prompt.h"
#include "common/RecordGates.h"
#include "files/ConfigFileText.h"
#include "files/SummaryGrid.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "model/Units.h"

namespace zq {

namespace {

// A number piece: one blank before it unless it is negative, one blank after.
QString Num(double value) {
  // The sign takes the place of the leading blank, so 5 becomes " 5 " and -5 becomes "-5 ". Texts
  // joined around a number rely on these blanks and mostly add none of their own.
  const QString digits = QString::fromStdString(cfgfile::FormatDouble(value));
  return (digits.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral(" ")) + digits +
         QStringLiteral(" ");
}
QString Num(long long value) {
  return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value) +
         QStringLiteral(" ");
}
// Without this overload a call with an int would be ambiguous, since int converts equally well to
// double and to long long.
QString Num(int value) { return Num(static_cast<long long>(value)); }

// Collects lines. A piece that cannot be shown throws while its line is being
// built; that line is left out and the report goes on.
class Lines {
 public:
  // A text that may throw has to be passed as a function, so that it is evaluated inside the try.
  // In the QString overload below, the text is built before the call is entered, and an exception
  // would pass this handler and end the whole report.
  void At(int column, const std::function<QString()>& text, bool bold = false) {
    try {
      // text() runs before push_back is entered, so a throw leaves the collected lines unchanged,
      // with no half-built entry.
      lines_.push_back({column, bold, text()});
    } catch (const std::exception&) {
    }
  }
  void At(int column, const QString& text) { lines_.push_back({column, false, text}); }
  void Empty() { lines_.push_back({1, false, QString()}); }
  void Separator() { At(2, QString(56, QLatin1Char('-'))); }
  void Append(const std::vector<ReportLine>& more) {
    lines_.insert(lines_.end(), more.begin(), more.end());
  }
  // Moves the lines out without copying them, so it belongs at the end, once nothing more is to be
  // added.
  std::vector<ReportLine> Take() { return std::move(lines_); }

 private:
  std::vector<ReportLine> lines_;
};

// A code not listed here is shown as 9600, so a new rate needs its own case or the report will
// name the wrong speed.
QString BitRateText(int32_t code) {
  switch (code) {
    case BitRateCode::Baud19200: return QStringLiteral("19200");
    case BitRateCode::Baud38400: return QStringLiteral("38400");
    case BitRateCode::Baud57600: return QStringLiteral("57600");
    case BitRateCode::Baud115200: return QStringLiteral("115200");
    default: return QStringLiteral("9600");
  }
}

void CommunicationLines(Lines& out, const AppState& app, const DriveConfig& c, const QString& mode) {
  // The interface comes from the application state, not from the record: over Ethernet the line
  // leaves out the RS-485 address and the bit rate.
  if (InterfaceIsEthernet(app)) {
    out.At(2, [&] { return mode + QStringLiteral(", TXDelay = ") + Num(c.TxDelay) + QStringLiteral(" ms"); });
  } else {
    out.At(2, [&] {
      // The throw makes Lines::At drop this one line. It also guards the [0] below, which has no
      // character to read in an empty address; the protocol and step lines still follow.
      if (c.RS485Address.empty()) throw std::invalid_argument("no address character");
      // The cast keeps characters above 127 positive where char is signed. Address "1" gives code
      // 49.
      const int code = static_cast<unsigned char>(c.RS485Address[0]);
      return mode + QStringLiteral(", RS-485 address = ") + QString::fromStdString(c.RS485Address) +
             QStringLiteral("(ascii ") + Num(code) + QStringLiteral("), TXDelay = ") +
             Num(c.TxDelay) + QStringLiteral(" ms, bit rate") + BitRateText(c.BitRate);
    });
  }
  out.At(4, QStringLiteral(", Special Protocols: "));
  const std::pair<int32_t, const char*> flags[] = {
      {ProtocolFlag::PrefixReplies, "Prefix all responses with address character"},
      {ProtocolFlag::AckNak, "Respond to all commands with ack or nak"},
      {ProtocolFlag::Converter, "Use this drive as RS-232 to RS-485 converter"},
      {ProtocolFlag::ThreeDigitRegisters, "Use Red Lion register addressing"}};
  // The flags are independent bits, so one record can add several of these lines, or none.
  for (const auto& [bit, text] : flags)
    if (c.ProtocolFlags & bit) out.At(6, QString::fromLatin1(text));
  out.At(4, QStringLiteral("Steps/rev:  ") + Num(c.StepsPerRev));
  out.At(2, QStringLiteral("Power up control mode = ") + Num(c.CommandMode));
}

// A pulse type that is neither step and direction nor CW/CCW is reported as quadrature, and
// DirectionSense is used in that case alone.
void PulseLines(Lines& out, const DriveConfig& c) {
  out.At(2, QStringLiteral("Pulse positioning mode:"));
  switch (c.PulseType) {
    case PulseTypeCode::StepAndDirection:
      out.At(4, QStringLiteral("Pulse & direction"));
      break;
    case PulseTypeCode::CwCcwPulse:
      out.At(4, QStringLiteral("CW Pulse / CCW Pulse"));
      break;
    default:
      out.At(4, QStringLiteral("Quadrature encoder following") +
                    (c.DirectionSense ? QStringLiteral(" (motor moves clockwise when B leads A)")
                                      : QStringLiteral(" (motor moves clockwise when A leads B)")));
  }
  out.At(4, QStringLiteral("Steps/rev:  ") + Num(c.StepsPerRev));
}

// The inputs are named as the drive's velocity window names them.
void VelocityLines(Lines& out, const AppState& app, const DriveConfig& c) {
  const VelocityInputs inputs = VelocityInputsFor(app);
  out.At(2, QStringLiteral("Velocity/oscillator mode:"));
  if (c.RunStopInput)
    out.At(4, QStringLiteral("Run when ") + QString::fromStdString(inputs.runStop) + QStringLiteral(" input closed"));
  out.At(4, [&] {
    return QStringLiteral("Speed = ") + Num(c.Speed) + QStringLiteral("rps, Accel = ") +
           Num(c.Accel) + QStringLiteral("rev/s/s, decel = ") + Num(c.Decel) +
           QStringLiteral(" rev/s/s");
  });
  // The second speed and the analog block are tested separately, so a record with both set lists
  // both, after the fixed speed line that is written in either case.
  if (c.UseSpeed2)
    out.At(4, [&] {
      return QStringLiteral("When ") + QString::fromStdString(inputs.speed2) +
             QStringLiteral(" closed, change speed to ") + Num(c.Speed2) +
             QStringLiteral(" rev/sec");
    });
  if (c.AnalogVelocity) {
    out.At(4, [&] {
      return QStringLiteral("Speed proportional to analog input. ") + Num(c.CmdScale) +
             QStringLiteral("rev/sec at +10V.  Offset = ") + Num(c.CmdOffset) + QStringLiteral("mV");
    });
    // Here the default stands for a real range: any code other than the three named prints as 0 to
    // 5V.
    switch (c.AnalogRange) {
      case AnalogRangeCode::Bipolar10V: out.At(6, QStringLiteral("Range = +/- 10V")); break;
      case AnalogRangeCode::Unipolar10V: out.At(6, QStringLiteral("Range = 0 to 10V")); break;
      case AnalogRangeCode::Bipolar5V: out.At(6, QStringLiteral("Range = +/- 5V")); break;
      default: out.At(6, QStringLiteral("Range = 0 to 5V"));
    }
    out.At(6, QStringLiteral("Deadband = ") + Num(c.AnalogDeadband) + QStringLiteral(" mV"));
  }
  out.At(4, QStringLiteral("Steps/rev:  ") + Num(c.StepsPerRev));
}

void EncoderLines(Lines& out, const DriveConfig& c) {
  out.At(2, QStringLiteral("  Encoder resolution:  ") + Num(c.EncoderResolution) +
                QStringLiteral(" counts/rev"));
  out.At(2, c.EncoderDirection ? QStringLiteral(", A leads B when motor turns cw")
                               : QStringLiteral(", A leads B when motor turns ccw"));
}

// Describes the dedicated inputs and outputs, one setting at a time. For the enable and alarm
// reset inputs, a value other than 1 or 2 means the input is not used for that purpose, and the
// wording then depends on the mode: in KWL mode the input is called general purpose, in other
// modes the text says what the drive does instead.
void FixedIOLines(Lines& out, const DriveConfig& c) {
  const bool kwl = c.OpMode == OpModeCode::KwlMode;
  switch (c.EnableInput) {
    case 1: out.At(4, QStringLiteral("Enable motor when Enable input is open.")); break;
    case 2: out.At(4, QStringLiteral("Enable motor when Enable input is closed.")); break;
    default:
      out.At(4, kwl ? QStringLiteral("Enable input is general purpose.")
                    : QStringLiteral("Enable motor automatically at power up."));
  }
  switch (c.AlarmResetInput) {
    case 1: out.At(4, QStringLiteral("Allow faults to be cleared by closing Alarm Reset Input")); break;
    case 2: out.At(4, QStringLiteral("Allow faults to be cleared by opening Alarm Reset Input")); break;
    default:
      out.At(4, kwl ? QStringLiteral("Alarm Reset Input is general purpose")
                    : QStringLiteral("Do not allow faults to be cleared by Alarm Reset Input"));
  }
  switch (c.FaultOutput) {
    case 1: out.At(4, QStringLiteral("If a fault occurs, close Alarm Output.")); break;
    case 2: out.At(4, QStringLiteral("If a fault occurs, open Alarm Output.")); break;
    default:
      out.At(4, QStringLiteral("Alarm Output not used for signaling faults, available for other uses."));
  }
  // 3 means no brake and 1 means the output closes to release it; any other value takes the
  // opposite polarity. BrakeDelay is the wait before moving and BrakeEngageDelay the wait before
  // the servo is disabled, so the two must keep their places in both texts.
  if (c.BrakeOutput == 3) {
    out.At(4, QStringLiteral("Brake Output not used for brake, available for other uses."));
  } else if (c.BrakeOutput == 1) {
    out.At(4, QStringLiteral("Close Brake Output ") + Num(c.BrakeDelay) +
                  QStringLiteral(" ms before moving, open brake output ") + Num(c.BrakeEngageDelay) +
                  QStringLiteral(" ms before disabling servo."));
  } else {
    out.At(4, QStringLiteral("Open Brake Output ") + Num(c.BrakeDelay) +
                  QStringLiteral(" ms before moving, close brake output ") + Num(c.BrakeEngageDelay) +
                  QStringLiteral(" ms before disabling servo."));
  }
  switch (c.MotionOutput) {
    case 1: out.At(4, QStringLiteral("Open Motion Output when moving.")); break;
    case 2: out.At(4, QStringLiteral("Close Motion Output when moving.")); break;
    case 3: out.At(4, QStringLiteral("Motion Output not used.")); break;
    // These five values choose a tachometer resolution. Subtracting TachBase turns the setting
    // into the argument TachPulsesPerRev takes, so the case labels and that constant have to
    // change together. A value outside 1 to 8 adds no line.
    case 4: case 5: case 6: case 7: case 8:
      out.At(4, QStringLiteral("Motion Output: tach, ") +
                    QString::number(TachPulsesPerRev(c.MotionOutput - FixedIOCode::TachBase)) +
                    QStringLiteral(" pulses/rev."));
      break;
    default: break;
  }
  switch (c.LimitInputs) {
    case 1: out.At(4, QStringLiteral("At end of travel limit, sensors are closed.")); break;
    case 2: out.At(4, QStringLiteral("At end of travel limit, sensors are open.")); break;
    case 3: out.At(4, QStringLiteral("No limit sensors, limit inputs are available for other uses.")); break;
    default: break;
  }
}

// A template because the custom motor and the catalogue motor are separate types that share the
// field names used here. Their voltage limits are named differently, Volts and PWMmaxPct, so the
// caller picks the field and passes it as volts.
template <typename M>
void MotorLines(Lines& out, const M& m, double volts) {
  out.At(4, QStringLiteral("Part number: ") + QString::fromStdString(m.partNo));
  out.At(4, [&] {
    return QStringLiteral("Rated current:") + Num(m.Current) + QStringLiteral("A, rated torque:") +
           Num(m.Torque) + QString::fromStdString(TorqueUnitName(m.TorqueUnit)) + QStringLiteral(", rotor inertia: ") +
           Num(m.Inertia) + QString::fromStdString(InertiaUnitName(m.InertiaUnit));
  });
  out.At(4, QStringLiteral("Smoothness gain: ") + Num(m.HarmonicGain) +
                QStringLiteral(", smoothness phase: ") + Num(m.Harmonicphase));
  out.At(4, QStringLiteral("Max lead angle: ") + Num(m.LeadangleDeg) + QStringLiteral("deg, at ") +
                Num(m.LeadangleRps) + QStringLiteral(" rps"));
  out.At(4, [&] { return QStringLiteral("Max voltage: ") + Num(volts) + QStringLiteral("%"); });
}

}  // namespace

QString ReportMakerLine() { return QStringLiteral("Zazudedazava Motion Inc., Tel: +1 555 014 2200"); }
QString ReportFaxLine() { return QStringLiteral("Fax: +1 555 014 2201"); }

std::vector<ReportLine> PrintIOKOBFlexIO(const DriveConfig& c) {
  Lines out;
  // I/O points are numbered from 1, both in the printed label and in the call for the description,
  // so the loop includes kFlexIOPoints itself.
  for (int n = 1; n <= kFlexIOPoints; ++n)
    out.At(4, QStringLiteral("I/O #") + QString::number(n) + QStringLiteral(": ") +
                  GetFlexIOFunctionDescription(c, n));
  return out.Take();
}

// Values come from the record c, but which sections appear also depends on the drive and interface
// selected in app. When all configurations are printed, each is therefore laid out for the same
// selected drive.
std::vector<ReportLine> PrintConfiguration(const AppState& app, const DriveConfig& c) {
  Lines out;
  out.At(2, [&] {
    return QStringLiteral("Max accel rate: ") + Num(c.QuickDecel) +
           QStringLiteral(" rev/sec/sec, Max speed: ") + Num(c.MaxSpeed) + QStringLiteral(" rev/sec");
  });

  switch (c.OpMode) {
    case OpModeCode::ProgramMode:
      out.At(2, QStringLiteral("Vx Programmer mode"));
      break;
    case OpModeCode::KwlMode:
      CommunicationLines(out, app, c, QStringLiteral("KWL mode"));
      break;
    case OpModeCode::HardwareMode:
      // A hardware-mode record is told apart by its control class. The step and direction test
      // comes first, and a record that fits neither test adds no line about its mode.
      if (c.ControlClass == ControlMode::StepDirection) PulseLines(out, c);
      else if (IsVelocityRecord(c)) VelocityLines(out, app, c);
      break;
    case OpModeCode::HubMode:
      out.At(2, QStringLiteral("Hub mode"));
      break;
    case OpModeCode::ZProgramMode:
      CommunicationLines(out, app, c, QStringLiteral("D Izovuzidad mode"));
      break;
    default:
      break;
  }

  out.At(2, [&] {
    return QStringLiteral("Run current:  ") + Num(c.RunCurrent) + QStringLiteral(" A, Idle current:  ") +
           Num(c.IdleCurrentPct) + QStringLiteral("%, after ") + Num(c.IdleCurrentDelay) +
           QStringLiteral(" sec delay.");
  });

  // Detection is tested first, so a record with both flags set is reported as detection alone.
  // Each branch draws its own separators, and with neither flag set the I/O heading follows the
  // current line directly.
  if (c.StallDetect) {
    out.Separator();
    out.At(2, QStringLiteral("Stall detection:  fault drive if motor stalls"));
    EncoderLines(out, c);
    out.Separator();
  } else if (c.StallPrevention) {
    out.Separator();
    out.At(2, QStringLiteral("Auto adjust move parameters if torque utilization exceeds ") +
                  Num(c.StallTorquePct) + QStringLiteral("%"));
    EncoderLines(out, c);
    if (c.HardStopFault)
      out.At(2, QStringLiteral("  If motor stalls for more than ") + Num(c.HardStopTime) +
                    QStringLiteral(" msec, fault the drive"));
    out.Separator();
  }

  out.At(2, QStringLiteral("I/O:"));
  if (DriveIsFlexIO(app)) out.Append(PrintIOKOBFlexIO(c));
  else FixedIOLines(out, c);
  out.Separator();

  out.At(2, [&] { return QStringLiteral("Analog input filter: ") + Num(c.AnalogFilter) + QStringLiteral("Hz"); });
  out.At(2, QStringLiteral("Step input filter: ") + Num(c.StepFilterFreq) + QStringLiteral("Hz"));
  out.At(2, QStringLiteral("Input Noise filter: ") + Num(c.NoiseFilter) + QStringLiteral("kHz"));
  out.At(2, [&] {
    return QStringLiteral("Regeneration resistor: ") + Num(c.RegenOhms) + QStringLiteral(" ohms, ") +
           Num(c.RegenWatts) + QStringLiteral(" watts, peak duration ") + Num(c.RegenPeakTime) +
           QStringLiteral(" sec");
  });
  out.Separator();

  // The motor section is left out for a KOB drive, while the load inertia and the lines after it
  // are printed for every drive.
  if (!DriveIsKOB(app)) {
    out.At(2, QStringLiteral("Motor:"));
    // Only the motor in use is printed; the other one may still hold values in the record.
    if (c.UseCustomMotor) MotorLines(out, c.Custom, c.Custom.Volts);
    else MotorLines(out, c.Motor, c.Motor.PWMmaxPct);
  }

  out.At(2, [&] {
    if (c.UseInertiaRatio)
      return QStringLiteral("Load inertia: ") + FormatFixedDecimals(c.InertiaRatio, 2) +
             QStringLiteral("X motor inertia.");
    // The record keeps kg m2; the paper shows the value in the unit chosen,
    // as the Motor window shows it.
    return QStringLiteral("Load inertia: ") +
           QString::fromStdString(FormatSignificant(KgM2ToInertia(c.LoadInertia, c.InertiaUnitIndex))) +
           QLatin1Char(' ') + QString::fromStdString(InertiaUnitName(c.InertiaUnitIndex));
  });
  out.At(2, c.Smoothing ? QStringLiteral("Waveform smoothing on.") : QStringLiteral("Waveform smoothing off."));
  out.At(2, c.Damping ? QStringLiteral("Electronic damping on.") : QStringLiteral("Electronic damping off."));
  return out.Take();
}

std::vector<ReportLine> BuildConfigurationReport(const AppState& app, const ReportHeader& h) {
  Lines out;
  // Passed as a function because only that overload of At takes the bold flag; this is the one
  // bold line of the report.
  out.At(2, [] { return QStringLiteral("DI Zavodizuzaze Drive Setup"); }, true);
  out.Empty();
  out.At(2, ReportMakerLine());
  out.At(2, ReportFaxLine());
  out.At(2, QStringLiteral("Zazudedazava Software Version: ") + QString::fromStdString(app.VersionString));
  out.At(2, QStringLiteral("Drive Firmware Version: ") + h.firmwareVersion);
  // The address, port and model texts come from the header the caller filled. Only the pair
  // belonging to the selected interface is printed, so the other two may stay empty.
  if (InterfaceIsEthernet(app)) {
    out.At(2, QStringLiteral("Drive IP Address:") + h.ipAddress);
    out.At(2, QStringLiteral("Drive: ") + h.ethernetModel);
  } else {
    out.At(2, QStringLiteral("Comm port: ") + h.commPort);
    out.At(2, QStringLiteral("Drive: ") + h.serialModel);
  }
  out.Empty();
  if (h.multipleConfigs) {
    const QString hyphens(60, QLatin1Char('-'));
    for (int n = 0; n < kConfigCount; ++n) {
      const DriveConfig& c = app.doc.Configs.at(n);
      out.At(1, hyphens);
      out.At(1, QStringLiteral("Configuration for Rotary Switch Setting ") +
                    QString::number(n, 16).toUpper() + QStringLiteral("(") + QString::fromStdString(c.ConfigName) +
                    QStringLiteral(")"));
      out.At(1, hyphens);
      out.Append(PrintConfiguration(app, c));
    }
  } else {
    out.Append(PrintConfiguration(app, app.doc.Current()));
  }
  return out.Take();
}

// Returns false with the reason in error, which may be null. Lines are neither wrapped nor clipped
// here, so a text wider than the page runs past its right edge.
bool PrintReportLines(const std::vector<ReportLine>& lines, QPrinter& printer, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QFont regular(QStringLiteral("Arial"));
  regular.setStyleHint(QFont::SansSerif);
  regular.setPointSize(9);
  QFont bold = regular;
  bold.setBold(true);

  QPainter painter;
  if (!painter.begin(&printer)) return fail(QStringLiteral("The printer could not be opened."));
  // Measuring against the printer gives sizes in its own dots, the same units as printer.height()
  // and the drawing positions. Screen metrics would crowd the lines on a high-resolution printer.
  const QFontMetrics metrics(regular, &printer);
  // One width, taken from the regular font, serves bold lines too, so equal column numbers start
  // at the same place. Column 1 is at the left edge and column 4 three widths in.
  const int column = metrics.averageCharWidth();
  const int lineHeight = metrics.lineSpacing();
  const int pageHeight = printer.height();
  int y = 0;
  for (const ReportLine& line : lines) {
    // A new page starts when the next line would not fit whole. With a height of 1000 and lines of
    // 300, y takes 0, 300 and 600; at 900 the sum is 1200 and the page turns. The test y > 0 keeps
    // a line taller than the page from asking for new pages before anything is drawn.
    if (y > 0 && y + lineHeight > pageHeight) {
      if (!printer.newPage()) {
        painter.end();
        return fail(QStringLiteral("The printer did not take a new page."));
      }
      y = 0;
    }
    painter.setFont(line.bold ? bold : regular);
    // drawText places the baseline at the given point, so the ascent is added to make y the top of
    // the line.
    painter.drawText(QPoint((line.column - 1) * column, y + metrics.ascent()), line.text);
    y += lineHeight;
  }
  // end() has to run before the state is read, because it finishes the job and an error may show
  // up only then.
  if (!painter.end() || printer.printerState() == QPrinter::Error)
    return fail(QStringLiteral("The printer reported an error."));
  return true;
}

QString DefaultReportPdf(const AppState& app) {
  // Beside the configuration file when there is one, named like it.
  if (!app.ConfigFileName.empty()) {
    const QFileInfo file(QString::fromStdString(app.ConfigFileName));
    // completeBaseName drops only the last suffix, so a file "axis.v2.zq" gives "axis.v2.pdf" in
    // the same folder.
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
  }
  return QDir::home().filePath(QStringLiteral("Drive Setup.pdf"));
}

// Changes the printer only when none is installed, and has to run before the dialog is built so
// that the dialog opens with PDF output and this path already set.
void OfferPdfPrinter(QPrinter& printer, bool printersInstalled, const QString& pdfPath) {
  if (printersInstalled) return;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
}

void SetPrintDialogOptions(QPrintDialog& dialog) {
  // Printing to a file stays offered: on many desktops the PDF printer is the
  // only way to the report.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  // Selection, page range and current page are switched off because PrintReportLines draws every
  // line it is given and reads none of those choices.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
}

// The order matters: the window changes are taken after the dialog is accepted, so cancelling
// leaves the records untouched, and before the lines are built, so the report includes them. When
// taking them fails, nothing is printed.
void ConfigurationReport::MenuPrint_Click() {
  const QString title = QStringLiteral("DARododo");
  // The printerAvailable hook, when set, replaces the system's own list of printers.
  const bool installed = printerAvailable ? printerAvailable()
                                          : !QPrinterInfo::availablePrinterNames().isEmpty();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("DI Zavodizuzaze Drive Setup"));
  OfferPdfPrinter(printer, installed, DefaultReportPdf(app_));
  const bool chosen = Prompt::Custom(QStringLiteral("print"), [&] {
    QPrintDialog dialog(&printer, dialogParent);
    SetPrintDialogOptions(dialog);
    return dialog.exec() == QDialog::Accepted;
  });
  if (!chosen) return;
  // The report shows what the screen shows: the changes the open windows hold.
  if (!TakeWindowChanges(kEveryRecord)) return;
  // Runs after the dialog, so what this hook sets on the printer overrides what was chosen there.
  if (preparePrinter) preparePrinter(printer);
  const std::vector<ReportLine> lines = BuildConfigurationReport(app_, header ? header() : ReportHeader{});
  QString why;
  if (!PrintReportLines(lines, printer, &why)) {
    // For PDF output the general reason is replaced by the file's path, which tells the user which
    // file to look at.
    if (printer.outputFormat() == QPrinter::PdfFormat)
      why = QStringLiteral("The file ") + QDir::toNativeSeparators(printer.outputFileName()) +
            QStringLiteral(" could not be written.");
    Prompt::Message(QStringLiteral("The configuration report could not be printed. ") + why, title,
                    PromptButtons::Ok, PromptIcon::Critical);
  }
}

}  // namespace zq
