// Every record window on every kind of drive that opens it: a record holding,
// in each field the window stores, a value other than the default that the
// window itself offers, opened again and closed with an untouched OK, stays
// byte for byte as it was, and so do the saved file and the image a Download
// sends. The window opened again shows what it showed when that record was
// stored, and the same window then opened on a record never edited stores
// what a fresh window stores there (nothing of the last record stays behind).
// The fields the window stores from inputs the drive hides in it get other
// values through the record, and an untouched OK keeps them too. A window
// the drive offers that the table's way does not reach fails the row.
//
// Nothing here is listed by hand but the user's way to each kind of window:
// the drive kinds come from the catalogue's drive table (one per class of
// drive, interface and model family, each sub-model that changes the windows
// on offer), the windows from the launcher's list of record windows and the
// choice it makes for the selected drive, and the values from the windows'
// own controls: each list set to another of its entries, each box ticked or
// cleared, another option of each group, each number box given another
// number that its own rule keeps.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "app/DialogLaunch.h"
#include "catalogue/ModelSelection.h"
#include "common/FormRegistry.h"
#include "model/DriveFamilies.h"
#include "program/form_steps.h"
#include "program/drive_kinds.h"
#include "program/program_rig.h"
#include "program/record_window_ways.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// ---- the drive kinds, from the catalogue ----------------------------------------

using Kind = DriveKind;

// ---- the checks ----------------------------------------------------------------------

// A user working down the window: each control it offers, shown and usable,
// set once to another of its entries; a control a change brings into view is
// set in the next round. `last`: lists take their last entry (their next one
// otherwise), groups their last option (their first other one otherwise).
class Changes {
 public:
  Changes(QWidget* form, bool last) : form_(form), last_(last) {}

  void Run() {
    for (int round = 0; round < 6; ++round) {
      bool any = false;
      for (QWidget* w : form_->findChildren<QWidget*>()) {
        if (done_.count(w) || !Usable(w)) continue;
        done_.insert(w);
        if (Change(w)) any = true;
        if (::testing::Test::HasFatalFailure()) return;
      }
      if (!any) break;
    }
  }
  const std::vector<std::string>& changed() const { return changed_; }

 private:
  bool Usable(QWidget* w) const {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) return false;
    if (!w->isVisible() || !w->isEnabled()) return false;
    return bool(ClickReaches(*w));
  }
  bool Change(QWidget* w) {
    const std::string name = ControlName(*w).toStdString();
    SCOPED_TRACE(name);
    if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->count() < 2 || list->isEditable()) return false;
      const int now = list->currentIndex();
      int to = last_ ? list->count() - 1 : (now + 1) % list->count();
      if (to == now) to = 0;
      PickFrom(list, list->itemText(to));
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      Click(box);
    } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
      if (option->isChecked() || !groups_.insert(option->parentWidget()).second) return false;
      // The group's other options: its first or its last.
      QRadioButton* pick = option;
      if (last_)
        for (QRadioButton* o : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
          if (!o->isChecked() && Usable(o)) pick = o;
      done_.insert(pick);
      Click(pick);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      // The address characters: one of the 32 buttons, as a group of options.
      if (!button->objectName().startsWith(QLatin1String("RSchar_")) ||
          !groups_.insert(button->parentWidget()).second)
        return false;
      QPushButton* pick = button->parentWidget()->findChild<QPushButton*>(
          last_ ? QStringLiteral("RSchar_30") : QStringLiteral("RSchar_7"));
      if (!pick) return false;
      Click(pick);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      const int to = spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1;
      TypeInto(spin, QString::number(to));
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
      Click(slider);
      QTest::keyClick(slider, last_ ? Qt::Key_PageDown : Qt::Key_PageUp);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) return false;
      return Retype(edit, name);
    } else {
      return false;
    }
    if (::testing::Test::HasFatalFailure()) return false;
    changed_.push_back(name);
    return true;
  }
  // Another number the box keeps (its own rule shows what it keeps), or for
  // a text, another text.
  bool Retype(QLineEdit* edit, const std::string& name) {
    const QString was = edit->text();
    bool number = false;
    const double v = was.toDouble(&number);
    QStringList tries;
    if (!number && !was.isEmpty()) {
      tries << was.left(10) + QStringLiteral("7");
    } else {
      // Whole numbers stay whole: a whole-number field shows what it keeps.
      const bool whole = v == std::floor(v);
      const double a = last_ ? v * 2 + 1 : v + 1;
      const double half = whole ? std::floor(v / 2) : v / 2;
      tries << QString::number(a, 'g', 8) << QString::number(half, 'g', 8) << QString::number(v - 1, 'g', 8)
            << QStringLiteral("1") << QStringLiteral("7");
    }
    for (const QString& t : tries) {
      TypeInto(edit, t);
      if (::testing::Test::HasFatalFailure()) return false;
      if (edit->text() != was) {
        changed_.push_back(name + "=" + edit->text().toStdString());
        return true;
      }
    }
    return false;
  }

  QWidget* form_;
  bool last_;
  std::set<QWidget*> done_;
  std::set<QWidget*> groups_;
  std::vector<std::string> changed_;
};

