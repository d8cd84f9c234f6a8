#include "link/TransferProgress.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/HeldMessages.h"
#include "ui_TransferProgress.h"

namespace zq {

ProgressBarForm::ProgressBarForm(QWidget* parent)
    : QWidget(parent, Qt::Tool), ui_(std::make_unique<Ui::ProgressBarForm>()) {
  ui_->setupUi(this);
  setWindowModality(Qt::ApplicationModal);
  FormRegistry::instance().Register(this, QStringLiteral("ProgressBarForm"));
  connect(ui_->Cancel, &QPushButton::clicked, this, [] {
    if (Conversation* talk = Conversation::Current()) talk->Cancel();
  });
}

ProgressBarForm::~ProgressBarForm() = default;

void ProgressBarForm::ShowProgBar() {
  // What the transfer said before it comes first.
  HeldMessages::ShowKept();
  const Conversation* talk = Conversation::Current();
  OfferCancel(talk && talk->CancelOffered());
  ui_->ProgBar->setVisible(true);
  CenterOnMainWindow();
  show();
  raise();
}

void ProgressBarForm::closeEvent(QCloseEvent* event) {
  // The window goes when its transfer ends: the close box is its Cancel while
  // one is offered, and nothing once the transfer runs to its end.
  event->ignore();
  if (CancelShown() && isVisible()) ui_->Cancel->click();
}

void ProgressBarForm::keyPressEvent(QKeyEvent* event) {
  // Esc cancels as it does in the wait window, while Cancel is offered.
  if (event->matches(QKeySequence::Cancel) && CancelShown() && isVisible()) {
    ui_->Cancel->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ProgressBarForm::CenterOnMainWindow() {
  QWidget* main = FormRegistry::instance().Find(QStringLiteral("MainForm"));
  if (!main && parentWidget()) main = parentWidget()->window();
  if (!main) return;
  const QRect m = main->frameGeometry();
  const QSize f = frameGeometry().size();
  move(m.left() + (m.width() - f.width()) / 2, m.top() + (m.height() - f.height()) / 2);
}

void ProgressBarForm::HideProgBar() {
  ui_->ProgBar->setVisible(false);
  hide();
}

void ProgressBarForm::SetFill(double percent) {
  const int v = static_cast<int>(std::clamp(percent, 0.0, 100.0));
  if (v == ui_->ProgBar->value()) return;
  ui_->ProgBar->setValue(v);
  emit fillChanged(v);
}

int ProgressBarForm::Fill() const { return ui_->ProgBar->value(); }

bool ProgressBarForm::CancelShown() const { return !ui_->Cancel->isHidden(); }

void ProgressBarForm::OfferCancel(bool offered) {
  ui_->Cancel->setVisible(offered);
  // Without the button the bar takes the whole width.
  QRect bar = ui_->ProgBar->geometry();
  bar.setRight(offered ? ui_->Cancel->x() - 9 : ui_->Cancel->geometry().right());
  ui_->ProgBar->setGeometry(bar);
}

}  // namespace zq
