#include "common/FormRegistry.h"

#include <QEvent>
#include <algorithm>

namespace zq {

FormRegistry& FormRegistry::instance() {
  static FormRegistry* registry = new FormRegistry;
  return *registry;
}

void FormRegistry::Register(QWidget* form, const QString& name) {
  if (!form) return;
  Unregister(form);
  form->setObjectName(name);
  forms_.push_back({form, name});
  form->installEventFilter(this);
  connect(form, &QObject::destroyed, this, [this, form] { Drop(form); });
  if (form->isVisible()) SetActive(form);
}

void FormRegistry::Unregister(QWidget* form) {
  if (!form) return;
  form->removeEventFilter(this);
  Drop(form);
}

void FormRegistry::Drop(QWidget* form) {
  const QString before = ActiveName();
  forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                              [form](const Entry& e) { return e.form.isNull() || e.form == form; }),
               forms_.end());
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [form](const QPointer<QWidget>& p) { return p.isNull() || p == form; }),
               order_.end());
  if (ActiveName() != before) emit activeChanged(ActiveName());
}

QWidget* FormRegistry::Find(const QString& name) const {
  for (const auto& e : forms_)
    if (!e.form.isNull() && e.name.compare(name, Qt::CaseInsensitive) == 0) return e.form;
  return nullptr;
}

QWidget* FormRegistry::Active() const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (!it->isNull() && (*it)->isVisible()) return it->data();
  return nullptr;
}

QString FormRegistry::ActiveName() const {
  QWidget* w = Active();
  if (!w) return QString();
  for (const auto& e : forms_)
    if (e.form == w) return e.name;
  return QString();
}

CharSink* FormRegistry::ActiveSink() const { return dynamic_cast<CharSink*>(Active()); }

void FormRegistry::SetActive(QWidget* form) {
  if (!form) return;
  const QString before = ActiveName();
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [form](const QPointer<QWidget>& p) { return p.isNull() || p == form; }),
               order_.end());
  order_.push_back(form);
  if (ActiveName() != before) emit activeChanged(ActiveName());
}

bool FormRegistry::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
    SetActive(w);
  } else if (w && event->type() == QEvent::Hide) {
    // The form no longer counts as visible here: the active window before it
    // hid is the one found as if it still did.
    QString before;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      if (it->isNull() || !(*it == w || (*it)->isVisible())) continue;
      for (const auto& e : forms_)
        if (e.form == it->data()) before = e.name;
      break;
    }
    // The hidden form stays in the order; Active() skips it while hidden.
    QMetaObject::invokeMethod(this, [this, before] {
      if (ActiveName() != before) emit activeChanged(ActiveName());
    }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zq
