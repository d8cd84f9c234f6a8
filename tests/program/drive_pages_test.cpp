// The help pages and the hover texts as every drive that opens them reads
// them: each catalogue model of both lists, with each of its sub-models,
// rests the mouse on and clicks every area of its picture, and clicks the
// Help and Wiring buttons of every window it opens (the Motion button's
// windows, the Z program's window, the Motor, I/O and Encoder windows and
// those they open, the node-ID and IP table windows). What a page tells that
// drive (the text for every drive, the parts under a heading that names no
// drive, and the parts whose heading names it) is judged by what the drive is
// offered, not by a copy of the text:
// - each caption it names in bold is shown, and usable, by the window the
//   page came from or one opened on the way to it or from it (by any window
//   of the drive, for a page of the picture), in some state the window's own
//   lists and boxes lead to; it names no frame of settings, bold or not,
//   that the window shows disabled;
// - each menu command it names is on its menu, usable, and does not answer
//   that it is not available;
// - each window it names ("the ... window") is one the drive opens, each
//   button of the main window it names is usable;
// - each input or output it names is named so by the drive's windows;
// - its supply as the catalogue gives it, its address switch or none and its
//   node ID range as its own windows show them, and nothing of a mains supply
//   or an address switch it has not;
// - a page told in parts has a part that names the drive or is for every
//   drive, and the model list it says the drive is chosen on (or on no list)
//   offers the drive (or does not).
// The hover text of each area tells the drive's own supply (kind and voltage)
// and no address switch the drive has not (a drive of the serial list only
// has none: the program offers it no IP table); the encoder area is offered
// only beside the main window's Encoder button. Each picture button of the
// main window the drive is offered opens its window without a refusal.
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HelpBrowserView.h"
#include "app/EthernetToolsWiring.h"
#include "app/HelpWindows.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "catalogue/ModelSelection.h"
#include "common/Conversation.h"
#include "link/IPDialog.h"
#include "model/DriveFamilies.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/record_window_ways.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {
// The program's test files are compiled together: names of their own here.
namespace drive_pages {

// A catalogue row.
struct Listed {
  std::string model;  // as the model list shows it
  bool ethernet = false;
  int volts = 0;
  QString driveClass;
};

// A supply of 100 V or more is the mains; below, a DC supply.
constexpr int kMainsFromVolts = 100;
bool Mains(int volts) { return volts >= kMainsFromVolts; }

std::vector<Listed> CatalogueRows() {
  std::vector<Listed> rows;
  const QString connection = QStringLiteral("drive-pages-catalogue");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QStringLiteral(ZQ_BIN_DIR "/zazudedazava.sqlite"));
    if (db.open()) {
      QSqlQuery q(db);
      q.exec(QStringLiteral("SELECT [Index], [Drive Model], [Volts], [DriveClass] FROM [Drives] ORDER BY [Index]"));
      while (q.next())
        rows.push_back({ModelSelection::ListTextOf(q.value(1).toString()).toStdString(), q.value(0).toInt() >= 100,
                        q.value(2).toInt(), q.value(3).toString()});
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return rows;
}

// The rows of one list a test process walks: a few at a time.
struct Stretch {
  bool ethernet = false;
  size_t first = 0, count = 0;
  std::string name;
};
void PrintTo(const Stretch& s, std::ostream* os) { *os << s.name; }

std::vector<Stretch> Stretches() {
  constexpr size_t kEach = 4;
  std::vector<Stretch> out;
  const std::vector<Listed> rows = CatalogueRows();
  for (bool ethernet : {false, true}) {
    size_t n = 0;
    for (const Listed& r : rows) n += r.ethernet == ethernet ? 1 : 0;
    for (size_t first = 0; first < n; first += kEach) {
      const size_t count = std::min(kEach, n - first);
      out.push_back({ethernet, first, count,
                     std::string(ethernet ? "Ethernet_" : "Serial_") + std::to_string(first) + "_" +
                         std::to_string(first + count - 1)});
    }
  }
  return out;
}

// ---- a page as a reader takes it -------------------------------------------------

// Text and the phrases set in bold (the captions and menu commands a page names).
struct Passage {
  QString text;
  QStringList bold;
  void Add(const Passage& p) {
    text += QLatin1Char(' ') + p.text;
    bold += p.bold;
  }
};

// The text for every drive, and its parts, each under a heading (that names
// the drives it is about, or names none: then it is for every drive).
struct Part {
  QString heading;
  Passage body;
};
struct Page {
  QString file;
  Passage common;
  std::vector<Part> parts;
};

Passage ReadBlock(const QTextBlock& b) {
  Passage p;
  p.text = b.text();
  if (QTextCursor(b).currentTable()) return p;  // a table's heads are bold, but no captions
  QString bold;
  auto flush = [&] {
    if (!bold.trimmed().isEmpty()) p.bold << bold.simplified();
    bold.clear();
  };
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.charFormat().fontWeight() >= QFont::Bold) bold += f.text();
    else flush();
  }
  flush();
  return p;
}

Page Read(HelpBrowserView& browser) {
  Page p;
  p.file = browser.source().fileName();
  for (QTextBlock b = browser.document()->begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level >= 3) {
      p.parts.push_back({b.text().simplified(), {}});
      continue;
    }
    if (level > 0) {  // a heading above the parts starts text for every drive again
      p.common.text += b.text() + QLatin1Char(' ');
      continue;
    }
    (p.parts.empty() ? p.common : p.parts.back().body).Add(ReadBlock(b));
  }
  return p;
}

