#include "player/ui/ConfigDlg.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/core/TimeZones.h"
#include "player/core/AppConfig.h"
#include "player/core/LanguageTable.h"
#include "player/core/PlayerSession.h"
#include "player/core/SourceControl.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/CardPicker.h"
#include "player/ui/MainDlg.h"

namespace {

enum ConfigControlId {
  kIdCancel = 2,
  kIdTimeSetting = 1015,
  kIdQuality = 1077,
  kIdSave = 1079,
  kIdFrameRate = 1089,
  kIdVideoFormat = 1090,
  kIdUser1Name = 1092,
  kIdZone = 1093,
  kIdUser1Password = 1094,
  kIdGsensorLevel = 1095,
  kIdUser2Name = 1099,
  kIdUser2Password = 1101,
  kIdPlate = 1120,
  kIdKmH = 1124,
  kIdMileH = 1125,
  kIdKnot = 1126,
  kIdPicker = 1146,
  kIdInfo = 1183,
  kIdPlateShown = 1184,
  kIdInfoShown = 1185,
  kIdPlateCounter = 1186,
  kIdInfoCounter = 1187,
  kIdGsensorMode = 1218,
  kIdProvince = 1224,
  kIdUiMode = 1231,
  kIdParkMode = 1295,
  kIdParkRate = 1298,
  kIdDevice = 1801,
};

void Name(QWidget* w, int id) { w->setObjectName(QString::number(id)); }

// Entries through the language lookup unless `asWritten`.
void Fill(QComboBox* combo, const OptionList& list, int selected, bool asWritten = false) {
  const QSignalBlocker block(combo);
  combo->clear();
  for (const std::string& e : list) combo->addItem(asWritten ? QString::fromStdString(e) : Tr(e.c_str()));
  combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
}

QLineEdit* Edit(QWidget* parent, int id, int maxLength, bool password = false) {
  auto* e = new QLineEdit(parent);
  Name(e, id);
  e->setMaxLength(maxLength);
  if (password) e->setEchoMode(QLineEdit::Password);
  return e;
}

QComboBox* Combo(QWidget* parent, int id) {
  auto* c = new QComboBox(parent);
  Name(c, id);
  return c;
}

int Selected(const QComboBox* c) { return c->currentIndex(); }

}  // namespace

CConfigDlg::CConfigDlg(CMainDlg* main) : CVxSkinDialog(main), m_main(main) {
  setWindowTitle(Tr("Configuration"));
  setWindowIcon(main->windowIcon());
  SetDragByClient(false);
  m_logic = std::make_unique<CardConfiguration>(main->Session(), main->Sources(), g_appConfig, main->CameraValues(),
                                                main->SpeedUnit(), main->TemperatureUnit(),
                                                g_appConfig.CurrentLanguage() == kChineseRow);
  BuildControls();
}

CConfigDlg::~CConfigDlg() = default;

void CConfigDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  m_device = new CCardPicker(this);
  Name(m_device, kIdDevice);
  m_device->aboutToDrop = [this] {
    m_main->Sources().RefreshDrives();
    m_device->SetChoices(CardChoices(m_main->Session().drives, CardChoiceLists::kAll), m_device->SelectedText());
  };
  connect(m_device, &QComboBox::activated, this, &CConfigDlg::OnCbnSelchangeDevice);
  layout->addWidget(m_device);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto group = [this](const char* title) {
    auto* g = new QGroupBox(Tr(title), this);
    g->setLayout(new QFormLayout);
    return g;
  };
  auto add = [](QGroupBox* g, const char* label, QWidget* w) {
    static_cast<QFormLayout*>(g->layout())->addRow(label ? Tr(label) : QString(), w);
  };

  QGroupBox* video = group("Video Format");
  m_videoFormat = Combo(video, kIdVideoFormat);
  m_quality = Combo(video, kIdQuality);
  m_frameRate = Combo(video, kIdFrameRate);
  add(video, "Video Format", m_videoFormat);
  add(video, "Video Quality", m_quality);
  add(video, "Video Frame Rate", m_frameRate);
  connect(m_videoFormat, &QComboBox::currentIndexChanged, this, &CConfigDlg::OnCbnSelchangeVideoFormat);

  QGroupBox* car = group("Car Information");
  m_plateShown = new QCheckBox(car);
  Name(m_plateShown, kIdPlateShown);
  m_province = Combo(car, kIdProvince);
  m_plate = Edit(car, kIdPlate, kPlateMaxChars);
  m_plateCounter = new QLabel(car);
  Name(m_plateCounter, kIdPlateCounter);
  m_infoShown = new QCheckBox(car);
  Name(m_infoShown, kIdInfoShown);
  m_info = Edit(car, kIdInfo, kCarInfoMaxChars);
  m_infoCounter = new QLabel(car);
  Name(m_infoCounter, kIdInfoCounter);
  auto row = [car](std::initializer_list<QWidget*> ws) {
    auto* w = new QWidget(car);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : ws) h->addWidget(x);
    return w;
  };
  add(car, nullptr, row({m_plateShown, m_province, m_plate, m_plateCounter}));
  add(car, nullptr, row({m_infoShown, m_info, m_infoCounter}));
  connect(m_plateShown, &QCheckBox::toggled, this, [this](bool on) {
    m_plate->setEnabled(on && m_logic->CardPresent());
    if (!on && !m_filling) m_plate->clear();
  });
  connect(m_infoShown, &QCheckBox::toggled, this, [this](bool on) {
    m_info->setEnabled(on && m_logic->CardPresent());
    if (!on && !m_filling) m_info->clear();
  });
  connect(m_plate, &QLineEdit::textEdited, this, [this] { UpdateCounter(m_plate, m_plateCounter, kPlateMaxChars); });
  connect(m_plate, &QLineEdit::editingFinished, this, [this] { m_plate->setText(m_plate->text().toUpper()); });
  connect(m_info, &QLineEdit::textEdited, this, [this] { UpdateCounter(m_info, m_infoCounter, kCarInfoMaxChars); });

  QGroupBox* accounts = group("Password");
  const int ids[2][2] = {{kIdUser1Name, kIdUser1Password}, {kIdUser2Name, kIdUser2Password}};
  for (int k = 0; k < 2; ++k) {
    m_user[k] = Edit(accounts, ids[k][0], kAccountMaxChars);
    m_password[k] = Edit(accounts, ids[k][1], kAccountMaxChars, true);
    add(accounts, k == 0 ? "User1" : "User2", m_user[k]);
    add(accounts, "Password", m_password[k]);
  }

  QGroupBox* time = group("Time Zone");
  m_zone = Combo(time, kIdZone);
  m_zone->view()->setMinimumWidth(360);  // the longest zone names
  m_timeSetting = new QCheckBox(Tr("Time Setting"), time);
  Name(m_timeSetting, kIdTimeSetting);
  m_picker = new QDateTimeEdit(QDateTime::currentDateTime(), time);
  Name(m_picker, kIdPicker);
  m_picker->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
  add(time, "Time Zone", m_zone);
  add(time, nullptr, row({m_timeSetting, m_picker}));
  connect(m_timeSetting, &QCheckBox::toggled, m_picker, &QWidget::setEnabled);

  QGroupBox* speed = group("Unit Of Speed");
  auto* speedGroup = new QButtonGroup(this);
  const char* units[] = {"Km/h", "Mile/h", "Knot"};
  for (int k = 0; k < 3; ++k) {
    m_speed[k] = new QRadioButton(Tr(units[k]), speed);
    Name(m_speed[k], kIdKmH + k);
    speedGroup->addButton(m_speed[k]);
    add(speed, nullptr, m_speed[k]);
  }

  QGroupBox* sensor = group("G-sensor Sensitivity");
  m_gsensorMode = Combo(sensor, kIdGsensorMode);
  m_gsensorLevel = Combo(sensor, kIdGsensorLevel);
  add(sensor, nullptr, m_gsensorMode);
  add(sensor, "Sensor Sensitivity", m_gsensorLevel);

  QGroupBox* park = group("Parking Mode");
  m_parkMode = Combo(park, kIdParkMode);
  m_parkRate = Combo(park, kIdParkRate);
  add(park, "Parking Mode", m_parkMode);
  add(park, "Parking FrameRate", m_parkRate);

  QGroupBox* ui = group("UIMode");
  m_uiMode = Combo(ui, kIdUiMode);
  add(ui, "UIMode", m_uiMode);
  connect(m_uiMode, &QComboBox::activated, this, &CConfigDlg::OnCbnSelchangeUiMode);

  grid->addWidget(video, 0, 0);
  grid->addWidget(car, 0, 1);
  grid->addWidget(accounts, 0, 2);
  grid->addWidget(time, 1, 0);
  grid->addWidget(speed, 1, 1);
  grid->addWidget(sensor, 1, 2);
  grid->addWidget(park, 2, 0);
  grid->addWidget(ui, 2, 1);

  auto* buttons = new QHBoxLayout;
  m_save = new QPushButton(this);
  Name(m_save, kIdSave);
  m_cancel = new QPushButton(Tr("Cancel"), this);
  Name(m_cancel, kIdCancel);
  buttons->addStretch();
  buttons->addWidget(m_save);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_save, &QPushButton::clicked, this, &CConfigDlg::OnBnClickedSave);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* CConfigDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CConfigDlg::OnInitDialog() {
  std::string error;
  const bool read = m_logic->Load(&error);
  PlayerSession& s = m_main->Session();
  if (s.sourceKind == SourceKind::BackupFile)
    m_device->SetChoices({}, {});
  else
    m_device->SetChoices(CardChoices(s.drives, CardChoiceLists::kAll),
                         !s.removableText.empty() ? s.removableText : s.localText);

  QString title = Tr("Configuration");
  if (m_logic->CardPresent()) {
    title += " - [" + QString::fromStdString(s.cardRootPath) + "]";
    if (m_logic->SettingsDamaged()) title += " " + Tr("Warning: last config is damaged");
  }
  setWindowTitle(title);
  m_save->setText(m_logic->CardPresent() ? Tr("Save") : Tr("OK"));
  ShowForm(m_logic->Form());
  EnableCardControls(m_logic->CardPresent());
  if (m_logic->GsensorModeDamaged()) AppMessageBox(this, QStringLiteral("m_Mode[0] data fail"));
  if (!read) AppMessageBox(this, Tr("Cannot read the configuration files of the card.") + "\n" + QString::fromStdString(error));
}

