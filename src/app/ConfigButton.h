#pragma once
// One of the 16 configuration buttons: a picture with the switch position's
// hexadecimal digit, released or pressed. A click chooses it; dragging it onto
// another button asks for a copy. The 16 are one stop of the Tab key, at the
// pressed one, as a group of option buttons is: the arrow keys choose the
// next one or the one before.
#include <QLabel>
#include <QPixmap>
#include <QPoint>

namespace zq {

class ConfigButton : public QLabel {
  Q_OBJECT
 public:
  static const char* const kMimeType;

  ConfigButton(int index, QWidget* parent);
  int index() const { return index_; }
  void setPressed(bool pressed);
  bool pressed() const { return pressed_; }

  // The button pictures: released and pressed, k = 0..15.
  static QPixmap Picture(int k, bool pressed);

 signals:
  // `source` was dropped on `target`.
  void dropped(int target, int source);
  // Configuration `k` was chosen with a click or a key.
  void chosen(int k);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  int index_;
  bool pressed_ = false;
  bool mouseDown_ = false;
  QPoint pressPos_;
};

}  // namespace zq
