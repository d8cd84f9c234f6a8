#pragma once
// The start window shown while the main window loads, and the about window.
#include <QDialog>
#include <QWidget>

namespace Ui {
class StartFormTalvik;
class AboutTalvik;
}

namespace zq {

class StartFormTalvik : public QWidget {
  Q_OBJECT
 public:
  explicit StartFormTalvik(const QString& versionString, QWidget* parent = nullptr);
  ~StartFormTalvik() override;
  Ui::StartFormTalvik* ui() const { return ui_; }

 private:
  Ui::StartFormTalvik* ui_;
};

// Shown modally by the About command; a click anywhere but on the label hides it.
class AboutTalvik : public QDialog {
  Q_OBJECT
 public:
  explicit AboutTalvik(const QString& versionString, QWidget* parent = nullptr);
  ~AboutTalvik() override;
  Ui::AboutTalvik* ui() const { return ui_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Ui::AboutTalvik* ui_;
};

// Centres a top-level window on its screen.
void CentreOnScreen(QWidget* w);

}  // namespace zq
