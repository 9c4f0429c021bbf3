#pragma once
// "wifi_cfg.txt" in the card's "car_set" folder, which the recorder reads:
// six lines, each ended by CR LF: "[]", "server=", "ssid=", "password=",
// "authmode=", "encrypt=". Values are written as typed, without quoting; the
// password is stored in plain text because that is what the recorder reads
// (it is never logged).

#include <optional>
#include <string>

class CardFileStore;

enum class WifiAuthMode { kOpen, kWpaPsk, kWpa2Psk };
enum class WifiEncrypt { kTkip, kAes };

struct WifiSettings {
  std::string server = "0.0.0.0";
  std::string ssid;
  std::string password;
  // Nothing: the file held another value (the dialog then leaves its radios
  // as they are) or, when saving, no radio of the group is checked.
  std::optional<WifiAuthMode> authMode;
  std::optional<WifiEncrypt> encrypt;
};

// The card root (a mount point) + "car_set/wifi_cfg.txt".
std::string WifiConfigPath(const std::string& cardRoot);

// The five keys of the "[]" section, each at most 259 characters; a missing
// file gives server "0.0.0.0" and empty texts. Only "OPEN", "WPAPSK",
// "WPA2PSK", "TKIP" and "AES" (exact case) are recognised.
WifiSettings ReadWifiConfig(const std::string& path);

// The file's text, byte for byte.
std::string WifiConfigText(const WifiSettings& settings);

enum class WifiSaveStatus {
  kSaved,
  kPasswordTooShort,  // fewer than 8 characters
  kPasswordTooLong,   // more than 63 characters (64 hexadecimal digits are a key and pass)
  kBadCharacters,     // a control character, or a password character outside printable ASCII
  kSaveFailed,        // the folder or file could not be written
};
// Checks the values, creates "car_set" when missing and replaces the file in
// one step. Anything but kSaved leaves the card's file as it was.
[[nodiscard]] WifiSaveStatus SaveWifiConfig(const std::string& cardRoot, const WifiSettings& settings, std::string* error = nullptr);
// The same on a card's own file, read and written through its store (a
// card without a FAT partition has no file to hold the settings).
[[nodiscard]] bool LoadWifiFromCard(const CardFileStore& store, WifiSettings* settings, std::string* error);
[[nodiscard]] WifiSaveStatus SaveWifiToCard(const CardFileStore& store, const WifiSettings& settings, std::string* error = nullptr);
// The English message for a status (to be passed through the language lookup).
const char* WifiSaveMessage(WifiSaveStatus status);
