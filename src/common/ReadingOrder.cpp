#include "common/ReadingOrder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace zq {

namespace {

// Overlap a cut forgives: a label a pixel or two taller than its row.
constexpr int kSlack = 2;

struct Piece {
  QRect place;               // in its container's coordinates
  QList<QWidget*> controls;  // its focus-taking controls in reading order (none for a label)
};

bool TakesFocus(const QWidget* w) { return w->focusPolicy() != Qt::NoFocus; }

void Read(QWidget* container, QWidget* window, QList<QWidget*>& out);

// A child as one piece: itself when it takes the focus (a checkable group
// box then its controls), else the controls it holds.
QList<QWidget*> ControlsOf(QWidget* child, QWidget* window) {
  QList<QWidget*> controls;
  if (TakesFocus(child)) {
    controls << child;
    // A list, box or other compound control keeps its inner parts' order.
    if (!qobject_cast<QGroupBox*>(child)) return controls;
  }
  Read(child, window, controls);
  return controls;
}

// Cuts `pieces` along one axis where no piece crosses; one part when none.
std::vector<std::vector<Piece>> Cut(std::vector<Piece> pieces, bool acrossRows) {
  auto start = [acrossRows](const Piece& p) { return acrossRows ? p.place.top() : p.place.left(); };
  auto end = [acrossRows](const Piece& p) {
    return acrossRows ? p.place.top() + p.place.height() : p.place.left() + p.place.width();
  };
  std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) { return start(a) < start(b); });
  std::vector<std::vector<Piece>> parts;
  int reach = 0;
  for (Piece& p : pieces) {
    if (parts.empty() || start(p) >= reach - kSlack) parts.emplace_back();
    reach = parts.back().empty() ? end(p) : std::max(reach, end(p));
    parts.back().push_back(std::move(p));
  }
  return parts;
}

void Order(std::vector<Piece> pieces, QList<QWidget*>& out) {
  if (pieces.size() == 1) {
    out << pieces.front().controls;
    return;
  }
  for (bool acrossRows : {true, false}) {
    std::vector<std::vector<Piece>> parts = Cut(pieces, acrossRows);
    if (parts.size() < 2) continue;
    for (std::vector<Piece>& part : parts) Order(std::move(part), out);
    return;
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.place.top() != b.place.top() ? a.place.top() < b.place.top() : a.place.left() < b.place.left();
  });
  for (const Piece& p : pieces) out << p.controls;
}

void Read(QWidget* container, QWidget* window, QList<QWidget*>& out) {
  std::vector<Piece> shown;
  QList<QWidget*> hidden;
  for (QObject* o : container->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (!child || child->isWindow()) continue;
    if (child->isVisibleTo(window)) {
      // Pieces that take no focus still count: they hold the places apart.
      shown.push_back(Piece{child->geometry(), ControlsOf(child, window)});
    } else {
      hidden << ControlsOf(child, window);
    }
  }
  // A piece of no size holds no place: its controls go with the hidden ones.
  std::vector<Piece> placed;
  for (Piece& p : shown) {
    if (p.place.isEmpty()) hidden << p.controls;
    else placed.push_back(std::move(p));
  }
  if (!placed.empty()) Order(std::move(placed), out);
  out << hidden;
}

// The options one choice is made among (`b` with the others of its group),
// or none when `b` is no such option.
QList<QAbstractButton*> OptionsOf(QWidget* w) {
  auto* b = qobject_cast<QAbstractButton*>(w);
  if (!b || !b->isCheckable()) return {};
  if (QButtonGroup* g = b->group()) return g->exclusive() ? g->buttons() : QList<QAbstractButton*>{};
  if (!b->autoExclusive() || !b->parentWidget()) return {};
  QList<QAbstractButton*> options;
  for (QAbstractButton* o : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
    if (o->isCheckable() && o->autoExclusive() && !o->group()) options << o;
  return options;
}

QAbstractButton* ChosenOf(const QList<QAbstractButton*>& options) {
  for (QAbstractButton* o : options)
    if (o->isChecked()) return o;
  return nullptr;
}

bool TakesTab(QWidget* w, QWidget* window) {
  if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisibleTo(window) || !w->isEnabled()) return false;
  const QAbstractButton* chosen = ChosenOf(OptionsOf(w));
  return !chosen || chosen == w;
}

}  // namespace

QList<QWidget*> ReadingOrder(QWidget* window) {
  QList<QWidget*> order;
  if (window) Read(window, window, order);
  return order;
}

QWidget* NextInReadingOrder(QWidget* window, QWidget* from, bool next) {
  const QList<QWidget*> order = ReadingOrder(window);
  const qsizetype n = order.size();
  if (n == 0) return nullptr;
  // The control that holds the focus (a list or spin box for its text box).
  qsizetype at = -1;
  for (qsizetype i = 0; i < n && from; ++i)
    if (order[i] == from || order[i]->isAncestorOf(from)) at = i;
  const QList<QAbstractButton*> ownGroup = at >= 0 ? OptionsOf(order[at]) : QList<QAbstractButton*>{};
  for (qsizetype step = 1; step <= n; ++step) {
    const qsizetype i = at < 0 ? (next ? step - 1 : n - step) : ((at + (next ? step : -step)) % n + n) % n;
    QWidget* w = order[i];
    if (i == at || ownGroup.contains(qobject_cast<QAbstractButton*>(w))) continue;
    if (TakesTab(w, window)) return w;
  }
  return nullptr;
}

}  // namespace zq
