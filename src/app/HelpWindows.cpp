/*
 * Creates, lays out and shows the help windows and the calculator. HelpCenter makes each window at
 * its first request, and the Show methods bring it to the front; the buttons and Esc only put it
 * away, so the next opening finds the same object. HelpKWL does not know the calculator: it emits
 * a signal, which HelpCenter answers. Layout sizes are in twips and become pixels just before they
 * are applied.
 */
#include "app/HelpWindows.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>

#include "app/Calculator.h"
#include "app/HelpBrowserView.h"
#include "app/WindowPlacement.h"
#include "common/FormRegistry.h"
#include "ui_HelpKWL.h"
#include "ui_HelpScreen.h"

namespace zq {

namespace {
// A twip is 1/1440 inch, which makes 15 to a pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;
// Border and caption of a framed window, for when the platform reports none.
constexpr int kNominalFrameWidthTwips = 75;
constexpr int kNominalFrameHeightTwips = 505;

// Esc closes a help window as its close box does; it reaches the window
// when the control with the focus leaves it.
bool ClosedByEsc(QWidget* window, QKeyEvent* event) {
  // Only the keypad flag is tolerated; Esc with Shift, Ctrl or Alt goes on to the base class.
  if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier)) return false;
  window->close();
  return true;
}

void ShowModeless(QWidget* w) {
  PlaceOverMainWindowOnce(w);
  w->show();
  w->raise();
  w->activateWindow();
}
}  // namespace

HelpScreen::HelpScreen(const QString& helpPath, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::HelpScreen), helpPath_(helpPath) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("HelpScreen"));
  connect(ui_->btnIndex, &QPushButton::clicked, this,
          [this] { ui_->HelpBrowser->Navigate(helpPath_ + QStringLiteral("index.html")); });
  connect(ui_->btnBack, &QPushButton::clicked, ui_->HelpBrowser, &QTextBrowser::backward);
  // This button closes the window by hiding it, which keeps the page and the history.
  connect(ui_->btnPrint, &QPushButton::clicked, this, &QWidget::hide);
  // Back is greyed while the history holds no earlier page.
  connect(ui_->HelpBrowser, &QTextBrowser::backwardAvailable, ui_->btnBack, &QWidget::setEnabled);
}

HelpScreen::~HelpScreen() = default;

HelpBrowserView* HelpScreen::browser() const { return ui_->HelpBrowser; }

void HelpScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isMinimized()) return;
  const int top = 360 / kTwipsPerPixel;
  // The top 360 / 15 = 24 pixels stay free for the buttons: a 640x480 window gives the browser
  // 640x456. Below 24 pixels the height stops at 0.
  ui_->HelpBrowser->setGeometry(0, top, width(), qMax(0, height() - top));
}

void HelpScreen::keyPressEvent(QKeyEvent* event) {
  if (!ClosedByEsc(this, event)) QWidget::keyPressEvent(event);
}

HelpKWL::HelpKWL(const QString& programDir, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::HelpKWL) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("HelpKWL"));
  connect(ui_->calc, &QPushButton::clicked, this, &HelpKWL::calculatorRequested);
  connect(ui_->OK, &QPushButton::clicked, this, &QWidget::hide);
  // Loaded once, at creation; reopening shows the same page.
  ui_->WebBrowser->Navigate(QDir(programDir).filePath(QStringLiteral("Help_TALVIK.html")));
}

HelpKWL::~HelpKWL() = default;

HelpBrowserView* HelpKWL::browser() const { return ui_->WebBrowser; }

// Example for an outer size of 800x600 pixels, 12000x9000 twips: the browser gets 792x494 pixels,
// calc goes to (602, 505) and OK to (696, 505).
void HelpKWL::LayOut(int w, int h) {
  auto px = [](int twips) { return twips / kTwipsPerPixel; };
  ui_->WebBrowser->setGeometry(0, 0, qMax(0, px(w - 120)), qMax(0, px(h - 1585)));
  ui_->calc->move(px(w - 2960), px(h - 1420));
  ui_->OK->move(px(w - 1560), px(h - 1420));
}

void HelpKWL::LayOutFromWindow() {
  // Only in the normal state: a maximized or minimized window keeps its layout.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect frame = frameGeometry();
  int w = frame.width() * kTwipsPerPixel;
  int h = frame.height() * kTwipsPerPixel;
  // Equal sizes mean that no frame was reported. LayOut expects the outer size, so the nominal 5
  // pixels of width and 33 of height are added in twips.
  if (frame.size() == size()) {
    w += kNominalFrameWidthTwips;
    h += kNominalFrameHeightTwips;
  }
  LayOut(w, h);
}

void HelpKWL::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutFromWindow();
}

void HelpKWL::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Resizes in other states are skipped, so the return to the normal state has to lay out again.
  if (event->type() == QEvent::WindowStateChange) LayOutFromWindow();
}

void HelpKWL::keyPressEvent(QKeyEvent* event) {
  if (!ClosedByEsc(this, event)) QWidget::keyPressEvent(event);
}

HelpCenter::HelpCenter(const QString& programDir) : programDir_(programDir) {}

// The windows are created without a parent, so they are deleted here. A QPointer whose window is
// already gone is null, and deleting null does nothing.
HelpCenter::~HelpCenter() {
  delete calc_.data();
  delete kwl_.data();
  delete screen_.data();
}

QString HelpCenter::HelpPath() const {
  return QDir(programDir_).filePath(QStringLiteral("Unified ZQ Config Help")) + QLatin1Char('/');
}

HelpScreen* HelpCenter::Screen() {
  if (!screen_) screen_ = new HelpScreen(HelpPath());
  return screen_;
}

HelpKWL* HelpCenter::Kwl() {
  if (!kwl_) {
    kwl_ = new HelpKWL(programDir_);
    // With the window as context the connection ends with it; the captured HelpCenter outlives the
    // window, which its destructor deletes.
    QObject::connect(kwl_, &HelpKWL::calculatorRequested, kwl_, [this] { ShowCalculator(); });
  }
  return kwl_;
}

Calculator* HelpCenter::Calc() {
  if (!calc_) calc_ = new Calculator();
  return calc_;
}

void HelpCenter::ShowHelp(const QString& page) {
  HelpScreen* screen = Screen();
  // Runs for web addresses too, since the browser itself hands them to the desktop; only showing
  // the window is skipped for them.
  screen->browser()->Navigate(page);
  if (HelpBrowserView::IsWebAddress(QUrl(page))) return;  // shown by the desktop
  ShowModeless(screen);
}

void HelpCenter::ShowKwlHelp() { ShowModeless(Kwl()); }

void HelpCenter::ShowCalculator() { ShowModeless(Calc()); }

}  // namespace zq
