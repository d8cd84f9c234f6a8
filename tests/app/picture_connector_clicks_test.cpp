// Every connector drawn on the picture of every model the two lists offer,
// with each of its sub-models: a click at its place in the main window opens
// the help page of the area the picture's description puts over it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include "../../tools/picture-tool/DrivePicture.h"
#include "app/HelpBrowserView.h"
#include "app/HelpWindows.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app_fixture.h"
#include "picture_description.h"

namespace zq::test {
namespace {

// The kinds of part a cable plugs into (the encoder cap: the motor's encoder).
bool IsConnector(const zqpic::Part& p) {
  // Kinds are compared as exact strings, so a part of another kind is neither clicked nor counted
  // by the sweep over all models.
  return p.kind == QLatin1String("dsub") || p.kind == QLatin1String("rj45") ||
         p.kind == QLatin1String("terminal") || p.kind == QLatin1String("encoder_cap");
}

// What one click led to. ClickOn() returns it with both strings empty when no help window is
// visible afterwards, so a click that opens nothing fails the page comparison instead of crashing.
struct Shown {
  QString page;  // file name of the page the help window shows, "" when it shows none
  QString text;
};

// Joins the picture description to the running main window: PictureShown() finds where the parts
// of the current picture lie, and ClickOn() turns such a part into a real mouse click.
class ConnectorClicks : public AppTest {
 protected:
  zqpic::Layout PictureShown(const QJsonObject& doc) {
    // The loaded name carries its extension, while the description is looked up without it:
    // "keva6.jpg" gives "keva6". Call this again after each model change, since the picture
    // changes with the model.
    return zqpic::LayOut(doc, PictureOf(run->form())->LoadedPicture().section('.', 0, 0));
  }
  // Clicks the middle of `part` with whatever the main window has on top there.
  Shown ClickOn(const zqpic::Part& part) {
    QWidget* main = &run->form();
    QWidget* host = PictureOf(run->form())->lineView()->parentWidget();
    // Part rectangles are in picture units relative to the parent of the line view, so they are
    // scaled to pixels first and then mapped into the main window.
    const QPoint inHost(qRound(part.rect.center().x() * kUnitPxX), qRound(part.rect.center().y() * kUnitPxY));
    const QPoint at = host->mapTo(main, inHost);
    HelpCenter& help = *HelpOf(run->form());
    // Hides the window left by the previous click; otherwise a click that opens nothing would pass
    // for one that did.
    if (help.ScreenCreated()) help.Screen()->hide();
    // childAt() gives the topmost visible child at the point, so a widget lying over the connector
    // gets the click, just as it would from a user's mouse. It gives null where there is no child,
    // and the window itself is clicked then.
    QWidget* target = main->childAt(at);
    if (!target) target = main;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(main, at));
    // Asked again after the click, because the first click may be what creates the window.
    if (!help.ScreenCreated() || !help.Screen()->isVisible()) return {};
    return {help.Screen()->browser()->source().fileName(), help.Screen()->browser()->toPlainText()};
  }
};

// The parameter is the link: true walks the Ethernet list, false the serial one.
class EveryConnector : public ConnectorClicks, public ::testing::WithParamInterface<bool> {};

TEST_P(EveryConnector, OpensThePageOfItsArea) {
  const bool ethernet = GetParam();
  const QJsonObject doc = PictureDescription();
  // Set before Start() so that a prompt during start-up or a model change already has an answer.
  prompt.fallback = {PromptAnswer::Ok, QString()};
  Start();
  ASSERT_NO_FATAL_FAILURE(ChooseInterface(ethernet));
  QComboBox* list = ethernet ? run->ui().eModelList : run->ui().ModelList;
  QComboBox* sub = run->ui().SubModelList;
  // Keeps the test from passing on an empty or nearly empty list, where the loop below would check
  // next to nothing.
  ASSERT_GT(list->count(), 10);
  int clicked = 0;
  for (int m = 0; m < list->count(); ++m) {
    ASSERT_NO_FATAL_FAILURE(PickByKeys(list, m));
    // Read only after the model is picked, since the model decides whether there are sub-models.
    // Without them the inner loop runs once and leaves the sub-model list alone.
    const bool subModels = sub->isVisibleTo(&run->form());
    for (int s = 0; s < (subModels ? sub->count() : 1); ++s) {
      std::string what = list->currentText().toStdString();
      if (subModels) {
        ASSERT_NO_FATAL_FAILURE(PickByKeys(sub, s));
        what += "-" + sub->currentText().toStdString();
      }
      const zqpic::Layout l = PictureShown(doc);
      ASSERT_FALSE(l.parts.empty()) << what << " shows a picture the description does not draw";
      what += " (" + l.name.toStdString() + ")";
      // No current sub-model must be passed as -1: toInt() on the empty data would give 0, which
      // could be taken for a code.
      const PictureFacts facts =
          FactsFrom(run->state(), sub->currentIndex() < 0 ? -1 : sub->currentData().toInt(),
                    run->ui().Encoder->isVisibleTo(&run->form()) && run->ui().Encoder->isEnabled());
      for (const zqpic::Part& p : l.parts) {
        if (!IsConnector(p)) continue;
        std::string page;
        // Areas are matched by name. A part whose area matches none, or whose area has no page for
        // these facts, leaves page empty and is reported below.
        for (int i = 0; i < kAreaCount; ++i)
          if (p.area == QLatin1String(AreaName(static_cast<Area>(i)))) page = HelpPageFor(static_cast<Area>(i), facts);
        const Shown shown = ClickOn(p);
        ++clicked;
        const std::string part = "the " + p.label.toStdString() + " " + p.kind.toStdString();
        if (page.empty()) {
          // Not fatal, so the remaining connectors and models are still checked in the same run.
          ADD_FAILURE() << what << ": " << part << " is drawn, but no area opens a page for it";
          continue;
        }
        EXPECT_EQ(shown.page.toStdString(), page) << what << ": a click on " << part;
        // The file name alone can match even when the page could not be loaded, so the displayed
        // text is checked too.
        EXPECT_FALSE(shown.text.contains(QStringLiteral("Help page not found"))) << what << ": " << page;
      }
    }
  }
  // Guards against descriptions whose parts are no longer recognised as connectors, which would
  // skip every click and still pass.
  EXPECT_GT(clicked, 100);
}

INSTANTIATE_TEST_SUITE_P(BothLists, EveryConnector, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Ethernet" : "Serial");
                         });

