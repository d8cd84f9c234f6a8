#pragma once
// Where the subsystems plug into the main window. The main window load runs its
// steps in a fixed order and calls these at their places; an empty hook is a
// step whose subsystem is not wired. User selections on the lists and code that
// sets a selection both end in the same hook, so a handler runs exactly once per
// selection whoever made it. Wiring goes in a file of its own (see Extensions.cpp).
#include <QString>
#include <functional>

namespace zq {

struct MainFormHooks {
  // Load sequence, in the order it calls them.
  std::function<void()> loadCommList;             // fill the emptied CommList: "NONE", then the ports
  std::function<void()> startComm;                // open the first port that opens, else Ethernet
  std::function<void()> initWSock;                // bind UDP, show the host address, probe the store
  std::function<void(const QString&)> setRemoteHost;  // UDP remote host = the address in use
  std::function<void()> loadPartLists;            // part-number lists (first database access)
  std::function<void()> clearReceive;             // new reply collection, empty receive ring
  std::function<void()> summaryInit;              // lay out the summary grid
  std::function<void()> fillIOLimitLists;         // limit lists of the three fixed-I/O dialogs
  std::function<void()> loadModels;               // open the database, fill the model lists
  std::function<void()> selectPulseDirDialog;     // the standard pulse-and-direction dialog
  std::function<void()> showMotionMode;           // motion-mode caption
  std::function<void()> loadMotorDialog;          // create the motor dialog, hidden
  std::function<void(int family)> showBackground; // drive picture for a family code
  std::function<void()> hideLines;
  std::function<void()> disableHotspots;

  // Selection handlers.
  std::function<void()> modelListClick;
  std::function<void()> eModelListClick;
  std::function<void()> subModelListClick;
  std::function<void()> commListClick;
  std::function<void()> txtIPComboBoxClick;
  // Leaving the address box; when set it checks the address and saves the history.
  std::function<void()> txtIPComboBoxLostFocus;
  // The link follows the interface choice (true: UDP, false: serial port).
  std::function<void(bool ethernet)> interfaceSwitched;
  // Runs `change`, a change of model the program makes by itself (an
  // interface switch), once the question before a reset, when anything is
  // unsaved, is answered OK; false when nothing ran.
  std::function<bool(const std::function<void()>& change)> changeModel;

  // Summary grid: all of it, or the motion or the I/O section.
  std::function<void()> summarizeAll;
  std::function<void()> summarizeMotion;
  std::function<void()> summarizeIO;
  std::function<void()> clearMotorSummary;

  // Close sequence: "b" to a CANopen drive on an open serial port.
  std::function<void()> sendCanOpenStop;

  // Ctrl+T: the terminal opens only while the serial port is open.
  std::function<bool()> commPortOpen;
  std::function<void()> showTerminal;

  // Family 0 output clean-up before a download builds the image.
  std::function<void()> resolveIOConflicts;
};

}  // namespace zq
