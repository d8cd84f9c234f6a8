#pragma once
// Our forms by name, and "the active window": the last of our forms that was
// shown or activated and is still visible. Message boxes are not forms, so they
// never take the routing of the drive's replies away from the window that asked.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace zq {

// A window that takes the drive's text replies one byte at a time.
class CharSink {
 public:
  virtual ~CharSink() = default;
  virtual void ProcessChar(uint8_t c) = 0;
};

class FormRegistry : public QObject {
  Q_OBJECT
 public:
  static FormRegistry& instance();

  // Registers `form` under `name` (its objectName is set to the name too).
  void Register(QWidget* form, const QString& name);
  void Unregister(QWidget* form);

  QWidget* Find(const QString& name) const;
  // The active form, or nullptr; its name, or an empty string.
  QWidget* Active() const;
  QString ActiveName() const;
  // The active form when it takes replies.
  CharSink* ActiveSink() const;
  // The active form leaving out tool windows (the transfer progress window):
  // the window a message or question raised now belongs to; nullptr if none.
  QWidget* ActiveOwner() const;

  // Makes `form` the active one (what showing or activating it does).
  void SetActive(QWidget* form);

 signals:
  void activeChanged(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormRegistry() = default;
  void Drop(QWidget* form);
  struct Entry {
    QPointer<QWidget> form;
    QString name;
  };
  std::vector<Entry> forms_;
  std::vector<QPointer<QWidget>> order_;  // activation order, last = active
};

}  // namespace zq