// The serial KEVA5-48 shows its RS-232 port beside the Ethernet port: each
// opens its own page.
TEST_F(ConnectorClicks, SerialKeva5ShowsItsRs232AndEthernetPages) {
  const QJsonObject doc = PictureDescription();
  prompt.fallback = {PromptAnswer::Ok, QString()};
  Start();
  ASSERT_NO_FATAL_FAILURE(ChooseInterface(false));
  QComboBox* list = run->ui().ModelList;
  ASSERT_NO_FATAL_FAILURE(PickByKeys(list, list->findText(QStringLiteral("KEVA5-48"))));
  const zqpic::Layout l = PictureShown(doc);
  const struct {
    const char* label;
    const char* page;
    const char* heading;
  } ports[] = {{"RS-232", "Hardware_RS232.html", "RS-232 port"},
               {"ETHERNET", "IPswitch.html", "Ethernet port and IP address"}};
  for (const auto& port : ports) {
    const zqpic::Part* part = nullptr;
    // The pointer refers into l.parts, so l has to outlive the click.
    for (const zqpic::Part& p : l.parts)
      if (p.label == QLatin1String(port.label)) part = &p;
    ASSERT_NE(part, nullptr) << l.name.toStdString() << " draws no " << port.label;
    const Shown shown = ClickOn(*part);
    EXPECT_EQ(shown.page, QLatin1String(port.page)) << port.label;
    // The heading shows that the page's content was loaded, not just its name set.
    EXPECT_TRUE(shown.text.startsWith(QLatin1String(port.heading))) << port.label << ": " << shown.text.toStdString();
  }
}

}  // namespace
}  // namespace zq::test
