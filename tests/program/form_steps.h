#pragma once
// What a user does on the program's windows, written as data: click a
// control, tick or clear a box, type into a box and leave it, pick a list
// entry from the open list. A step names its window by the form's registered
// name ("" is the main window, nullptr the form a table row is about) and its
// control by object name; "UCFlexIO_2/txtSpeed2" is a control inside another.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/FormRegistry.h"
#include "support/form_checks.h"
#include "support/user_input.h"

namespace zq::test {

enum class Do { Click, Tick, Clear, Type, Pick, Choose, OpenByName };

struct Step {
  Do what = Do::Click;
  const char* form = nullptr;  // nullptr: the row's form; "": the main window
  std::string control;
  std::string value;
};

inline Step Click(const char* form, std::string control) { return {Do::Click, form, std::move(control), ""}; }
// Ticks or clears a check box with a click, unless it already stands so.
inline Step Tick(const char* form, std::string control, bool on = true) {
  return {on ? Do::Tick : Do::Clear, form, std::move(control), ""};
}
inline Step Type(const char* form, std::string control, std::string text) {
  return {Do::Type, form, std::move(control), std::move(text)};
}
inline Step Pick(const char* form, std::string control, std::string entry) {
  return {Do::Pick, form, std::move(control), std::move(entry)};
}
// As Pick, also when the list already shows the entry: the user opens the
// list and takes that entry again.
inline Step Choose(const char* form, std::string control, std::string entry) {
  return {Do::Choose, form, std::move(control), std::move(entry)};
}
// A form no control of the main window opens for any drive of the catalogue:
// opened by its name, as the program's openers do (filled, then shown).
inline Step OpenByName(const char* form) { return {Do::OpenByName, form, "", ""}; }

// The form by registered name, or the main window for "".
inline QWidget* Window(QWidget* mainWindow, const QString& name) {
  if (name.isEmpty()) return mainWindow;
  FormRegistry& forms = FormRegistry::instance();
  if (QWidget* f = forms.Loaded(name)) return f;
  return forms.Find(name);
}

inline QWidget* Control(QWidget* window, const std::string& path) {
  QWidget* w = window;
  for (const QString& part : QString::fromStdString(path).split(QLatin1Char('/'))) {
    w = w ? w->findChild<QWidget*>(part) : nullptr;
  }
  return w;
}

// Clicks into the box, types over its text and leaves it with Tab.
inline void TypeInto(QWidget* box, const QString& text) {
  Click(box);
  if (::testing::Test::HasFatalFailure()) return;
  QApplication::processEvents();  // the select-all that follows the focus
  ASSERT_TRUE(box->hasFocus()) << ControlName(*box).toStdString();
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) spin->selectAll();
  for (const QChar c : text) {
    if (c.unicode() < 128) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    else  // no key of its own: the character as a keyboard layout sends it
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_FALSE(box->hasFocus()) << ControlName(*box).toStdString() << " kept the focus";
}

// Opens the list with a click and chooses the entry in it with the keys, so
// the list's choice changes once, to that entry.
// `evenIfShown`: also when the list already shows that entry.
inline void PickFrom(QComboBox* list, const QString& entry, bool evenIfShown = false) {
  const int index = list->findText(entry);
  ASSERT_GE(index, 0) << ControlName(*list).toStdString() << " has no entry " << entry.toStdString();
  if (list->currentIndex() == index && !evenIfShown) return;
  Click(list);
  if (::testing::Test::HasFatalFailure()) return;
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window(), 5000)) << ControlName(*list).toStdString();
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_FALSE(view->window()->isVisible()) << ControlName(*list).toStdString() << " stayed open";
  ASSERT_EQ(list->currentIndex(), index) << ControlName(*list).toStdString();
}

inline void Perform(QWidget* mainWindow, const QString& rowForm, const Step& s) {
  const QString form = s.form ? QString::fromLatin1(s.form) : rowForm;
  if (s.what == Do::OpenByName) {
    // From the main window, as the program's other openers are.
    ActivateWindowOf(mainWindow);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(FormRegistry::instance().Open(form)) << form.toStdString();
    QApplication::processEvents();
    return;
  }
  QWidget* window = Window(mainWindow, form);
  ASSERT_NE(window, nullptr) << form.toStdString() << " is not open";
  QWidget* w = Control(window, s.control);
  ASSERT_NE(w, nullptr) << form.toStdString() << " has no " << s.control;
  SCOPED_TRACE(form.toStdString() + "." + s.control);
  switch (s.what) {
    case Do::Click:
      Click(w);
      break;
    case Do::Tick:
    case Do::Clear: {
      auto* box = qobject_cast<QCheckBox*>(w);
      ASSERT_NE(box, nullptr);
      if (box->isChecked() != (s.what == Do::Tick)) Click(box);
      ASSERT_EQ(box->isChecked(), s.what == Do::Tick);
      break;
    }
    case Do::Type:
      TypeInto(w, QString::fromStdString(s.value));
      break;
    case Do::Pick:
    case Do::Choose: {
      auto* list = qobject_cast<QComboBox*>(w);
      ASSERT_NE(list, nullptr);
      PickFrom(list, QString::fromStdString(s.value), s.what == Do::Choose);
      break;
    }
    case Do::OpenByName:
      break;
  }
}

inline void PerformAll(QWidget* mainWindow, const QString& rowForm, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    Perform(mainWindow, rowForm, s);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace zq::test
