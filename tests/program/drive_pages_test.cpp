// The help pages as every drive that opens them reads them: each catalogue
// model of both lists, with each of its sub-models, clicks every area of its
// picture, the Help button of its node-ID window and the Help and Wiring
// buttons of the windows its Motor, I/O and Encoder buttons open. What a page
// tells that drive (the text for every drive and the parts whose heading names
// it) says its supply as the catalogue gives it, its address switch or none
// and its node ID range as its own windows show them, and nothing of a mains
// supply or an address switch it has not.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HelpBrowserView.h"
#include "app/HelpWindows.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "catalogue/ModelSelection.h"
#include "link/IPDialog.h"
#include "model/DriveFamilies.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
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
  constexpr size_t kEach = 7;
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

// A page as a reader takes it: the text for every drive, and its parts, each
// under a heading that names the drives it is about.
struct Part {
  QString heading, text;
};
struct Page {
  QString file, common;
  std::vector<Part> parts;
};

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
      p.common += b.text() + QLatin1Char(' ');
      continue;
    }
    (p.parts.empty() ? p.common : p.parts.back().text) += b.text() + QLatin1Char(' ');
  }
  return p;
}

// Whether `text` names the model as a whole ("KEVA5-48" is not named by "KEVA5-48E").
bool Names(const QString& text, const std::string& model) {
  const QRegularExpression re(QStringLiteral("(^|[\\s,(:;/])") +
                              QRegularExpression::escape(QString::fromStdString(model)) +
                              QStringLiteral("($|[\\s,):;./])"));
  return re.match(text).hasMatch();
}

// What the page tells the drive: the text for every drive and the parts that name it.
struct Told {
  QString text;
  bool partOfItsOwn = false;
};
Told TellsTo(const Page& page, const std::string& model) {
  Told t{page.common.simplified(), page.parts.empty()};
  for (const Part& part : page.parts) {
    if (!Names(part.heading, model)) continue;
    t.text += QLatin1Char(' ') + part.heading + QLatin1Char(' ') + part.text.simplified();
    t.partOfItsOwn = true;
  }
  return t;
}

bool SaysVolts(const QString& text, int volts) {
  return QRegularExpression(QStringLiteral("\\b%1 ?V").arg(volts)).match(text).hasMatch();
}

// The node-ID window of the drive, as the user sees it.
struct NodeIdWindow {
  QString form;
  QStringList entries;  // the range window's list
  int max = 0;          // the highest node ID the whole-ID window takes
};

class DrivePages : public ProgramRig, public ::testing::WithParamInterface<Stretch> {
 protected:
  void SetUp() override {
    ProgramRig::SetUp();
    rows_ = CatalogueRows();
    for (const Listed& r : rows_) (Mains(r.volts) ? mainsVolts_ : dcVolts_).insert(r.volts);
  }

  // The drive as the catalogue row and the windows give it.
  struct Shown {
    std::string what;  // "KEVA5CN48 SAC" for the messages
    const Listed* row = nullptr;
    bool ipWindowSeen = false, ipSwitch = true;
    QStringList ipFixed, ipCaptions;  // the switch window's fixed positions, the other's rows
    QString ipEditable;               // "1 to E"
    std::optional<NodeIdWindow> nodeId;
  };

  void CheckSupply(const Shown& d, const Page& page) {
    const Told t = TellsTo(page, d.row->model);
    const std::string at = d.what + " " + page.file.toStdString() + ": ";
    EXPECT_TRUE(t.partOfItsOwn) << at << "no part of the page names the drive";
    const int v = d.row->volts;
    EXPECT_TRUE(SaysVolts(t.text, v)) << at << "does not say " << v << " V";
    for (int other : Mains(v) ? dcVolts_ : mainsVolts_)
      EXPECT_FALSE(SaysVolts(t.text, other)) << at << "tells the drive of " << other << " V";
    if (Mains(v)) {
      for (const char* words : {"AC mains", "neutral to N", "protective earth"})
        EXPECT_TRUE(t.text.contains(QLatin1String(words))) << at << "does not say \"" << words << "\"";
      EXPECT_FALSE(t.text.contains(QLatin1String("V+"))) << at << "tells a mains drive of V+";
    } else {
      for (const char* words : {"V DC", "V+", "V-"})
        EXPECT_TRUE(t.text.contains(QLatin1String(words))) << at << "does not say \"" << words << "\"";
    }
  }

