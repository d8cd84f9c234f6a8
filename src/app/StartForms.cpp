/*
 * Sets up the two version windows from their generated forms, each owning its form object, and
 * centres them on the screen.
 */
#include "app/StartForms.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "ui_AboutTalvik.h"
#include "ui_StartFormTalvik.h"

namespace zq {

void CentreOnScreen(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  const QSize f = w->frameGeometry().size();
  // The screen's own origin is added because a second screen does not start at 0: with left 1920,
  // width 1920 and a window 400 wide, x is 1920 + 760 = 2680.
  w->move(s.left() + (s.width() - f.width()) / 2, s.top() + (s.height() - f.height()) / 2);
}

StartFormTalvik::StartFormTalvik(const QString& versionString, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen), ui_(new Ui::StartFormTalvik) {
  ui_->setupUi(this);
  CentreOnScreen(this);
  ui_->Ver->setText(QStringLiteral("Version ") + versionString);
}

StartFormTalvik::~StartFormTalvik() { delete ui_; }

AboutTalvik::AboutTalvik(const QString& versionString, QWidget* parent)
    : QDialog(parent), ui_(new Ui::AboutTalvik) {
  ui_->setupUi(this);
  ui_->ver->setText(QStringLiteral("Version ") + versionString);
  CentreOnScreen(this);
}

AboutTalvik::~AboutTalvik() { delete ui_; }

void AboutTalvik::mousePressEvent(QMouseEvent* e) {
  // Clicks on the version label go to the label, not here.
  if (!ui_->ver->geometry().contains(e->position().toPoint())) hide();
  QDialog::mousePressEvent(e);
}

}  // namespace zq
