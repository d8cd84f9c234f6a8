#pragma once
// The program with 16 configuration buttons shown, and what a user does to
// the records behind open record windows: select a configuration, drag one
// onto another with the mouse, a Drive menu command.
#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/FormRegistry.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {

inline const QString kQuitQuestion =
    QStringLiteral("You have made changes without Saving or Downloading.  Do you really want to quit?");

inline std::vector<Step> ModeSteps(const char* button) { return {Click("", "Motion"), Click("MotionMenu", button)}; }

inline std::vector<Step> Chain(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The data and actions of the drag a widget starts, read as the drag ends
// (the platform refuses it at once and the drag object goes).
class DragWatch : public QObject {
 public:
  explicit DragWatch(QObject* source) : source_(source) { source_->installEventFilter(this); }
  ~DragWatch() override {
    if (source_) source_->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == source_ && e->type() == QEvent::ChildAdded) {
      // Still being made: what it is shows once it goes.
      static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
    } else if (e->type() == QEvent::DeferredDelete) {
      if (auto* drag = qobject_cast<QDrag*>(watched); drag && drag->mimeData()) {
        for (const QString& format : drag->mimeData()->formats())
          data.setData(format, drag->mimeData()->data(format));
        actions = drag->supportedActions();
        started = true;
      }
    }
    return false;
  }
  bool started = false;
  QMimeData data;
  Qt::DropActions actions;

 private:
  QPointer<QObject> source_;
};

// The windows raised and activated, in that order.
class RaiseOrder : public QObject {
 public:
  explicit RaiseOrder(const std::vector<QWidget*>& windows) {
    for (QWidget* w : windows)
      if (w) w->installEventFilter(this);
  }
  std::vector<QObject*> raised;
  std::vector<QObject*> activated;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ZOrderChange) raised.push_back(o);
    if (e->type() == QEvent::WindowActivate) activated.push_back(o);
    return false;
  }
};

class RecordsRig : public ProgramRig {
 protected:
  // The drive selected, the 16 configuration buttons shown as a file saved in
  // that mode leaves them; record 0 named and configured.
  AppRun& StartOn(const Drive& d, bool withPort = false) {
    AppRun& r = StartSerial(withPort);
    SelectDrive(r, d);
    r.ui().MenuMultipleConfigs->setChecked(true);
    r.form().ShowHideConfigButtons();
    DriveConfig& first = r.state().doc.Configs[0];
    first.ConfigName = "Infeed";
    first.Unconfigured = false;
    r.state().doc.DataChanged = false;
    prompt.Clear();
    return r;
  }
  QWidget* Main() { return &run->form(); }
  void Do(const std::vector<Step>& steps) { PerformAll(Main(), QString(), steps); }
  static QWidget* Shown(const QString& name) {
    QWidget* w = FormRegistry::instance().Loaded(name);
    return w && w->isVisible() ? w : nullptr;
  }
  static QWidget* Shown(const char* name) { return Shown(QString::fromLatin1(name)); }
  // The text of a box of a window shown.
  static QString BoxText(const char* form, const char* box) {
    QWidget* w = Shown(form);
    auto* line = w ? qobject_cast<QLineEdit*>(Control(w, box)) : nullptr;
    return line ? line->text() : QStringLiteral("(no such box shown)");
  }
  void SelectConfig(int k) {
    Click(run->form().configButton(k));
    ASSERT_EQ(run->state().doc.CurrentConfigIndex, k);
  }
  static QString CopyQuestion(int source, int target) {
    return QStringLiteral("Do you want to copy configuration %1 to configuration %2?")
        .arg(QString::number(source, 16).toUpper(), QString::number(target, 16).toUpper());
  }
  // Button `source` dragged onto button `target` with the mouse and dropped,
  // the copy confirmed; then the events that came meanwhile are served
  // (`serve`). What the program says besides the question is left in `said`
  // (when given; else nothing else may be said).
  void CopyConfig(int source, int target, bool serve = true, QStringList* said = nullptr) {
    DragConfigButton(source, target);
    if (HasFatalFailure()) return;
    if (serve) QApplication::processEvents();
    QStringList texts = prompt.Texts();
    ASSERT_FALSE(texts.isEmpty());
    ASSERT_EQ(texts.takeFirst(), CopyQuestion(source, target));
    if (said) *said = texts;
    else ASSERT_EQ(texts, QStringList()) << "said besides the question";
    prompt.Clear();
  }
  // A drag with the mouse, through the main window's platform window: pressed
  // on one button and moved past the drag distance, so the program starts its
  // own drag. The offscreen platform runs no drag, so the drag's data then
  // goes to the window as the window system hands a drag over: entering at
  // the first button, moved to the other one and dropped there, each to
  // whatever lies at that place (a covered button takes nothing).
  void DragConfigButton(int source, int target, PromptAnswer answer = PromptAnswer::Ok) {
    QWidget* main = Main();
    ActivateWindowOf(main);
    if (HasFatalFailure()) return;
    QWindow* handle = main->windowHandle();
    ASSERT_NE(handle, nullptr);
    ConfigButton* from = run->form().configButton(source);
    ConfigButton* to = run->form().configButton(target);
    ASSERT_TRUE(from->isVisible() && to->isVisible());
    ASSERT_TRUE(ClickReaches(*from) && ClickReaches(*to));
    const QPoint start = from->mapTo(main, from->rect().center());
    const QPoint end = to->mapTo(main, to->rect().center());
    prompt.Clear();
    prompt.Push(answer);  // the copy question, when it comes

    DragWatch drag(from);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(handle, start + QPoint(0, QApplication::startDragDistance() + 4));
    WaitUntil([&] { return drag.started; }, 2000);
    ASSERT_TRUE(drag.started) << "the press and move started no drag";
    QMimeData& data = drag.data;
    const Qt::DropActions actions = drag.actions;

    QDragEnterEvent enter(start, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    ASSERT_TRUE(move.isAccepted()) << "button " << target << " took no drag";
    QDropEvent drop(QPointF(end), actions, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drop);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
  }
  // Drive > Set Quick Decel Rate, answered with `value`. What the program
  // says besides its question is left in `said` (else nothing else may be said).
  void SetQuickDecel(const char* value, QStringList* said = nullptr) {
    ActivateWindowOf(Main());
    if (HasFatalFailure()) return;
    prompt.Clear();
    prompt.PushText(QString::fromLatin1(value));
    ClickDriveMenu(run->ui().MenuQuickDecel);
    QApplication::processEvents();
    QStringList texts = prompt.Texts();
    ASSERT_FALSE(texts.isEmpty());
    texts.removeFirst();
    if (said) *said = texts;
    else ASSERT_EQ(texts, QStringList()) << "said besides the question";
    prompt.Clear();
  }
  // Closing the program with Cancel on the question: whether it was asked
  // (when not, the program ends).
  bool CloseAsks() {
    prompt.Clear();
    prompt.Push(PromptAnswer::Cancel);
    ActivateWindowOf(Main());
    run->form().close();
    const bool asked = prompt.Texts() == QStringList{kQuitQuestion};
    EXPECT_TRUE(asked || prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return asked;
  }
};

// The settings a note about a change behind a window names as those its OK
// stores differently from the record as it now is.
inline QStringList NamedSettings(const QString& note) {
  const QString named = note.section(QStringLiteral(" as it now is: "), 1).section(QStringLiteral(". The window"), 0, 0);
  return named.isEmpty() ? QStringList() : named.split(QStringLiteral(", "));
}

}  // namespace zq::test
