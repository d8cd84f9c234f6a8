#include "monitor/VariantWindows.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "catalogue/Catalogue.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "model/DriveFamilies.h"
#include "link/ReplyText.h"
#include "link/SessionLink.h"
#include "ui_ExecStatusKEVA.h"
#include "ui_ExecStatusKOB.h"
#include "ui_ExecStatusNewKOB11.h"

namespace zq {

int MonitorTwips(int twips) { return static_cast<int>(std::lround(twips / 12.0)); }

namespace {

// The session start of the integrated drives' windows: the encoder frame and
// the motor-stall row by the catalogue's encoder option of the selected part,
// and the input captions.
void IntegratedStart(MonitorWindow& w, const QStringList& plainCaptions) {
  DialogHost& host = w.host();
  const QString part = host.ModelText() + QLatin1Char('-') + host.SubModelText();
  Catalogue* catalogue = host.catalogue();
  const bool encoder = catalogue && catalogue->GetKOBEncoderOption(part);
  auto* frame = w.findChild<QGroupBox*>(QStringLiteral("FrameEncoder"));
  auto* count = w.findChild<QLabel*>(QStringLiteral("EncoderCount"));
  auto* stall = w.findChild<QLabel*>(QStringLiteral("AlarmLED_0"));
  auto* stallText = w.findChild<QLabel*>(QStringLiteral("lblStatusBit_14"));
  auto* panel = w.findChild<QWidget*>(QStringLiteral("Picture4"));
  if (frame) frame->setVisible(encoder);
  if (encoder && count) count->setText(QString::number(catalogue->GetKOBEncoderResolution(part)));
  if (stall) stall->setVisible(encoder);
  if (stallText) stallText->setVisible(encoder);
  if (panel) panel->move(panel->x(), MonitorTwips(encoder ? 488 : 210));

  const AppState& s = w.state();
  const bool canOpen = (DriveIsKOB(s) || DriveIsDAV(s)) && DriveIsCanOpen(s);
  for (int i = 0; i < 3; ++i) {
    if (auto* l = w.findChild<QLabel*>(QStringLiteral("XLabel_%1").arg(i)))
      l->setText(canOpen ? QStringLiteral("IN%1").arg(i + 1) : plainCaptions.value(i));
  }
}

}  // namespace

// ---------------------------------------------------------------- KEVA

MonitorProfile ExecStatusKEVA::Hooked(ExecStatusKEVA* w) {
  MonitorProfile m = KevaProfile();
  m.modelQuery = [w](MonitorEngine& e) { return w->GetModelNum(e); };
  m.afterRecord = [w](MonitorEngine&) { w->Lay(); };
  return m;
}

ExecStatusKEVA::ExecStatusKEVA(DialogHost& host, SessionLink& link, QWidget* parent)
    : MonitorWindow(host, link, Hooked(this), parent), ui_(std::make_unique<Ui::ExecStatusKEVA>()) {
  ui_->setupUi(this);
  Build();
  for (int i = 0; i < 16; ++i) {
    for (const QString& name : {QStringLiteral("INlo_%1").arg(i), QStringLiteral("XLabel_%1").arg(i)})
      if (auto* c = findChild<QWidget*>(name)) designed_[c] = c->geometry();
  }
  for (QWidget* c : findChild<QGroupBox*>(QStringLiteral("FrameOutputs"))->findChildren<QWidget*>())
    designed_[c] = c->geometry();
}

ExecStatusKEVA::~ExecStatusKEVA() = default;

int ExecStatusKEVA::GetModelNum(MonitorEngine& e) {
  AppState& s = state();
  if (DriveIsCanOpen(s)) return s.sel.ModelNumber;
  // Exactly one byte: a reply of two or more is not the model number.
  const std::optional<TextSession::Reply> r = e.AskModelNumber([](const QByteArray& b) { return b.size() == 1; });
  if (!r) return s.sel.ModelNumber;
  // The answer lays out this window only: the model selected, its lists and
  // records stay as they are (a monitor only looks).
  int model = s.sel.ModelNumber;
  if (r->complete && r->text.size() == 1) {
    if (const std::optional<int> keva6 = Keva6ModelOfMNReply(static_cast<uint8_t>(r->text.at(0)))) model = *keva6;
  }
  e.Session().Renew();
  return model;
}

int ExecStatusKEVA::GetSubModelNum(MonitorEngine& e) {
  TextSession& ts = e.Session();
  SessionLink& link = e.Link();
  ts.Renew();
  ts.WaitSent(ts.Send("HM", e.Profile().queries));
  link.SetHostMode(false);  // the reply comes on the binary path
  ts.Pause(e.Ms(100));
  ReplyBytes& reply = link.serial().Reply();
  reply.Renew();
  int result = 0;
  // The request goes straight to the serial port: over UDP it cannot reach
  // the drive, and a drive on the serial port must not answer for it.
  if (ts.Going() && !link.IsEthernet()) {
    // Behind whatever a click queued meanwhile, as the drive must hear them in order.
    ts.Flush();
    // The window's own request: what of it drains holds none of its closing steps.
    const DriveLink::AskerScope asking(link.serial(), ts.Asker());
    link.serial().Write2Bytes(121, 0x90);
    // An answer that has not come when the wait ends drains.
    link.serial().WaitForReply(4, e.Ms(1000), nullptr, [&] { return !ts.Going(); });
    if (reply.Count() >= 4) {
      const auto value = ReadHex(QByteArray::fromStdString(reply.Text(1, 4)));
      result = value ? static_cast<int16_t>(*value) : 0;
    }
  }
  // Back to the text session even when the window is closing: its closing
  // steps are text commands.
  e.SendHostReady();
  ts.Pause(e.Ms(100));
  return result;
}

void ExecStatusKEVA::Lay() {
  MonitorEngine& e = Engine();
  lastSubModel_ = KevaNeedsSubModel(e.DriveModelNum) ? GetSubModelNum(e) : 0;
  ApplyLayout(KevaLayoutFor(e.DriveModelNum, host().SubModelText(), lastSubModel_));
}

void ExecStatusKEVA::ApplyLayout(const KevaLayout& l) {
  // From the designed window, so a layout never builds on the one before.
  for (auto& [c, r] : designed_) {
    c->setGeometry(r);
    c->setVisible(true);
  }
  const auto input = [this](int i) { return findChild<QLabel*>(QStringLiteral("INlo_%1").arg(i)); };
  const auto label = [this](int i) { return findChild<QLabel*>(QStringLiteral("XLabel_%1").arg(i)); };
  for (int i = 0; i < 16; ++i) label(i)->setText(KevaDesignedCaption(i));
  if (l.designed) return;

  const auto moveX = [](QWidget* w, int twips) { w->move(MonitorTwips(twips), w->y()); };
  for (int i = 0; i < 8; ++i) {
    input(i)->setVisible(l.inShown);
    label(i)->setVisible(l.inShown);
    if (l.inIndicatorLeft) {
      moveX(input(i), 120);
      moveX(label(i), 405);
    }
    const bool shown = i < l.xShown;
    input(8 + i)->setVisible(shown);
    label(8 + i)->setVisible(shown);
    moveX(input(8 + i), l.xLeft ? 120 : 1320);
    moveX(label(8 + i), l.xLeft ? 405 : 1605);
  }
  // An output row: its indicator, label and buttons.
  const auto row = [this](int i) {
    QList<QWidget*> r{findChild<QWidget*>(QStringLiteral("OUTlo_%1").arg(i)),
                      findChild<QWidget*>(QStringLiteral("HI_%1").arg(i)),
                      findChild<QWidget*>(QStringLiteral("LO_%1").arg(i))};
    r << findChild<QWidget*>(i < 4 ? QStringLiteral("OutLabel_%1").arg(i) : QStringLiteral("Y%1").arg(i - 3));
    return r;
  };
  for (int i = 0; i < 4; ++i)
    for (QWidget* w : row(i)) w->setVisible(l.outShown);
  const int yTops[3] = {l.yUp ? 720 : 1840, l.yUp ? 1000 : 2120, l.yUp ? 1280 : 2400};
  for (int k = 0; k < 3; ++k) {
    // Each control keeps its designed offset from its row's top.
    const int shift = MonitorTwips(yTops[k]) - MonitorTwips(1840 + 280 * k);
    for (QWidget* w : row(4 + k)) {
      w->move(w->x(), designed_.at(w).y() + shift);
      if (k == 2) w->setVisible(l.y3Shown);
    }
  }
  for (const auto& [i, caption] : l.captions) label(i)->setText(caption);
}

// ---------------------------------------------------------------- KOB

ExecStatusKOB::ExecStatusKOB(DialogHost& host, SessionLink& link, QWidget* parent)
    : MonitorWindow(host, link,
                    [this] {
                      MonitorProfile m = KobProfile();
                      m.beforeStart = [this](MonitorEngine&) {
                        IntegratedStart(*this, {QStringLiteral("STEP"), QStringLiteral("DIR"), QStringLiteral("EN")});
                      };
                      return m;
                    }(),
                    parent),
      ui_(std::make_unique<Ui::ExecStatusKOB>()) {
  ui_->setupUi(this);
  Build();
}

ExecStatusKOB::~ExecStatusKOB() = default;

// ---------------------------------------------------------------- KOB11

ExecStatusNewKOB11::ExecStatusNewKOB11(DialogHost& host, SessionLink& link, QWidget* parent)
    : MonitorWindow(host, link,
                    [this] {
                      MonitorProfile m = Kob11Profile();
                      m.beforeStart = [this](MonitorEngine&) {
                        IntegratedStart(*this,
                                        {QStringLiteral("X1/Step"), QStringLiteral("X2/Dir"), QStringLiteral("X3/En")});
                      };
                      return m;
                    }(),
                    parent),
      ui_(std::make_unique<Ui::ExecStatusNewKOB11>()) {
  ui_->setupUi(this);
  Build();
}

ExecStatusNewKOB11::~ExecStatusNewKOB11() = default;

}  // namespace zq
