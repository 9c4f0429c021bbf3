// The main window's commands that open the card tools: the configuration
// dialog, the Wi-Fi settings and the format tool.

#include "engine/controller/EngineApi.h"
#include "player/core/AppConfig.h"
#include "player/core/ConfigKeys.h"
#include "player/core/PlaybackControl.h"
#include "player/core/SourceControl.h"
#include "player/ui/ConfigDlg.h"
#include "player/ui/DiskDlg.h"
#include "player/ui/FormatDlg.h"
#include "player/ui/MainDlg.h"
#include "player/ui/MapDlg.h"
#include "player/ui/WiFiConfigDlg.h"

void CMainDlg::OnConfiguration() {
  // Settings in the session may belong to a card that is no longer the source, so they are reset
  // before the password check and the dialog.
  if (!HasCardDisk() || IsSourceBackupFile()) m_sources->ResetCardSettings();
  if (!m_session.passwordPassed) {
    if (!CheckPlaybackPassword()) return;
    m_session.passwordPassed = true;
  }
  m_diskDlg->hide();
  if (!m_mapDlg->IsDocked()) m_mapDlg->hide();
  // exec() below keeps handling events, so the command can arrive again while the dialog is open.
  // The second call ends here.
  if (m_configBusy) return;
  m_configBusy = true;
  CConfigDlg dlg(this);
  dlg.OnInitDialog();
  if (dlg.exec() == QDialog::Accepted) ApplyUnits(dlg.Logic().SpeedUnit(), dlg.Logic().TemperatureUnit());
  m_configBusy = false;
}

void CMainDlg::ApplyUnits(int speedUnit, int temperatureUnit) {
  m_session.cardSettings.speedUnit = static_cast<std::uint32_t>(speedUnit);
  m_temperatureUnit = temperatureUnit;
  (void)g_appConfig.Set(cfg::kSetEdrSpeed, speedUnit);
  (void)g_appConfig.Set(cfg::kSetEdrTemperature, m_temperatureUnit);
  SpeedUnitChanged();
}

void CMainDlg::OnWifiSetting() {
  CWiFiConfigDlg dlg(this);
  dlg.OnInitDialog();
  dlg.exec();
}

void CMainDlg::RunFormatTool() {
  if (m_session.formatToolOpen) return;
  m_session.formatToolOpen = true;
  // The source is closed before the tool opens, so playback does not hold it during a format.
  m_play->CloseSource();
  SetRecordingsDialogVisible(false);
  if (!m_mapDlg->IsDocked()) m_mapDlg->hide();
  {
    CFormatDlg dlg(this);
    // Points at a local object, so it is valid only while exec() runs and is cleared before the
    // scope ends.
    m_formatDlg = &dlg;
    dlg.exec();
    m_formatDlg = nullptr;
  }
  // The disk number chosen before the tool ran is dropped.
  m_session.cardDisk = -1;
  m_session.formatToolOpen = false;
}
