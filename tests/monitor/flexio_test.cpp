// The configurable-I/O monitor against the simulated drive, on a
// pseudo-terminal and on UDP: "HR" with its quarter second before every cycle
// and every output command, "SD" choosing which points show as outputs, the
// short "IF" wait that slows the timer, two kept characters per output
// setting, and the encoder frame by the catalogue.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "catalogue/Catalogue.h"
#include "model/ConfigDefaults.h"
#include "monitor/ExecStatusFlexIO.h"
#include "monitor_rig.h"
#include "support/form_checks.h"
#include "ui_ExecStatusFlexIO.h"

using namespace zq;
using namespace zq::test;

namespace {

const QList<QByteArray> kFlexIOStart{"HR", "MN", "MO", "AO", "BO"};
const QList<QByteArray> kFlexIOCycle{"HR", "SD", "IO", "IS", "SC", "SC", "AL", "IF", "IV1", "IA", "IE", "IT"};

// The main window as the window sees it, with the shipped catalogue and the
// serial and UDP model lists apart.
class CatalogueHost : public RigHost {
 public:
  explicit CatalogueHost(AppState& s)
      : RigHost(s), catalogue_(s, QStringLiteral(ZQ_BIN_DIR "/") + QString::fromLatin1(kCatalogueFileName)) {}
  QString ModelText() const override { return udpModel; }
  QString SerialModelText() const override { return serialModel; }
  QString SubModelText() const override { return subModel; }
  Catalogue* catalogue() override { return &catalogue_; }
  QString serialModel = QStringLiteral("KOB2321"), udpModel = QStringLiteral("KOB2321"), subModel;

 private:
  Catalogue catalogue_;
};

class FlexIO : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { delete window.data(); }
  void Fresh() {
    delete window.data();
    host.reset();
    rig.reset();
    std::string why;
    if (!(rig = TryRig(GetParam(), why))) GTEST_SKIP() << why;
    rig->state.sel.DriveFamily = DriveFamilyCode::KOB;
    rig->state.sel.HasFlexIO = true;
    InitVars(rig->state);
    rig->state.doc.Configs[9].ConfigName = "kept";
    rig->state.doc.DataChanged = true;
    records = Records(rig->state);
    rig->Persona().directions = "00001100";
    host = std::make_unique<CatalogueHost>(rig->state);
  }
  MonitorEngine& Open(double scale = 0.3) {
    MonitorEngine& e = rig->Make(FlexIOProfile(), scale);
    e.Activate();
    return e;
  }
  void Close() {
    rig->engine->RequestClose();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->finished; }));
  }
  ExecStatusFlexIO& OpenWindow(double scale = 0.3) {
    delete window.data();  // one left by a case that failed before it closed
    window = new ExecStatusFlexIO(*host, *rig->link);
    window->Engine().SetTimeScale(scale);
    window->show();
    return *window;
  }
  void CloseWindow() {
    ClickAt(window->ui().OK);
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }));
  }
  void SetReply(const QByteArray& line, const QByteArray& reply) {
    if (rig->Serial()) rig->drive.SetTextReply(line, reply);
    else rig->udpDrive.textReplies[line] = reply;
  }
  QList<QByteArray> Closing() const {
    QList<QByteArray> c{"MO1", "BO4", "AO2"};
    if (rig->Serial()) c << "QT";
    return c;
  }
  void ExpectRecordsUntouched() { ExpectRecordsKept(rig->state, records); }
  // The gap the drive saw between commands i and j, plus the time the process
  // was held off the processor up to j: a hold before the drive read command
  // i hands it i and j together, whatever the program waited between them.
  qint64 GapWithHolds(qsizetype i, qsizetype j) const {
    const QList<qint64> t = rig->Times(), ran = rig->RunTimes();
    return t.at(j) - t.at(i) + (t.at(j) - ran.at(j));
  }
  std::unique_ptr<MonitorRig> rig;
  std::unique_ptr<CatalogueHost> host;
  QPointer<ExecStatusFlexIO> window;
  std::string records;
};

