// tovrin2: the viewer. Options: "-f <file>" plays a backup file; with no
// arguments the drives are scanned for a card.

#include <QApplication>

#include "player/app/NoluPlayerApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return theApp.InitInstance(QCoreApplication::arguments().mid(1));
}
