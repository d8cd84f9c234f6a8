/*
 * Walks the widget tree of a form and turns each layout fault into a line of text. Both checks
 * start from the same list of controls, gathered after the style and the layout have been applied.
 * The text check compares the size a text needs with the room its control leaves; the cover check
 * compares the visible rectangles of the controls pair by pair. The gtest results at the end only
 * wrap these lists: an empty one is success. Nothing is kept between calls, so each check measures
 * the form as it is then.
 */
#include "support/form_checks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QtMath>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace zq::test {

namespace {

bool Matches(const QString& pattern, const QString& name) {
  // The shortcut takes any name, even an empty one or one with a slash, which the star of a
  // converted wildcard does not cross. Other patterns must match the whole name: "HS*" takes "HS1"
  // but not "MyHS1".
  if (pattern == QLatin1String("*")) return true;
  return QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(name).hasMatch();
}

bool MatchesAny(const QStringList& patterns, const QString& name) {
  // A widget without an object name never matches here, so even the pattern "*" does not skip it.
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const QString& p) { return !name.isEmpty() && Matches(p, name); });
}

// Widgets whose children are their own insides, not controls of the form.
bool IsComposite(const QWidget* w) {
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractScrollArea*>(w);
}

void Collect(const QWidget* parent, const QWidget& form, const FormCheckOptions& o,
             std::vector<const QWidget*>& out) {
  // A widget is listed before its children. The `continue` lines come before the recursion, so a
  // hidden or skipped widget takes everything inside it out of the checks too.
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    // Asks whether the widget would show if the form did, so the answer does not depend on the
    // form itself being shown.
    if (!w->isVisibleTo(&form)) continue;
    if (MatchesAny(o.skip, w->objectName())) continue;
    // Qt's own helper widgets are not listed, but the walk still goes into them, as they may hold
    // controls of the form.
    if (!w->objectName().startsWith(QLatin1String("qt_"))) out.push_back(w);
    if (!IsComposite(w)) Collect(w, form, o, out);
  }
}

std::vector<const QWidget*> Controls(const QWidget& form, const FormCheckOptions& o) {
  // Polishing settles the fonts and style, and activating the layout carries out a pending one.
  // Without them the checks could measure old fonts and positions. Both calls change the widget,
  // hence the cast.
  const_cast<QWidget&>(form).ensurePolished();
  if (form.layout()) form.layout()->activate();
  std::vector<const QWidget*> out;
  Collect(&form, form, o, out);
  return out;
}

