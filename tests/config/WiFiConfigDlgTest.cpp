/*
 * Works the Wi-Fi dialog through its numbered controls, as a user would, and compares
 * "wifi_cfg.txt" on a card image with the expected bytes. A dialog is made anew for each attempt,
 * so its fields show what was read from the card and not what was typed before. Messages go to the
 * fixture's responder, which collects them as notices.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "player/ui/CardPicker.h"
#include "player/ui/WiFiConfigDlg.h"
#include "tests/config/CardToolFixture.h"

namespace {

class WiFiConfigDlgTest : public CardToolTest {
 protected:
  void SetUp() override {
    CardToolTest::SetUp();
    // A skip in the base class only leaves that function, so it has to be asked for here before a
    // card is opened.
    if (IsSkipped()) return;
    OpenCard(CardSettingsBlock{});
  }

  // A dialog on the card, as after choosing it in the drive list.
  std::unique_ptr<CWiFiConfigDlg> Dialog() {
    auto w = std::make_unique<CWiFiConfigDlg>(dlg.get());
    w->OnInitDialog();
    auto* picker = qobject_cast<CCardPicker*>(w->Control(1869));
    // The drive list is searched by the image's path, which is stored as the data of its entry.
    const int index = picker->findData(QString::fromStdString(image));
    EXPECT_GE(index, 0);
    picker->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test sends it itself.
    picker->activated(index);
    return w;
  }
  static QLineEdit* EditOf(CWiFiConfigDlg& w, int id) { return qobject_cast<QLineEdit*>(w.Control(id)); }
  static void Click(CWiFiConfigDlg& w, int id) { qobject_cast<QAbstractButton*>(w.Control(id))->click(); }
};

constexpr char kExample[] = "[]\r\nserver=192.168.1.1\r\nssid=car\r\npassword=12345678\r\nauthmode=WPA2PSK\r\nencrypt=AES\r\n";

}  // namespace

// OK writes the example file byte for byte; values the file cannot hold
// are refused with a message and leave it as it was; the file reads back
// into the fields.
TEST_F(WiFiConfigDlgTest, WritesTheFileExactlyAndRefusesWhatItCannotHold) {
  {
    auto w = Dialog();
    EXPECT_EQ(EditOf(*w, 1867)->text(), "0.0.0.0");
    EXPECT_EQ(EditOf(*w, 1871)->echoMode(), QLineEdit::Password);
    // The control numbers are 1867 for the server, 1868 for the SSID and 1871 for the password.
    // 1881 is the WPA2PSK button, and 1 is OK.
    EditOf(*w, 1867)->setText("192.168.1.1");
    EditOf(*w, 1868)->setText("car");
    EditOf(*w, 1871)->setText("12345678");
    Click(*w, 1881);
    Click(*w, 1885);
    Click(*w, 1);
    EXPECT_EQ(w->result(), QDialog::Accepted) << responder->notices.join("|").toStdString();
  }
  EXPECT_EQ(CardFile("wifi_cfg.txt"), std::string(kExample));

  const struct {
    const char* name;
    const char* ssid;
    const char* password;
    const char* message;
  } refused[] = {
      {"seven-character password", "car", "1234567", "Please Enter Min. 8 Digits."},
      {"line break in a value", "car\r\nserver=10.0.0.1", "12345678", "Please enter printable characters only."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto w = Dialog();
    // The fields still show the example on the second round, so the first refused attempt left
    // nothing behind.
    EXPECT_EQ(EditOf(*w, 1867)->text(), "192.168.1.1");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(w->Control(1881))->isChecked());
    EditOf(*w, 1868)->setText(c.ssid);
    EditOf(*w, 1871)->setText(c.password);
    responder->notices.clear();
    Click(*w, 1886);  // Apply
    Click(*w, 1);
    EXPECT_NE(w->result(), QDialog::Accepted);
    // Apply and OK each check the values, so the same message is expected twice, and OK does not
    // accept the dialog.
    EXPECT_EQ(responder->notices, (QStringList{c.message, c.message}));
    EXPECT_EQ(CardFile("wifi_cfg.txt"), std::string(kExample));
  }
}
