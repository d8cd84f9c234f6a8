#pragma once
// The command-mode dialogs' host is the dialog kit's host (common/DialogHost.h);
// how a settings dialog is written: dialogs/common/SettingsForm.h.
#include "common/DialogHost.h"

namespace zq {

using CommandModeHost = DialogHost;

}  // namespace zq