// Whether `text` names `name` as a whole ("KEVA5-48" is not named by
// "KEVA5-48E"); `orPart`: or a part number that begins with it ("KEVA5CN48-SC").
bool Names(const QString& text, const std::string& name, bool orPart = false) {
  const QString n = QString::fromStdString(name);
  static const QString before = QStringLiteral(" ,(:;/"), after = QStringLiteral(" ,):;./");
  for (qsizetype at = text.indexOf(n); at >= 0; at = text.indexOf(n, at + 1)) {
    const qsizetype end = at + n.size();
    const bool starts = at == 0 || before.contains(text.at(at - 1)) || text.at(at - 1).isSpace();
    const bool ends = end == text.size() || after.contains(text.at(end)) || text.at(end).isSpace() ||
                      (orPart && text.at(end) == QLatin1Char('-'));
    if (starts && ends) return true;
  }
  return false;
}

// The drive a page is read for: a catalogue row and its sub-model.
struct Reader {
  std::string model, subModel;
};

// What the page tells the drive: the text for every drive, the parts for
// every drive and the parts that name it.
struct Told {
  Passage said;
  bool partOfItsOwn = false;
  bool partForAll = false;  // a part whose heading names no drive
};
Told TellsTo(const Page& page, const Reader& d, const std::vector<Listed>& catalogue) {
  Told t{page.common, page.parts.empty()};
  for (const Part& part : page.parts) {
    const bool mine = Names(part.heading, d.model) ||
                      (!d.subModel.empty() && Names(part.heading, d.model + "-" + d.subModel));
    bool anyDrive = mine;
    for (size_t i = 0; i < catalogue.size() && !anyDrive; ++i) anyDrive = Names(part.heading, catalogue[i].model, true);
    if (anyDrive && !mine) continue;
    t.said.text += QLatin1Char(' ') + part.heading;
    t.said.Add(part.body);
    t.partOfItsOwn = t.partOfItsOwn || mine;
    t.partForAll = t.partForAll || !anyDrive;
  }
  t.said.text = t.said.text.simplified();
  return t;
}

bool SaysVolts(const QString& text, int volts) {
  return QRegularExpression(QStringLiteral("\\b%1 ?V").arg(volts)).match(text).hasMatch();
}

// A phrase as the user reads it: the spaces evened out, no colon at its end.
QString Plain(QString t) {
  t = t.simplified();
  while (t.endsWith(QLatin1Char(':'))) t.chop(1);
  return t.trimmed();
}

// A control's caption as the user reads it: without its shortcut mark.
QString Caption(QString t) {
  t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return Plain(t);
}

// The inputs and outputs a text names by their names on the drive.
QStringList IoNames(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      "\\b(X[1-9]|Y[1-9]|IN[0-9]+|OUT[0-9]+|EN)\\b|\\b(Input #[0-9]+|Output [0-9]+|Flex I/O #[0-9]+)|"
      "(?<![A-Za-z] )\\b(I/O #[0-9]+)"));
  QStringList names;
  for (auto m = re.globalMatch(text); m.hasNext();) {
    const auto one = m.next();
    for (int i = 1; i <= 3; ++i)
      if (!one.captured(i).isEmpty()) names << one.captured(i);
  }
  names.removeDuplicates();
  return names;
}

bool NamesIo(const QString& caption, const QString& name) {
  for (qsizetype at = caption.indexOf(name); at >= 0; at = caption.indexOf(name, at + 1)) {
    const qsizetype end = at + name.size();
    const bool starts = at == 0 || !(caption.at(at - 1).isLetterOrNumber() || caption.at(at - 1) == QLatin1Char('#') ||
                                     caption.at(at - 1) == QLatin1Char('_'));
    const bool ends = end == caption.size() || !(caption.at(end).isLetterOrNumber() || caption.at(end) == QLatin1Char('_'));
    if (starts && ends) return true;
  }
  return false;
}

// ---- what the drive is offered ------------------------------------------------------

// A window as the user can see it: its title, and every caption and list
// entry it shows usable in some state its own lists and boxes lead to.
struct Seen {
  QString title;
  QSet<QString> captions;
  QSet<QString> entries;
  QSet<QString> shown;   // every caption in view, usable or not (a point the mode keeps fixed)
  QSet<QString> frames;  // the frames in view, usable or not
};

bool Usable(QWidget* w, QWidget* window) { return w->isVisibleTo(window) && w->isEnabled(); }

// A frame's title counts while most of what it shows can be used (a frame
// that only shows something, while it shows): the address frame of a drive
// whose address characters are all disabled offers no address.
bool FrameUsable(QGroupBox* g, QWidget* window) {
  if (!Usable(g, window)) return false;
  int inputs = 0, usable = 0;
  for (QWidget* c : g->findChildren<QWidget*>()) {
    if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c) && !qobject_cast<QLineEdit*>(c) &&
        !qobject_cast<QAbstractSpinBox*>(c) && !qobject_cast<QAbstractSlider*>(c))
      continue;
    if (!c->isVisibleTo(window)) continue;
    ++inputs;
    usable += c->isEnabled() ? 1 : 0;
  }
  return 2 * usable >= inputs;
}

// How much of the window shows now.
int ShownCount(QWidget* window) {
  int n = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) n += Usable(w, window) ? 1 : 0;
  return n;
}

void Collect(QWidget* window, Seen& s) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->isVisibleTo(window)) {
        s.shown.insert(Caption(g->title()));
        s.frames.insert(Caption(g->title()));
      }
      if (FrameUsable(g, window)) s.captions.insert(Caption(g->title()));
      continue;
    }
    if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisibleTo(window)) s.shown.insert(Plain(l->text()));
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisibleTo(window)) s.shown.insert(Caption(b->text()));
    if (!Usable(w, window)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) s.captions.insert(l->buddy() ? Caption(l->text()) : Plain(l->text()));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) s.captions.insert(Caption(b->text()));
    else if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) s.entries.insert(c->itemText(i).simplified());  // no shortcut marks
  }
  s.captions.remove(QString());
}

