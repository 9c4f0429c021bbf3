#pragma once
// The application object: prepares the libraries and the settings, runs the
// main window, and writes the language and UI mode back when it has closed.

#include <QStringList>

#include "player/ui/MainDlg.h"

class CNoluPlayerApp {
 public:
  // The whole life of the user interface; returns the process exit code.
  // arguments: the command line after the program name.
  int InitInstance(const QStringList& arguments, ScreenSize screen = {});

  // The running main window, null outside InitInstance.
  CMainDlg* MainDialog() const { return m_mainDlg; }

 private:
  CMainDlg* m_mainDlg = nullptr;
};

extern CNoluPlayerApp theApp;
