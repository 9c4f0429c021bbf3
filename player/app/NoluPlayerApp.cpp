#include "player/app/NoluPlayerApp.h"

#include <QApplication>

#include "engine/decode/CodecCtx.h"
#include "player/core/AppConfig.h"
#include "player/core/ConfigKeys.h"
#include "player/core/GpsOffsetTable.h"
#include "player/ui/AppMessageBox.h"

CNoluPlayerApp theApp;

int CNoluPlayerApp::InitInstance(const QStringList& arguments, ScreenSize screen) {
  InitCodecs();
  QApplication::setApplicationName(QString::fromLatin1(kAppName));
  g_appConfig.LoadLanguage();
  // A missing or broken table only leaves the map without corrections.
  if (g_appConfig.Get(cfg::kGpsOffsetAuto) == 1)
    g_gpsOffsetTable.Load(g_appConfig.ProgramFolder() + "offset_min.bin");
  CMainDlg dlg(arguments, screen);
  m_mainDlg = &dlg;
  int code = 0;
  if (dlg.OnInitDialog()) {
    dlg.exec();
  } else {
    AppMessageBox(nullptr, Tr("The playback engine could not be started."), QMessageBox::Ok,
                  QMessageBox::Critical);
    code = 1;
  }
  dlg.DestroyWindow();
  // Handing over to the older recorder's player keeps the settings as they were.
  if (!dlg.LaunchedOlderPlayer()) {
    g_appConfig.SaveLanguage();
    g_appConfig.SaveUiMode();
  }
  m_mainDlg = nullptr;
  return code;
}
