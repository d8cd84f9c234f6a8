/*
 * Draws the drive picture with its clickable areas and connector lines, and turns a click into a
 * help page. The panel takes the current selection from PictureSource and AppState, lets the
 * PictureLayout functions work out positions in main-window units, and copies the results to child
 * widgets of the host. areas_ and the line view's groups hold the state, and the widgets are
 * brought into line after each change. The catalogue look-ups in ShowBackground set the image name
 * that MoveLines later uses to find its coordinates, so the picture comes first.
 */
#include "app/PicturePanel.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "app/Version.h"
#include "common/Prompt.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {

// Horizontal units are slightly narrower than a pixel: 180.4 * 14.637676 / 15 gives 176.04, so the
// picture's left edge lands on pixel 176, the same as 2640 / 15.
int Px(double units) { return qRound(units * kUnitPxX); }
QPointF ToPx(const LinePoint& p) { return QPointF(p.x * kUnitPxX, p.y * kUnitPxY); }
// Gives the enum value, which indexes groups and colours. It is not the position in
// kLineGroupOrder: Motion is placed first but is stored at index 3.
int GroupIndex(LineGroup g) { return static_cast<int>(g); }

// Shown until the first picture is loaded.
QPixmap DesignTimePicture() {
  QPixmap pm(220, 430);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, 430);
  g.setColorAt(0, QColor(236, 238, 242));
  g.setColorAt(1, QColor(206, 210, 218));
  p.fillRect(pm.rect(), g);
  p.setPen(QPen(QColor(150, 155, 165), 2));
  p.drawRoundedRect(QRectF(20, 20, 180, 390), 8, 8);
  return pm;
}

// Accepts only a bare file name, so that joining it to imageFolder_ names an entry directly in
// that folder. A name such as "../a.jpg" is refused because of its slash.
bool IsPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

ConnectorLineView::ConnectorLineView(QWidget* parent) : QWidget(parent) {
  // The view covers the whole host and lies in front of the picture, so without this attribute it
  // would take mouse events meant for the widgets below it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("ConnectorLines"));
  colours.fill(QColor(255, 255, 128));
}

void ConnectorLineView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  // A dark rim keeps light line colours readable on any background.
  for (int pass = 0; pass < 2; ++pass) {
    // Every rim is drawn before the first coloured line. With both passes inside one loop, the rim
    // of a later group would cut through the colour of an earlier one where they cross. The 4-wide
    // rim under a 2-wide line leaves one pixel on each side.
    for (int g = 0; g < 6; ++g) {
      p.setPen(pass == 0 ? QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::SquareCap)
                         : QPen(colours[g], 2, Qt::SolidLine, Qt::SquareCap));
      for (const LineSegment& s : groups[g]) {
        if (s.visible) p.drawLine(ToPx(s.p1), ToPx(s.p2));
      }
    }
  }
}

PicturePanel::PicturePanel(AppState& app, PictureSource& source, QWidget* host,
                           const QString& programDir)
    : app_(app), source_(source), host_(host), areas_(DesignedAreas()) {
  const QDir dir(programDir);
  imageFolder_ = dir.filePath(QStringLiteral("ZQI/J")) + QLatin1Char('/');
  helpPath_ = dir.filePath(QStringLiteral("Unified ZQ Config Help")) + QLatin1Char('/');

  // A label already in the host is reused with its own geometry, and one is made only when the
  // search by name fails. The area widgets below follow the same rule.
  mainImage_ = host->findChild<QLabel*>(QStringLiteral("MainImage"));
  if (!mainImage_) {
    mainImage_ = new QLabel(host);
    mainImage_->setObjectName(QStringLiteral("MainImage"));
    mainImage_->setGeometry(2640 / 15, 0, 3225 / 15, 6450 / 15);
  }
  // Pictures are stretched to the label, so the area rectangles fit whatever pixel size a file
  // has.
  mainImage_->setScaledContents(true);
  mainImage_->setPixmap(DesignTimePicture());

  for (int i = 0; i < kAreaCount; ++i) {
    const Area a = static_cast<Area>(i);
    QWidget* w = host->findChild<QWidget*>(QString::fromLatin1(AreaName(a)));
    if (!w) {
      w = new QWidget(host);
      w->setObjectName(QString::fromLatin1(AreaName(a)));
    }
    w->setCursor(Qt::PointingHandCursor);
    w->setToolTip(QString::fromLatin1(AreaCaption(a)));
    w->setAutoFillBackground(false);
    // The areas are plain widgets without click handling of their own; eventFilter receives their
    // mouse releases.
    w->installEventFilter(this);
    spots_[i] = w;
    // Needs spots_[i] to be set already, since it writes the geometry and state to that widget.
    ApplyArea(i);
  }

  lines_ = new ConnectorLineView(host);
  lines_->setGeometry(host->rect());
  host->installEventFilter(this);
  // Designed end points: each connector from its control into the picture's edge.
  PictureFacts none;
  // plan runs in placement order and is indexed by k, while the groups are indexed by enum value
  // through GroupIndex.
  const auto plan = PlanLines(1, none);
  for (int k = 0; k < 6; ++k) {
    const LineGroup g = kLineGroupOrder[k];
    auto& seg = lines_->groups[GroupIndex(g)];
    seg[0].p1 = plan[k].controlEnd;
    const bool top = g == LineGroup::ModelList;
    const bool fromRight = plan[k].controlEnd.x > 300;
    // The end points sit at the picture's edges, which are 180.4 and 400.7. With the X + 5 shift
    // made in routing, 178 becomes 183 and 392 becomes 397, both just inside.
    RouteConnector(seg, g, top ? 285 : (fromRight ? 392 : 178), top ? 20 : plan[k].controlEnd.y, none);
  }
  // Each lower() sends its widget to the very bottom, so the picture has to go last to end up
  // behind the lines.
  lines_->lower();
  mainImage_->lower();
  for (QWidget* w : spots_) w->raise();
}

