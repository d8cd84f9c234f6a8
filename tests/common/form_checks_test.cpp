// The shared form checks find cut texts and covered controls, and name them.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "support/form_checks.h"

namespace zq::test {
namespace {

// Puts the problem lines into one text, so that one contains() finds a piece in whichever line
// holds it and a failing check can print the whole list.
QString Joined(const std::vector<QString>& lines) {
  QStringList l;
  for (const QString& s : lines) l << s;
  return l.join(QLatin1Char('\n'));
}

// Each test gets a fresh form. Its controls are heap children that the form deletes, so tests free
// nothing themselves.
class FormChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The checks begin their lines with this name, so the expected texts below start with
    // "Sample:".
    form.setObjectName(QStringLiteral("Sample"));
    form.resize(400, 300);
  }
  // W needs a constructor taking text and parent. The rectangle is in the parent's coordinates,
  // the form's when no parent is given. Add controls before form.show(): Qt leaves a child added
  // to a visible parent hidden.
  template <class W>
  W* Add(const char* name, const QString& text, QRect r, QWidget* parent = nullptr) {
    auto* w = new W(text, parent ? parent : &form);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(r);
    return w;
  }
  QWidget form;
};

TEST_F(FormChecksTest, AFormWhoseTextsHaveRoomPasses) {
  Add<QLabel>("lblSpeed", QStringLiteral("Speed"), {10, 10, 120, 20});
  Add<QCheckBox>("chkEcho", QStringLiteral("Echo"), {10, 40, 150, 22});
  Add<QRadioButton>("optA", QStringLiteral("A"), {10, 70, 150, 22});
  Add<QPushButton>("OK", QStringLiteral("OK"), {10, 100, 90, 28});
  auto* g = Add<QGroupBox>("fraMode", QStringLiteral("Mode"), {10, 140, 200, 100});
  Add<QCheckBox>("chkIn", QStringLiteral("In"), {10, 30, 100, 22}, g);
  // QSpinBox has no constructor taking a text, so Add cannot make it.
  auto* spin = new QSpinBox(&form);  // its line edit is not a control of its own
  spin->setObjectName(QStringLiteral("txtValue"));
  spin->setGeometry(220, 10, 80, 24);
  form.show();
  EXPECT_TRUE(FormLooksRight(form));
}

TEST_F(FormChecksTest, CutTextsAreNamedWithFormControlAndText) {
  Add<QLabel>("lblTx", QStringLiteral("Transmit Delay"), {10, 10, 40, 20});
  Add<QCheckBox>("chkProto", QStringLiteral("Always use address character"), {10, 40, 60, 22});
  Add<QRadioButton>("optLong", QStringLiteral("A very long option"), {10, 70, 40, 22});
  Add<QPushButton>("cmdGo", QStringLiteral("Download configuration"), {10, 100, 40, 28});
  Add<QGroupBox>("fraLong", QStringLiteral("A frame title much wider than its box"), {10, 140, 60, 60});
  // Wide enough for its text but 4 pixels high, so here the height does the cutting.
  auto* low = Add<QLabel>("lblLow", QStringLiteral("Low"), {200, 10, 100, 4});
  Q_UNUSED(low);
  form.show();
  const QString p = Joined(TextFitProblems(form));
  EXPECT_TRUE(p.contains(QStringLiteral("Sample: label 'lblTx' \"Transmit Delay\" is cut"))) << p.toStdString();
  EXPECT_TRUE(p.contains(QStringLiteral("check box 'chkProto'"))) << p.toStdString();
  EXPECT_TRUE(p.contains(QStringLiteral("option button 'optLong'"))) << p.toStdString();
  EXPECT_TRUE(p.contains(QStringLiteral("button 'cmdGo'"))) << p.toStdString();
  EXPECT_TRUE(p.contains(QStringLiteral("frame title 'fraLong'"))) << p.toStdString();
  EXPECT_TRUE(p.contains(QStringLiteral("label 'lblLow' \"Low\" is cut: needs"))) << p.toStdString();
  // Six controls, one line each: the exact count also catches a control reported twice.
  EXPECT_EQ(TextFitProblems(form).size(), 6u) << p.toStdString();
  EXPECT_FALSE(TextsFit(form));
}

