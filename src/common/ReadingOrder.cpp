#include "common/ReadingOrder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zq {

namespace {

// Overlap a cut forgives: a label a pixel or two taller than its row.
constexpr int kSlack = 2;
// How far the tops, and the bottoms, of two pieces on one line may differ (a
// text box beside its taller slider).
constexpr int kAlign = 6;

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

// Two pieces on one line, as a row of boxes or of buttons stands (a label,
// its box and its slider).
bool OneRow(const QRect& a, const QRect& b) {
  return std::abs(a.top() - b.top()) <= kAlign && std::abs(a.bottom() - b.bottom()) <= kAlign;
}

// The columns of `pieces`, left to right: its parts where no piece crosses
// a vertical line, joined across every line that would part a row of
// controls (a row is read along; a label beside its box parts nothing).
std::vector<std::vector<Piece>> Columns(const std::vector<Piece>& pieces) {
  std::vector<std::vector<Piece>> columns;
  std::vector<QRect> left;  // the places of the controls left of the line
  for (std::vector<Piece>& part : Cut(pieces, /*acrossRows=*/false)) {
    bool partsRow = false;
    for (const Piece& b : part)
      for (const QRect& a : left) partsRow = partsRow || (!b.controls.isEmpty() && OneRow(a, b.place));
    for (const Piece& p : part)
      if (!p.controls.isEmpty()) left.push_back(p.place);
    if (columns.empty() || !partsRow) columns.emplace_back();
    for (Piece& p : part) columns.back().push_back(std::move(p));
  }
  return columns;
}

void Order(std::vector<Piece> pieces, QList<QWidget*>& out) {
  if (pieces.size() == 1) {
    out << pieces.front().controls;
    return;
  }
  // A column is read whole, top to bottom, before the one on its right.
  if (std::vector<std::vector<Piece>> columns = Columns(pieces); columns.size() > 1) {
    for (std::vector<Piece>& column : columns) Order(std::move(column), out);
    return;
  }
  // Else bands, top to bottom. Bands that columns run through (the line
  // between them is only a gap in a column's stack, as under a check box
  // beside a taller group box) are read together, by their columns.
  if (std::vector<std::vector<Piece>> bands = Cut(pieces, /*acrossRows=*/true); bands.size() > 1) {
    std::vector<Piece> run;
    for (std::vector<Piece>& band : bands) {
      std::vector<Piece> joined = run;
      joined.insert(joined.end(), band.begin(), band.end());
      if (!run.empty() && Columns(joined).size() < 2) {
        Order(std::move(run), out);
        run = std::move(band);
      } else {
        run = std::move(joined);
      }
    }
    Order(std::move(run), out);
    return;
  }
  // One row: left to right.
  if (std::vector<std::vector<Piece>> parts = Cut(pieces, /*acrossRows=*/false); parts.size() > 1) {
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
