#pragma once
// The configuration dialog: the recorder's settings and user accounts of
// the card chosen in its drive list, saved onto the card (its "car_set"
// files and its settings sector). Without a card only the zone, the units
// and the user-interface mode can be changed, and they are kept in memory
// and in "Config.ini". The widgets show and gather a ConfigForm; loading,
// checking and writing are CardConfiguration's. GUI thread only.

#include <QString>
#include <memory>

#include "player/core/CardConfiguration.h"
#include "player/skin/VxSkinDialog.h"

class CCardPicker;
class CMainDlg;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigDlg : public CVxSkinDialog {
  Q_OBJECT

 public:
  explicit CConfigDlg(CMainDlg* main);
  ~CConfigDlg() override;

  // Loads the card (or the defaults) into the controls; again after a drive change.
  void OnInitDialog();
  // Checks and writes; the dialog ends with OK only when everything was written.
  void OnBnClickedSave();
  void OnCbnSelchangeDevice(int index);
  void OnCbnSelchangeVideoFormat(int index);
  void OnCbnSelchangeUiMode(int index);

  CardConfiguration& Logic() { return *m_logic; }
  // The controls, by the identifier the tests and the language file know them by.
  QWidget* Control(int id) const;
  // The values the controls hold now.
  ConfigForm Gather() const;

 private:
  void BuildControls();
  void ShowForm(const ConfigForm& f);
  void EnableCardControls(bool on);
  void FillFrameRates(int videoFormat, int frameEntry, int parkEntry);
  void UpdateCounter(QLineEdit* edit, QLabel* counter, int limit);
  void ShowSaveError(const SaveResult& r);

  CMainDlg* const m_main;
  std::unique_ptr<CardConfiguration> m_logic;
  ConfigForm m_form;  // what the hidden controls hold, and the last loaded values

  // GUI thread only.
  CCardPicker* m_device = nullptr;
  QComboBox *m_videoFormat = nullptr, *m_quality = nullptr, *m_frameRate = nullptr, *m_parkRate = nullptr,
            *m_parkMode = nullptr, *m_zone = nullptr, *m_gsensorMode = nullptr, *m_gsensorLevel = nullptr,
            *m_uiMode = nullptr, *m_province = nullptr;
  QCheckBox *m_plateShown = nullptr, *m_infoShown = nullptr, *m_timeSetting = nullptr;
  QLineEdit *m_plate = nullptr, *m_info = nullptr;
  QLabel *m_plateCounter = nullptr, *m_infoCounter = nullptr;
  QLineEdit* m_user[2] = {};
  QLineEdit* m_password[2] = {};
  QDateTimeEdit* m_picker = nullptr;
  QRadioButton* m_speed[3] = {};
  QPushButton *m_save = nullptr, *m_cancel = nullptr;
  bool m_filling = false;  // while the controls are being filled
};