PicturePanel::~PicturePanel() = default;

PictureFacts PicturePanel::Facts() const {
  return FactsFrom(app_, source_.SubModelCode(), source_.EncoderButtonOffered());
}

// --- Picture ---

bool PicturePanel::LoadPicture(const QString& fileName) {
  const QString path = imageFolder_ + fileName;
  // Checked before reading, so a refused or missing name leaves both the label and loaded_
  // untouched.
  if (!IsPlainName(fileName) || !QFileInfo(path).isFile()) {
    Prompt::Message(QStringLiteral("Could not find image file ") + path, ProgramTitle());
    return false;
  }
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) {
    Prompt::Message(QStringLiteral("Could not load image file ") + path + QStringLiteral(": ") +
                        reader.errorString(),
                    ProgramTitle());
    return false;
  }
  mainImage_->setPixmap(QPixmap::fromImage(image));
  // Set only after a successful read, so it names the file that is really shown.
  loaded_ = fileName;
  return true;
}

void PicturePanel::ShowBackground(int d) {
  // Undoes the hiding done below when the previous call was for the unknown family.
  mainImage_->setVisible(true);
  if (d == static_cast<int>(DriveFamilyCode::Unknown)) {
    LoadPicture(QStringLiteral("background 220x430.jpg"));
    mainImage_->setVisible(false);
  } else {
    const bool ethernet = InterfaceIsEthernet(app_);
    // One look-up serves both lists: positions of the Ethernet list are passed raised by 100, so
    // its entry 3 asks for 103 while entry 3 of the other list asks for 3.
    const int index = ethernet ? source_.eModelListIndex() + 100 : source_.ModelListIndex();
    QString name = source_.GetBackgroundFilename(index);
    // A bare extension means the name part was empty. The part number is then built from the list
    // texts as model, hyphen, sub-model.
    if (name == QLatin1String(".jpg")) {
      // The row names no picture of its own: the sub-model's picture.
      const QString sub = QStringLiteral("-") + source_.SubModelListText();
      if (app_.sel.DriveFamily == DriveFamilyCode::KEVA5CN) {
        name = source_.GetKEVA5ImagePath(source_.ModelListText() + sub);
      } else {
        const QString model = ethernet ? source_.eModelListText() : source_.ModelListText();
        name = source_.GetKOBImagePath(model + sub);
      }
    }
    // An empty name means the look-up found nothing, and the picture already shown stays without a
    // message.
    if (!name.isEmpty()) LoadPicture(name);
  }
  ShowLines();
}

// --- Clickable areas ---

void PicturePanel::ApplyArea(int i) {
  QWidget* w = spots_[i];
  const AreaState& s = areas_[i];
  w->setGeometry(Px(s.rect.left), qRound(s.rect.top * kUnitPxY), Px(s.rect.width),
                 qRound(s.rect.height * kUnitPxY));
  w->setEnabled(s.enabled);
  w->setVisible(s.visible);
}

void PicturePanel::ApplyAll() {
  for (int i = 0; i < kAreaCount; ++i) ApplyArea(i);
}

void PicturePanel::MoveHotSpots(int d) {
  // Read once, so the placement and the hover texts describe the same selection.
  const PictureFacts facts = Facts();
  PlaceHotSpots(areas_, d, facts);
  ApplyAll();
  for (int i = 0; i < kAreaCount; ++i) {
    spots_[i]->setToolTip(QString::fromStdString(AreaHoverText(static_cast<Area>(i), facts)));
    spots_[i]->raise();
  }
}

void PicturePanel::EnableHotspots() {
  for (auto& s : areas_) s.enabled = true;
  for (auto& s : areas_) s.visible = true;
  ApplyAll();
}

void PicturePanel::DisableHotspots() {
  for (auto& s : areas_) s.enabled = s.visible = false;
  ApplyAll();
}

