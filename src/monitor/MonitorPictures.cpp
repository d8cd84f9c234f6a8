/*
 * Paints the small monitor pictures in code with QPainter and applies the round shapes and squares
 * to widgets. Finished lamp, button and shape pixmaps stay in function-level statics, so later
 * requests reuse them. A shape's state lives in the label's dynamic properties: SetShapeUnknown
 * clears "filled", and SetShapeFilled reads that property to decide whether it must draw again.
 */
#include "monitor/MonitorPictures.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace zq {
namespace {

QPixmap Lamp(const QColor& fill) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(fill);
  // The one-pixel pen straddles the edge, so this disc covers 1 to 15 of the 16 pixels and is not
  // clipped.
  g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  return p;
}

// Not read from the drive yet: a pale disc in a dotted ring, neither lit nor dark.
QPixmap UnknownDisc(int size, qreal margin) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
  g.setBrush(QColor(225, 225, 225));
  // The margin comes off both sides: 16 with 1.5 gives a 13-pixel disc, the size of a lamp; 12
  // with 0.5 gives 11, the size of a filled shape.
  g.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
  return p;
}

QPixmap Play(const QColor& fill) {
  QPixmap p(20, 20);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QPainterPath t;
  t.moveTo(5, 3);
  t.lineTo(17, 10);
  t.lineTo(5, 17);
  t.closeSubpath();
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(fill);
  g.drawPath(t);
  return p;
}

QPixmap PauseFace(const QColor& fill) {
  QPixmap p(20, 20);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(fill);
  g.drawRect(QRectF(4.5, 3.5, 4, 13));
  g.drawRect(QRectF(11.5, 3.5, 4, 13));
  return p;
}

}  // namespace

QPixmap MonitorPicture(const QString& name) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return *it;
  QPixmap p;
  if (name == QLatin1String("LEDblack")) p = Lamp(Qt::black);
  else if (name == QLatin1String("LEDgreen")) p = Lamp(QColor(0, 200, 0));
  else if (name == QLatin1String("LEDorange")) p = Lamp(QColor(255, 140, 0));
  else if (name == QLatin1String("LEDunknown")) p = UnknownDisc(16, 1.5);
  else if (name == QLatin1String("PlayGreen")) p = Play(QColor(0, 190, 0));
  else if (name == QLatin1String("PlayGray")) p = Play(QColor(160, 160, 160));
  else if (name == QLatin1String("PauseRed")) p = PauseFace(QColor(220, 0, 0));
  else if (name == QLatin1String("PauseGray")) p = PauseFace(QColor(160, 160, 160));
  // A name that matches no branch is stored too, as a null pixmap.
  cache.insert(name, p);
  return p;
}

QColor LampQColor(LampColour c) {
  switch (c) {
    case LampColour::Green: return QColor(0, 200, 0);
    case LampColour::Yellow: return QColor(240, 220, 0);
    case LampColour::Red: return QColor(230, 0, 0);
  }
  // Reached only by a value outside the three enumerators.
  return Qt::black;
}

void SetShapeFilled(QLabel* shape, LampColour colour, bool filled) {
  if (!shape) return;
  // An unset property converts to false, so without the isValid() test a first hollow reading
  // would return here and leave the dotted ring showing.
  if (shape->property("filled").isValid() && shape->property("filled").toBool() == filled) return;
  shape->setProperty("filled", filled);
  shape->setProperty("unknown", false);
  // Drawn pictures, not style sheets: a window of forty shapes opens without a stall.
  static QHash<int, QPixmap> cache;
  // Two keys per colour, hollow even and filled odd: Yellow is 1, so its keys are 2 and 3.
  const int key = static_cast<int>(colour) * 2 + (filled ? 1 : 0);
  auto it = cache.find(key);
  if (it == cache.end()) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(filled ? QBrush(LampQColor(colour)) : QBrush(Qt::NoBrush));
    g.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    it = cache.insert(key, p);
  }
  shape->setPixmap(*it);
}

void SetShapeUnknown(QLabel* shape) {
  if (!shape) return;
  // An invalid QVariant removes the dynamic property, which makes the next SetShapeFilled draw
  // whatever state it is given.
  shape->setProperty("filled", QVariant());
  shape->setProperty("unknown", true);
  static const QPixmap ring = UnknownDisc(12, 0.5);
  shape->setPixmap(ring);
}

void SetSquareRed(QWidget* square, bool red) {
  if (!square) return;
  square->setProperty("red", red);
  // A plain child widget does not paint its palette's Window colour unless this is on.
  square->setAutoFillBackground(true);
  QPalette p = square->palette();
  p.setColor(QPalette::Window, red ? kSquareRed : kSquareGrey);
  square->setPalette(p);
}

}  // namespace zq
