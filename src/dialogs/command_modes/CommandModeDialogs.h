#pragma once
// The KWL and Modbus dialog forms of the program, declared in the FormRegistry
// (made on the first reference, hidden by OK, unloaded by Cancel; opened by
// name they are filled first), and the two fill procedures that choose the
// variant for the selected drive and write the current record into it.
#include <QObject>
#include <QString>
#include <functional>

#include "dialogs/command_modes/ModeDialog.h"
#include "model/AppState.h"

namespace zq {

class DialogHost;
using CommandModeHost = DialogHost;

// The KWL variant for the drive (first match: GIR, KOB11 with configurable points,
// FlexIO, KOB11, KOB, DAV, other).
QString KWLVariantFor(const AppState& app);
// The Modbus variant for the drive (by family, then the KOB11 override).
QString ModbusVariantFor(const AppState& app);

// Writes the current record into a KWL or Modbus variant, by control name, in
// the order the controls' handlers expect. Changes no record.
void FillKWL(ModeDialog& d, CommandModeHost& host);
void FillModbus(ModeDialog& d, CommandModeHost& host);

class CommandModeDialogs : public QObject {
  Q_OBJECT
 public:
  using Factory = std::function<ModeDialog*(CommandModeHost&)>;

  explicit CommandModeDialogs(CommandModeHost& host, QObject* parent = nullptr);
  ~CommandModeDialogs() override;

  CommandModeHost& host() { return host_; }

  // Variants built elsewhere (the configurable-I/O dialogs) plug in here:
  // declared in the FormRegistry for as long as this object lives.
  void RegisterVariant(const QString& name, Factory factory);

  // The form, created on first reference; nullptr when that variant is not
  // part of the program.
  ModeDialog* Form(const QString& name);
  // The form when it is loaded, else nullptr.
  ModeDialog* Loaded(const QString& name) const;
  // Hides and unloads: the next reference starts from the designed form.
  void Unload(const QString& name);
  // Opened by a command whose own `fill` fills and shows it (FormRegistry::Open).
  bool Open(const QString& name, const std::function<void(ModeDialog&)>& fill);

  // Choose and fill (the record is untouched); the form filled, or nullptr.
  ModeDialog* LoadKWLDialog();
  ModeDialog* LoadModbusDialog();

 private:
  void Declare(const QString& name, Factory factory);

  CommandModeHost& host_;
};

}  // namespace zq
