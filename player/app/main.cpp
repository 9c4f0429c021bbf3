// tovrin2: the viewer. Options: "-f <file>" plays a backup file; with no
// arguments the drives are scanned for a card.

#include <QApplication>

#include "player/app/NoluPlayerApp.h"
#include "player/ui/MapDlg.h"

int main(int argc, char** argv) {
  PrepareWebEngine();
  QApplication app(argc, argv);
  return theApp.InitInstance(QCoreApplication::arguments().mid(1));
}
