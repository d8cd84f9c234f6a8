#include "link/TransferProgress.h"

#include <algorithm>

#include "common/FormRegistry.h"
#include "ui_TransferProgress.h"

namespace zq {

ProgressBarForm::ProgressBarForm(QWidget* parent)
    : QWidget(parent, Qt::Tool), ui_(std::make_unique<Ui::ProgressBarForm>()) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("ProgressBarForm"));
}

ProgressBarForm::~ProgressBarForm() = default;

void ProgressBarForm::ShowProgBar() {
  ui_->ProgBar->setVisible(true);
  CenterOnMainWindow();
  show();
  raise();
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

}  // namespace zq
