#pragma once
// The progress window that every transfer shows: one bar filled 0..100 %.
// Modal: while it is up no other window of the program takes input. While the
// transfer only asks (an upload's request) it offers the conversation's
// Cancel beside the bar, and its close box and Esc are that Cancel; once the
// transfer runs to its end they do nothing. Hidden, not deleted, between
// transfers.
#include <QWidget>
#include <memory>

namespace Ui {
class ProgressBarForm;
}

namespace zq {

class ProgressBarForm : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressBarForm(QWidget* parent = nullptr);
  ~ProgressBarForm() override;
  // Shows the window centred on the main window (its parent's window when no
  // main window is registered), in front.
  void ShowProgBar();
  void HideProgBar();
  // The fill value, kept within 0..100.
  void SetFill(double percent);
  int Fill() const;
  bool CancelShown() const;
 signals:
  void fillChanged(int percent);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CenterOnMainWindow();
  void OfferCancel(bool offered);
  std::unique_ptr<Ui::ProgressBarForm> ui_;
};

}  // namespace zq