// Works down the window as a user trying it out: each list run through with
// the keys and left on the entry that shows most, each box and option tried
// and kept where it shows more; what a change brings into view is tried in
// the next round.
Seen Explore(QWidget* window, ScriptedPrompt& prompt) {
  Seen s;
  s.title = window->windowTitle();
  Collect(window, s);
  std::set<QWidget*> done;
  for (int round = 0; round < 4; ++round) {
    bool any = false;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (done.count(w) || !Usable(w, window) || !window->isVisible()) continue;
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        done.insert(w);
        if (c->isEditable() || c->count() < 2) continue;
        any = true;
        const int start = c->currentIndex();
        int best = start, most = ShownCount(window);
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < c->count(); ++i) {
          if (i > 0) QTest::keyClick(c, Qt::Key_Down);
          Collect(window, s);
          const int n = ShownCount(window);
          if (n > most) {
            most = n;
            best = c->currentIndex();
          }
        }
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < best && c->isEnabled(); ++i) QTest::keyClick(c, Qt::Key_Down);
      } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        done.insert(w);
        auto* b = static_cast<QAbstractButton*>(w);
        if (!ClickReaches(*b)) continue;
        any = true;
        const int before = ShownCount(window);
        QAbstractButton* was = nullptr;  // the option that stood before
        if (auto* r = qobject_cast<QRadioButton*>(b); r && !r->isChecked())
          for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (o->isChecked()) was = o;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, ClickPoint(*b));
        QApplication::processEvents();
        Collect(window, s);
        if (ShownCount(window) <= before && window->isVisible()) {
          QAbstractButton* back = qobject_cast<QCheckBox*>(b) ? b : was;
          if (back && Usable(back, window) && ClickReaches(*back))
            QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, ClickPoint(*back));
          QApplication::processEvents();
        }
      }
    }
    if (!any) break;
  }
  prompt.Clear();
  return s;
}

// A page opened for the drive and where it was opened: a window (the form's
// name) or an area of the picture ("").
struct Opened {
  Page page;
  QString from;
};

class DrivePages : public RecordWindowRig, public ::testing::WithParamInterface<Stretch> {
 protected:
  void SetUp() override {
    RecordWindowRig::SetUp();
    rows_ = CatalogueRows();
    for (const Listed& r : rows_) (Mains(r.volts) ? mainsVolts_ : dcVolts_).insert(r.volts);
  }
  const DriveKind& TheKind() const override { return kind_; }

  // The drive as the catalogue row and the windows give it.
  struct Shown {
    std::string what;  // "KEVA5CN48 SAC" for the messages
    Reader reader;
    const Listed* row = nullptr;
    bool ipWindowSeen = false, ipSwitch = true;
    QStringList ipFixed, ipCaptions;  // the switch window's fixed positions, the other's rows
    QString ipEditable;               // "1 to E"
    struct NodeIdWindow {
      QString form;
      QStringList entries;  // the range window's list
      int max = 0;          // the highest node ID the whole-ID window takes
    };
    std::optional<NodeIdWindow> nodeId;
    std::map<QString, Seen> windows;             // by form name
    std::map<QString, QStringList> openedFrom;   // a window's openers on the user's way to it
    std::vector<Opened> pages;
  };

  std::string At(const Shown& d, const Opened& o) const {
    return d.what + " " + o.page.file.toStdString() + " (from " +
           (o.from.isEmpty() ? std::string("the picture") : o.from.toStdString()) + "): ";
  }

  // ---- the checks of what a page tells ----

  void CheckSupply(const Shown& d, const Opened& o, const Told& t) {
    const std::string at = At(d, o);
    EXPECT_TRUE(t.partOfItsOwn) << at << "no part of the page names the drive";
    const int v = d.row->volts;
    EXPECT_TRUE(SaysVolts(t.said.text, v)) << at << "does not say " << v << " V";
    for (int other : Mains(v) ? dcVolts_ : mainsVolts_)
      EXPECT_FALSE(SaysVolts(t.said.text, other)) << at << "tells the drive of " << other << " V";
    if (Mains(v)) {
      for (const char* words : {"AC mains", "neutral to N", "protective earth"})
        EXPECT_TRUE(t.said.text.contains(QLatin1String(words))) << at << "does not say \"" << words << "\"";
      EXPECT_FALSE(t.said.text.contains(QLatin1String("V+"))) << at << "tells a mains drive of V+";
    } else {
      for (const char* words : {"V DC", "V+", "V-"})
        EXPECT_TRUE(t.said.text.contains(QLatin1String(words))) << at << "does not say \"" << words << "\"";
    }
  }

  void CheckEthernet(const Shown& d, const Opened& o, const Told& t) {
    const QString& text = t.said.text;
    const std::string at = At(d, o);
    EXPECT_TRUE(t.partOfItsOwn) << at << "no part of the page names the drive";
    if (!d.row->ethernet) return;  // what it may do is judged by the menu commands it names
    if (d.ipSwitch) {
      EXPECT_TRUE(text.contains(QLatin1String("rotary switch"))) << at << "names no address switch";
      if (!d.ipWindowSeen) return;
      EXPECT_TRUE(text.contains(QStringLiteral("positions ") + d.ipEditable))
          << at << "does not say that positions " << d.ipEditable.toStdString()
          << " use the table, as the IP table window does";
      for (const QString& fixed : d.ipFixed)
        EXPECT_TRUE(text.contains(fixed)) << at << "does not say \"" << fixed.toStdString() << "\"";
    } else {
      EXPECT_FALSE(text.contains(QLatin1String("position"), Qt::CaseInsensitive)) << at << "tells of switch positions";
      for (const QString& caption : d.ipCaptions)
        EXPECT_TRUE(text.contains(caption)) << at << "does not name the window's \"" << caption.toStdString() << "\"";
    }
  }

