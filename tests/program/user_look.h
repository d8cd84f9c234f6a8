#pragma once
// What the user sees of a window and of the main window's summary, as texts a
// test can compare between two runs of the program.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStringList>
#include <QTableWidget>
#include <map>
#include <string>

namespace zq::test {

// The text, checks, list choice and slider of every named control of a
// window; a hidden label's text is not seen, an input's counts (OK stores it).
inline std::map<std::string, std::string> NamedControlsOf(QWidget* window) {
  std::map<std::string, std::string> shown;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (name.empty() || name.rfind("qt_", 0) == 0) continue;
    std::string v = w->isVisibleTo(window) ? "" : "(hidden) ";
    v += w->isEnabled() ? "" : "(disabled) ";
    if (auto* e = qobject_cast<QLineEdit*>(w)) v += e->text().toStdString();
    else if (auto* l = qobject_cast<QLabel*>(w)) v += l->isVisibleTo(window) ? l->text().toStdString() : "";
    else if (auto* c = qobject_cast<QComboBox*>(w)) v += c->currentText().toStdString() + " | " + c->placeholderText().toStdString();
    else if (auto* s = qobject_cast<QSlider*>(w)) v += std::to_string(s->value());
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) v += b->isChecked() ? "on" : "off";
    else continue;
    shown[name] = v;
  }
  return shown;
}

// Every cell of the summary grid that holds a text, as "row,column: text".
inline QStringList SummaryCells(const QTableWidget* summary) {
  QStringList cells;
  for (int row = 0; row < summary->rowCount(); ++row)
    for (int col = 0; col < summary->columnCount(); ++col)
      if (const QTableWidgetItem* item = summary->item(row, col))
        cells << QStringLiteral("%1,%2: %3").arg(row).arg(col).arg(item->text());
  return cells;
}

}  // namespace zq::test
