/*
 * Checks how sixteen configuration buttons and the caption label beside them act on the document
 * when they are clicked, dropped on, renamed or switched off. The fixture starts the main window,
 * names the configurations, marks them unconfigured and turns the buttons on, so the tests share
 * one starting state. Events go straight to the widgets and are handled before the call returns,
 * so an answer to a prompt has to be queued before the action that asks. Results are read from the
 * document, the widgets and the recorded prompts.
 */
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "app_fixture.h"

namespace zq::test {
namespace {

class ConfigButtonsTest : public ShellTest {
 protected:
  void SetUp() override {
    Start();
    // Borrowed pointer: `run` keeps ownership.
    r = run.get();
    auto& configs = r->state().doc.Configs;
    for (int i = 0; i < 16; ++i) {
      configs[i].ConfigName = "Config " + std::to_string(i);
      // While this flag is set, a drop onto the configuration copies without asking.
      configs[i].Unconfigured = true;
    }
    // What a file saved in 16-configuration mode does.
    r->ui().MenuMultipleConfigs->setChecked(true);
    // setChecked() emits toggled but not triggered, so the layout is requested here explicitly.
    r->form().ShowHideConfigButtons();
    // Forgets messages from the start, since tests compare the whole list of texts.
    prompt.Clear();
  }
  ConfigButton* Button(int k) { return r->form().configButton(k); }
  QString Caption() { return r->ui().lblConfigName->text(); }
  // A count of 1 beside a check on one button proves that the other fifteen are up.
  int PressedCount() {
    int n = 0;
    for (int k = 0; k < 16; ++k) n += Button(k)->pressed() ? 1 : 0;
    return n;
  }
  // Drops button `source` onto button `target` as a drag would.
  void Drag(int source, int target) {
    // Both events keep only a pointer to this object, so it must outlive the two sendEvent calls.
    QMimeData mime;
    // The source travels as decimal text: button 10 is sent as "10", not as "A".
    mime.setData(ConfigButton::kMimeType, QByteArray::number(source));
    const QPoint at = Button(target)->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Button(target), &enter);
    // A failed ASSERT leaves only this helper: the drop is not sent, but the calling test goes on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Button(target), &drop);
  }
  AppRun* r = nullptr;
};

TEST_F(ConfigButtonsTest, FormAGaplessColumnBelowTheFirst) {
  for (int k = 0; k < 16; ++k) {
    EXPECT_TRUE(Button(k)->isVisible());
    // Each top edge is the previous one plus the height of 20: button 0 starts at 64, button 1 at
    // 84, button 15 at 364.
    EXPECT_EQ(Button(k)->geometry(), QRect(624, 64 + 20 * k, 24, 20));
  }
  EXPECT_TRUE(r->ui().lblConfigName->isVisible());
  EXPECT_EQ(r->ui().lblConfigName->toolTip(), "Click to rename this configuration");
}

TEST_F(ConfigButtonsTest, ClickSelectsTheConfigurationAndShowsItsName) {
  int refreshes = 0;
  // Replaces the summary hook with a counter, so each refresh can be counted.
  r->form().hooks.summarizeAll = [&] { ++refreshes; };
  QTest::mouseClick(Button(10), Qt::LeftButton);
  EXPECT_EQ(r->state().doc.CurrentConfigIndex, 10);
  EXPECT_EQ(Caption(), "Config 10");
  EXPECT_TRUE(Button(10)->pressed());
  EXPECT_EQ(PressedCount(), 1);
  EXPECT_EQ(refreshes, 1);
  // The current one again: redrawn and refreshed, nothing else.
  QTest::mouseClick(Button(10), Qt::LeftButton);
  EXPECT_EQ(r->state().doc.CurrentConfigIndex, 10);
  EXPECT_EQ(PressedCount(), 1);
  EXPECT_EQ(refreshes, 2);
  // Selecting a configuration is not an edit, so the document stays unchanged.
  EXPECT_FALSE(r->state().doc.DataChanged);
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(ConfigButtonsTest, DragCopiesAtOnceOntoAnUnconfiguredOneThenAsks) {
  auto& configs = r->state().doc.Configs;
  configs[3].ConfigName = "Pick";
  configs[3].RunCurrent = 2.5;
  Drag(3, 10);
  // Messages name configurations by one hexadecimal digit: index 10 is A, and 15 below is F.
  EXPECT_EQ(prompt.Texts(), QStringList{"Configuration 3 copied to configuration A."});
  EXPECT_EQ(prompt.Titles(), QStringList{"DARododo"});
  EXPECT_EQ(configs[10].ConfigName, "Pick");
  EXPECT_EQ(configs[10].RunCurrent, 2.5);
  // The source still carries the flag from SetUp, so the copy has to clear it on the target, not
  // take it over.
  EXPECT_FALSE(configs[10].Unconfigured);
  EXPECT_TRUE(r->state().doc.DataChanged);
  // A drop copies without selecting its target.
  EXPECT_EQ(r->state().doc.CurrentConfigIndex, 0);

  // Now A holds a configuration: Cancel or Enter keeps it, OK overwrites it.
  configs[15].ConfigName = "Place";
  configs[15].Unconfigured = false;
  // The first drop set this; left true, it would hide whether a refused copy touches it.
  r->state().doc.DataChanged = false;
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Cancel");
    prompt.Clear();
    if (enter) prompt.PushEnter();
    else prompt.Push(PromptAnswer::Cancel);
    Drag(15, 10);
    EXPECT_EQ(prompt.Texts(), QStringList{"Do you want to copy configuration F to configuration A?"});
    EXPECT_EQ(prompt.Titles(), QStringList{"Copy Configuration"});
    EXPECT_EQ(configs[10].ConfigName, "Pick");
    EXPECT_FALSE(r->state().doc.DataChanged);
  }
  prompt.Push(PromptAnswer::Ok);
  Drag(15, 10);
  EXPECT_EQ(configs[10].ConfigName, "Place");
  EXPECT_TRUE(r->state().doc.DataChanged);
}

TEST_F(ConfigButtonsTest, RenameKeepsTheOldNameOnCancelOrEmptyAnswer) {
  struct Case {
    // nullopt stands for Cancel, a null QString for an empty name that was accepted.
    std::optional<QString> answer;
    std::string name;
    bool changed;
  };
  const Case cases[] = {
      {std::nullopt, "Config 0", false},
      {QString(), "Config 0", false},
      {QString("Axis \"X\""), "Config 0", false},  // the file keeps names between quotes
      {QString("Feeder"), "Feeder", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r->state().doc.Configs[0].ConfigName = "Config 0";
    r->state().doc.DataChanged = false;
    prompt.Clear();
    prompt.PushText(c.answer);
    QTest::mouseClick(r->ui().lblConfigName, Qt::LeftButton);
    // The quoted name brings a second prompt, hence "at least"; the ASSERT guards the [0] reads
    // below.
    ASSERT_GE(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].kind, PromptKind::Input);
    EXPECT_EQ(prompt.Requests()[0].text, "Enter a name for Configuration 0");
    EXPECT_EQ(prompt.Requests()[0].defaultText, "Config 0");
    EXPECT_EQ(r->state().doc.Configs[0].ConfigName, c.name);
    EXPECT_EQ(Caption(), QString::fromStdString(c.name));
    EXPECT_EQ(r->state().doc.DataChanged, c.changed);
  }
}

// A name the configuration file or the drive cannot carry is refused in the
// rename box, saying why; names of the Windows-1252 character set are taken.
TEST_F(ConfigButtonsTest, RenameRefusesNamesTheFileOrTheDriveCannotCarry) {
  struct Case {
    QString answer;
    const char* message;  // nullptr: taken
  };
  const Case cases[] = {
      {QStringLiteral("Axis \"X\""),
       "The name cannot contain a double quote (\"): configuration files keep names between double quotes."},
      {QStringLiteral("two\nlines"), "The name cannot contain a line break."},
      {QStringLiteral("two\r\nlines"), "The name cannot contain a line break."},
      {QStringLiteral("Arm \u03A9"),
       "The name cannot contain the character \"\u03A9\": configuration files and the drive keep names in "
       "the Windows-1252 character set."},
      {QStringLiteral("Feed \U0001F642"),
       "The name cannot contain the character \"\U0001F642\": configuration files and the drive keep names "
       "in the Windows-1252 character set."},
      {QStringLiteral("Caf\u00E9 \u20AC5 \u2013 \u00B1"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    r->state().doc.Configs[0].ConfigName = "Config 0";
    r->state().doc.DataChanged = false;
    prompt.Clear();
    prompt.PushText(c.answer);
    QTest::mouseClick(r->ui().lblConfigName, Qt::LeftButton);
    if (c.message) {
      // The name box and one refusal: the box is not opened again after it.
      ASSERT_EQ(prompt.Requests().size(), 2u);
      EXPECT_EQ(prompt.Texts()[1], QString::fromUtf8(c.message));
      EXPECT_EQ(prompt.Titles()[1], prompt.Titles()[0]);
      EXPECT_EQ(r->state().doc.Configs[0].ConfigName, "Config 0");
      EXPECT_FALSE(r->state().doc.DataChanged);
    } else {
      EXPECT_EQ(prompt.Requests().size(), 1u);
      // fromStdString decodes UTF-8, so the document holds accepted names in UTF-8.
      EXPECT_EQ(QString::fromStdString(r->state().doc.Configs[0].ConfigName), c.answer);
      EXPECT_EQ(Caption(), c.answer);
      EXPECT_TRUE(r->state().doc.DataChanged);
    }
  }
}

TEST_F(ConfigButtonsTest, SwitchingTheModeShowsTheCurrentButtonPressedOrResetsTheIndex) {
  QTest::mouseClick(Button(7), Qt::LeftButton);
  // Each call flips the mode; SetUp left it on, so the first one turns it off.
  r->form().MenuMultipleConfigs_Click();  // off
  EXPECT_FALSE(Button(7)->isVisible());
  EXPECT_FALSE(r->ui().lblConfigName->isVisible());
  EXPECT_EQ(r->state().doc.CurrentConfigIndex, 0);

  // Differs from the 7 clicked earlier, so the pressed button must come from the document's index,
  // not from the last click.
  r->state().doc.CurrentConfigIndex = 12;
  r->form().MenuMultipleConfigs_Click();  // on
  EXPECT_TRUE(Button(12)->pressed());
  EXPECT_EQ(PressedCount(), 1);
  EXPECT_EQ(Caption(), "Config 12");
}

}  // namespace
}  // namespace zq::test