INSTANTIATE_TEST_SUITE_P(Links, FlexIO, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(FlexIO, EveryCycleStartsWithHostReadyAndItsQuarterSecond) {
  // Real time: the drive's clock sees a late "HR" too, so the bounds leave room.
  MonitorEngine& e = Open(1.0);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("SD") >= 2; }, 8000));
  Close();
  const QList<QByteArray> c = rig->Commands();
  EXPECT_EQ(c.mid(0, kFlexIOStart.size()), kFlexIOStart);
  // "HR", a quarter second (scaled), then the model number a tenth later.
  EXPECT_GE(GapWithHolds(0, 1), 250 + 100 - 80);
  const int first = static_cast<int>(c.indexOf("SD")) - 1;
  EXPECT_EQ(c.mid(first, kFlexIOCycle.size()), kFlexIOCycle);
  EXPECT_EQ(c.mid(first + kFlexIOCycle.size(), kFlexIOCycle.size()), kFlexIOCycle);
  EXPECT_GE(GapWithHolds(first, first + 1), 250 - 70);
  // Closing: each setting with the two characters kept ("1" and its CR).
  EXPECT_EQ(c.mid(c.size() - Closing().size()), Closing());
  EXPECT_EQ(e.SavedMO, "1\r");
  EXPECT_EQ(e.SavedAO, "2\r");
  if (rig->Serial()) {
    EXPECT_TRUE(rig->drive.Received().endsWith("MO1\r\rBO4\r\rAO2\r\rQT\r")) << rig->drive.Received().toStdString();
  } else {
    EXPECT_EQ(rig->state.guards.HostMode, true);
  }
  EXPECT_TRUE(rig->prompts.Texts().isEmpty());
  ExpectRecordsUntouched();
}

TEST_P(FlexIO, TwoDigitSettingsComeBackWhole) {
  rig->Persona().ao = "12";
  rig->Persona().mo = "34";
  MonitorEngine& e = Open();
  MonitorRig::Until([&] { return rig->Commands().contains("SD"); }, 4000);
  EXPECT_EQ(e.SavedAO, "12");
  EXPECT_EQ(e.SavedMO, "34");
  rig->ClearLogs();
  Close();
  QList<QByteArray> c{"MO34", "BO4", "AO12"};
  if (rig->Serial()) c << "QT";
  EXPECT_EQ(rig->Commands(), c);
}

TEST_P(FlexIO, RepliesChooseThePointsDirectionsAndLightTheirIndicators) {
  struct Case {
    const char* what;
    QByteArray sd, io, is;
    const char* outputs;  // points #1..#4: d an output, l an input, - untouched
    const char* outLeds;  // FlexOutput 0..3: d dark, l lit
    const char* inLeds;   // FlexInput 0..3
  };
  const std::vector<Case> cases = {
      {"5th-8th are #4..#1", "SD=XXXX0011\r", "IO=XXXX1000\r", "IS=XXXX0001\r", "lldd", "llld", "dlll"},
      {"all outputs", "SD=11110000\r", "IO=00001111\r", "IS=00000000\r", "dddd", "dddd", "llll"},
      {"anything but 0 is an input", "SD=0000A1 2\r", "IO=0000\r", "IS=0000\r", "llll", "llll", "llll"},
      {"missing keys change nothing", "XX=00000000\r", "XX=11111111\r", "XX=11111111\r", "----", "----", "----"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetReply("SD", c.sd);
    SetReply("IO", c.io);
    SetReply("IS", c.is);
    Open();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }, 6000));
    const RecordingView& v = rig->view;
    EXPECT_EQ(v.Pattern(IndicatorGroup::FlexDirection, 4), QString::fromLatin1(c.outputs));
    EXPECT_EQ(v.Pattern(IndicatorGroup::FlexOutput, 4), QString::fromLatin1(c.outLeds));
    EXPECT_EQ(v.Pattern(IndicatorGroup::FlexInput, 4), QString::fromLatin1(c.inLeds));
    Close();
  }
}

