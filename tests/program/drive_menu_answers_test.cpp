// What the Drive menu's commands make of the drive's answer, or of no port at
// all: an alarm history of another length than the history's is not shown as
// one, the user is told it could not be read; Restore Factory Defaults with no
// serial port open says so before it asks anything.
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "monitor/FaultWindows.h"
#include "support/user_input.h"
#include "program/program_rig.h"
#include "support/param_name.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kNotAHistory =
    "The drive's answer to the \"a\" command could not be read.  No alarm history is shown.";

// Alarm bits 0 and 9 of the first word, bit 15 of the last.
const QByteArray kHistory("\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00", 16);

struct Length {
  const char* name;
  bool udp;
  QByteArray answer;
  bool stray;  // line noise: a byte in front of it
  bool shown;
};

void PrintTo(const Length& c, std::ostream* os) { *os << c.name; }

const Length kLengths[] = {
    {"serial, 16 bytes", false, kHistory, false, true},
    {"serial, a stray byte in front", false, kHistory, true, false},
    {"serial, 15 bytes", false, kHistory.left(15), false, false},
    {"UDP, 16 bytes", true, kHistory, false, true},
    {"UDP, a stray byte in front", true, kHistory, true, false},
    {"UDP, 15 bytes", true, kHistory.left(15), false, false},
};

class AlarmHistoryLength : public ProgramRig, public ::testing::WithParamInterface<Length> {};

INSTANTIATE_TEST_SUITE_P(Answers, AlarmHistoryLength, ::testing::ValuesIn(kLengths),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(AlarmHistoryLength, OnlyTheHistorysLengthIsShownAsOne) {
  const Length& c = GetParam();
  AppRun& r = c.udp ? StartEthernet() : StartSerial();
  serialDrive.id.alarmHistory = c.answer;
  udpDrive.alarmHistory = c.answer;
  if (c.stray) {
    serialDrive.AddStray("a", 0, '\x07');
    udpDrive.AddStray("a", 0, '\x07');
  }
  prompt.Clear();
  // The window, should it come, is read and closed with its OK.
  QList<int> red;
  DoWhen read(
      [] { return qobject_cast<AlarmHistory*>(QApplication::activeModalWidget()) != nullptr; },
      [&] {
        auto* window = qobject_cast<AlarmHistory*>(QApplication::activeModalWidget());
        for (int square = 0; square < 128; ++square)
          if (window->Red(square)) red << square;
        ClickAt(window->findChild<QPushButton*>(QStringLiteral("OK")));
      });
  ClickDriveMenu(r.ui().MenuHistory);
  Settle(100);

  EXPECT_EQ(read.done, c.shown);
  if (c.shown) {
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(red, (QList<int>{0, 9, 127}));
  } else {
    EXPECT_EQ(prompt.Texts(), QStringList{kNotAHistory});
    EXPECT_EQ(prompt.Titles(), QStringList{"Alarm History Upload "});
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The port list on NONE: the word that no port is open, in words of a
// restore, and no question about an erase that could not happen.
TEST_F(ProgramRig, RestoreFactoryDefaultsWithoutAPortSaysSo) {
  AppRun& r = StartSerial(false);
  ASSERT_EQ(r.ui().CommList->currentIndex(), 0);
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  ClickDriveMenu(r.ui().MenuRestore);
  Settle(100);
  EXPECT_EQ(prompt.Texts(), QStringList{"Cannot restore the factory defaults: there is no comm port open."});
  EXPECT_EQ(serialDrive.FactoryResets(), 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace zq::test
