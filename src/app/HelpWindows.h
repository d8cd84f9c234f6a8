#pragma once
// The two help windows and their owner. HelpScreen shows the pages of the
// help folder (Index, Back, Close); HelpKWL shows the command reference and
// opens the minimum-distance calculator. Both are created on first use and
// only hidden by their buttons, their close box and Esc, so they keep their
// history and page.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class HelpScreen;
class HelpKWL;
}

class QKeyEvent;

namespace zq {

class Calculator;
class HelpBrowserView;

class HelpScreen : public QWidget {
  Q_OBJECT
 public:
  explicit HelpScreen(const QString& helpPath, QWidget* parent = nullptr);
  ~HelpScreen() override;
  Ui::HelpScreen* ui() const { return ui_.get(); }
  HelpBrowserView* browser() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::HelpScreen> ui_;
  QString helpPath_;
};

class HelpKWL : public QWidget {
  Q_OBJECT
 public:
  explicit HelpKWL(const QString& programDir, QWidget* parent = nullptr);
  ~HelpKWL() override;
  Ui::HelpKWL* ui() const { return ui_.get(); }
  HelpBrowserView* browser() const;

  // Lays the controls out from the outer size in twips (the resize rule).
  void LayOut(int outerWidthTwips, int outerHeightTwips);

 signals:
  void calculatorRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayOutFromWindow();
  std::unique_ptr<Ui::HelpKWL> ui_;
};

// Owns the help windows and the calculator; the application keeps one.
class HelpCenter {
 public:
  explicit HelpCenter(const QString& programDir);
  ~HelpCenter();

  // "<program folder>/Unified ZQ Config Help/"; callers append a page name.
  QString HelpPath() const;
  QString ProgramDir() const { return programDir_; }

  // Shows a page (a full path, optionally with "#anchor") in HelpScreen.
  // A web address goes to the desktop's browser.
  void ShowHelp(const QString& page);
  // The command reference of the terminal's Help button.
  void ShowKwlHelp();
  void ShowCalculator();

  HelpScreen* Screen();          // created on first use
  HelpKWL* Kwl();
  Calculator* Calc();
  bool ScreenCreated() const { return screen_ != nullptr; }

 private:
  QString programDir_;
  QPointer<HelpScreen> screen_;
  QPointer<HelpKWL> kwl_;
  QPointer<Calculator> calc_;
};

}  // namespace zq
