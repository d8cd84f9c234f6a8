#include "app/ConfigButton.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "common/NumberText.h"

namespace zq {

const char* const ConfigButton::kMimeType = "application/x-zq-config-button";

ConfigButton::ConfigButton(int index, QWidget* parent) : QLabel(parent), index_(index) {
  setObjectName(QStringLiteral("ConfigSelect_%1").arg(index));
  setAcceptDrops(true);
  setPixmap(Picture(index, false));
  setScaledContents(true);
}

QPixmap ConfigButton::Picture(int k, bool pressed) {
  QPixmap pm(24, 20);
  pm.fill(pressed ? QColor(28, 45, 172) : QColor(212, 208, 200));
  QPainter p(&pm);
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
  if (rect().contains(e->position().toPoint())) emit dropped(index_, index_);
}

void ConfigButton::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(kMimeType))) e->acceptProposedAction();
}

void ConfigButton::dropEvent(QDropEvent* e) {
  bool ok = false;
  const int source = e->mimeData()->data(QString::fromLatin1(kMimeType)).toInt(&ok);
  if (!ok || source < 0 || source > 15) return;
  e->acceptProposedAction();
  emit dropped(index_, source);
}

}  // namespace zq
