#pragma once
// The text-field exchange link: another program on this PC, run by the same
// user, reads and sets the drive-connection settings through six named text
// items. Every 500 ms (timer `Timer3`) the program either takes over what a
// client asked for (the item `DDEmbox` holds "update") or publishes its own
// settings into the items.
//
// Items: DDEmbox, DDELinkIPText, DDELinkComPortText, DDELinkComOptText,
// DDELinkRS485AddressText, DDELinkUseAddressText.
//
// Transport: a local (Unix-domain) stream socket named "<program>.DDELink" in
// the user's runtime folder (XDG_RUNTIME_DIR, which must belong to the user and
// be closed to others). The socket is made for the user only, and every
// connection is checked with SO_PEERCRED: a peer of another user is dropped.
//
// Protocol: UTF-8 text lines ending in LF (a CR before it is ignored); one reply
// line per request line.
//   GET <item>           ->  OK <value>
//   SET <item> <value>   ->  OK          (value: the rest of the line after one
//                                         blank; may be empty)
//   UPDATE               ->  OK          (the same as SET DDEmbox update)
//   anything else        ->  ERR <reason>
// Item names are matched exactly. Values cannot hold a line break. A line longer
// than 4096 bytes is answered with ERR and the connection is closed. A request
// is applied at the next tick; DDEmbox reads back empty once it has been.
//
// A client writes DDELinkIPText, DDELinkComPortText and DDELinkComOptText first
// and "update" last.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace zq {

// What the link reads and sets on the main window.
class ExchangeHost {
 public:
  virtual ~ExchangeHost() = default;
  virtual QString AddressText() const = 0;             // txtIPComboBox
  virtual void SetAddressText(const QString& text) = 0;
  virtual int PortPosition() const = 0;                // CommList (0 = "NONE")
  virtual void SelectPort(int position) = 0;           // runs the list's handler; beyond the list: nothing
  virtual bool EthernetOn() const = 0;                 // optEthernet
  virtual bool SerialOn() const = 0;                   // optSerial
  virtual void ChooseEthernet() = 0;                   // the switch to Ethernet
  virtual void ChooseSerial() = 0;                     // the switch to serial
  virtual void SetReconnectEnabled(bool enabled) = 0;
  virtual QString SubModelText() const = 0;            // SubModelList
  virtual QString AddressPrefix() const = 0;           // RS-485 address character
};

class ExchangeLink : public QObject {
  Q_OBJECT
 public:
  explicit ExchangeLink(ExchangeHost& host, QObject* parent = nullptr);
  ~ExchangeLink() override;

  static const QStringList& ItemNames();
  // "<runtime folder>/<program file name>.DDELink"; empty when the runtime
  // folder is missing or open to others.
  static QString DefaultSocketPath();

  // Starts serving on `path`. False (and a warning) when the path is empty, a
  // live server already holds it, or listening failed.
  bool Listen(const QString& path);
  QString SocketPath() const { return path_; }
  bool Listening() const;

  // The 500-ms timer `Timer3`.
  QTimer* Timer3() const { return timer_; }
  void StartTimer();
  void StopTimer();

  // One exchange.
  void SyncDDELink();

  QString Item(const QString& name) const { return items_.value(name); }
  void SetItem(const QString& name, const QString& value);

  // One request line, as a client sends it; returns the reply line (no LF).
  QString Handle(const QString& line);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  ExchangeHost& host_;
  QTimer* timer_;
  QLocalServer* server_ = nullptr;
  QString path_;
  QHash<QString, QString> items_;
};

}  // namespace zq