QString Quote(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString Describe(const QWidget& form, const QWidget& w, const char* kind, const QString& text) {
  // Passing all strings in one arg() call replaces the markers in one pass, so a "%1" inside a
  // control's text stays as it is.
  return QStringLiteral("%1: %2 '%3' %4").arg(FormName(form), QLatin1String(kind), ControlName(w),
                                             Quote(text));
}

// The space each control gives its text, and the size the text needs.
struct Fit {
  QSize need;
  QSize room;
};

void CheckFit(const QWidget& form, const QWidget& w, const char* kind, const QString& text,
              const Fit& f, std::vector<QString>& out) {
  // One fault per text at most: height is looked at only when the width fits. With a slack of 2, a
  // text needing 17 px in a height of 15 passes and one needing 18 fails; in width, one missing
  // pixel is a fault. The arg() calls bind to the literal alone, not to the description in front
  // of it.
  if (f.need.width() > f.room.width())
    out.push_back(Describe(form, w, kind, text) +
                  QStringLiteral(" is cut: needs %1 px wide, has %2").arg(f.need.width())
                      .arg(f.room.width()));
  else if (f.need.height() > f.room.height() + kVerticalSlack)
    out.push_back(Describe(form, w, kind, text) +
                  QStringLiteral(" is cut: needs %1 px high, has %2").arg(f.need.height())
                      .arg(f.room.height()));
}

void LabelFit(const QWidget& form, const QLabel& l, std::vector<QString>& out) {
  const QString text = l.text();
  // A label showing a picture has no text to measure.
  if (text.isEmpty() || !l.pixmap().isNull()) return;
  QRect cr = l.contentsRect();
  const int m = l.margin();
  cr.adjust(m, m, -m, -m);
  int indent = l.indent();
  // Follows QLabel's own rule: with no indent set, a label with a frame indents by half the width
  // of an "x", and one without a frame not at all.
  if (indent < 0 && l.frameWidth() > 0) indent = l.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
  if (indent > 0) {
    const Qt::Alignment a = l.alignment();
    // The indent is taken off only at the edge the text is aligned to, so a centred text loses
    // nothing.
    if (a & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
    if (a & Qt::AlignRight) cr.setRight(cr.right() - indent);
    if (a & Qt::AlignTop) cr.setTop(cr.top() + indent);
    if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
  }
  const bool rich = l.textFormat() == Qt::RichText ||
                    (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  QSize need;
  if (rich) {
    QTextDocument doc;
    // A QTextDocument has a margin of its own by default, which would be counted as text.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(l.font());
    doc.setHtml(text);
    if (l.wordWrap()) doc.setTextWidth(cr.width());
    // Rounded up, so a text 50.2 px wide needs 51.
    need = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
  } else {
    int flags = Qt::TextExpandTabs;
    // With a buddy the "&" marks a shortcut and is not drawn; without one it is an ordinary
    // character and takes up width.
    if (l.buddy() && text.contains(QLatin1Char('&'))) flags |= Qt::TextShowMnemonic;
    const QFontMetrics fm = l.fontMetrics();
    // Wrapped text gets the label's width and a height too large to matter, so the result shows
    // how tall all its lines are. Unwrapped text is measured freely in both directions.
    if (l.wordWrap())
      need = fm.boundingRect(0, 0, cr.width(), 100000, flags | Qt::TextWordWrap, text).size();
    else
      need = fm.size(flags, text);
  }
  CheckFit(form, l, "label", text, {need, cr.size()}, out);
}

QStyleOptionButton ButtonOption(const QAbstractButton& b) {
  // Filled from the button's public getters, because QPushButton keeps its own initStyleOption
  // protected. The features matter since a style may leave less room for a default button or one
  // with a menu.
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  opt.icon = b.icon();
  opt.iconSize = b.iconSize();
  if (const auto* p = qobject_cast<const QPushButton*>(&b)) {
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
  }
  return opt;
}

QSize TextNeed(const QWidget& w, const QString& text) {
  // The "&" of a shortcut is left out of the measure: "&File" needs the width of "File".
  return w.fontMetrics().size(Qt::TextShowMnemonic, text);
}

void ButtonFit(const QWidget& form, const QAbstractButton& b, std::vector<QString>& out) {
  const QString text = b.text();
  if (text.isEmpty()) return;
  QSize need = TextNeed(b, text);
  // An icon and a 4 px gap are added to the need instead of being taken off the room: a 30 px text
  // beside a 16 px icon needs 50.
  if (!b.icon().isNull()) need.rwidth() += b.iconSize().width() + 4;
  QRect room;
  const char* kind = "button";
  const QStyleOptionButton opt = ButtonOption(b);
  if (qobject_cast<const QCheckBox*>(&b)) {
    kind = "check box";
    room = b.style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, &b);
  } else if (qobject_cast<const QRadioButton*>(&b)) {
    kind = "option button";
    room = b.style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, &b);
  } else if (const auto* t = qobject_cast<const QToolButton*>(&b)) {
    // A tool button is measured without a contents rectangle from the style: its room is the whole
    // button less the frame width on each side.
    const int frame = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
    room = b.rect().adjusted(frame, frame, -frame, -frame);
  } else {
    room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
    if (opt.features & QStyleOptionButton::HasMenu)
      room.setRight(room.right() - b.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, &b));
  }
  // What the rectangle leaves outside the button is not seen either.
  room &= b.rect();
  CheckFit(form, b, kind, text, {need, room.size()}, out);
}