// The inputs the drive hides in the window, each set to another value as
// no user can: what OK then stores from them is what a record can bring in
// (a file, an upload) that the window holds without showing it.
std::vector<std::string> ChangeHiddenInputs(QWidget* form) {
  std::vector<std::string> changed;
  std::set<QWidget*> groups;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || w->isVisible()) continue;
    if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->count() < 2 || list->isEditable()) continue;
      list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      box->setChecked(!box->isChecked());
    } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
      if (option->isChecked() || !groups.insert(option->parentWidget()).second) continue;
      option->setChecked(true);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
      slider->setValue(slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) continue;
      bool number = false;
      const double v = edit->text().toDouble(&number);
      edit->setText(number ? QString::number(v == std::floor(v) ? v + 1 : v * 2, 'g', 8) : edit->text() + QStringLiteral("7"));
    } else {
      continue;
    }
    changed.push_back(ControlName(*w).toStdString());
  }
  return changed;
}

// What the window shows of its inputs, shown ones only.
std::map<std::string, std::string> ShownInputs(QWidget* form) {
  std::map<std::string, std::string> shown;
  for (const auto& [name, value] : NamedControlsOf(form)) {
    if (value.rfind("(hidden)", 0) == 0) continue;
    if (auto* w = form->findChild<QWidget*>(QString::fromStdString(name)); qobject_cast<QLabel*>(w)) continue;
    shown[name] = value;
  }
  return shown;
}

// Two texts a box shows alike: the same, or numbers that differ only past
// the record's own precision (a typed 3.33333 MHz kept as 3333 kHz).
bool Alike(const std::string& a, const std::string& b) {
  if (a == b) return true;
  bool okA = false, okB = false;
  const double x = QString::fromStdString(a).toDouble(&okA), y = QString::fromStdString(b).toDouble(&okB);
  return okA && okB && std::abs(x - y) <= 1e-3 * std::max(std::abs(x), std::abs(y));
}

std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, value] : a) {
    const auto it = b.find(name);
    const std::string other = it == b.end() ? "(gone)" : it->second;
    if (!Alike(other, value)) out += name + ": \"" + value + "\" -> \"" + other + "\"\n";
  }
  for (const auto& [name, value] : b)
    if (!a.count(name)) out += name + ": (not there) -> \"" + value + "\"\n";
  return out;
}

class EveryRecordWindow : public RecordWindowRig, public ::testing::WithParamInterface<Kind> {
 protected:
  const DriveKind& TheKind() const override { return GetParam(); }

  void Close(const QString& form, const std::vector<Step>& steps, const char* what) {
    PerformAll(Main(), form, steps);
    if (HasFatalFailure()) return;
    QWidget* f = Window(Main(), form);
    ASSERT_FALSE(f && f->isVisible()) << form.toStdString() << " stayed open after " << what;
    NoPrompts(what);
  }
  void Choose(int k) {
    Click(run->form().configButton(k));
    QApplication::processEvents();
    ASSERT_EQ(run->state().doc.CurrentConfigIndex, k);
    NoPrompts("choosing a configuration");
  }
  // The drive says it is the selected one; Download clicked: the image it got
  // (the image a download sends is worked out from the record it sends).
  QByteArray Download() {
    const Kind& k = GetParam();
    const AppState& s = run->state();
    prompt.Clear();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    if (k.ethernet) {
      udpDrive.modelNumber = static_cast<uint8_t>(s.sel.ModelNumber);
      udpDrive.yValues[0x90] = static_cast<uint16_t>(s.sel.SubModelID);
      udpDrive.eipText = "none";
      udpDrive.image.clear();
    } else {
      serialDrive.id.model = s.sel.ModelNumber;
      serialDrive.id.subModel = s.sel.SubModelID;
      serialDrive.id.imageLength = static_cast<int>(RecordImage(s, s.doc.Current()).size());
      // A KEVA6 is asked its model in text ("MN"), and a real one answers.
      serialDrive.persona.enabled = true;
      serialDrive.persona.modelByte = static_cast<uint8_t>('0' + s.sel.ModelNumber);
    }
    ActivateWindowOf(Main());
    Click(run->ui().Download);
    QApplication::processEvents();
    const QStringList notice{QString::fromLatin1(kSerialDownloadNote)};
    EXPECT_EQ(prompt.Texts(), k.ethernet ? QStringList() : notice);
    prompt.Clear();
    return k.ethernet ? udpDrive.image : serialDrive.LastDownload();
  }