TEST_P(FlexIO, AShortFormatAnswerSlowsTheTimerUntilAWholeOneComes) {
  rig->Persona().values = {{"IV", "0258"}, {"IA", "2000"}, {"IE", "0010"}, {"IT", "0064"}};
  SetReply("IF", "IF\r");  // three bytes
  rig->Persona().modelByte = 0;  // polls all the same
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("IF") >= 1 && !e.CycleRunning; }, 6000));
  EXPECT_EQ(e.DriveModelNum, 0);
  EXPECT_EQ(e.Timer1.interval(), 500);
  EXPECT_TRUE(rig->view.values.empty());
  EXPECT_FALSE(rig->Commands().contains("IV1"));
  SetReply("IF", "IF=H\r");
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->view.values.count(MonitorValue::Temperature) > 0; }, 6000));
  EXPECT_EQ(e.Timer1.interval(), 160);
  EXPECT_EQ(rig->view.values.at(MonitorValue::Volts), "  2.50");  // 8192 x 5 / 16384
  EXPECT_EQ(rig->view.values.at(MonitorValue::Encoder), "16");
  Close();
}

TEST_P(FlexIO, KeepsReplyBytesUpTo220) {
  MonitorEngine& e = rig->Make(FlexIOProfile());
  for (int c : {65, 194, 200, 220, 221, 250, 13, 10, 9}) e.Session().ProcessChar(static_cast<uint8_t>(c));
  EXPECT_EQ(e.Session().RxBuffer(), QByteArray("A\xC2\xC8\xDC\r\n"));
  // The power-up message's firmware byte shows whatever it is.
  for (int c : {255, 250, 20}) e.Session().ProcessChar(static_cast<uint8_t>(c));
  EXPECT_EQ(rig->driveVersion, "3.50");
}

TEST_P(FlexIO, WindowShowsPointsByDirectionAndItsButtonsSendHostReadyFirst) {
  rig->Persona().outputsIO = "00001000";
  rig->Persona().inputsIS = "00000001";
  host->subModel = QStringLiteral("00");  // no encoder
  ExecStatusFlexIO& w = OpenWindow(1.0);
  Ui::ExecStatusFlexIO& ui = w.ui();
  EXPECT_EQ(w.windowTitle(), "Drive Status Monitor");
  // Until the first "SD" every row shows both indicators and both buttons.
  for (int i = 0; i < 4; ++i) {
    for (const char* prefix : {"FlexInput_", "FlexOutput_", "LO_", "HI_"})
      EXPECT_TRUE(w.findChild<QWidget*>(prefix + QString::number(i))->isVisible()) << prefix << i;
  }
  EXPECT_TRUE(FormLooksRight(w));
  for (QPushButton* b : {ui.Play, ui.Pause, ui.OK, ui.HI_0, ui.LO_0, ui.HI_3, ui.LO_3})
    EXPECT_TRUE(ClickReaches(*b));

  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }, 6000));
  DelayMs(50);
  // "SD=00001100": #4 and #3 inputs, #2 and #1 outputs.
  EXPECT_TRUE(ui.FlexInput_3->isVisible());
  EXPECT_FALSE(ui.FlexOutput_3->isVisible());
  EXPECT_FALSE(ui.HI_3->isVisible());
  EXPECT_TRUE(ui.FlexInput_2->isVisible());
  EXPECT_FALSE(ui.FlexInput_1->isVisible());
  EXPECT_TRUE(ui.FlexOutput_1->isVisible());
  EXPECT_TRUE(ui.LO_1->isVisible());
  EXPECT_TRUE(ui.HI_0->isVisible());
  EXPECT_EQ(MonitorWindow::PictureOf(ui.FlexOutput_3), "LEDblack");
  EXPECT_EQ(MonitorWindow::PictureOf(ui.FlexOutput_0), "LEDorange");
  EXPECT_EQ(MonitorWindow::PictureOf(ui.FlexInput_0), "LEDblack");
  EXPECT_EQ(MonitorWindow::PictureOf(ui.FlexInput_3), "LEDgreen");
  EXPECT_TRUE(FormLooksRight(w));

  w.Engine().Timer1.stop();
  TextSession& session = w.Engine().Session();
  MonitorRig::Until([&] { return !w.Engine().Busy() && !session.Queued(); });
  // The quarter second is the program's own: it runs from the moment "HR"
  // goes out, and the command goes out once it has passed. Timed from the
  // click's handing "HR" to the session (before it goes out) to the end of
  // the command's write, it can only look longer when the machine holds the
  // process anywhere in between, never shorter.
  QElapsedTimer clock;
  clock.start();
  qint64 givenHR = -1;
  QList<QPair<QByteArray, qint64>> written;
  session.queued = [&](const QByteArray& text) {
    if (text == "HR\r" && givenHR < 0) givenHR = clock.nsecsElapsed();
  };
  session.sent = [&](const QByteArray& text) { written.append({text, clock.nsecsElapsed()}); };
  for (auto [button, command] : {std::pair{ui.HI_1, "IH2"}, std::pair{ui.LO_0, "IL1"}}) {
    SCOPED_TRACE(command);
    rig->ClearLogs();
    written.clear();
    givenHR = -1;
    ClickAt(button);
    MonitorRig::Until([&] { return rig->Commands().size() >= 2; }, 5000);
    EXPECT_EQ(rig->Commands(), (QList<QByteArray>{"HR", command}));
    ASSERT_EQ(written.size(), 2);
    ASSERT_EQ(written[0].first, "HR\r");
    ASSERT_EQ(written[1].first, QByteArray(command) + '\r');
    ASSERT_GE(givenHR, 0);
    // The session's clock counts whole milliseconds.
    EXPECT_GE(written[1].second - givenHR, (250 - 1) * qint64(1000000));
  }
  session.queued = nullptr;
  session.sent = nullptr;
  rig->ClearLogs();
  CloseWindow();
  EXPECT_EQ(rig->Commands(), Closing());
  ExpectRecordsUntouched();
}

