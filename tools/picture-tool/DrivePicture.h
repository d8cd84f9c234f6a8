/*
 * Turns a named entry of the JSON description into a Layout and paints that Layout as a QImage.
 * LayOut merges the chassis' features with the picture's own and fixes a rectangle for each label;
 * Draw then converts those rectangles to pixels and paints case, screws, parts and labels, in that
 * order. Layouts hold window units while painting and label measuring work in pixels, so ToPx and
 * ToUnits stand at each crossing. Placing and drawing a label both measure it with LabelFont and
 * have to keep using the same font. DrawBackground needs no layout.
 */
#pragma once
// Lays out and draws a drive picture (220 x 430) from its description in
// data/pictures/drives.json. The layout (every jack, knob and label with the
// rectangle it takes) is what the picture tool draws and what the picture
// tests check, so both read it from here.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <vector>

namespace zqpic {

inline constexpr int kWidth = 220;
inline constexpr int kHeight = 430;
inline constexpr double kLeftUnits = 2640 / 14.637676;             // picture's left edge in window units
// Slightly below 1 (220 / 220.32, about 0.9985). Vertical coordinates have no such factor: a unit
// of height is a pixel of height, and the picture's top is 0 in both systems.
inline constexpr double kPxPerUnitX = kWidth / (3225 / 14.637676);  // the picture is stretched over 220.3 units
inline constexpr double kLabelGap = 2;                              // units between a part and its label
inline constexpr double kScrewInset = 7;                            // pixels from a case corner to its screw
inline constexpr double kScrewRadius = 3;

// With the constants above, 180.36 units gives pixel 0 and 400.68 units gives pixel 220. UnitsX is
// the exact inverse, so a change to one must be made in the other.
inline double PxX(double units) { return (units - kLeftUnits) * kPxPerUnitX; }
inline double UnitsX(double px) { return px / kPxPerUnitX + kLeftUnits; }
inline QRectF ToPx(const QRectF& u) {
  return QRectF(PxX(u.left()), u.top(), u.width() * kPxPerUnitX, u.height());
}
inline QRectF ToUnits(const QRectF& px) {
  return QRectF(UnitsX(px.left()), px.top(), px.width() / kPxPerUnitX, px.height());
}
// The array is [left, top, width, height]. A missing array or element reads as 0, so a description
// without a rectangle gives an empty one at the origin rather than an error.
inline QRectF RectOf(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

// Shared by PlaceLabel, which sizes the label's rectangle, and DrawLabel, which fills it. The size
// is in pixels, not points, so the measured ink does not depend on the resolution of the device.
inline QFont LabelFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(8);
  f.setBold(true);
  return f;
}

// One part drawn on the picture. Rectangles are in main-window units.
struct Part {
  QString id, kind, label, area, line;
  QRectF rect;
  QRectF labelRect;          // where the label's ink lies; empty without a label
  QString labelAt;           // above, below, left, right, vertical
  // Read only when a terminal is drawn; 0 still draws one screw.
  int pins = 0;
  // Jacks, knobs, lamps and the name plate: what a label or a line must not cover.
  bool Solid() const { return kind != QLatin1String("fins") && kind != QLatin1String("motor"); }
};

// An empty name marks a layout that LayOut could not build. The order of the parts is the order in
// which Draw paints them, so a later part covers an earlier one where they overlap.
struct Layout {
  QString name, title;
  QRectF housing;
  std::vector<Part> parts;
  QJsonObject lines;         // [LineCoords] values: column -> [X, Y]
  // Returns the first part with this id, or null. The pointer leads into the parts vector, so it
  // is valid only while this layout lives and the vector is not changed.
  const Part* Find(const QString& id) const {
    for (const Part& p : parts)
      if (p.id == id) return &p;
    return nullptr;
  }
  // The screws in the four corners of the case, each as the box it takes.
  std::vector<QRectF> Screws() const {
    // The inset and radius are pixels, so the corners are worked out in pixels and each box is
    // turned back into units to match the parts' rectangles. A case whose top left corner is at
    // pixel (10, 10) gets its first screw centred on (17, 17), in a box from 14 to 20 both ways.
    const QRectF h = ToPx(housing);
    std::vector<QRectF> out;
    for (const QPointF& c : {h.topLeft() + QPointF(kScrewInset, kScrewInset),
                             h.topRight() + QPointF(-kScrewInset, kScrewInset),
                             h.bottomLeft() + QPointF(kScrewInset, -kScrewInset),
                             h.bottomRight() + QPointF(-kScrewInset, -kScrewInset)})
      out.push_back(ToUnits(QRectF(c.x() - kScrewRadius, c.y() - kScrewRadius, 2 * kScrewRadius, 2 * kScrewRadius)));
    return out;
  }
};

// The features of a picture: its chassis' less those dropped or replaced, plus those added.
inline QJsonArray MergedFeatures(const QJsonObject& chassis, const QJsonObject& picture) {
  QStringList skip;
  for (const auto& v : picture.value(QStringLiteral("drop")).toArray()) skip << v.toString();
  const QJsonArray add = picture.value(QStringLiteral("add")).toArray();
  // An added feature also removes the chassis feature with the same id, which is how a picture
  // replaces one. With chassis features A, B, C, a drop of A and an added B, the result is C
  // followed by the new B: a replacement moves to the end and is painted after the remaining
  // chassis features.
  for (const auto& v : add) skip << v.toObject().value(QStringLiteral("id")).toString();
  QJsonArray out;
  for (const auto& v : chassis.value(QStringLiteral("features")).toArray())
    if (!skip.contains(v.toObject().value(QStringLiteral("id")).toString())) out.append(v);
  for (const auto& v : add) out.append(v);
  return out;
}

// Where a label goes: on the side the description names, else below a lamp or
// knob, beside a narrow upright terminal, above anything else.
inline QRectF PlaceLabel(const Part& p, QString* side) {
  // The tight rectangle covers just the inked pixels, not the font's full line height, so the gap
  // is counted from the visible letters.
  const QRectF ink = QFontMetricsF(LabelFont()).tightBoundingRect(p.label);
  const QRectF box = ToPx(p.rect);
  // Taken as a copy because LayOut passes the part's own labelAt as the side to write.
  QString at = p.labelAt;
  // The default for a terminal depends on its size in pixels: one 20 wide and 60 high gets a
  // vertical label, while one 40 by 40 is too wide for that and gets it above.
  if (at.isEmpty()) {
    if (p.kind == QLatin1String("led") || p.kind == QLatin1String("switch")) at = QStringLiteral("below");
    else if (p.kind == QLatin1String("terminal") && box.height() >= box.width() && box.width() < 30)
      at = QStringLiteral("vertical");
    else at = QStringLiteral("above");
  }
  *side = at;
  const double w = ink.width(), h = ink.height();
  // Every side but vertical keeps the ink's width and height. Vertical text lies left of the box
  // with the two swapped: ink 30 by 6 beside a box whose left edge is 50 and centre is at height
  // 100 takes x 42 to 48 and y 85 to 115. An unknown side name is placed as above.
  QRectF px;
  if (at == QLatin1String("below")) px = QRectF(box.center().x() - w / 2, box.bottom() + kLabelGap, w, h);
  else if (at == QLatin1String("left")) px = QRectF(box.left() - kLabelGap - w, box.center().y() - h / 2, w, h);
  else if (at == QLatin1String("right")) px = QRectF(box.right() + kLabelGap, box.center().y() - h / 2, w, h);
  else if (at == QLatin1String("vertical")) px = QRectF(box.left() - kLabelGap - h, box.center().y() - w / 2, h, w);
  else px = QRectF(box.center().x() - w / 2, box.top() - kLabelGap - h, w, h);
  return ToUnits(px);
}

// The picture named `name` of the description `doc`; an empty layout when
// the description does not have it.
inline Layout LayOut(const QJsonObject& doc, const QString& name) {
  Layout l;
  const QJsonObject pic = doc.value(QStringLiteral("pictures")).toObject().value(name).toObject();
  const QJsonObject chassis =
      doc.value(QStringLiteral("chassis")).toObject().value(pic.value(QStringLiteral("chassis")).toString()).toObject();
  // A picture that is absent or names an absent chassis ends here with the name still empty, which
  // is what the caller tests.
  if (pic.isEmpty() || chassis.isEmpty()) return l;
  l.name = name;
  l.title = pic.value(QStringLiteral("title")).toString();
  l.housing = RectOf(chassis.value(QStringLiteral("housing")));
  l.lines = chassis.value(QStringLiteral("lines")).toObject();
  const QJsonObject own = pic.value(QStringLiteral("lines")).toObject();
  // The picture's own line ends override the chassis' column by column; columns it does not
  // mention keep the chassis' values.
  for (auto it = own.begin(); it != own.end(); ++it) l.lines[it.key()] = it.value();
  for (const auto& v : MergedFeatures(chassis, pic)) {
    const QJsonObject f = v.toObject();
    Part p;
    p.id = f.value(QStringLiteral("id")).toString();
    p.kind = f.value(QStringLiteral("kind")).toString();
    p.label = f.value(QStringLiteral("label")).toString();
    p.area = f.value(QStringLiteral("area")).toString();
    p.line = f.value(QStringLiteral("line")).toString();
    p.rect = RectOf(f.value(QStringLiteral("rect")));
    p.labelAt = f.value(QStringLiteral("labelAt")).toString();
    p.pins = f.value(QStringLiteral("pins")).toInt();
    // The encoder cap and the plate carry their text inside.
    if (p.kind == QLatin1String("plate")) p.label = l.title;
    else if (!p.label.isEmpty() && p.kind != QLatin1String("encoder_cap")) p.labelRect = PlaceLabel(p, &p.labelAt);
    // By now labelAt holds the side really used, even if the description left it out, so DrawLabel
    // need not decide again.
    l.parts.push_back(p);
  }
  return l;
}

// --- Drawing ---

inline const QColor kInk(45, 50, 60);

inline void DrawLabel(QPainter& p, const Part& part) {
  // Parts without a label, the plate and the encoder cap have an empty rectangle and stop here;
  // the last two write their text in their own drawing functions.
  if (part.labelRect.isEmpty()) return;
  p.save();
  p.setFont(LabelFont());
  p.setPen(kInk);
  // The ink is measured from the text's baseline origin, and drawText wants that origin, so the
  // ink's offset is subtracted. With an ink top of -6 and a label top of 100, the baseline falls
  // at 106.
  const QRectF ink = QFontMetricsF(LabelFont()).tightBoundingRect(part.label);
  const QRectF r = ToPx(part.labelRect);
  if (part.labelAt == QLatin1String("vertical")) {
    // Reads upwards: the text's left end at the bottom of the label.
    p.translate(r.left(), r.bottom());
    // After the turn, x runs up the picture and y runs to the right, so placing the ink at the
    // local origin puts its start at the bottom and its top along the left edge.
    p.rotate(-90);
    p.drawText(QPointF(-ink.left(), -ink.top()), part.label);
  } else {
    p.drawText(QPointF(r.left() - ink.left(), r.top() - ink.top()), part.label);
  }
  p.restore();
}

// Screws are spread evenly along the longer side, each in the middle of its share. A 20 by 80
// terminal with 4 pins has a step of 20, centres at 10, 30, 50 and 70, and screws 11 across.
inline void Terminal(QPainter& p, const QRectF& r, int pins) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(70, 150, 90));
  p.drawRoundedRect(r, 2, 2);
  const bool vertical = r.height() >= r.width();
  const int n = qMax(1, pins);
  const double step = (vertical ? r.height() : r.width()) / n;
  const double d = qMin(step, vertical ? r.width() : r.height()) * 0.55;
  for (int i = 0; i < n; ++i) {
    const QPointF c = vertical ? QPointF(r.center().x(), r.top() + step * (i + 0.5))
                               : QPointF(r.left() + step * (i + 0.5), r.center().y());
    p.setBrush(QColor(200, 205, 210));
    p.drawEllipse(c, d / 2, d / 2);
    p.drawLine(QPointF(c.x() - d / 3, c.y()), QPointF(c.x() + d / 3, c.y()));
  }
}

