#pragma once
// The Wi-Fi settings of a card: the drive list (removable drives and USB
// disks), the fields of its "wifi_cfg.txt", and OK and Apply, which write
// the file back when its values can be stored. GUI thread only.

#include <QString>

#include "config/core/WifiConfig.h"
#include "player/skin/VxSkinDialog.h"

class CCardPicker;
class CMainDlg;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CWiFiConfigDlg : public CVxSkinDialog {
  Q_OBJECT

 public:
  explicit CWiFiConfigDlg(CMainDlg* main);

  // Fills the drive list; OK and Apply wait for a drive.
  void OnInitDialog();
  void ListRemovableDisks();
  void OnCbnSelchangeDisk(int index);
  void LoadWifiConfig();
  // False, with the reason shown, when nothing was written.
  bool SaveWifiConfig();
  void OnBnClickedOk();
  void OnBnClickedApply() { (void)SaveWifiConfig(); }

  QWidget* Control(int id) const;
  WifiSettings Entered() const;
  void Show(const WifiSettings& settings);

 private:
  CMainDlg* const m_main;

  // GUI thread only.
  CCardPicker* m_disk = nullptr;
  QLineEdit *m_server = nullptr, *m_ssid = nullptr, *m_password = nullptr;
  QRadioButton* m_auth[3] = {};
  QRadioButton* m_encrypt[2] = {};
  QButtonGroup *m_authGroup = nullptr, *m_encryptGroup = nullptr;
  QPushButton *m_ok = nullptr, *m_apply = nullptr;
};
