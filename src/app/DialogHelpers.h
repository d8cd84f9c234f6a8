#pragma once
// The dialog helpers live in common/ so that the dialog kit reaches them.
#include "common/DialogHelpers.h"