  // Configuration `k` selected, the window opened on it and closed with OK.
  void UntouchedOk(const QString& form, const RecordWindowWay& w, int k, const char* what) {
    Choose(k);
    if (HasFatalFailure()) return;
    Open(form, w);
    if (HasFatalFailure()) return;
    Close(form, w.ok, what);
  }

  // The fields the window stores from inputs the drive hides in it, given
  // other values through the record (as a file or an upload brings them):
  // an untouched OK keeps them, and a record without them opened in the
  // same window keeps none of them. Configuration 15 holds what a fresh
  // window's untouched OK stores.
  void CheckHiddenFields(const QString& form, const RecordWindowWay& w) {
    SCOPED_TRACE("fields of hidden inputs");
    AppState& s = run->state();
    DriveConfig fresh = s.doc.Configs[15];
    // Which fields those are: the hidden inputs changed, OK.
    Choose(14);
    if (HasFatalFailure()) return;
    Open(form, w);
    if (HasFatalFailure()) return;
    const std::vector<std::string> hidden = ChangeHiddenInputs(Window(Main(), form));
    Close(form, w.ok, "OK after the hidden inputs changed");
    if (HasFatalFailure()) return;
    DriveConfig probed = s.doc.Configs[14];
    probed.ConfigName = fresh.ConfigName;
    const std::set<std::string> fields = DifferentFields(fresh, probed);
    std::string list;
    for (const std::string& f : fields) list += f + " ";
    std::cout << "[ hidden   ] " << form.toStdString() << ": " << hidden.size() << " inputs, fields " << list << "\n";
    // The record never edited, in the window that showed those values.
    UntouchedOk(form, w, 15, "untouched OK on a record never edited");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SameRecord(fresh, s.doc.Configs[15])) << "hidden values stayed behind: " << list;
    if (fields.empty()) return;
    // Those fields, and only those, brought in through the record.
    DriveConfig through = fresh;
    VisitRecordFields(through, probed, [&](const std::string& name, auto& to, auto& from) {
      if (fields.count(name)) to = from;
    });
    through.ConfigName = s.doc.Configs[13].ConfigName;
    s.doc.Configs[13] = through;
    UntouchedOk(form, w, 13, "untouched OK on hidden values");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SameRecord(through, s.doc.Configs[13])) << "an untouched OK dropped hidden fields: " << list;
  }

  // One window (configuration 15 holds what a fresh window's untouched OK
  // stores on a record never edited): on configuration `at` every control
  // changed, OK, saved and downloaded; that record opened again, Cancel,
  // opened again, OK untouched, saved and downloaded again; configuration
  // `at` + 1, never edited, opened in the window that showed the changed
  // record, OK untouched.
  void Check(const QString& form, const RecordWindowWay& w, bool last, int at) {
    SCOPED_TRACE(std::string(last ? "last entries" : "next entries") + ", configuration " + std::to_string(at));
    AppState& s = run->state();
    Choose(at);
    if (HasFatalFailure()) return;
    Open(form, w);
    if (HasFatalFailure()) return;
    Changes changes(Window(Main(), form), last);
    changes.Run();
    if (HasFatalFailure()) return;
    prompt.Clear();  // what a change itself says is the window's business here
    const auto shownThen = ShownInputs(Window(Main(), form));
    const DriveConfig before = s.doc.Configs[at];
    Close(form, w.ok, "OK");
    if (HasFatalFailure()) return;
    const auto stored = s.doc.Configs;
    std::string list;
    for (const std::string& c : changes.changed()) list += c + " ";
    ASSERT_FALSE(SameRecord(before, stored[at])) << "the window stored nothing; changed: " << list;
    const QString path = dir.filePath(QStringLiteral("stored.zq"));
    const QByteArray saved = SaveAs(*run, path);
    const QByteArray image = Download();
    ASSERT_FALSE(image.isEmpty());
    ASSERT_TRUE(SameRecords(stored, s.doc.Configs)) << "the download changed the records";

    // Opened again: it shows what it showed; Cancel, then OK untouched.
    Open(form, w);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Differences(shownThen, ShownInputs(Window(Main(), form))), "") << "opened again; changed: " << list;
    Close(form, w.cancel, "Cancel");
    if (HasFatalFailure()) return;
    Open(form, w);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Differences(shownThen, ShownInputs(Window(Main(), form))), "") << "after Cancel; changed: " << list;
    Close(form, w.ok, "untouched OK");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SameRecords(stored, s.doc.Configs)) << "untouched OK; changed: " << list;
    EXPECT_EQ(SavedRecordLines(SaveAs(*run, path), at).join('\n').toStdString(),
              SavedRecordLines(saved, at).join('\n').toStdString());
    EXPECT_EQ(Download().toHex(' ').toStdString(), image.toHex(' ').toStdString());

    // A record never edited, opened in the window that showed this one.
    UntouchedOk(form, w, at + 1, "untouched OK on a record never edited");
    if (HasFatalFailure()) return;
    DriveConfig fresh = s.doc.Configs[15];
    fresh.ConfigName = s.doc.Configs[at + 1].ConfigName;
    EXPECT_TRUE(SameRecord(fresh, s.doc.Configs[at + 1])) << "what a fresh window stores, then this one";
  }
};