inline void DSub(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(175, 180, 188));
  p.drawRoundedRect(r, 3, 3);
  const bool vertical = r.height() > r.width();
  QPainterPath shell;
  const QRectF in = r.adjusted(r.width() * 0.2, r.height() * 0.15, -r.width() * 0.2, -r.height() * 0.15);
  // The sloping ends give the D shape: upright, the right side is shorter by a tenth at each end;
  // lying, the bottom is.
  if (vertical) {
    shell.moveTo(in.left(), in.top());
    shell.lineTo(in.right(), in.top() + in.height() * 0.1);
    shell.lineTo(in.right(), in.bottom() - in.height() * 0.1);
    shell.lineTo(in.left(), in.bottom());
  } else {
    shell.moveTo(in.left(), in.top());
    shell.lineTo(in.right(), in.top());
    shell.lineTo(in.right() - in.width() * 0.1, in.bottom());
    shell.lineTo(in.left() + in.width() * 0.1, in.bottom());
  }
  shell.closeSubpath();
  p.setBrush(QColor(60, 65, 75));
  p.drawPath(shell);
  p.setBrush(QColor(215, 190, 90));
  p.setPen(Qt::NoPen);
  // The five contacts are a fixed number, whatever the part's pins say, at 10, 30, 50, 70 and 90
  // percent of the shell's length.
  for (int i = 0; i < 5; ++i) {
    const double f = (i + 0.5) / 5;
    const QPointF c = vertical ? QPointF(in.center().x(), in.top() + in.height() * f)
                               : QPointF(in.left() + in.width() * f, in.center().y());
    p.drawEllipse(c, 1.2, 1.2);
  }
}

