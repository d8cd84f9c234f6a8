#pragma once
// Stand-ins for the settings dialogs and windows of other subsystems in the
// launcher's tests: a form with the controls the launcher fills, by their
// names, that records its fill procedures being called.
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

namespace zq::test {

class FakeForm : public QDialog {
  Q_OBJECT
 public:
  explicit FakeForm(const QString& name) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    for (const char* n : {"txtEncCounts", "txtMaxTorque", "txtAttempts", "txtBrakeDelay", "txtBrakeEngage",
                          "txtMaxAccel"})
      layout->addWidget(Named(new QLineEdit, n));
    layout->addWidget(Named(new QLabel, "lblLines"));
    for (const char* n : {"chkStallDetect", "chkCorrect", "chkAttemptsFault", "ChkSingleEnded", "chkAlarmInput",
                          "chkBrake"})
      layout->addWidget(Named(new QCheckBox, n));
    // Each option group on its own, as on the forms' frames.
    Options(layout, {"optCW", "optCCW"});
    Options(layout, {"optServoClosed", "optEnableAuto", "optServoOpen"});
    Options(layout, {"optCloseAlarm", "optOpenAlarm", "optNoAlarm"});
    Options(layout, {"optBrakeClose", "optBrakeOpen"});
    Options(layout, {"optMotionOpen", "optMotionOff", "optMotionTach", "optMotionClosed"});
    List(layout, "cmbAlarmResetInput", {0, 1});
    List(layout, "ListLimits", {0, 1, 2});
    List(layout, "TachPPR", {100, 200, 400, 800, 1600});
    List(layout, "ListX3", {0, 1, 2, 3, 4});
    // Output codes in an order of their own: the fill finds the entry by code.
    List(layout, "ListY1", {0, 1, 2, 3, 4, 5, 7, 6});
    layout->addWidget(Named(new QGroupBox, "FrameLimits"));
    layout->addWidget(Named(new QGroupBox, "FrameInPosition"));
  }

  template <class T>
  T* C(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }
  QString Text(const char* name) const {
    if (auto* e = C<QLineEdit>(name)) return e->text();
    if (auto* l = C<QLabel>(name)) return l->text();
    if (auto* g = C<QGroupBox>(name)) return g->title();
    return QStringLiteral("<none>");
  }
  bool On(const char* name) const { return C<QAbstractButton>(name)->isChecked(); }
  int Entry(const char* name) const { return C<QComboBox>(name)->currentIndex(); }
  int EntryData(const char* name) const { return C<QComboBox>(name)->currentData().toInt(); }

  // Modal stand-ins close themselves once shown, as a user would.
  bool closeWhenShown = false;
  int loadVel = 0, loadPulseDir = 0, shownModal = 0;
  QByteArray alarms;

  Q_INVOKABLE void LoadVel() { ++loadVel; }
  Q_INVOKABLE void LoadPulseDir() { ++loadPulseDir; }
  Q_INVOKABLE void DispAlarmHistory(const QByteArray& a) { alarms = a; }

  int exec() override {
    ++shownModal;
    if (closeWhenShown) QTimer::singleShot(0, this, [this] { accept(); });
    return QDialog::exec();
  }

 private:
  static QWidget* Named(QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  }
  static void Options(QVBoxLayout* layout, std::initializer_list<const char*> names) {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    for (const char* n : names) l->addWidget(Named(new QRadioButton, n));
    layout->addWidget(box);
  }
  static void List(QVBoxLayout* layout, const char* name, std::initializer_list<int> data) {
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(name));
    for (int d : data) list->addItem(QString::number(d), d);
    list->setCurrentIndex(-1);
    layout->addWidget(list);
  }
};

}  // namespace zq::test