  void CheckCanOpen(const Shown& d, const Opened& o, const Told& t) {
    const QString& text = t.said.text;
    const std::string at = At(d, o);
    ASSERT_TRUE(d.nodeId) << at << "a CANopen page on a drive whose Motion button opens no node-ID window";
    if (d.nodeId->entries.isEmpty()) {
      const QString range = QStringLiteral("0 to %1").arg(d.nodeId->max);
      EXPECT_TRUE(text.contains(range)) << at << "does not say " << range.toStdString() << ", as the window takes";
      EXPECT_FALSE(
          QRegularExpression(QStringLiteral("\\b[1-9]\\d* to %1\\b").arg(d.nodeId->max)).match(text).hasMatch())
          << at << "gives another range up to " << d.nodeId->max;
    } else {
      for (const QString& e : {d.nodeId->entries.first(), d.nodeId->entries.last()})
        EXPECT_TRUE(text.contains(e)) << at << "does not name the window's range " << e.toStdString();
      EXPECT_FALSE(text.contains(QLatin1String("Bit Rate"))) << at << "tells of a bit rate the window has not";
    }
  }

  // Whether the model list of that interface offers the drive: its model,
  // and its sub-model among those the list's sub-model list offers.
  bool OnList(const Shown& d, bool ethernet) const {
    if (d.row->ethernet == ethernet) return true;
    for (const Listed& r : rows_) {
      if (r.ethernet != ethernet || r.model != d.reader.model) continue;
      if (d.reader.subModel.empty()) return true;
      return SubModelListOffers(QString::fromStdString(d.reader.model + "-" + d.reader.subModel),
                                DecodeClass(r.driveClass.toStdString()) == DriveFamilyCode::KEVA5CN, ethernet);
    }
    return false;
  }