void GroupBoxFit(const QWidget& form, const QGroupBox& g, std::vector<QString>& out) {
  const QString title = g.title();
  if (title.isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(&g);
  opt.text = title;
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = g.alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  // Tells the style about the check box, so that it can place the title clear of the indicator.
  if (g.isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (g.isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
  const QSize text = TextNeed(g, title);
  // The title is drawn from the label's left edge and cut at the box's edges.
  const int room = g.width() - std::max(label.left(), 0);
  // The height given is at least the text's own, so only the width of a title can fail. A box 100
  // px wide whose title starts at 9 leaves 91.
  CheckFit(form, g, "frame title", title, {text, QSize(room, std::max(label.height(), text.height()))},
           out);
}

QRect FormRect(const QWidget& w, const QWidget& form) {
  // Form coordinates make rectangles of controls with different parents comparable.
  return QRect(w.mapTo(&form, QPoint(0, 0)), w.size());
}

// The part of a control the user can see: cut by every parent up to the form.
QRect VisibleRect(const QWidget& w, const QWidget& form) {
  QRect r = FormRect(w, form);
  // In a 100 px wide panel at the form's left edge, a 30 px button at x 90 keeps 10 px. A control
  // wholly outside a parent ends up with an empty rectangle.
  for (const QWidget* p = w.parentWidget(); p && p != &form; p = p->parentWidget())
    r &= FormRect(*p, form);
  return r & form.rect();
}

bool Allowed(const FormCheckOptions& o, const QWidget& a, const QWidget& b) {
  const QString na = a.objectName();
  const QString nb = b.objectName();
  // Calls Matches directly, so here "*" also covers controls without a name, unlike in the skip
  // list.
  for (const auto& [p, q] : o.stackedOnPurpose) {
    if (Matches(p, na) && Matches(q, nb)) return true;
    if (Matches(p, nb) && Matches(q, na)) return true;
  }
  return false;
}

bool LetsMouseThrough(const QWidget& w, const QWidget& form) {
  // Qt applies the attribute to a widget's children as well, so the parents are asked too, up to
  // but not including the form.
  for (const QWidget* p = &w; p && p != &form; p = p->parentWidget())
    if (p->testAttribute(Qt::WA_TransparentForMouseEvents)) return true;
  return false;
}

// Whether a is drawn over b (neither contains the other).
bool InFront(const QWidget* a, const QWidget* b) {
  // The path runs from `a` itself up to its window. Climbing from `b` until a parent lies on that
  // path finds their nearest common parent, and the two branches below it decide the order.
  std::vector<const QWidget*> pathA;
  for (const QWidget* p = a; p; p = p->parentWidget()) pathA.push_back(p);
  for (const QWidget* q = b; q; q = q->parentWidget()) {
    const QWidget* parent = q->parentWidget();
    auto it = std::find(pathA.begin(), pathA.end(), parent);
    // Being at the start means the parent is `a` itself, which has no branch to compare.
    if (it == pathA.end() || it == pathA.begin()) continue;
    const QWidget* branchA = *(it - 1);
    const QObjectList& kids = parent->children();
    // Qt draws siblings in the order of the child list, so the later one lies on top. For a button
    // in panel 1 and a label in panel 2, the panels are compared.
    return kids.indexOf(const_cast<QWidget*>(branchA)) > kids.indexOf(const_cast<QWidget*>(q));
  }
  return false;
}

}  // namespace

QString ControlName(const QWidget& w) {
  if (!w.objectName().isEmpty()) return w.objectName();
  return QString::fromLatin1(w.metaObject()->className());
}

QString FormName(const QWidget& form) {
  if (!form.objectName().isEmpty()) return form.objectName();
  // A form without an object name is better known by its title than by its class, which many forms
  // may share.
  if (!form.windowTitle().isEmpty()) return form.windowTitle();
  return QString::fromLatin1(form.metaObject()->className());
}

std::vector<QString> TextFitProblems(const QWidget& form, const FormCheckOptions& options) {
  std::vector<QString> out;
  for (const QWidget* w : Controls(form, options)) {
    // Other kinds of control, such as spin boxes, get no text check, only the parent test below.
    if (const auto* l = qobject_cast<const QLabel*>(w)) LabelFit(form, *l, out);
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) ButtonFit(form, *b, out);
    else if (const auto* g = qobject_cast<const QGroupBox*>(w)) GroupBoxFit(form, *g, out);
    // A control reaching past its parent is cut where the parent ends.
    const QWidget* parent = w->parentWidget();
    // geometry() is in the parent's coordinates, as is rect(), so no mapping is needed. A control
    // that exactly fills its parent passes.
    if (parent && parent != &form && !parent->rect().contains(w->geometry()) &&
        !w->geometry().isEmpty())
      out.push_back(QStringLiteral("%1: '%2' (%3,%4 %5x%6) reaches past its parent '%7' (%8x%9)")
                        .arg(FormName(form), ControlName(*w))
                        .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                        .arg(ControlName(*parent))
                        .arg(parent->width()).arg(parent->height()));
  }
  return out;
}

std::vector<QString> CoverProblems(const QWidget& form, const FormCheckOptions& options) {
  std::vector<const QWidget*> all = Controls(form, options);
  // `controls` and `rects` run in step: the same index means the same control, so both must be
  // added to together.
  std::vector<const QWidget*> controls;
  std::vector<QRect> rects;
  for (const QWidget* w : all) {
    if (LetsMouseThrough(*w, form)) continue;
    const QRect r = VisibleRect(*w, form);
    // What is clipped away entirely can neither cover nor be covered.
    if (r.isEmpty()) continue;
    controls.push_back(w);
    rects.push_back(r);
  }
  const auto index = [&](const QWidget* w) {
    auto it = std::find(controls.begin(), controls.end(), w);
    // -1 stands for a parent that is not in the list, for instance one that lets the mouse
    // through.
    return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
  };
  const auto faulty = [&](int i, int j) {
    const QWidget* a = controls[i];
    const QWidget* b = controls[j];
    if (a->isAncestorOf(b) || b->isAncestorOf(a)) return false;
    // Controls that merely touch do not intersect: one over x 0 to 49 and one starting at 50 share
    // no pixel.
    if (!rects[i].intersects(rects[j])) return false;
    return !Allowed(options, *a, *b);
  };
  // A fault of a container already names what lies in it.
  const auto impliedByParent = [&](int i, int j) {
    // When a panel covers a picture, the panel's buttons over that picture are not reported again.
    // If the panel and picture are allowed to overlap, that pair is no fault, so the buttons are
    // still judged on their own.
    for (const QWidget* p = controls[i]->parentWidget(); p && p != &form; p = p->parentWidget()) {
      const int k = index(p);
      if (k >= 0 && faulty(k, j)) return true;
    }
    return false;
  };
  std::vector<QString> out;
  for (size_t i = 0; i < controls.size(); ++i) {
    // Starting after `i` visits each pair once. Both directions of the parent test are needed,
    // because either control may lie in a faulty container.
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (!faulty(i, j) || impliedByParent(i, j) || impliedByParent(j, i)) continue;
      const QWidget* front = controls[i];
      const QWidget* back = controls[j];
      // List order does not tell which one is on top, so the message names them by drawing order.
      if (InFront(back, front)) std::swap(front, back);
      const QRect both = rects[i] & rects[j];
      out.push_back(QStringLiteral("%1: '%2' covers '%3' at (%4,%5 %6x%7)")
                        .arg(FormName(form), ControlName(*front), ControlName(*back))
                        .arg(both.x()).arg(both.y()).arg(both.width()).arg(both.height()));
    }
  }
  return out;
}