TEST_P(FlexIO, EncoderFrameAndStallRowFollowTheCatalogue) {
  struct Case {
    const char* serialModel;
    const char* subModel;
    bool encoder;
  };
  // The serial list's text counts, whichever link is chosen.
  const std::vector<Case> cases = {{"KOB2321", "01", true}, {"KOB2321", "00", false}, {"NOSUCH", "01", false},
                                   {"KOB2321", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.serialModel) + "-" + c.subModel);
    Fresh();
    host->serialModel = QString::fromLatin1(c.serialModel);
    host->udpModel = QStringLiteral("NOSUCH");
    host->subModel = QString::fromLatin1(c.subModel);
    ExecStatusFlexIO& w = OpenWindow();
    Ui::ExecStatusFlexIO& ui = w.ui();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("MN"); }, 3000));
    EXPECT_EQ(ui.FrameEncoder->isVisible(), c.encoder);
    EXPECT_EQ(ui.AlarmLED_0->isVisible(), c.encoder);
    EXPECT_EQ(ui.lblStatusBit_14->isVisible(), c.encoder);
    if (c.encoder) {
      // The resolution until the first "IE" answer.
      EXPECT_EQ(ui.EncoderCount->text(), "4000");
      // "CCW Limit" below the motor-stall row.
      EXPECT_GT(ui.AlarmLED_1->mapTo(&w, QPoint()).y(), ui.AlarmLED_0->mapTo(&w, QPoint()).y());
    } else {
      // "CCW Limit" takes the hidden row's place.
      EXPECT_EQ(ui.AlarmLED_1->mapTo(&w, QPoint()).y(), ui.AlarmLED_0->mapTo(&w, QPoint()).y());
    }
    EXPECT_TRUE(ui.FrameTemperature->isVisible());
    EXPECT_TRUE(FormLooksRight(w));
    // "IE" is asked every cycle, frame or no frame.
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }, 6000));
    EXPECT_TRUE(rig->Commands().contains("IE"));
    CloseWindow();
  }
}

}  // namespace