inline void Rj45(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(175, 180, 188));
  p.drawRect(r);
  const QRectF jack = r.adjusted(r.width() * 0.18, r.height() * 0.2, -r.width() * 0.18, -r.height() * 0.12);
  p.setBrush(QColor(35, 38, 45));
  p.drawRect(jack);
  // Painted in the case's colour at the jack's lower edge, so that it looks like a notch in the
  // opening.
  p.setBrush(QColor(175, 180, 188));
  p.drawRect(QRectF(jack.center().x() - jack.width() * 0.15, jack.bottom() - jack.height() * 0.25,
                    jack.width() * 0.3, jack.height() * 0.25));
  p.setBrush(QColor(60, 200, 80));
  p.drawRect(QRectF(r.left() + 2, r.top() + 2, 4, 3));
  p.setBrush(QColor(240, 180, 40));
  p.drawRect(QRectF(r.right() - 6, r.top() + 2, 4, 3));
}

inline void Led(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(120, 120, 120));
  p.drawEllipse(r);
  // The last colour continues past the gradient's radius, which fills the rest of the lens.
  QRadialGradient g(r.center(), r.width() * 0.4);
  g.setColorAt(0, QColor(190, 255, 190));
  g.setColorAt(1, QColor(30, 170, 50));
  p.setBrush(g);
  p.drawEllipse(r.adjusted(2, 2, -2, -2));
}

