// The numeric-box service: select on focus, clamp on leaving and on OK, an
// untouched box kept as filled, "." in every locale.
#include <QLocale>
#include <functional>
#include <vector>

#include "common/DialogHelpers.h"

#include "dialogs_common/kit_fixture.h"

namespace zq::test {
namespace {

TEST_F(KitTest, FocusSelectsTheWholeTextSoTypingReplacesIt) {
  KitForm f(host);
  f.Load();
  f.ShowForm();
  f.ui.txtScale->setFocus();  // focus elsewhere first
  Click(f.ui.txtSpeed);
  EXPECT_TRUE(f.ui.txtSpeed->hasFocus());
  EXPECT_EQ(f.ui.txtSpeed->selectedText(), f.ui.txtSpeed->text());
  QTest::keyClicks(f.ui.txtSpeed, QStringLiteral("7"));
  EXPECT_EQ(f.ui.txtSpeed->text(), "7");
}

TEST_F(KitTest, LeavingABoxClampsItByItsRule) {
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"txtSpeed", "abc", "0.0125"},  {"txtSpeed", "150", "100"},     {"txtSpeed", "2.5xyz", "2.5"},
      {"txtScale", "12.3456", "12.346"}, {"txtScale", "-250", "-100.000"}, {"SPR", "20001", "20000"},
      {"SPR", "100", "200"},          {"SPR", "1001.5", "1002"},     {"SPR", "333", "332"},
  };
  KitForm f(host);
  f.Load();
  f.ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    auto* box = f.findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    Click(box);
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    Click(f.ui.Help);  // leave it (no help page: nothing opens)
    EXPECT_EQ(box->text(), c.shown);
  }
}

TEST_F(KitTest, OkClampsABoxEditedButNotLeftAndKeepsAnUntouchedOne) {
  DriveConfig& r = host.app.doc.Current();
  r.Speed = 250;      // outside the box's range, as an old file may hold
  r.CmdScale = 12.5;
  KitForm f(host);
  f.Load();
  f.ShowForm();
  EXPECT_EQ(f.ui.txtScale->text(), "12.500");
  Click(f.ui.SPR);
  QTest::keyClicks(f.ui.SPR, QStringLiteral("60000"));
  // OK from the keyboard inside the box: it was never left.
  QTest::keyClick(f.ui.SPR, Qt::Key_Return);
  EXPECT_EQ(f.oks, 1);
  EXPECT_EQ(r.StepsPerRev, 51200);
  EXPECT_EQ(f.ui.txtSpeed->text(), "250");  // had the focus first, left untouched
  EXPECT_DOUBLE_EQ(r.Speed, 250);           // untouched: as filled
  EXPECT_DOUBLE_EQ(r.CmdScale, 12.5);
}

// A form's own rule on leaving a box runs when the box's text changed since
// it was filled or last left: the focus passing through changes nothing.
TEST_F(KitTest, ABoxsOwnRuleRunsOnLeavingOnlyWhenItsTextChanged) {
  KitForm f(host);
  f.Load();
  f.ShowForm();
  int runs = 0;
  f.boxes().OnLeaving({f.ui.txtSpeed}, [&](QLineEdit* box) {
    ++runs;
    f.boxes().Leave(box);
    f.boxes().FillText(f.ui.txtScale, QStringLiteral("1.000"));  // another box follows it
  });
  const QString scale = f.ui.txtScale->text();
  const QString speed = f.ui.txtSpeed->text();
  Click(f.ui.txtSpeed);
  Click(f.ui.txtScale);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(f.ui.txtScale->text(), scale);
  EXPECT_EQ(f.ui.txtSpeed->text(), speed);

  Click(f.ui.txtSpeed);
  QTest::keyClicks(f.ui.txtSpeed, QStringLiteral("150"));
  Click(f.ui.txtScale);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(f.ui.txtSpeed->text(), "100");
  EXPECT_EQ(f.ui.txtScale->text(), "1.000");
  // Left again as it was left: nothing runs.
  f.boxes().FillText(f.ui.txtScale, scale);
  Click(f.ui.txtSpeed);
  Click(f.ui.txtScale);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(f.ui.txtScale->text(), scale);
  // OK runs the rule of a box edited and not left, once.
  Click(f.ui.txtSpeed);
  QTest::keyClicks(f.ui.txtSpeed, QStringLiteral("2"));
  f.boxes().LeaveAllChanged();
  f.boxes().LeaveAllChanged();
  EXPECT_EQ(runs, 2);
}

