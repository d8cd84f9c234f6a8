#pragma once
// File > Open, Save and Save As on the main window's menu.

namespace zq {

class Application;
class FileCommands;

// Connects the File menu of the application's main window to the file
// commands, which live as long as that window. Call once, after the model
// selection is installed.
FileCommands& InstallFileCommands(Application& app);

}  // namespace zq
