// The command-mode lists of the KWL and Modbus windows name the input that
// changes to the second speed ("17: Fixed Vel, X5=change speed") as the
// drive's own velocity window names it: a KEVA5 drive, whose velocity window
// changes speed on X4, reads X4 in its lists too. Every kind of drive of the
// catalogue, with each of its sub-models, as the user opens the windows.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/drive_kinds.h"
#include "program/record_window_ways.h"

namespace zq::test {
namespace {
// The program's test files are compiled together: names of their own here.
namespace mode_list_inputs {

QString Plain(QString t) {
  t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return t.simplified();
}

// One input however a window spells it ("I/O #3", "I/O3").
QString Same(QString input) { return input.remove(QLatin1Char(' ')).remove(QLatin1Char('#')); }

// The input the velocity window changes speed on: its box ("If X5 closed,
// change speed to", "Use I/O #3 as change speed to") or the input whose list
// of functions holds the second speed ("Choose a Function for EN Input").
QString ChangeSpeedInputOf(QWidget* velocity) {
  static const QRegularExpression box(QStringLiteral("^(?:If (.+) closed,|Use (.+) as) change speed to$"));
  for (QWidget* w : velocity->findChildren<QWidget*>()) {
    QString caption;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
    const auto m = box.match(Plain(caption));
    if (m.hasMatch()) return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
  }
  static const QRegularExpression function(QStringLiteral("^Choose a Function for (?:the )?(.+?)(?: Input)?$"));
  for (QGroupBox* g : velocity->findChildren<QGroupBox*>()) {
    const auto m = function.match(Plain(g->title()));
    if (!m.hasMatch()) continue;
    for (QComboBox* list : g->findChildren<QComboBox*>())
      for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).contains(QLatin1String("speed"), Qt::CaseInsensitive)) return m.captured(1);
  }
  return {};
}

class ModeListInputs : public RecordWindowRig, public ::testing::WithParamInterface<DriveKind> {
 protected:
  const DriveKind& TheKind() const override { return GetParam(); }

  // Opens the window by the user's way; nullptr when the drive does not offer it.
  QWidget* OpenWindow(const QString& form) {
    if (!Offered(form, WayTo(form))) return nullptr;
    return Window(Main(), form);
  }
  void CloseWindow(const QString& form) {
    QWidget* w = Window(Main(), form);
    if (w && w->isVisible()) Perform(Main(), form, Click(nullptr, "Cancel"));
    prompt.Clear();
  }
};

TEST_P(ModeListInputs, NameTheChangeSpeedInputAsTheVelocityWindowDoes) {
  ASSERT_TRUE(kProgramInstalled);
  QStringList subModels;
  if (!StartOnTheDrive(subModels)) GTEST_SKIP() << "the catalogue has no such drive";
  prompt.fallback = {PromptAnswer::Ok, QString()};
  int compared = 0;
  for (const QString& sub : subModels) {
    Begin(sub.toStdString());
    SCOPED_TRACE(GetParam().model + " " + sub.toStdString());
    QString input;
    std::vector<QString> lists;
    for (const QString& form : WindowsOfTheDrive()) {
      if (form.startsWith(QLatin1String("Velocity"))) {
        QWidget* w = OpenWindow(form);
        ASSERT_FALSE(HasFatalFailure());
        if (!w) continue;
        input = ChangeSpeedInputOf(w);
        CloseWindow(form);
      } else if (form.startsWith(QLatin1String("KWLdialog")) || form.startsWith(QLatin1String("Modbus"))) {
        lists.push_back(form);
      }
    }
    if (input.isEmpty()) continue;  // no velocity window, or one without a second speed
    for (const QString& form : lists) {
      QWidget* w = OpenWindow(form);
      ASSERT_FALSE(HasFatalFailure());
      if (!w) continue;
      auto* cm = w->findChild<QComboBox*>(QStringLiteral("ListCM"));
      ASSERT_NE(cm, nullptr) << form.toStdString();
      static const QRegularExpression entry(QStringLiteral("([^ ,=]+(?: #\\d+)?)=change speed"));
      for (int i = 0; i < cm->count(); ++i) {
        const auto m = entry.match(cm->itemText(i));
        if (!m.hasMatch()) continue;
        ++compared;
        EXPECT_EQ(Same(m.captured(1)).toStdString(), Same(input).toStdString())
            << form.toStdString() << " lists \"" << cm->itemText(i).toStdString() << "\"; the velocity window "
            << "changes speed on " << input.toStdString();
      }
      CloseWindow(form);
    }
  }
  if (compared == 0) GTEST_SKIP() << "no list of this drive names a change-speed input";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ModeListInputs, ::testing::ValuesIn(CatalogueDriveKinds()),
                         [](const ::testing::TestParamInfo<DriveKind>& info) { return info.param.name; });

}  // namespace mode_list_inputs
}  // namespace
}  // namespace zq::test