// What the user changed is what OK would store that differs from the fill,
// read as OK reads it: a box still being edited keeps its text meanwhile, and
// a text typed as it stood, or a list entry chosen again, is no change.
TEST_F(KitTest, TheUsersChangesAreReadWithoutTouchingTheWindow) {
  DriveConfig& r = host.app.doc.Current();
  r.Speed = 2.5;
  KitForm f(host);
  f.Load();
  f.ShowForm();
  f.TakeFill();
  EXPECT_EQ(f.UserChanges(), QStringList());
  Click(f.ui.SPR);
  QTest::keyClicks(f.ui.SPR, QStringLiteral("333"));  // not left
  EXPECT_EQ(f.UserChanges(), QStringList{"steps per rev"});
  EXPECT_EQ(f.ui.SPR->text(), "333");  // leaving it would make it 332
  EXPECT_TRUE(f.ui.SPR->hasFocus());
  f.ui.SPR->selectAll();
  QTest::keyClicks(f.ui.SPR, QString::number(r.StepsPerRev));
  Click(f.ui.txtSpeed);
  QTest::keyClicks(f.ui.txtSpeed, QStringLiteral("2.50"));
  f.ui.ListY1->setCurrentIndex(f.ui.ListY1->currentIndex());
  EXPECT_EQ(f.UserChanges(), QStringList());
  EXPECT_EQ(f.ui.txtSpeed->text(), "2.50");
  QTest::keyClicks(f.ui.txtSpeed, QStringLiteral("1"));
  EXPECT_EQ(f.UserChanges(), QStringList{"speed"});
  EXPECT_DOUBLE_EQ(r.Speed, 2.5);
}

TEST_F(KitTest, BoxesUseADotInADecimalCommaLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  DriveConfig& r = host.app.doc.Current();
  r.Speed = 2.5;
  r.CmdScale = -0.25;
  KitForm f(host);
  f.Load();
  f.ShowForm();
  EXPECT_EQ(f.ui.txtSpeed->text(), "2.5");
  EXPECT_EQ(f.ui.txtScale->text(), "-0.250");
  Click(f.ui.txtSpeed);
  QTest::keyClicks(f.ui.txtSpeed, QStringLiteral("12.75"));
  Click(f.ui.txtScale);
  EXPECT_EQ(f.ui.txtSpeed->text(), "12.75");
  QTest::keyClicks(f.ui.txtScale, QStringLiteral("3,5"));  // a comma ends the number
  Click(f.ui.OK);
  EXPECT_DOUBLE_EQ(r.Speed, 12.75);
  EXPECT_DOUBLE_EQ(r.CmdScale, 3);
  EXPECT_EQ(NumericBoxes::Format(1234.5), "1234.5");
  EXPECT_EQ(NumericBoxes::Format(0.1, 4), "0.1000");
  QLocale::setDefault(before);
}

