// The test programs' precompiled header: the Qt headers and GoogleTest.
#pragma once
#include "qt_headers.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
