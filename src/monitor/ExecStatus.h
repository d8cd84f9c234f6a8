#pragma once
// The reference status monitor `ExecStatus` (see MonitorWindow.h).
#include "monitor/MonitorWindow.h"