namespace {
::testing::AssertionResult Result(const std::vector<QString>& problems) {
  if (problems.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  // Each fault starts on a new line, so one failure shows them all.
  for (const QString& p : problems) r << "\n  " << p.toStdString();
  return r;
}
}  // namespace

::testing::AssertionResult TextsFit(const QWidget& form, const FormCheckOptions& options) {
  return Result(TextFitProblems(form, options));
}

::testing::AssertionResult NothingCovered(const QWidget& form, const FormCheckOptions& options) {
  return Result(CoverProblems(form, options));
}

::testing::AssertionResult FormLooksRight(const QWidget& form, const FormCheckOptions& options) {
  // Both checks run even when the first finds faults, and the text faults come first.
  std::vector<QString> all = TextFitProblems(form, options);
  const std::vector<QString> cover = CoverProblems(form, options);
  all.insert(all.end(), cover.begin(), cover.end());
  return Result(all);
}

::testing::AssertionResult ClickReaches(const QWidget& control) {
  const QWidget* top = control.window();
  // childAt takes window coordinates, so the centre is mapped to the window first.
  const QPoint centre = control.mapTo(top, control.rect().center());
  const QWidget* hit = top->childAt(centre);
  // A hit on a child of the control counts as reaching it. With no widget at that point `hit` is
  // null, isAncestorOf gives false and the message says "nothing".
  if (hit == &control || control.isAncestorOf(hit)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << FormName(*top).toStdString() << ": a click on '" << ControlName(control).toStdString()
         << "' lands on '" << (hit ? ControlName(*hit).toStdString() : std::string("nothing"))
         << "'";
}

}  // namespace zq::test
