/*
 * Tests the minimum distance first as a plain function from three texts to one, then through the
 * form that shows it. The table cases need no widget and cover arithmetic, rounding and odd input.
 * The form tests set the fields and read DI, so they cover start values, recalculation and what
 * survives hiding.
 */
#include <gtest/gtest.h>

#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/Calculator.h"
#include "ui_Calculator.h"
#include "support/form_checks.h"

namespace {

// Inputs are the texts as typed. The table follows ve * ve / 2 / de * mr, rounded: 1, 25 and 20000
// give 1 / 2 / 25 * 20000 = 400.
struct CalcCase {
  const char* ve;
  const char* de;
  const char* mr;
  const char* shown;
};

class MinimumDistanceTest : public ::testing::TestWithParam<CalcCase> {};

TEST_P(MinimumDistanceTest, ShowsTheDistanceOrNA) {
  const CalcCase c = GetParam();
  EXPECT_EQ(zq::MinimumDistanceText(QString::fromLatin1(c.ve), QString::fromLatin1(c.de),
                                    QString::fromLatin1(c.mr)),
            QString::fromLatin1(c.shown))
      << c.ve << " / " << c.de << " / " << c.mr;
}

// A zero product has two outcomes: velocity 0 shows 1, but an empty resolution shows N/A. Cases
// are named by index, so a row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinimumDistanceTest,
    ::testing::Values(CalcCase{"1", "25", "20000", "400"},        // starting values
                      CalcCase{"10", "100", "50800", "25400"},
                      CalcCase{"0", "25", "20000", "1"},          // below one shows 1
                      CalcCase{"5", "-25", "20000", "1"},         // negative rate
                      CalcCase{"1", "0", "20000", "N/A"},         // zero divisor
                      CalcCase{"0", "0", "20000", "N/A"},
                      CalcCase{"1", "", "20000", "N/A"},          // empty rate reads as 0
                      CalcCase{"1", "abc", "20000", "N/A"},
                      CalcCase{"1", "25", "", "N/A"},             // no resolution
                      CalcCase{"1.5", "3", "200", "75"},          // 2.25/2/3*200 = 75
                      CalcCase{"0.3", "2", "1000", "23"},         // 22.5 rounds up
                      CalcCase{"2x", "  4rev", "400", "200"},     // leading numbers only
                      CalcCase{"1e200", "1e-200", "50800", "N/A"}),   // overflow
    [](const ::testing::TestParamInfo<CalcCase>& info) { return "case" + std::to_string(info.index); });

class CalculatorForm : public ::testing::Test {
 protected:
  zq::Calculator form;
};

TEST_F(CalculatorForm, StartsWithTheDefaultsAndRecalculatesAsTheUserTypes) {
  auto* ui = form.ui();
  ASSERT_EQ(ui->MR->count(), 16);
  EXPECT_EQ(ui->MR->itemText(0), "200");
  EXPECT_EQ(ui->MR->itemText(15), "50800");
  EXPECT_EQ(ui->MR->currentText(), "20000");
  EXPECT_EQ(form.windowTitle(), "Calculator");
  EXPECT_EQ(ui->DI->text(), "400");

  // setText emits textChanged but not textEdited, so a form listening only to the latter would
  // fail here.
  ui->DE->setText("0");
  EXPECT_EQ(ui->DI->text(), "N/A");
  ui->DE->setText("");
  EXPECT_EQ(ui->DI->text(), "N/A");
  ui->DE->setText("100");  // a valid rate brings a number back at once
  ui->VE->setText("10");
  ui->MR->setCurrentIndex(15);
  EXPECT_EQ(ui->DI->text(), "25400");
}

TEST_F(CalculatorForm, OkHidesAndKeepsTheValues) {
  form.show();
  EXPECT_TRUE(zq::test::FormLooksRight(form));
  form.ui()->VE->setText("2");
  form.ui()->OK->click();
  EXPECT_FALSE(form.isVisible());
  form.show();
  EXPECT_EQ(form.ui()->VE->text(), "2");
  // A list filled again on each show would count more than 16.
  EXPECT_EQ(form.ui()->MR->count(), 16);
  // 2 * 2 / 2 / 25 * 20000 = 1600, with rate and resolution still at their defaults.
  EXPECT_EQ(form.ui()->DI->text(), "1600");
}

}  // namespace
