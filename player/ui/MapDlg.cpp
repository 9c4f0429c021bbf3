#include "player/ui/MapDlg.h"