  // What the page says of the model list the drive is chosen on, or of the
  // lists it is on no one of, against the lists that offer it.
  void CheckLists(const Shown& d, const Opened& o, const Told& t) {
    const std::string at = At(d, o);
    static const QRegularExpression chosen(QStringLiteral("\\b(?:chosen|picked) (?:on|from) the (serial|Ethernet) model list"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression only(QStringLiteral("\\bon the (serial|Ethernet) (?:model )?list only"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression none(QStringLiteral("\\bon no (serial|Ethernet) (?:model )?list"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto ethernet = [](const QRegularExpressionMatch& m) { return m.captured(1).compare(QLatin1String("Ethernet"), Qt::CaseInsensitive) == 0; };
    auto name = [](bool e) { return e ? std::string("Ethernet") : std::string("serial"); };
    for (auto m = chosen.globalMatch(t.said.text); m.hasNext();) {
      const bool e = ethernet(m.next());
      EXPECT_TRUE(OnList(d, e)) << at << "says the drive is chosen on the " << name(e)
                                << " model list, which does not offer it";
    }
    for (auto m = only.globalMatch(t.said.text); m.hasNext();) {
      const bool e = ethernet(m.next());
      EXPECT_TRUE(OnList(d, e) && !OnList(d, !e))
          << at << "says the drive is on the " << name(e) << " list only; the lists offer it otherwise";
    }
    for (auto m = none.globalMatch(t.said.text); m.hasNext();) {
      const bool e = ethernet(m.next());
      EXPECT_FALSE(OnList(d, e)) << at << "says the drive is on no " << name(e) << " list, which offers it";
    }
  }

  // The windows a page opened from `from` is about: that window, those on
  // the user's way to it and those opened from it; every window of the drive
  // for a page of the picture.
  std::vector<const Seen*> Scope(const Shown& d, const QString& from) const {
    std::vector<const Seen*> scope;
    for (const auto& [form, seen] : d.windows) {
      bool in = from.isEmpty() || form == from;
      if (!in) {
        const auto mine = d.openedFrom.find(from);
        const auto its = d.openedFrom.find(form);
        in = (mine != d.openedFrom.end() && mine->second.contains(form)) ||
             (its != d.openedFrom.end() && its->second.contains(from));
      }
      if (in) scope.push_back(&seen);
    }
    return scope;
  }

  static bool ShowsCaption(const std::vector<const Seen*>& scope, const QString& phrase) {
    const QString p = Plain(phrase);
    for (const Seen* s : scope)
      for (const QSet<QString>* set : {&s->captions, &s->entries})
        for (const QString& c : *set)
          if (c == p || (c.startsWith(p) && c.size() > p.size() && QStringLiteral(" (:,.").contains(c.at(p.size()))))
            return true;
    return false;
  }

  // A menu command by its path ("Drive > Ping Drive"): on its menu, usable,
  // and, clicked, not answered with "not available". A command of the Drive
  // menu is clicked (those of the other menus start outside programs or pages).
  bool MenuOffered(const QString& path, std::string& why) {
    const auto cached = menus_.find(path);
    if (cached != menus_.end()) {
      why = cached->second.second;
      return cached->second.first;
    }
    const QStringList parts = path.split(QStringLiteral(" > "));
    bool offered = false;
    QMenu* menu = nullptr;
    QAction* action = nullptr;
    for (QAction* top : run->form().menuBar()->actions())
      if (top->menu() && Caption(top->text()) == parts.first()) menu = top->menu();
    if (menu && parts.size() == 2)
      for (QAction* a : menu->actions())
        if (Caption(a->text()) == parts.last()) action = a;
    if (!action) {
      why = "no such menu command";
    } else if (!action->isVisible() || !action->isEnabled()) {
      why = "the command is not offered (disabled or hidden)";
    } else if (menu == run->ui().MenuDrive && !action->isCheckable()) {
      QSet<QWidget*> before;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
      prompt.Clear();
      ActivateWindowOf(&run->form());
      ClickMenuEntry(menu, action);
      WaitUntil([] { return !Conversation::Running(); }, 10000);
      QApplication::processEvents();
      offered = true;
      for (const QString& said : MessagesOf(prompt))
        if (said.contains(QLatin1String("not available"))) {
          offered = false;
          why = "the program answers \"" + said.toStdString() + "\"";
        }
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w)) w->hide();
      QApplication::processEvents();
      prompt.Clear();
    } else {
      offered = true;
    }
    menus_[path] = {offered, why};
    return offered;
  }

  // What the page names the drive: captions, menu commands, windows, main
  // window buttons, inputs and outputs.
  void CheckNamed(Shown& d, const Opened& o, const Told& t) {
    const std::string at = At(d, o);
    const std::vector<const Seen*> scope = Scope(d, o.from);
    for (const QString& phrase : t.said.bold) {
      if (phrase.contains(QLatin1String(" > "))) continue;  // a menu command: below
      EXPECT_TRUE(ShowsCaption(scope, phrase))
          << at << "names \"" << phrase.toStdString() << "\", which "
          << (o.from.isEmpty() ? std::string("no window of the drive") : "the window " + o.from.toStdString())
          << " shows usable";
    }
    // Menu commands by their paths ("Drive > Ping Drive"), bold or not.
    int paths = 0;
    for (QAction* top : run->form().menuBar()->actions()) {
      if (!top->menu()) continue;
      for (QAction* a : top->menu()->actions()) {
        const QString path = Caption(top->text()) + QStringLiteral(" > ") + Caption(a->text());
        if (a->text().isEmpty() || !t.said.text.contains(path)) continue;
        paths += static_cast<int>(t.said.text.count(path));
        std::string why;
        EXPECT_TRUE(MenuOffered(path, why)) << at << "sends the drive to " << path.toStdString() << ": " << why;
      }
    }
    EXPECT_EQ(t.said.text.count(QLatin1String(" > ")), paths) << at << "names a menu command the program has not";
    // Nor, bold or not, a frame of settings the window shows but never lets
    // the drive's user change (the address characters of a drive whose
    // address is not set here). A point's name is a name, not a setting.
    for (const Seen* s : scope)
      for (const QString& c : s->frames) {
        if (s->captions.contains(c) || !c.contains(QLatin1Char(' ')) || !IoNames(c).isEmpty()) continue;
        EXPECT_FALSE(t.said.text.contains(c)) << at << "names \"" << c.toStdString() << "\", which the window "
                                              << s->title.toStdString() << " shows disabled";
      }
    // Windows by their titles.
    static const QRegularExpression window(
        QStringLiteral("\\b[Tt]he ((?:[A-Z0-9][\\w&/().#-]*(?: |$))+)window\\b"));
    for (auto m = window.globalMatch(t.said.text); m.hasNext();) {
      const QString name = m.next().captured(1).trimmed();
      bool opens = false;
      for (const auto& [form, seen] : d.windows) opens = opens || seen.title.startsWith(name);
      EXPECT_TRUE(opens) << at << "names the " << name.toStdString() << " window, which the drive does not open";
    }
    // Buttons of the main window by their captions.
    for (QPushButton* b : run->ui().centralwidget->findChildren<QPushButton*>()) {
      const QString caption = Caption(b->text());
      if (caption.isEmpty() || !t.said.text.contains(caption + QStringLiteral(" button"))) continue;
      EXPECT_TRUE(b->isVisible() && b->isEnabled())
          << at << "sends the drive to the main window's " << caption.toStdString() << " button, which it has not";
    }
    // Inputs and outputs by their names, as any window of the drive names them.
    for (const QString& name : IoNames(t.said.text)) {
      bool named = false;
      for (const auto& [form, s] : d.windows)
        for (const QSet<QString>* set : {&s.shown, &s.entries})
          for (const QString& c : *set) named = named || NamesIo(c, name);
      EXPECT_TRUE(named) << at << "names the drive's " << name.toStdString() << ", which no window of the drive names";
    }
  }

  // Every page the drive opens: what it tells a drive of another supply or
  // without an address switch, the checks of its subject and what it names.
  void CheckPage(Shown& d, const Opened& o) {
    ++opened_;
    const std::string at = At(d, o);
    ASSERT_FALSE(o.page.common.text.contains(QLatin1String("Help page not found"))) << at;
    const Told t = TellsTo(o.page, d.reader, rows_);
    const QString& text = t.said.text;
    EXPECT_TRUE(t.partOfItsOwn || t.partForAll)
        << at << "no part of the page names the drive or is for every drive: it finds nothing of its own there";
    CheckLists(d, o, t);
    if (!Mains(d.row->volts)) {
      for (const char* words : {"mains", "neutral", "L and N"})
        EXPECT_FALSE(text.contains(QLatin1String(words), Qt::CaseInsensitive))
            << at << "tells a " << d.row->volts << " V DC drive \"" << words << "\": " << text.toStdString();
      EXPECT_FALSE(QRegularExpression(QStringLiteral("\\bAC\\b")).match(text).hasMatch())
          << at << "tells a " << d.row->volts << " V DC drive of AC: " << text.toStdString();
    }
    if (!d.ipSwitch) {
      // The IP address's switch (a CANopen drive's node-ID switch is another).
      EXPECT_FALSE(QRegularExpression(QStringLiteral("\\baddress switch|\\brotary switch for the IP address"))
                       .match(text)
                       .hasMatch())
          << at << "tells of an address switch";
    }
    const QString& f = o.page.file;
    if (f.startsWith(QLatin1String("ConnectingPower")) || f.startsWith(QLatin1String("ConnectingACPower")) ||
        f.startsWith(QLatin1String("Connecting_a_Power_Supply")))
      CheckSupply(d, o, t);
    else if (f.startsWith(QLatin1String("IPswitch")))
      CheckEthernet(d, o, t);
    else if (f.startsWith(QLatin1String("Hardware_CANopen")))
      CheckCanOpen(d, o, t);
    CheckNamed(d, o, t);
  }

  // What the mouse resting on an area shows.
  void CheckHover(const Shown& d, Area a, const QString& text) {
    const std::string at = d.what + " " + AreaName(a) + " hover text \"" + text.toStdString() + "\": ";
    EXPECT_FALSE(text.isEmpty()) << at << "none";
    if (a == Area::HSPowerSupply || a == Area::HSACPower) {
      const int v = d.row->volts;
      EXPECT_TRUE(SaysVolts(text, v)) << at << "does not say " << v << " V";
      const bool ac = QRegularExpression(QStringLiteral("\\bAC\\b")).match(text).hasMatch();
      const bool dc = QRegularExpression(QStringLiteral("\\bDC\\b")).match(text).hasMatch();
      EXPECT_TRUE(Mains(v) ? ac && !dc : dc && !ac) << at << "is not a " << (Mains(v) ? "mains (AC)" : "DC") << " supply";
    }
    if (!d.ipSwitch) {
      EXPECT_FALSE(text.contains(QLatin1String("switch"), Qt::CaseInsensitive)) << at << "names an address switch";
    }
  }

  // ---- what the drive is offered ----

  // The node-ID window or the control-mode menu the Motion button opens.
  void LookAtMotionButton(Shown& d) {
    const QString form = QString::fromLatin1(NodeIdFormFor(run->state()));
    if (!run->ui().Motion->isVisible() || !run->ui().Motion->isEnabled()) return;
    Perform(&run->form(), QString(), Click("", "Motion"));
    if (::testing::Test::HasFatalFailure()) return;
    if (form.isEmpty()) {
      QWidget* menu = Window(&run->form(), QStringLiteral("MotionMenu"));
      ASSERT_TRUE(menu && menu->isVisible()) << d.what << ": the Motion button opened no window";
      Seen s;
      s.title = menu->windowTitle();
      Collect(menu, s);
      d.windows[QStringLiteral("MotionMenu")] = s;
      Perform(&run->form(), QStringLiteral("MotionMenu"), Click(nullptr, "Cancel"));
      QApplication::processEvents();
      return;
    }
    QWidget* w = Window(&run->form(), form);
    ASSERT_TRUE(w && w->isVisible()) << d.what << ": " << form.toStdString() << " is not shown";
    Shown::NodeIdWindow n{form, {}, MaxNodeID(run->state())};
    if (auto* list = w->findChild<QComboBox*>(QStringLiteral("UpperNodeID")))
      for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).contains(QLatin1String(" - "))) n.entries << list->itemText(i);
    d.nodeId = n;
    d.windows[form] = Explore(w, prompt);
    PagesOfButtons(d, form, w);
    if (::testing::Test::HasFatalFailure()) return;
    if (w->isVisible()) Perform(&run->form(), form, Click(nullptr, "Close"));
    QApplication::processEvents();
    prompt.Clear();
  }

  // The IP table window the Drive menu opens for the selected drive.
  void LookAtIpTable(Shown& d) {
    ClickDriveMenu(run->ui().MenuIPtable);
    if (::testing::Test::HasFatalFailure()) return;
    QWidget* withSwitch = FormRegistry::instance().Find(QStringLiteral("IPDialog"));
    QWidget* without = FormRegistry::instance().Find(QStringLiteral("IPDialogNoSwitch"));
    const bool switchShown = withSwitch && withSwitch->isVisible();
    const bool otherShown = without && without->isVisible();
    ASSERT_NE(switchShown, otherShown) << d.what << ": the IP table opens no window, or both";
    d.ipWindowSeen = true;
    EXPECT_EQ(switchShown, d.ipSwitch) << d.what << ": the IP table window and the catalogue's class differ";
    if (switchShown) {
      auto* w = static_cast<IPDialog*>(withSwitch);
      QStringList editable;
      for (int i = 0; i < 16; ++i) {
        const QString label = w->SwitchLabel(i)->text().trimmed();
        if (w->Octet(1, i)->isEnabled()) editable << label;
      }
      ASSERT_FALSE(editable.isEmpty());
      d.ipEditable = editable.first() + QStringLiteral(" to ") + editable.last();
      // The window's note names the fixed positions and what they do.
      for (QLabel* l : w->findChildren<QLabel*>()) {
        const QRegularExpression fixed(QStringLiteral("\\b([0-9A-F]) \\(([^)]+)\\)"));
        for (auto m = fixed.globalMatch(l->text()); m.hasNext();) {
          const auto one = m.next();
          d.ipFixed << QStringLiteral("position ") + one.captured(1) << one.captured(2);
        }
      }
      EXPECT_FALSE(d.ipFixed.isEmpty()) << d.what << ": the IP table window names no fixed position";
      Seen s;
      s.title = w->windowTitle();
      Collect(w, s);
      d.windows[QStringLiteral("IPDialog")] = s;
      w->close();
    } else {
      for (QGroupBox* g : without->findChildren<QGroupBox*>())
        if (!g->title().trimmed().isEmpty()) d.ipCaptions << g->title().trimmed();
      Seen s;
      s.title = without->windowTitle();
      Collect(without, s);
      d.windows[QStringLiteral("IPDialogNoSwitch")] = s;
      without->close();
    }
    QApplication::processEvents();
    prompt.Clear();
  }

  // The pages the window's Help and Wiring buttons open.
  void PagesOfButtons(Shown& d, const QString& form, QWidget* window) {
    HelpCenter& help = *HelpOf(run->form());
    for (const char* name : {"Help", "HelpButton", "Wiring"}) {
      auto* b = window->findChild<QPushButton*>(QLatin1String(name));
      if (!b || !b->isVisible() || !b->isEnabled() || !window->isVisible()) continue;
      if (help.ScreenCreated()) help.Screen()->hide();
      Click(b);
      if (::testing::Test::HasFatalFailure()) return;
      if (!help.ScreenCreated() || !help.Screen()->isVisible()) continue;
      ++fromWindows_;
      d.pages.push_back({Read(*help.Screen()->browser()), form});
      help.Screen()->hide();
    }
  }

  // Closes a window as its Cancel does (its close box where it has none).
  void CancelWindow(const QString& form) {
    QWidget* w = Window(&run->form(), form);
    if (!w || !w->isVisible()) return;
    for (const char* name : {"Cancel", "CancelButton", "Close"})
      if (auto* b = w->findChild<QPushButton*>(QLatin1String(name)); b && b->isVisible() && b->isEnabled()) {
        Click(b);
        QApplication::processEvents();
        break;
      }
    if (w->isVisible()) w->close();
    QApplication::processEvents();
    prompt.Clear();
  }

  // The picture buttons of the main window that open a record window: each
  // one offered opens a window, and nothing says it is not for this drive.
  void LookAtMainButtons(const Shown& d) {
    for (QPushButton* b : {run->ui().Motor, run->ui().IO, run->ui().Encoder}) {
      if (!b->isVisibleTo(&run->form()) || !b->isEnabled()) continue;
      QSet<QWidget*> before;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) before.insert(top);
      prompt.Clear();
      Perform(&run->form(), QString(), Click("", b->objectName().toStdString()));
      if (::testing::Test::HasFatalFailure()) return;
      QApplication::processEvents();
      bool opened = false;
      for (QWidget* top : QApplication::topLevelWidgets()) opened = opened || (top->isVisible() && !before.contains(top));
      const QStringList said = MessagesOf(prompt);
      for (const QString& form : DialogLauncher::RecordFormNames())
        if (QWidget* w = FormRegistry::instance().Loaded(form); w && w->isVisible() && !before.contains(w))
          CancelWindow(form);
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !before.contains(top)) top->hide();
      EXPECT_TRUE(opened && said.isEmpty()) << d.what << ": the main window's " << Caption(b->text()).toStdString()
                                            << " button (" << b->objectName().toStdString()
                                            << ") opens no window; said: " << said.join(QStringLiteral(" | ")).toStdString();
      QApplication::processEvents();
      prompt.Clear();
    }
  }