TEST(NumericBoxRules, FillShowsATypedValueAsTypedAndAComputedOneInTheBoxsFormat) {
  struct Case {
    double value;
    int decimals;       // the box's rule
    const char* shown;  // and what an untouched OK then stores
  };
  const Case cases[] = {
      {12.34567, 4, "12.34567"},                // typed: finer than the format, kept
      {55.5, 0, "55.5"},                        //
      {0.12345, 3, "0.12345"},                  //
      {12.5, 4, "12.5000"},                     // the format loses nothing
      {2963 / 60.0 / 4, 4, "12.3458"},          // uploaded: in the format
      {16000.0 / 170.0, 0, "94"},               // a default
      {1.0 / 3.0, BoxRule::kShortest, "0.333333333333333"},  // plain text: 15 digits
      {12.345678, 4, "12.345678"},              // 8 significant digits: typed
      {12.3456789, 4, "12.3456789"},            // 9: typed
      {-0.000123456789, 6, "-0.000123456789"},  //
      {12.3456789012, 4, "12.3456789012"},      // 12: typed
      {123456.789012, 0, "123456.789012"},      //
      {12.34567890123, 4, "12.3457"},           // 13: computed
      {12.3456789012345, 4, "12.3457"},         // 15, as another program writes it
      {16000.0 / 170.0, BoxRule::kShortest, "94.1176470588235"},  // never 16 digits
  };
  QLineEdit box;
  NumericBoxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    boxes.Add(&box, -1e9, 1e9, c.decimals);
    boxes.Fill(&box, c.value);
    EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
    EXPECT_FALSE(boxes.Edited(&box));
    EXPECT_EQ(boxes.Value(&box), LeadingNumber(QString::fromLatin1(c.shown)));
  }
  // The form's own way of writing a value (the slider's whole number).
  boxes.Add(&box, 10, 100);
  boxes.Fill(&box, 16000.0 / 170.0, QStringLiteral("94"));
  EXPECT_EQ(box.text(), "94");
  boxes.Fill(&box, 55.5, QStringLiteral("56"));
  EXPECT_EQ(box.text(), "55.5");
}

TEST(NumericBoxRules, ABoxShowsTheStartOfALongText) {
  QWidget form;
  auto* box = new QLineEdit(&form);
  auto* other = new QLineEdit(&form);
  box->setGeometry(0, 0, 64, 21);
  other->move(0, 30);
  NumericBoxes boxes;
  boxes.Add(box, 0, 1e6);
  form.show();
  other->setFocus();
  const QString longText = QStringLiteral("12.3458333333333");
  ASSERT_GT(box->fontMetrics().horizontalAdvance(longText), box->contentsRect().width());
  for (const auto& fill : std::vector<std::function<void()>>{
           [&] { boxes.Fill(box, 2963 / 60.0 / 4); },
           [&] { boxes.FillText(box, longText); },
           [&] {  // typed and left: written back in the rule's format
             box->setText(longText + QStringLiteral("9"));
             boxes.Leave(box);
           }}) {
    box->setCursorPosition(box->text().size());
    box->grab();
    fill();
    box->grab();
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("12.34583333333"))) << box->text().toStdString();
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), box->contentsRect().width() / 4);
  }
}

TEST(NumericBoxRules, RangesSetOnActivationAndWholeNumbers) {
  QLineEdit box;
  NumericBoxes boxes;
  boxes.Add(&box, 1, 2500, 0);
  boxes.FillText(&box, QStringLiteral("12.5"));
  EXPECT_FALSE(boxes.Edited(&box));
  EXPECT_DOUBLE_EQ(boxes.Value(&box), 12.5);  // as filled
  EXPECT_EQ(boxes.WholeValue(&box), 12);      // halves to even
  box.setText(QStringLiteral("3000"));
  boxes.SetRange(&box, 1, 2000);  // KOB17
  EXPECT_TRUE(boxes.Edited(&box));
  EXPECT_EQ(boxes.WholeValue(&box), 2000);
  EXPECT_EQ(box.text(), "2000");
  box.setText(QStringLiteral("0"));
  boxes.CommitAll();
  EXPECT_EQ(box.text(), "1");
  EXPECT_EQ(WholeNumber(std::nan("")), 0);
  EXPECT_EQ(WholeNumber(1e300), 2147483647);
}

}  // namespace
}  // namespace zq::test
