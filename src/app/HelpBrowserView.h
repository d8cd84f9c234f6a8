#pragma once
// The browser of the help windows: shows local HTML pages, keeps a history for
// Back, and hands web addresses to the desktop's browser instead of showing
// them itself. A page that is not there shows a short notice in its place.
#include <QTextBrowser>

namespace zq {

class HelpBrowserView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowserView(QWidget* parent = nullptr);

  // A local path (optionally with "#anchor") or a URL.
  void Navigate(const QString& pathOrUrl);

  // True for the addresses that go to the desktop's browser.
  static bool IsWebAddress(const QUrl& url);

  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

// The notice shown in place of a help page that cannot be found.
QString MissingPageHtml(const QString& path);

}  // namespace zq