  // Every record window the drive opens, by the user's way to it.
  void LookAtWindows(Shown& d) {
    for (const QString& form : WindowsOfTheDrive()) {
      QSet<QWidget*> before;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) before.insert(top);
      const RecordWindowWay w = WayTo(form);
      if (!Offered(form, w)) continue;
      if (::testing::Test::HasFatalFailure()) return;
      QStringList openers;
      for (const Step& s : w.open)
        if (s.form && *s.form && !openers.contains(QLatin1String(s.form))) openers << QLatin1String(s.form);
      d.openedFrom[form] = openers;
      QWidget* window = Window(Main(), form);
      d.windows[form] = Explore(window, prompt);
      PagesOfButtons(d, form, window);
      if (::testing::Test::HasFatalFailure()) return;
      CancelWindow(form);
      for (auto it = openers.rbegin(); it != openers.rend(); ++it) CancelWindow(*it);
      if (::testing::Test::HasFatalFailure()) return;
      for (QWidget* top : QApplication::topLevelWidgets())  // what trying the window out opened
        if (top->isVisible() && !before.contains(top)) top->hide();
      prompt.Clear();
    }
  }

  // A record in Z program mode (as an upload leaves it on a drive with the Z
  // program): Shift and a click on Motion open its window, whose Help opens
  // the Z program's page.
  void LookAtZWindow(Shown& d) {
    const auto menu = d.windows.find(QStringLiteral("MotionMenu"));
    if (menu == d.windows.end() || !menu->second.captions.contains(QStringLiteral("KWL/Z"))) return;
    DriveConfig& c = run->state().doc.Current();
    const int32_t was = c.OpMode;
    c.OpMode = OpModeCode::ZProgramMode;
    QWidget* motion = run->ui().Motion;
    ActivateWindowOf(motion);
    if (::testing::Test::HasFatalFailure()) return;
    QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, ClickPoint(*motion));
    QApplication::processEvents();
    const QString form = QString::fromLatin1(KwlFormFor(run->state()));
    QWidget* w = Window(Main(), form);
    if (w && w->isVisible()) {
      const QString as = form + QStringLiteral(" (Z)");
      d.openedFrom[as] = {};
      d.windows[as] = Explore(w, prompt);
      PagesOfButtons(d, as, w);
      if (::testing::Test::HasFatalFailure()) return;
      CancelWindow(form);
    } else {
      ADD_FAILURE() << d.what << ": Shift and Motion on a Z program record open no " << form.toStdString();
    }
    c.OpMode = was;
    prompt.Clear();
  }

  // Each area of the picture: its hover text, and the page a click opens.
  void LookAtPicture(Shown& d) {
    PicturePanel& panel = *PictureOf(run->form());
    HelpCenter& help = *HelpOf(run->form());
    QWidget* main = &run->form();
    for (int i = 0; i < kAreaCount; ++i) {
      const Area a = static_cast<Area>(i);
      if (!panel.area(a).Available()) continue;
      if (a == Area::HSenet && d.row->ethernet && !d.ipWindowSeen) {
        LookAtIpTable(d);
        if (::testing::Test::HasFatalFailure()) return;
      }
      // The mouse resting on the area: what lies on top there is asked.
      QWidget* spot = panel.hotspot(a);
      const QPoint inMain = spot->mapTo(main, spot->rect().center());
      QWidget* target = main->childAt(inMain);
      ASSERT_EQ(target, spot) << d.what << ": " << AreaName(a) << " is covered";
      QToolTip::hideText();
      QHelpEvent hover(QEvent::ToolTip, spot->rect().center(), spot->mapToGlobal(spot->rect().center()));
      QApplication::sendEvent(spot, &hover);
      CheckHover(d, a, QToolTip::isVisible() ? QToolTip::text() : QString());
      QToolTip::hideText();
      // The encoder connector explains the Encoder button: where the main
      // window offers none, the area leads nowhere.
      if (a == Area::HSencoder) {
        QWidget* encoder = run->ui().Encoder;
        EXPECT_TRUE(encoder->isVisibleTo(main) && encoder->isEnabled())
            << d.what << ": the encoder area is offered, but the main window offers no Encoder button";
      }
      if (help.ScreenCreated()) help.Screen()->hide();
      Perform(main, QString(), Click(nullptr, AreaName(a)));
      if (::testing::Test::HasFatalFailure()) return;
      if (!help.ScreenCreated() || !help.Screen()->isVisible()) continue;  // an area that explains nothing
      d.pages.push_back({Read(*help.Screen()->browser()), QString()});
      help.Screen()->hide();
    }
  }

  std::vector<Listed> rows_;
  std::set<int> mainsVolts_, dcVolts_;
  DriveKind kind_;
  std::map<QString, std::pair<bool, std::string>> menus_;  // the menu commands tried on this drive
  int opened_ = 0, fromWindows_ = 0;
};