inline void Switch(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(40, 40, 45));
  p.drawEllipse(r);
  p.setBrush(QColor(235, 235, 235));
  p.drawEllipse(r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22));
  p.setPen(QPen(kInk, 2));
  // The pointer ends at 28 percent of the height, just inside the light knob, whose top is at 22
  // percent.
  p.drawLine(r.center(), QPointF(r.center().x(), r.top() + r.height() * 0.28));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(6);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3), Qt::AlignCenter, QStringLiteral("0"));
}

inline void Fins(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(120, 125, 135), 1));
  for (double x = r.left(); x <= r.right(); x += 6) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
}

inline void Plate(QPainter& p, const QRectF& r, const QString& title) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(35, 65, 120));
  p.drawRoundedRect(r, 3, 3);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  // Starts at 13 pixels and shrinks one at a time until the title leaves 6 pixels of the width
  // free, but goes no lower than 6 pixels.
  int size = 13;
  f.setPixelSize(size);
  while (size > 6 && QFontMetricsF(f).horizontalAdvance(title) > r.width() - 6) f.setPixelSize(--size);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, title);
}

inline void MotorBody(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(95, 100, 110));
  // The flange reaches 4 pixels beyond the part's rectangle on both sides.
  p.drawRect(QRectF(r.left() - 4, r.top(), r.width() + 8, 10));  // flange
  QLinearGradient g(r.left(), 0, r.right(), 0);
  g.setColorAt(0, QColor(70, 74, 82));
  g.setColorAt(0.5, QColor(150, 155, 165));
  g.setColorAt(1, QColor(70, 74, 82));
  p.setBrush(g);
  const QRectF body(r.left(), r.top() + 10, r.width(), r.height() - 10);
  p.drawRect(body);
  p.setPen(QPen(QColor(60, 64, 70), 1));
  // For a body 100 high the lines fall at 8, 16 and so on to 88; one at 96 would be too near the
  // bottom edge.
  for (double y = body.top() + 8; y < body.bottom() - 4; y += 8)
    p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
}