void PicturePanel::EnableHotspot(Area a) {
  auto& s = areas_[static_cast<int>(a)];
  s.enabled = s.visible = true;
  ApplyArea(static_cast<int>(a));
}

void PicturePanel::DisableHotspot(Area a) {
  auto& s = areas_[static_cast<int>(a)];
  s.enabled = s.visible = false;
  ApplyArea(static_cast<int>(a));
}

// Leaves the enabled flag alone, so an area made visible here still takes no clicks if it was
// disabled.
void PicturePanel::SetHotspotVisible(Area a, bool visible) {
  areas_[static_cast<int>(a)].visible = visible;
  ApplyArea(static_cast<int>(a));
}

// Works out the page from the selection at the moment of the click. An area without a page, or a
// panel without a showHelp handler, does nothing.
void PicturePanel::ClickArea(Area a) {
  const std::string page = HelpPageFor(a, Facts());
  if (page.empty() || !showHelp) return;
  showHelp(helpPath_ + QString::fromStdString(page));
}

bool PicturePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) {
    // The line view is in no layout, so it has to follow the host's size here or lines would be
    // clipped after the window grows.
    lines_->setGeometry(host_->rect());
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    for (int i = 0; i < kAreaCount; ++i) {
      if (watched == spots_[i] && me->button() == Qt::LeftButton &&
          spots_[i]->rect().contains(me->position().toPoint()) && areas_[i].Available()) {
        ClickArea(static_cast<Area>(i));
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// --- Connector lines ---

const LineGroupSegments& PicturePanel::segments(LineGroup g) const {
  return lines_->groups[GroupIndex(g)];
}

void PicturePanel::SetLineColour(LineGroup g, const QColor& colour) {
  lines_->colours[GroupIndex(g)] = colour;
  lines_->update();
}

QColor PicturePanel::LineColour(LineGroup g) const { return lines_->colours[GroupIndex(g)]; }

void PicturePanel::ShowLines() {
  for (auto& group : lines_->groups)
    for (auto& s : group) s.visible = true;
  // In front of the picture, behind the window's controls and the areas.
  lines_->lower();
  mainImage_->lower();
  for (QWidget* w : spots_) w->raise();
  lines_->update();
}

// Clears only the visible flags. The coordinates stay, so ShowLines brings back the same routes.
void PicturePanel::HideLines() {
  for (auto& group : lines_->groups)
    for (auto& s : group) s.visible = false;
  lines_->update();
}

void PicturePanel::MoveLines(int d) {
  const PictureFacts f = Facts();
  const auto plan = PlanLines(d, f);
  const QString image = QString::fromStdString(app_.sel.ImageBaseName);
  for (int k = 0; k < 6; ++k) {
    const LineGroup g = kLineGroupOrder[k];
    auto& seg = lines_->groups[GroupIndex(g)];
    if (plan[k].place) {
      // RouteConnector starts from segment 1's first point, so the control end must be stored
      // before the coordinates are loaded.
      seg[0].p1 = plan[k].controlEnd;
      LoadLineCoords(g, image, f);
    } else if (plan[k].hide) {
      for (auto& s : seg) s.visible = false;
    }
  }
  lines_->update();
}

// Routes one group from the catalogue columns named after it, such as "Motor X" and "Motor Y".
// Returns false when there is no row or its values cannot be used.
bool PicturePanel::LoadLineCoords(LineGroup g, const QString& imageName, const PictureFacts& f) {
  const std::optional<QSqlRecord> row = source_.LineCoords(imageName);
  if (!row) return false;  // no row for this picture: the connector stays as it is
  auto& seg = lines_->groups[GroupIndex(g)];
  const QString column = QString::fromLatin1(LineGroupColumn(g));
  const QString xName = column + QStringLiteral(" X");
  const QString yName = column + QStringLiteral(" Y");
  const QString file = source_.CatalogueFileName();
  bool placed = true;
  if (!row->contains(xName) || !row->contains(yName)) {
    Prompt::Message(QStringLiteral("Zazudedazava database (") + file +
                        QStringLiteral(") is missing or out of date."),
                    ProgramTitle());
    placed = false;
  } else {
    bool okX = false, okY = false;
    const QVariant vx = row->value(xName), vy = row->value(yName);
    const double x = vx.toDouble(&okX), y = vy.toDouble(&okY);
    if (vx.isNull() || vy.isNull() || !okX || !okY) {
      // 94: a Null where a number belongs; 13: a value that is no number.
      const int err = (vx.isNull() || vy.isNull()) ? 94 : 13;
      Prompt::Message(QStringLiteral("Error accessing ") + file + QStringLiteral(" Err: ") +
                          QString::number(err),
                      ProgramTitle());
      placed = false;
    } else {
      RouteConnector(seg, g, x, y, f);
    }
  }
  // Reached after a failed read too, so the group is shown even when RouteConnector was not
  // called.
  for (auto& s : seg) s.visible = true;
  return placed;
}

}  // namespace zq