TEST_P(DrivePages, ToldAsTheCatalogueAndTheWindowsSay) {
  const Stretch& s = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  std::vector<const Listed*> mine;
  for (const Listed& r : rows_)
    if (r.ethernet == s.ethernet) mine.push_back(&r);
  ASSERT_GE(mine.size(), s.first + s.count) << "the catalogue has fewer rows than the test's stretches";
  kind_.ethernet = s.ethernet;
  AppRun& r = Start();
  // A ping asked of by a page waits for the drive's answer no longer than it must here.
  EthernetToolsOf(r.form())->ping().SetProbeWaitMs(10);
  prompt.fallback = {PromptAnswer::Ok, QString()};
  for (size_t i = s.first; i < s.first + s.count; ++i) {
    const Listed& row = *mine[i];
    kind_.model = row.model;
    SelectDrive(r, s.ethernet ? Ethernet(row.model.c_str()) : Serial(row.model.c_str()));
    ASSERT_FALSE(HasFatalFailure());
    QComboBox* sub = r.ui().SubModelList;
    const bool subModels = sub->isVisibleTo(&r.form()) && sub->count() > 0;
    for (int k = 0; k < (subModels ? sub->count() : 1); ++k) {
      Shown d;
      d.row = &row;
      d.what = row.model;
      d.reader.model = row.model;
      // A drive of the serial list only is offered no IP table (the program
      // refuses it on that interface): nothing shows it an address switch.
      // The IP table window an Ethernet drive opens confirms its class's.
      d.ipSwitch = row.ethernet && !row.driveClass.startsWith(QLatin1String("DAV"));
      if (subModels) {
        PickSubModel(sub->itemText(k));
        ASSERT_FALSE(HasFatalFailure());
        prompt.Clear();
        d.what += " " + sub->currentText().toStdString();
        d.reader.subModel = sub->currentText().toStdString();
      }
      SCOPED_TRACE(d.what);
      menus_.clear();
      // Identified with every firmware feature: each window offers all it has.
      AppState& st = r.state();
      st.fw.Fw106B = st.fw.Fw106D = st.fw.Fw106K = st.fw.Fw107A = st.fw.Fw120N = true;
      LookAtMotionButton(d);
      ASSERT_FALSE(HasFatalFailure());
      LookAtMainButtons(d);
      ASSERT_FALSE(HasFatalFailure());
      LookAtWindows(d);
      ASSERT_FALSE(HasFatalFailure());
      LookAtZWindow(d);
      ASSERT_FALSE(HasFatalFailure());
      LookAtPicture(d);
      ASSERT_FALSE(HasFatalFailure());
      for (const Opened& o : d.pages) {
        CheckPage(d, o);
        ASSERT_FALSE(HasFatalFailure());
      }
    }
  }
  EXPECT_GT(opened_, 0);
  EXPECT_GT(fromWindows_, 0) << "no window's Help or Wiring button opened a page";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DrivePages, ::testing::ValuesIn(Stretches()),
                         [](const ::testing::TestParamInfo<Stretch>& info) { return info.param.name; });

}  // namespace drive_pages
}  // namespace
}  // namespace zq::test
