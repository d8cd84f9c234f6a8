#pragma once
// Tab in reading order: a window's focus chain set by where its controls
// stand on screen, whatever the form file's creation order was and whatever
// the drive's model hides.
#include <QList>

class QWidget;

namespace zq {

// The controls of `window` that take the focus, in reading order, as a
// person reads the window: a column whole, top to bottom, before the column
// on its right; a row along, left to right; a grid of buttons row by row.
//  * a container (a group box, a frame, a composite control) is read as one
//    piece, its own controls together in its own reading order;
//  * the shown pieces of a container, labels and frames included (they hold
//    the places apart as the eye sees them), are cut into columns where no
//    piece crosses a vertical line, but never between two controls on one
//    line (their tops and bottoms within a few pixels: a row of group boxes,
//    a box and its slider, a row of a grid), and each column is read as
//    such a container;
//  * pieces no such line parts are cut into bands top to bottom where no
//    piece crosses a horizontal line (a piece may reach 2 pixels into the
//    next band); bands that columns run through (a stack of check boxes
//    beside a taller group box, OK, Cancel and Help beside boxes of several
//    bands) are read together by their columns, each other band on its own;
//  * a band that is one row is read left to right; pieces no cut parts
//    (they overlap) by top edge, then left edge;
//  * hidden controls follow the shown ones of their container, as created
//    (they take their place by position once shown: see NextInReadingOrder).
QList<QWidget*> ReadingOrder(QWidget* window);

// The control Tab (`next`) or Shift+Tab moves the focus to from `from` in
// reading order: shown, usable, taking Tab; of a group of options only the
// chosen one (any when none is chosen), never one of `from`'s own group. Read
// at the press, so controls shown, hidden or moved since take the place they
// stand in. `from` nullptr: the first (last) such control; nullptr when no
// control takes Tab. (Qt's own focus chain is left as it is: its setTabOrder
// cannot move a control behind the chain's last one.)
QWidget* NextInReadingOrder(QWidget* window, QWidget* from, bool next);

}  // namespace zq