  void CheckEthernet(const Shown& d, const Page& page) {
    const Told t = TellsTo(page, d.row->model);
    const std::string at = d.what + " " + page.file.toStdString() + ": ";
    EXPECT_TRUE(t.partOfItsOwn) << at << "no part of the page names the drive";
    if (d.ipSwitch) {
      EXPECT_TRUE(t.text.contains(QLatin1String("rotary switch"))) << at << "names no address switch";
      if (!d.ipWindowSeen) return;
      EXPECT_TRUE(t.text.contains(QStringLiteral("positions ") + d.ipEditable))
          << at << "does not say that positions " << d.ipEditable.toStdString()
          << " use the table, as the IP table window does";
      for (const QString& fixed : d.ipFixed)
        EXPECT_TRUE(t.text.contains(fixed)) << at << "does not say \"" << fixed.toStdString() << "\"";
    } else {
      EXPECT_FALSE(t.text.contains(QLatin1String("position"), Qt::CaseInsensitive))
          << at << "tells of switch positions";
      for (const QString& caption : d.ipCaptions)
        EXPECT_TRUE(t.text.contains(caption)) << at << "does not name the window's \"" << caption.toStdString()
                                              << "\"";
    }
  }

  void CheckCanOpen(const Shown& d, const Page& page) {
    const Told t = TellsTo(page, d.row->model);
    const std::string at = d.what + " " + page.file.toStdString() + ": ";
    ASSERT_TRUE(d.nodeId) << at << "a CANopen page on a drive whose Motion button opens no node-ID window";
    if (d.nodeId->entries.isEmpty()) {
      const QString range = QStringLiteral("0 to %1").arg(d.nodeId->max);
      EXPECT_TRUE(t.text.contains(range)) << at << "does not say " << range.toStdString() << ", as the window takes";
      EXPECT_FALSE(QRegularExpression(QStringLiteral("\\b[1-9]\\d* to %1\\b").arg(d.nodeId->max))
                       .match(t.text)
                       .hasMatch())
          << at << "gives another range up to " << d.nodeId->max;
    } else {
      for (const QString& e : {d.nodeId->entries.first(), d.nodeId->entries.last()})
        EXPECT_TRUE(t.text.contains(e)) << at << "does not name the window's range " << e.toStdString();
      EXPECT_FALSE(t.text.contains(QLatin1String("Bit Rate"))) << at << "tells of a bit rate the window has not";
    }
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
      w->close();
    } else {
      for (QGroupBox* g : without->findChildren<QGroupBox*>())
        if (!g->title().trimmed().isEmpty()) d.ipCaptions << g->title().trimmed();
      without->close();
    }
    QApplication::processEvents();
    prompt.Clear();
  }

  // The node-ID window the Motion button opens, and its Help page.
  void LookAtNodeIdWindow(Shown& d) {
    const QString form = QString::fromLatin1(NodeIdFormFor(run->state()));
    if (form.isEmpty()) return;
    Perform(&run->form(), QString(), Click("", "Motion"));
    if (::testing::Test::HasFatalFailure()) return;
    QWidget* w = Window(&run->form(), form);
    ASSERT_TRUE(w && w->isVisible()) << d.what << ": " << form.toStdString() << " is not shown";
    NodeIdWindow n{form, {}, MaxNodeID(run->state())};
    if (auto* list = w->findChild<QComboBox*>(QStringLiteral("UpperNodeID")))
      for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).contains(QLatin1String(" - "))) n.entries << list->itemText(i);
    d.nodeId = n;
    HelpCenter& help = *HelpOf(run->form());
    if (help.ScreenCreated()) help.Screen()->hide();
    Perform(&run->form(), form, Click(nullptr, "HelpButton"));
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(help.ScreenCreated() && help.Screen()->isVisible()) << d.what << ": Help showed no page";
    CheckPage(d, Read(*help.Screen()->browser()));
    help.Screen()->hide();
    Perform(&run->form(), form, Click(nullptr, "Close"));
    QApplication::processEvents();
    prompt.Clear();
  }

  // Every page the drive opens: what it tells a drive of another supply or
  // without an address switch, and the checks of its subject.
  void CheckPage(const Shown& d, const Page& page) {
    ++opened_;
    const std::string at = d.what + " " + page.file.toStdString() + ": ";
    ASSERT_FALSE(page.common.contains(QLatin1String("Help page not found"))) << at;
    const Told t = TellsTo(page, d.row->model);
    if (!Mains(d.row->volts)) {
      for (const char* words : {"mains", "neutral", "L and N"})
        EXPECT_FALSE(t.text.contains(QLatin1String(words), Qt::CaseInsensitive))
            << at << "tells a " << d.row->volts << " V DC drive \"" << words << "\": " << t.text.toStdString();
      EXPECT_FALSE(QRegularExpression(QStringLiteral("\\bAC\\b")).match(t.text).hasMatch())
          << at << "tells a " << d.row->volts << " V DC drive of AC: " << t.text.toStdString();
    }
    if (!d.ipSwitch) {
      EXPECT_FALSE(QRegularExpression(QStringLiteral("\\b(rotary|address) switch")).match(t.text).hasMatch())
          << at << "tells of an address switch";
    }
    const QString& f = page.file;
    if (f.startsWith(QLatin1String("ConnectingPower")) || f.startsWith(QLatin1String("ConnectingACPower")) ||
        f.startsWith(QLatin1String("Connecting_a_Power_Supply")))
      CheckSupply(d, page);
    else if (f.startsWith(QLatin1String("IPswitch")))
      CheckEthernet(d, page);
    else if (f.startsWith(QLatin1String("Hardware_CANopen")))
      CheckCanOpen(d, page);
  }

  void LookAtPicture(Shown& d) {
    PicturePanel& panel = *PictureOf(run->form());
    HelpCenter& help = *HelpOf(run->form());
    for (int i = 0; i < kAreaCount; ++i) {
      const Area a = static_cast<Area>(i);
      if (!panel.area(a).Available()) continue;
      if (a == Area::HSenet && d.row->ethernet && !d.ipWindowSeen) {
        LookAtIpTable(d);
        if (::testing::Test::HasFatalFailure()) return;
      }
      if (help.ScreenCreated()) help.Screen()->hide();
      Perform(&run->form(), QString(), Click(nullptr, AreaName(a)));
      if (::testing::Test::HasFatalFailure()) return;
      if (!help.ScreenCreated() || !help.Screen()->isVisible()) continue;  // an area that explains nothing
      CheckPage(d, Read(*help.Screen()->browser()));
      help.Screen()->hide();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  // The record windows of the main window's buttons, and the pages their
  // Help and Wiring buttons open.
  void LookAtWindows(const Shown& d) {
    HelpCenter& help = *HelpOf(run->form());
    for (QWidget* button : {static_cast<QWidget*>(run->ui().Motor), static_cast<QWidget*>(run->ui().IO),
                            static_cast<QWidget*>(run->ui().Encoder)}) {
      if (!button->isVisible() || !button->isEnabled()) continue;
      QSet<QWidget*> before;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
      Click(button);
      if (::testing::Test::HasFatalFailure()) return;
      QApplication::processEvents();
      QWidget* window = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && w != (help.ScreenCreated() ? help.Screen() : nullptr))
          window = w;
      if (!window) continue;
      for (const char* name : {"Help", "HelpButton", "Wiring"}) {
        auto* b = window->findChild<QPushButton*>(QLatin1String(name));
        if (!b || !b->isVisible() || !b->isEnabled()) continue;
        if (help.ScreenCreated()) help.Screen()->hide();
        Click(b);
        if (::testing::Test::HasFatalFailure()) return;
        if (!help.ScreenCreated() || !help.Screen()->isVisible()) continue;
        ++fromWindows_;
        CheckPage(d, Read(*help.Screen()->browser()));
        help.Screen()->hide();
        if (::testing::Test::HasFatalFailure()) return;
      }
      window->close();
      QApplication::processEvents();
      prompt.Clear();
    }
  }

  std::vector<Listed> rows_;
  std::set<int> mainsVolts_, dcVolts_;
  int opened_ = 0, fromWindows_ = 0;
};

