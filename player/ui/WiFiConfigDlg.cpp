/*
 * Edits the Wi-Fi settings held on a chosen card. Picking a drive enables OK and Apply and loads
 * the card's settings into the fields through Show; saving collects the fields again through
 * Entered and writes them to the card. Loading and saving each find the card anew in the session's
 * drive list, by the text selected in the picker, so no open store is kept between them. Failures
 * of either end in a message box.
 */
#include "player/ui/WiFiConfigDlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/core/CardFileStore.h"
#include "player/core/PlayerSession.h"
#include "player/core/SourceControl.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/CardPicker.h"
#include "player/ui/MainDlg.h"

namespace {

// These numbers become the object names of the widgets, which is how Control finds them. Two
// widgets with the same number would make that lookup ambiguous.
enum WifiControlId {
  kIdOk = 1,
  kIdCancel = 2,
  kIdServer = 1867,
  kIdSsid = 1868,
  kIdDisk = 1869,
  kIdPassword = 1871,
  kIdOpen = 1877,
  kIdWpaPsk = 1879,
  kIdWpa2Psk = 1881,
  kIdTkip = 1883,
  kIdAes = 1885,
  kIdApply = 1886,
};

template <typename W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

// Checks the radio of `index`, or clears the group for -1 (a group can be
// left with none checked, as after an unknown value in a file).
void CheckOnly(QButtonGroup* group, int index) {
  // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
  // the buttons are set one by one and put back afterwards.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == index);
  group->setExclusive(true);
}

}  // namespace

