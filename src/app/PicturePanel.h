#pragma once
// The drive picture of the main window with its clickable areas and its
// connector lines. The model selection calls ShowBackground, MoveLines and
// MoveHotSpots; a click on an area opens the help page for that part of the
// selected drive.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSqlRecord>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/PictureLayout.h"

class QLabel;

namespace zq {

// What the picture reads from the main window's lists and the catalogue.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual int ModelListIndex() const = 0;   // selected position, -1 none
  virtual int eModelListIndex() const = 0;
  virtual QString ModelListText() const = 0;
  virtual QString eModelListText() const = 0;
  virtual QString SubModelListText() const = 0;
  virtual int SubModelCode() const = 0;     // item data of the selected sub-model, -1 none
  // The main window shows the Encoder button and it is usable.
  virtual bool EncoderButtonOffered() const = 0;
  // Catalogue look-ups; they set AppState::sel.ImageBaseName as they find names.
  virtual QString GetBackgroundFilename(int index) = 0;
  virtual QString GetKOBImagePath(const QString& partNumber) = 0;
  virtual QString GetKEVA5ImagePath(const QString& partNumber) = 0;
  // The [LineCoords] row of a picture, nullopt when there is none.
  virtual std::optional<QSqlRecord> LineCoords(const QString& imageName) = 0;
  // File name of the catalogue, for messages.
  virtual QString CatalogueFileName() const = 0;
};

// Draws the 18 connector segments over the picture; clicks go through it.
class ConnectorLineView : public QWidget {
  Q_OBJECT
 public:
  explicit ConnectorLineView(QWidget* parent);
  std::array<LineGroupSegments, 6> groups{};  // indexed by LineGroup value
  std::array<QColor, 6> colours{};

 protected:
  void paintEvent(QPaintEvent*) override;
};

class PicturePanel : public QObject {
  Q_OBJECT
 public:
  // `host` is the main window's client area holding MainImage and the areas
  // (made when the host has none). `programDir` holds "ZQI/J" and the help folder.
  PicturePanel(AppState& app, PictureSource& source, QWidget* host, const QString& programDir);
  ~PicturePanel() override;

  // Opens a help page by its full path (the help viewer's ShowHelp).
  std::function<void(const QString&)> showHelp;

  QString ImageFolder() const { return imageFolder_; }
  QString HelpPath() const { return helpPath_; }

  // The picture of the selected model (family code 12: the default picture, hidden).
  void ShowBackground(int d);
  // Loads a picture of the picture folder into MainImage. A name that is not a
  // plain file name, a missing or unreadable file keeps the picture shown and
  // tells the user. Returns whether it was loaded.
  bool LoadPicture(const QString& fileName);
  QLabel* MainImage() const { return mainImage_; }
  // Name of the file loaded last ("" while the design-time picture shows).
  QString LoadedPicture() const { return loaded_; }

  // Clickable areas.
  void MoveHotSpots(int d);
  void EnableHotspots();
  void DisableHotspots();
  void EnableHotspot(Area a);
  void DisableHotspot(Area a);
  // The sub-model selection sets only the visibility of the serial-port areas.
  void SetHotspotVisible(Area a, bool visible);
  const AreaState& area(Area a) const { return areas_[static_cast<int>(a)]; }
  QWidget* hotspot(Area a) const { return spots_[static_cast<int>(a)]; }
  // A click on an area.
  void ClickArea(Area a);

  // Connector lines.
  void MoveLines(int d);
  void ShowLines();
  void HideLines();
  const LineGroupSegments& segments(LineGroup g) const;
  void SetLineColour(LineGroup g, const QColor& colour);
  QColor LineColour(LineGroup g) const;
  ConnectorLineView* lineView() const { return lines_; }

  // Line colours of the window design.
  static QColor DesignLineColour() { return QColor(40, 40, 160); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool LoadLineCoords(LineGroup g, const QString& imageName, const PictureFacts& f);
  PictureFacts Facts() const;
  void ApplyArea(int i);
  void ApplyAll();

  AppState& app_;
  PictureSource& source_;
  QPointer<QWidget> host_;
  QString imageFolder_;
  QString helpPath_;
  QLabel* mainImage_ = nullptr;
  std::array<QWidget*, kAreaCount> spots_{};
  AreaSet areas_;
  ConnectorLineView* lines_ = nullptr;
  QString loaded_;
};

}  // namespace zq
