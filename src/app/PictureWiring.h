#pragma once
// Puts the drive picture and the help windows into the application: the main
// window's picture, areas and lines, the start-up steps that touch them, and
// the help viewer behind every Help button.
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

namespace zq {

class Application;
class HelpCenter;
class MainForm;
class PicturePanel;

// The catalogue look-ups the picture needs; the model selection fills them
// when it installs itself. Unfilled, they find nothing.
struct PictureCatalogueHooks {
  std::function<QString(int index)> getBackgroundFilename;
  std::function<QString(const QString& part)> getKOBImagePath;
  std::function<QString(const QString& part)> getKEVA5ImagePath;
  std::function<std::optional<QSqlRecord>(const QString& image)> lineCoords;
  QString catalogueFileName = QStringLiteral("zazudedazava.sqlite");
};

void InstallPicture(Application& app);

// The installed picture and help windows of a main window, or nullptr.
PicturePanel* PictureOf(MainForm& form);
HelpCenter* HelpOf(MainForm& form);
PictureCatalogueHooks* PictureCatalogueOf(MainForm& form);

}  // namespace zq
