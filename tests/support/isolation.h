#pragma once
// Every Qt test process keeps what the program writes for the user (home,
// settings, runtime folder with the exchange link's socket, caches) in a
// private temporary folder: test processes running side by side never meet, and the
// user's own settings stay untouched.
#include <QString>

namespace zq::test {

// Points the user folders and the settings paths of this process into `root`.
// Call before the QApplication is made, and again with a new `root` before each
// further test that shares the process. False when a folder cannot be made.
bool IsolateProcess(const QString& root);

// The private folder of this process (empty when not isolated).
QString PrivateRoot();
// Where the user-scope settings of this process go.
QString PrivateConfigFolder();

}  // namespace zq::test
