// tovrin2: the viewer. Options: "-f <file>" plays a backup file, "-x" scans
// the drives, "--help" prints the usage; with no arguments the drives are
// scanned for a card.

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "player/app/NoluPlayerApp.h"
#include "player/ui/MapDlg.h"

namespace {
constexpr char kUsage[] =
    "Usage: tovrin2 [-f FILE] [-x]...\n"
    "A viewer for the cards of multi-channel in-car video recorders.\n"
    "\n"
    "  -f FILE   open and play a backup file (.sd or .ts)\n"
    "  -x        scan the drives for a card (once for each -x)\n"
    "  --help    show this text\n"
    "\n"
    "With no arguments the drives are scanned for a card.\n";

// Asked before anything opens a display, so it works without one.
bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  PrepareWebEngine();
  QApplication app(argc, argv);
  return theApp.InitInstance(QCoreApplication::arguments().mid(1));
}
