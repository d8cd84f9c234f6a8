// Draws the drive pictures (220 x 430 JPEG) from their description, so that
// the clickable areas and the connector-line ends of the program fall on what
// is drawn. Usage: picture-tool <drives.json> <output folder>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 430;
constexpr double kLeftUnits = 2640 / 14.637676;          // picture's left edge in window units
constexpr double kPxPerUnitX = kWidth / (3225 / 14.637676);  // the picture is stretched over 220.3 units

QRectF ToPx(const QJsonArray& r) {
  const double l = r.at(0).toDouble(), t = r.at(1).toDouble();
  const double w = r.at(2).toDouble(), h = r.at(3).toDouble();
  return QRectF((l - kLeftUnits) * kPxPerUnitX, t, w * kPxPerUnitX, h);
}

const QColor kInk(45, 50, 60);

void Label(QPainter& p, const QRectF& box, const QString& text, bool above = true) {
  if (text.isEmpty()) return;
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(kInk);
  const QRectF r = above ? QRectF(box.left() - 20, box.top() - 11, box.width() + 40, 10)
                         : QRectF(box.left() - 20, box.bottom() + 1, box.width() + 40, 10);
  p.drawText(r, Qt::AlignCenter, text);
}

void VerticalLabel(QPainter& p, const QRectF& box, const QString& text) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(8);
  f.setBold(true);
  p.save();
  p.setFont(f);
  p.setPen(kInk);
  p.translate(box.left() - 2, box.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-box.height() / 2 - 20, -10, box.height() + 40, 10), Qt::AlignCenter, text);
  p.restore();
}

void Terminal(QPainter& p, const QRectF& r, int pins, const QString& label) {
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
  if (vertical && r.width() < 30) VerticalLabel(p, r, label);
  else Label(p, r, label);
}

void DSub(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(175, 180, 188));
  p.drawRoundedRect(r, 3, 3);
  const bool vertical = r.height() > r.width();
  QPainterPath shell;
  const QRectF in = r.adjusted(r.width() * 0.2, r.height() * 0.15, -r.width() * 0.2, -r.height() * 0.15);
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
  for (int i = 0; i < 5; ++i) {
    const double f = (i + 0.5) / 5;
    const QPointF c = vertical ? QPointF(in.center().x(), in.top() + in.height() * f)
                               : QPointF(in.left() + in.width() * f, in.center().y());
    p.drawEllipse(c, 1.2, 1.2);
  }
  Label(p, r, label);
}

void Rj45(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(175, 180, 188));
  p.drawRect(r);
  const QRectF jack = r.adjusted(r.width() * 0.18, r.height() * 0.2, -r.width() * 0.18, -r.height() * 0.12);
  p.setBrush(QColor(35, 38, 45));
  p.drawRect(jack);
  p.setBrush(QColor(175, 180, 188));
  p.drawRect(QRectF(jack.center().x() - jack.width() * 0.15, jack.bottom() - jack.height() * 0.25,
                    jack.width() * 0.3, jack.height() * 0.25));
  p.setBrush(QColor(60, 200, 80));
  p.drawRect(QRectF(r.left() + 2, r.top() + 2, 4, 3));
  p.setBrush(QColor(240, 180, 40));
  p.drawRect(QRectF(r.right() - 6, r.top() + 2, 4, 3));
  Label(p, r, label);
}

void Led(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(120, 120, 120));
  p.drawEllipse(r);
  QRadialGradient g(r.center(), r.width() * 0.4);
  g.setColorAt(0, QColor(190, 255, 190));
  g.setColorAt(1, QColor(30, 170, 50));
  p.setBrush(g);
  p.drawEllipse(r.adjusted(2, 2, -2, -2));
  Label(p, r, label, false);
}

void Switch(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(40, 40, 45));
  p.drawEllipse(r);
  p.setBrush(QColor(235, 235, 235));
  p.drawEllipse(r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22));
  p.setPen(QPen(kInk, 2));
  p.drawLine(r.center(), QPointF(r.center().x(), r.top() + r.height() * 0.28));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(6);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3), Qt::AlignCenter, QStringLiteral("0"));
  Label(p, r, label, false);
}

void Fins(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(120, 125, 135), 1));
  for (double x = r.left(); x <= r.right(); x += 6) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
}

void Plate(QPainter& p, const QRectF& r, const QString& title) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(35, 65, 120));
  p.drawRoundedRect(r, 3, 3);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  int size = 13;
  f.setPixelSize(size);
  while (size > 6 && QFontMetricsF(f).horizontalAdvance(title) > r.width() - 6) f.setPixelSize(--size);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, title);
}