void CConfigDlg::ShowForm(const ConfigForm& f) {
  m_filling = true;
  m_form = f;
  const ModelOptionTables& t = m_logic->Tables();
  Fill(m_videoFormat, t.videoFormats, f.videoFormat);
  Fill(m_quality, VideoQualityList(), f.videoQuality);
  FillFrameRates(f.videoFormat, f.frameRateEntry, f.parkFrameRateEntry);
  Fill(m_parkMode, ParkModeList(), f.parkMode);
  Fill(m_gsensorMode, t.gsensorModes, f.gsensorMode);
  Fill(m_gsensorLevel, GsensorLevelList(), f.gsensorLevel);
  Fill(m_uiMode, UiModeList(), f.uiMode, true);
  OptionList zones;
  for (const TimeZoneRow& z : TimeZoneTable()) zones.push_back(z.name);
  Fill(m_zone, zones, f.zoneRow);

  const bool chinese = g_appConfig.CurrentLanguage() == kChineseRow;
  m_province->setVisible(chinese);
  if (chinese) Fill(m_province, g_appConfig.Provinces(), f.province, true);
  m_plateShown->setChecked(f.plateShown);
  m_plate->setText(QString::fromStdString(f.plate));
  UpdateCounter(m_plate, m_plateCounter, kPlateMaxChars);
  m_infoShown->setChecked(f.infoShown);
  m_info->setText(QString::fromStdString(f.info));
  UpdateCounter(m_info, m_infoCounter, kCarInfoMaxChars);
  for (int k = 0; k < 2; ++k) {
    m_user[k]->setText(QString::fromStdString(f.userName[std::size_t(k)]));
    m_password[k]->setText(QString::fromStdString(f.password[std::size_t(k)]));
  }
  m_timeSetting->setChecked(f.timeSetting);
  m_speed[std::clamp(f.speedUnit, 0, 2)]->setChecked(true);
  m_filling = false;
}