TEST_F(FormChecksTest, WrappedLabelsNeedRoomForEveryLine) {
  auto* l = Add<QLabel>("lblNote", QStringLiteral("one two three four five six seven eight"),
                        {10, 10, 80, 20});
  l->setWordWrap(true);
  form.show();
  EXPECT_FALSE(TextsFit(form));
  // The width stays 80, so the text wraps as before and the added height alone makes it fit.
  l->resize(80, 200);
  EXPECT_TRUE(TextsFit(form));
}

TEST_F(FormChecksTest, AControlReachingPastItsFrameIsCut) {
  auto* g = Add<QGroupBox>("fraIo", QStringLiteral("I/O"), {10, 10, 100, 60});
  // In the frame's coordinates the box ends at x 60 + 80 = 140, past the width of 100, while its
  // bottom at 30 + 22 = 52 stays within 60.
  Add<QCheckBox>("chkOut", QStringLiteral("Out"), {60, 30, 80, 22}, g);
  form.show();
  const QString p = Joined(TextFitProblems(form));
  EXPECT_TRUE(p.contains(QStringLiteral("'chkOut' (60,30 80x22) reaches past its parent 'fraIo'")))
      << p.toStdString();
}

TEST_F(FormChecksTest, CoveredControlsAreNamedFrontFirstUnlessStackedOnPurpose) {
  Add<QPushButton>("Download", QStringLiteral("Down"), {10, 10, 80, 30});
  // Later siblings lie in front. Download spans 10 to 90 across and 10 to 40 down, so this frame
  // at (50,20) hides 40x20 of it.
  auto* panel = Add<QGroupBox>("MotionBox", QStringLiteral("Motion"), {50, 20, 150, 100});
  // Lies on its own parent, which is no cover. In form coordinates it starts at y 20 + 20 = 40,
  // just where Download ends, so it adds no problem.
  Add<QPushButton>("Inner", QStringLiteral("In"), {10, 20, 60, 24}, panel);
  auto* pic = Add<QLabel>("MainImage", QString(), {220, 10, 100, 200});
  Q_UNUSED(pic);
  Add<QLabel>("HSled", QString(), {230, 20, 20, 20});
  auto* overlay = new QWidget(&form);
  overlay->setObjectName(QStringLiteral("Lines"));
  overlay->setGeometry(form.rect());
  // Added last, it lies over the whole form. Letting the mouse through keeps it out of the two
  // problems expected.
  overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  form.show();
  std::vector<QString> p = CoverProblems(form);
  ASSERT_EQ(p.size(), 2u) << Joined(p).toStdString();
  EXPECT_TRUE(p[0].startsWith(QStringLiteral("Sample: 'MotionBox' covers 'Download' at (50,20 40x20)")))
      << p[0].toStdString();
  EXPECT_TRUE(p[1].contains(QStringLiteral("'HSled' covers 'MainImage'"))) << p[1].toStdString();

  FormCheckOptions o;
  // The pair names the front control, then the one behind. HS* matches HSled, so only the
  // MotionBox problem is left.
  o.stackedOnPurpose = {{QStringLiteral("HS*"), QStringLiteral("MainImage")}};
  EXPECT_EQ(CoverProblems(form, o).size(), 1u);
  o.skip = {QStringLiteral("MotionBox")};
  EXPECT_TRUE(NothingCovered(form, o));
}

TEST_F(FormChecksTest, ClickReachesOnlyAnUncoveredControl) {
  auto* under = Add<QPushButton>("Upload", QStringLiteral("Up"), {10, 10, 80, 30});
  auto* free = Add<QPushButton>("Free", QStringLiteral("Free"), {10, 100, 80, 30});
  // Added last, so it lies in front. It spans y 0 to 60: Upload is wholly under it, Free at y 100
  // is clear. A plain label is enough to stop a click.
  Add<QLabel>("Cover", QStringLiteral("x"), {0, 0, 120, 60});
  form.show();
  EXPECT_FALSE(ClickReaches(*under));
  EXPECT_TRUE(ClickReaches(*free));
}

}  // namespace
}  // namespace zq::test