void MotorBody(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(95, 100, 110));
  p.drawRect(QRectF(r.left() - 4, r.top(), r.width() + 8, 10));  // flange
  QLinearGradient g(r.left(), 0, r.right(), 0);
  g.setColorAt(0, QColor(70, 74, 82));
  g.setColorAt(0.5, QColor(150, 155, 165));
  g.setColorAt(1, QColor(70, 74, 82));
  p.setBrush(g);
  const QRectF body(r.left(), r.top() + 10, r.width(), r.height() - 10);
  p.drawRect(body);
  p.setPen(QPen(QColor(60, 64, 70), 1));
  for (double y = body.top() + 8; y < body.bottom() - 4; y += 8)
    p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
}

void EncoderCap(QPainter& p, const QRectF& r, const QString& label) {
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

QJsonArray MergedFeatures(const QJsonObject& chassis, const QJsonObject& picture) {
  QStringList drop;
  for (const auto& v : picture.value(QStringLiteral("drop")).toArray()) drop << v.toString();
  const QJsonArray add = picture.value(QStringLiteral("add")).toArray();
  QStringList replaced;
  for (const auto& v : add) replaced << v.toObject().value(QStringLiteral("id")).toString();
  QJsonArray out;
  for (const auto& v : chassis.value(QStringLiteral("features")).toArray()) {
    const QString id = v.toObject().value(QStringLiteral("id")).toString();
    if (!drop.contains(id) && !replaced.contains(id)) out.append(v);
  }
  for (const auto& v : add) out.append(v);
  return out;
}

QImage Draw(const QJsonObject& chassis, const QJsonObject& picture) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient bg(0, 0, 0, kHeight);
  bg.setColorAt(0, QColor(250, 251, 253));
  bg.setColorAt(1, QColor(232, 235, 240));
  p.fillRect(img.rect(), bg);
  const QRectF housing = ToPx(chassis.value(QStringLiteral("housing")).toArray());
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(214, 218, 225));
  p.drawRoundedRect(housing, 6, 6);
  p.setBrush(QColor(245, 246, 248));
  p.setPen(QPen(kInk, 1));
  for (const QPointF& c : {housing.topLeft() + QPointF(7, 7), housing.topRight() + QPointF(-7, 7),
                           housing.bottomLeft() + QPointF(7, -7), housing.bottomRight() + QPointF(-7, -7)})
    p.drawEllipse(c, 3, 3);
  const QString title = picture.value(QStringLiteral("title")).toString();
  for (const auto& v : MergedFeatures(chassis, picture)) {
    const QJsonObject f = v.toObject();
    const QString kind = f.value(QStringLiteral("kind")).toString();
    const QRectF r = ToPx(f.value(QStringLiteral("rect")).toArray());
    const QString label = f.value(QStringLiteral("label")).toString();
    if (kind == QLatin1String("terminal")) Terminal(p, r, f.value(QStringLiteral("pins")).toInt(), label);
    else if (kind == QLatin1String("dsub")) DSub(p, r, label);
    else if (kind == QLatin1String("rj45")) Rj45(p, r, label);
    else if (kind == QLatin1String("led")) Led(p, r, label);
    else if (kind == QLatin1String("switch")) Switch(p, r, label);
    else if (kind == QLatin1String("fins")) Fins(p, r);
    else if (kind == QLatin1String("plate")) Plate(p, r, title);
    else if (kind == QLatin1String("motor")) MotorBody(p, r);
    else if (kind == QLatin1String("encoder_cap")) EncoderCap(p, r, label);
  }
  return img;
}

QImage DrawBackground() {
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture-tool <drives.json> <output folder>\n");
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
  if (doc.isNull()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(err.errorString()));
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!out.mkpath(QStringLiteral("."))) return 1;
  const QJsonObject chassis = doc.object().value(QStringLiteral("chassis")).toObject();
  const QJsonObject pictures = doc.object().value(QStringLiteral("pictures")).toObject();
  for (auto it = pictures.begin(); it != pictures.end(); ++it) {
    const QJsonObject pic = it.value().toObject();
    const QString ch = pic.value(QStringLiteral("chassis")).toString();
    if (!chassis.contains(ch)) {
      std::fprintf(stderr, "%s: unknown chassis %s\n", qPrintable(it.key()), qPrintable(ch));
      return 1;
    }
    if (!Draw(chassis.value(ch).toObject(), pic).save(out.filePath(it.key() + QStringLiteral(".jpg")), "JPG", 92))
      return 1;
  }
  if (!DrawBackground().save(out.filePath(QStringLiteral("background 220x430.jpg")), "JPG", 92)) return 1;
  return 0;
}