void CConfigDlg::EnableCardControls(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_videoFormat, m_quality, m_frameRate, m_plateShown, m_province,
                                                    m_infoShown, m_user[0], m_user[1], m_password[0], m_password[1],
                                                    m_gsensorMode, m_gsensorLevel, m_parkMode, m_parkRate,
                                                    m_timeSetting})
    w->setEnabled(on);
  m_plate->setEnabled(on && m_plateShown->isChecked());
  m_info->setEnabled(on && m_infoShown->isChecked());
  m_picker->setEnabled(on && m_timeSetting->isChecked());
}

void CConfigDlg::FillFrameRates(int videoFormat, int frameEntry, int parkEntry) {
  // The refilled entries are numbers and are shown as written.
  Fill(m_frameRate, FrameRateList(m_logic->Tables(), videoFormat), frameEntry, true);
  Fill(m_parkRate, ParkFrameRateList(videoFormat), parkEntry, true);
}

void CConfigDlg::OnCbnSelchangeVideoFormat(int index) {
  if (m_filling || index < 0) return;
  ConfigForm f = Gather();
  ChangeVideoFormat(&f, index, m_logic->Tables());
  FillFrameRates(index, f.frameRateEntry, f.parkFrameRateEntry);
}

void CConfigDlg::OnCbnSelchangeUiMode(int index) {
  if (index < 0) return;
  g_appConfig.SetUiMode(index);
  AppMessageBox(this, Tr("UI has been modified, please restart the program."));
}

void CConfigDlg::OnCbnSelchangeDevice(int index) {
  m_main->Sources().SetSourceKind(SourceKind::Removable);
  const std::string text = m_device->TextAt(index);
  if (text.empty()) return;
  m_main->SelectSourceDrive(text);
  OnInitDialog();
}

void CConfigDlg::UpdateCounter(QLineEdit* edit, QLabel* counter, int limit) {
  // A control character ends the text, as the recorder's text fields do.
  QString text = edit->text();
  int keep = 0;
  while (keep < text.size() && keep < limit && text[keep].unicode() > 30) ++keep;
  if (keep < text.size()) edit->setText(text.left(keep));
  counter->setText(QString("%1/%2").arg(keep).arg(limit));
}

ConfigForm CConfigDlg::Gather() const {
  ConfigForm f = m_form;
  f.videoFormat = Selected(m_videoFormat);
  f.videoQuality = Selected(m_quality);
  f.frameRateEntry = Selected(m_frameRate);
  f.parkFrameRateEntry = Selected(m_parkRate);
  f.parkMode = Selected(m_parkMode);
  f.gsensorMode = Selected(m_gsensorMode);
  f.gsensorLevel = Selected(m_gsensorLevel);
  f.zoneRow = Selected(m_zone);
  f.uiMode = Selected(m_uiMode);
  f.province = g_appConfig.CurrentLanguage() == kChineseRow ? Selected(m_province) : kNoSelection;
  f.plateShown = m_plateShown->isChecked();
  f.plate = m_plate->text().toUpper().toStdString();
  f.infoShown = m_infoShown->isChecked();
  f.info = m_info->text().toStdString();
  for (int k = 0; k < 2; ++k) {
    f.userName[std::size_t(k)] = m_user[k]->text().toStdString();
    f.password[std::size_t(k)] = m_password[k]->text().toStdString();
  }
  f.timeSetting = m_timeSetting->isChecked();
  f.pickedTime = m_picker->dateTime().toSecsSinceEpoch();
  for (int k = 0; k < 3; ++k)
    if (m_speed[k]->isChecked()) f.speedUnit = k;
  return f;
}

void CConfigDlg::OnBnClickedSave() {
  const SaveResult r = m_logic->Save(Gather());
  if (r.outcome == SaveOutcome::kSaved) {
    accept();
    return;
  }
  if (r.parkFrameRateEntry != kNoSelection) m_parkRate->setCurrentIndex(r.parkFrameRateEntry);
  ShowSaveError(r);
}

void CConfigDlg::ShowSaveError(const SaveResult& r) {
  QString text = Tr(r.message.c_str());
  if (!r.detail.empty()) text += "\n" + QString::fromStdString(r.detail);
  AppMessageBox(this, text, QMessageBox::Ok, QMessageBox::Warning);
}
