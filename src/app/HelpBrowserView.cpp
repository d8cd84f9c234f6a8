/*
 * Sorts what the help window is asked to show: Navigate turns a path or address into a URL,
 * doSetSource sends web addresses to the desktop, and loadResource supplies the page or a notice
 * in its place. Clicked links pass through doSetSource as well, so they follow the same rule.
 */
#include "app/HelpBrowserView.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "common/Prompt.h"

namespace zq {

HelpBrowserView::HelpBrowserView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(true);
  setOpenExternalLinks(true);
}

bool HelpBrowserView::IsWebAddress(const QUrl& url) {
  const QString s = url.scheme().toLower();
  return s == QLatin1String("http") || s == QLatin1String("https") ||
         s == QLatin1String("mailto") || s == QLatin1String("ftp");
}

// "C:/Help/a.html#top" parses with the scheme "c", neither web nor file, so it is split at the "#"
// into a local file and the fragment "top". Left in the path, the "#" would count as part of the
// file name.
static QUrl ToUrl(const QString& pathOrUrl) {
  const QUrl asUrl(pathOrUrl);
  if (HelpBrowserView::IsWebAddress(asUrl) || asUrl.scheme() == QLatin1String("file")) return asUrl;
  QString path = pathOrUrl;
  QString anchor;
  const int hash = path.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    anchor = path.mid(hash + 1);
    path.truncate(hash);
  }
  QUrl url = QUrl::fromLocalFile(path);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

void HelpBrowserView::Navigate(const QString& pathOrUrl) { setSource(ToUrl(pathOrUrl)); }

void HelpBrowserView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  if (IsWebAddress(name)) {
    // The help window is no web browser: the desktop's own browser shows the site.
    // Without one the user still gets the address, to open it elsewhere.
    if (!QDesktopServices::openUrl(name)) {
      Prompt::Message(QStringLiteral("No web browser could open the address %1").arg(name.toString()), QString(),
                      PromptButtons::Ok, PromptIcon::Information);
    }
    // The base class is not called, so the page on show and the Back history stay.
    return;
  }
  QTextBrowser::doSetSource(name, type);
}

QString MissingPageHtml(const QString& path) {
  const QFileInfo fi(path);
  // The two-argument arg() fills both places in one pass, so a "%2" within a file name is not
  // replaced.
  return QStringLiteral(
             "<html><body><h3>Help page not found</h3>"
             "<p>The help page <b>%1</b> could not be found in the folder <b>%2</b>.</p>"
             "<p>The help files may be missing from this installation.</p></body></html>")
      .arg(fi.fileName().toHtmlEscaped(), fi.absolutePath().toHtmlEscaped());
}

QVariant HelpBrowserView::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
    const QString path = name.toLocalFile();
    if (!QFileInfo(path).isFile()) return MissingPageHtml(path);
  }
  return QTextBrowser::loadResource(type, name);
}

}  // namespace zq