TEST_P(EveryRecordWindow, AnUntouchedOkKeepsEveryValueTheWindowOffers) {
  ASSERT_TRUE(kProgramInstalled);
  QStringList subModels;
  if (!StartOnTheDrive(subModels)) GTEST_SKIP() << GetParam().model << " is not on the model list of this version";
  ASSERT_FALSE(HasFatalFailure());
  // The windows the drive offers the user tell sub-models apart: each
  // sub-model picked in turn in one program, as a user tries them.
  std::set<std::vector<QString>> seen;
  std::vector<std::pair<QString, std::vector<QString>>> toCheck;
  std::set<QString> named, reached;
  for (const QString& sub : subModels) {
    PickSubModel(sub);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<QString> offered;
    for (const QString& form : WindowsOfTheDrive()) {
      named.insert(form);
      const RecordWindowWay w = WayTo(form);
      if (Offered(form, w)) offered.push_back(form);
      CloseAll(form);
      if (HasFatalFailure()) return;
    }
    if (seen.insert(offered).second) toCheck.emplace_back(sub, offered);
  }
  for (const auto& [sub, offered] : toCheck) {
    for (const QString& form : offered) {
      SCOPED_TRACE(GetParam().model + " " + sub.toStdString() + " " + form.toStdString());
      Begin(sub.toStdString());
      ASSERT_FALSE(HasFatalFailure());
      // Configuration 15: what a fresh window's untouched OK stores on a record never edited.
      Choose(15);
      ASSERT_FALSE(HasFatalFailure());
      const RecordWindowWay w = WayTo(form);
      ASSERT_TRUE(Offered(form, w));
      Close(form, w.ok, "untouched OK in a fresh window");
      if (HasFatalFailure()) continue;
      reached.insert(form);
      CheckHiddenFields(form, w);
      if (HasFatalFailure()) continue;
      Check(form, w, false, 0);
      if (HasFatalFailure()) continue;
      Check(form, w, true, 2);
    }
  }
  std::string reachedText, missedText;
  for (const QString& form : named) (reached.count(form) ? reachedText : missedText) += form.toStdString() + " ";
  RecordProperty("windows", reachedText);
  std::cout << "[ windows  ] " << reachedText << (missedText.empty() ? "" : "| not offered: " + missedText) << "\n";
  EXPECT_FALSE(reached.empty());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryRecordWindow, ::testing::ValuesIn(CatalogueDriveKinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

}  // namespace
}  // namespace zq::test