inline void EncoderCap(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(50, 52, 58));
  p.drawRoundedRect(r, 4, 4);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(7);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, label);
}

// Each part function sets the pen, brush and font it needs, because whatever the previous one set
// is still in force.
inline QImage Draw(const Layout& l) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient bg(0, 0, 0, kHeight);
  bg.setColorAt(0, QColor(250, 251, 253));
  bg.setColorAt(1, QColor(232, 235, 240));
  // A new QImage holds undefined pixels, so the fill has to cover the whole image before anything
  // else is painted.
  p.fillRect(img.rect(), bg);
  const QRectF housing = ToPx(l.housing);
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(214, 218, 225));
  p.drawRoundedRect(housing, 6, 6);
  p.setBrush(QColor(245, 246, 248));
  p.setPen(QPen(kInk, 1));
  for (const QRectF& screw : l.Screws()) p.drawEllipse(ToPx(screw));
  for (const Part& part : l.parts) {
    const QRectF r = ToPx(part.rect);
    const QString& k = part.kind;
    if (k == QLatin1String("terminal")) Terminal(p, r, part.pins);
    else if (k == QLatin1String("dsub")) DSub(p, r);
    else if (k == QLatin1String("rj45")) Rj45(p, r);
    else if (k == QLatin1String("led")) Led(p, r);
    else if (k == QLatin1String("switch")) Switch(p, r);
    else if (k == QLatin1String("fins")) Fins(p, r);
    else if (k == QLatin1String("plate")) Plate(p, r, l.title);
    else if (k == QLatin1String("motor")) MotorBody(p, r);
    else if (k == QLatin1String("encoder_cap")) EncoderCap(p, r, part.label);
  }
  // A separate pass after all parts, so that no part can cover a label. A part of an unknown kind
  // draws nothing above but still gets its label here.
  for (const Part& part : l.parts) DrawLabel(p, part);
  return img;
}

// Uses the same gradient as Draw, so a change of background colours belongs in both. The dashed
// frame leaves 14 pixels free at the sides and 10 at top and bottom.
inline QImage DrawBackground() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, kHeight);
  bg.setColorAt(0, QColor(250, 251, 253));
  bg.setColorAt(1, QColor(232, 235, 240));
  p.fillRect(img.rect(), bg);
  p.setPen(QPen(QColor(170, 175, 185), 2, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(14, 10, 192, 410), 6, 6);
  return img;
}

}  // namespace zqpic
