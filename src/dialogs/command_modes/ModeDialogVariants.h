#pragma once
// The variant tables of the KWL and Modbus dialogs, and their creation.
#include <QString>
#include <QStringList>

#include "dialogs/command_modes/ModeDialog.h"

namespace zq {

// The table of a variant built here; nullptr for any other name.
const ModeDialogSpec* FindModeDialogSpec(const QString& name);

// The names of the variants built here.
QStringList ModeDialogVariantNames();

// Creates the variant's form (hidden, loaded); nullptr for a variant not built here.
ModeDialog* CreateModeDialog(const QString& name, CommandModeHost& host);

}  // namespace zq