TEST_P(DrivePages, ToldAsTheCatalogueAndTheWindowsSay) {
  const Stretch& s = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  std::vector<const Listed*> mine;
  for (const Listed& r : rows_)
    if (r.ethernet == s.ethernet) mine.push_back(&r);
  ASSERT_GE(mine.size(), s.first + s.count) << "the catalogue has fewer rows than the test's stretches";
  AppRun& r = s.ethernet ? StartEthernet() : StartSerial(false);
  prompt.fallback = {PromptAnswer::Ok, QString()};
  for (size_t i = s.first; i < s.first + s.count; ++i) {
    const Listed& row = *mine[i];
    SelectDrive(r, s.ethernet ? Ethernet(row.model.c_str()) : Serial(row.model.c_str()));
    ASSERT_FALSE(HasFatalFailure());
    QComboBox* sub = r.ui().SubModelList;
    const bool subModels = sub->isVisibleTo(&r.form()) && sub->count() > 0;
    for (int k = 0; k < (subModels ? sub->count() : 1); ++k) {
      Shown d;
      d.row = &row;
      d.what = row.model;
      d.ipSwitch = !row.driveClass.startsWith(QLatin1String("DAV"));
      if (subModels) {
        PickSubModel(sub->itemText(k));
        ASSERT_FALSE(HasFatalFailure());
        d.what += " " + sub->currentText().toStdString();
      }
      SCOPED_TRACE(d.what);
      LookAtNodeIdWindow(d);
      ASSERT_FALSE(HasFatalFailure());
      LookAtPicture(d);
      ASSERT_FALSE(HasFatalFailure());
      LookAtWindows(d);
      ASSERT_FALSE(HasFatalFailure());
    }
  }
  EXPECT_GT(opened_, 0);
  EXPECT_GT(fromWindows_, 0) << "no record window's Help or Wiring button opened a page";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DrivePages, ::testing::ValuesIn(Stretches()),
                         [](const ::testing::TestParamInfo<Stretch>& info) { return info.param.name; });

}  // namespace drive_pages
}  // namespace
}  // namespace zq::test
