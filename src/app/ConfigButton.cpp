/*
 * Draws a numbered button as a label with a picture and turns mouse, key and drop input into
 * signals. A left press only records its position: moving far enough from there starts a drag
 * carrying the button's index, while a release without a drag counts as a click. Neither chosen
 * nor dropped changes the button's own look; whoever receives chosen has to call setPressed on the
 * buttons concerned.
 */
#include "app/ConfigButton.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "common/NumberText.h"

namespace zq {

const char* const ConfigButton::kMimeType = "application/x-zq-config-button";

ConfigButton::ConfigButton(int index, QWidget* parent) : QLabel(parent), index_(index) {
  setObjectName(QStringLiteral("ConfigSelect_%1").arg(index));
  setAcceptDrops(true);
  setPixmap(Picture(index, false));
  setScaledContents(true);
  setPressed(false);
}

QPixmap ConfigButton::Picture(int k, bool pressed) {
  QPixmap pm(24, 20);
  pm.fill(pressed ? QColor(28, 45, 172) : QColor(212, 208, 200));
  QPainter p(&pm);
  // Swapping the two edge colours makes the pressed picture look sunken and the released one
  // raised.
  const QColor light = pressed ? QColor(64, 64, 64) : Qt::white;
  const QColor dark = pressed ? Qt::white : QColor(64, 64, 64);
  p.setPen(light);
  p.drawLine(0, 0, 23, 0);
  p.drawLine(0, 0, 0, 19);
  p.setPen(dark);
  p.drawLine(0, 19, 23, 19);
  p.drawLine(23, 0, 23, 19);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(13);
  p.setFont(f);
  p.setPen(pressed ? QColor(192, 192, 255) : Qt::black);
  p.drawText(QRect(0, 0, 24, 20), Qt::AlignCenter, ConfigurationLetter(k));
  return pm;
}

void ConfigButton::setPressed(bool pressed) {
  pressed_ = pressed;
  setPixmap(Picture(index_, pressed));
  // Tab reaches the group at the pressed button; a click gives any the focus.
  setFocusPolicy(pressed ? Qt::StrongFocus : Qt::ClickFocus);
}

void ConfigButton::keyPressEvent(QKeyEvent* e) {
  // Arrow keys on the number pad carry the keypad modifier, so that one is let through; with Ctrl,
  // Shift or Alt held the key goes to the label's own handling.
  if (e->modifiers() & ~Qt::KeypadModifier) return QLabel::keyPressEvent(e);
  int k;
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      k = index_ - 1;
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      k = index_ + 1;
      break;
    default:
      return QLabel::keyPressEvent(e);
  }
  // Past the first or the last button the keys do nothing.
  if (k >= 0 && k < 16) emit chosen(k);
  // Accepted at the ends too: Right on button 15 gives k = 16, emits nothing, and still does not
  // travel on to the parent.
  e->accept();
}

void ConfigButton::paintEvent(QPaintEvent* e) {
  QLabel::paintEvent(e);
  if (!hasFocus()) return;
  QStylePainter p(this);
  QStyleOptionFocusRect o;
  o.initFrom(this);
  o.rect = rect().adjusted(2, 2, -2, -2);
  o.backgroundColor = pressed_ ? QColor(28, 45, 172) : QColor(212, 208, 200);
  p.drawPrimitive(QStyle::PE_FrameFocusRect, o);
}

void ConfigButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
  mouseDown_ = true;
  pressPos_ = e->position().toPoint();
}

void ConfigButton::mouseMoveEvent(QMouseEvent* e) {
  if (!mouseDown_ ||
      (e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
    return;
  // Cleared before exec, which returns only when the drag is over, so the release that ends a drag
  // is not taken for a click.
  mouseDown_ = false;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kMimeType), QByteArray::number(index_));
  drag->setMimeData(mime);
  drag->setPixmap(Picture(index_, false));
  drag->exec(Qt::CopyAction);
}

void ConfigButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !mouseDown_) return QLabel::mouseReleaseEvent(e);
  mouseDown_ = false;
  // Letting go outside the button cancels the click.
  if (rect().contains(e->position().toPoint())) emit chosen(index_);
}

void ConfigButton::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(kMimeType))) e->acceptProposedAction();
}

void ConfigButton::dropEvent(QDropEvent* e) {
  bool ok = false;
  const int source = e->mimeData()->data(QString::fromLatin1(kMimeType)).toInt(&ok);
  // The payload is the index as decimal text, so "7" means button 7. Text that is no number, or an
  // index outside 0 to 15, leaves the drop unaccepted and emits nothing.
  if (!ok || source < 0 || source > 15) return;
  e->acceptProposedAction();
  emit dropped(index_, source);
}

}  // namespace zq