CWiFiConfigDlg::CWiFiConfigDlg(CMainDlg* main) : CVxSkinDialog(main), m_main(main) {
  // The dialog's captions are the recorder's own words and are not translated.
  setWindowTitle("Wi-Fi-Config");
  setWindowIcon(main->windowIcon());
  SetDragByClient(false);
  auto* layout = new QVBoxLayout(this);
  auto* storage = new QGroupBox("Removeable Storage", this);
  auto* storageRow = new QHBoxLayout(storage);
  storageRow->addWidget(new QLabel("Select Disk", storage));
  m_disk = Named(new CCardPicker(storage), kIdDisk);
  // The list can be refilled while the dialog is open, so a position in it may come to mean
  // another drive. StoreOf therefore compares texts and does not keep an index.
  m_disk->aboutToDrop = [this] { ListRemovableDisks(); };
  storageRow->addWidget(m_disk);
  layout->addWidget(storage);
  // Qt sends activated when the user picks an entry, even the same one again, and not when the
  // program changes the list. Refilling it therefore does not by itself load a file over what was
  // typed.
  connect(m_disk, &QComboBox::activated, this, &CWiFiConfigDlg::OnCbnSelchangeDisk);

  auto* form = new QFormLayout;
  m_server = Named(new QLineEdit(this), kIdServer);
  m_ssid = Named(new QLineEdit(this), kIdSsid);
  m_password = Named(new QLineEdit(this), kIdPassword);
  m_password->setEchoMode(QLineEdit::Password);
  form->addRow("Server Address", m_server);
  form->addRow("SSID", m_ssid);
  form->addRow("Password", m_password);
  form->addRow(QString(), new QLabel("(Min. 8 Digits)", this));
  layout->addLayout(form);

  // Builds one titled row of radio buttons and its group. The caller's array must have room for as
  // many buttons as there are items.
  auto radios = [this](const char* title, QButtonGroup** group, std::initializer_list<std::pair<const char*, int>> items,
                       QRadioButton** out) {
    auto* box = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(box);
    *group = new QButtonGroup(this);
    // The position in the list becomes the button's id in the group, and Show and Entered convert
    // that id to and from the enum values. WPA2PSK gets id 2, so the captions must stay in the
    // order of the enum.
    int k = 0;
    for (const auto& [text, id] : items) {
      out[k] = Named(new QRadioButton(text, box), id);
      (*group)->addButton(out[k], k);
      row->addWidget(out[k]);
      ++k;
    }
    return box;
  };
  layout->addWidget(
      radios("AuthMode", &m_authGroup, {{"OPEN", kIdOpen}, {"WPAPSK", kIdWpaPsk}, {"WPA2PSK", kIdWpa2Psk}}, m_auth));
  layout->addWidget(radios("Encrypt", &m_encryptGroup, {{"TKIP", kIdTkip}, {"AES", kIdAes}}, m_encrypt));

  auto* buttons = new QHBoxLayout;
  m_apply = Named(new QPushButton("Apply", this), kIdApply);
  m_ok = Named(new QPushButton("OK", this), kIdOk);
  auto* cancel = Named(new QPushButton("cancel", this), kIdCancel);
  buttons->addStretch();
  for (QPushButton* b : {m_apply, m_ok, cancel}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(m_apply, &QPushButton::clicked, this, &CWiFiConfigDlg::OnBnClickedApply);
  connect(m_ok, &QPushButton::clicked, this, &CWiFiConfigDlg::OnBnClickedOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Null when no child has this number as its name.
QWidget* CWiFiConfigDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CWiFiConfigDlg::OnInitDialog() {
  ListRemovableDisks();
  // The first choice of each group is the default, here OPEN and TKIP, until a card's settings
  // replace it.
  CheckOnly(m_authGroup, 0);
  CheckOnly(m_encryptGroup, 0);
  m_ok->setEnabled(false);
  m_apply->setEnabled(false);
}

void CWiFiConfigDlg::ListRemovableDisks() {
  m_main->Sources().RefreshDrives();
  // The text selected so far is passed along with the new choices, because the entries may have
  // moved.
  m_disk->SetChoices(CardChoices(m_main->Session().drives, CardChoiceLists::kRemovableOrUsb), m_disk->SelectedText());
}

void CWiFiConfigDlg::OnCbnSelchangeDisk(int index) {
  // An entry without text counts as no drive: both buttons go off and the fields are left as they
  // are.
  const bool chosen = !m_disk->TextAt(index).empty();
  m_ok->setEnabled(chosen);
  m_apply->setEnabled(chosen);
  if (chosen) LoadWifiConfig();
}

namespace {

// The store of the chosen drive; false with the reason when it cannot be read.
bool StoreOf(const CCardPicker* picker, const PlayerSession& s, CardFileStore* store, std::string* error) {
  // The choices are built with the same filter as the picker's own list, so the texts can match. A
  // drive that has since left the session's list ends in the error below.
  const std::string text = picker->SelectedText();
  for (const CardChoice& c : CardChoices(s.drives, CardChoiceLists::kRemovableOrUsb))
    if (c.text == text) return CardFileStore::ForDisk(c.diskNumber, store, error);
  *error = "no drive is chosen";
  return false;
}

}  // namespace

void CWiFiConfigDlg::LoadWifiConfig() {
  CardFileStore store;
  std::string error;
  WifiSettings settings;
  // The card is read only if its store could be opened, and error then holds the reason of
  // whichever step failed. The fields change only after both succeed.
  if (!StoreOf(m_disk, m_main->Session(), &store, &error) || !LoadWifiFromCard(store, &settings, &error)) {
    AppMessageBox(this, Tr("Cannot read the Wi-Fi settings of the card.") + "\n" + QString::fromStdString(error));
    return;
  }
  Show(settings);
}

void CWiFiConfigDlg::Show(const WifiSettings& s) {
  m_server->setText(QString::fromStdString(s.server));
  m_ssid->setText(QString::fromStdString(s.ssid));
  m_password->setText(QString::fromStdString(s.password));
  if (s.authMode) CheckOnly(m_authGroup, int(*s.authMode));
  if (s.encrypt) CheckOnly(m_encryptGroup, int(*s.encrypt));
}

WifiSettings CWiFiConfigDlg::Entered() const {
  WifiSettings s;
  // The file is single-byte text; the recorder reads it as ASCII.
  s.server = m_server->text().toLatin1().toStdString();
  s.ssid = m_ssid->text().toLatin1().toStdString();
  s.password = m_password->text().toLatin1().toStdString();
  // checkedId() is -1 when no button is checked; the mode then stays unset and is not turned into
  // an enum value.
  if (m_authGroup->checkedId() >= 0) s.authMode = WifiAuthMode(m_authGroup->checkedId());
  if (m_encryptGroup->checkedId() >= 0) s.encrypt = WifiEncrypt(m_encryptGroup->checkedId());
  return s;
}

bool CWiFiConfigDlg::SaveWifiConfig() {
  CardFileStore store;
  std::string error;
  // Starting from kSaveFailed lets a store that cannot be opened take the same path as a failed
  // write, with its reason added to the message.
  WifiSaveStatus status = WifiSaveStatus::kSaveFailed;
  const WifiSettings settings = Entered();
  if (StoreOf(m_disk, m_main->Session(), &store, &error)) status = SaveWifiToCard(store, settings, &error);
  if (status == WifiSaveStatus::kSaved) return true;
  QString text = Tr(WifiSaveMessage(status));
  if (status == WifiSaveStatus::kSaveFailed && !error.empty()) text += "\n" + QString::fromStdString(error);
  AppMessageBox(this, text, QMessageBox::Ok, QMessageBox::Warning);
  return false;
}

void CWiFiConfigDlg::OnBnClickedOk() {
  // The dialog closes only after a successful save, so on a failure the entered values stay there
  // to be corrected. Apply saves in the same way but leaves the dialog open.
  if (SaveWifiConfig()) accept();
}
