/*
 * Checks Wi-Fi settings, writes them as the text the recorder reads, and parses that text back.
 * The path functions work on a folder; the two card functions run the same code on a staging
 * folder and move the file through a CardFileStore, so both routes share one check and one layout.
 * Saving goes check, folder, file and, for a card, store, and each step runs only if the one
 * before succeeded.
 */
#include "config/core/WifiConfig.h"

#include <cctype>

#include "config/core/CardFileStore.h"
#include "config/core/RecorderFiles.h"
#include "platform/AtomicFile.h"
#include "common/IniFile.h"
#include "common/TextEncoding.h"

namespace {

constexpr char kFileName[] = "wifi_cfg.txt";
constexpr std::int64_t kMaxFileBytes = 1 << 20;
// A WPA passphrase is 8 to 63 printable ASCII characters; 64 hexadecimal
// digits are the key itself.
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassphrase = 63;
constexpr std::size_t kHexKeyLength = 64;

// An unset mode is written as an empty value, which ReadWifiConfig matches to no name, so it comes
// back unset.
const char* AuthText(const std::optional<WifiAuthMode>& m) {
  if (!m) return "";
  switch (*m) {
    case WifiAuthMode::kOpen:
      return "OPEN";
    case WifiAuthMode::kWpaPsk:
      return "WPAPSK";
    case WifiAuthMode::kWpa2Psk:
      return "WPA2PSK";
  }
  return "";
}

const char* EncryptText(const std::optional<WifiEncrypt>& e) {
  if (!e) return "";
  return *e == WifiEncrypt::kTkip ? "TKIP" : "AES";
}

// The default stands in only when Get finds no value; the length limit applies to either.
std::string Value(const IniDocument& doc, const char* key, const char* def) {
  const auto v = doc.Get("", key);
  return Utf8Prefix(v ? *v : def, kMaxProfileText);
}

// No control characters anywhere: a line break would add lines and keys to the file.
bool HasControl(const std::string& s) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
  // would be refused as control characters.
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

bool IsHexKey(const std::string& s) {
  if (s.size() != kHexKeyLength) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Returns kSaved to mean that the values pass; nothing has been written at that point. Characters
// are tested before length, so a short password with a control character reports kBadCharacters.
WifiSaveStatus Check(const WifiSettings& s) {
  if (HasControl(s.server) || HasControl(s.ssid) || HasControl(s.password)) return WifiSaveStatus::kBadCharacters;
  // Only the password is held to ASCII; server and ssid may contain UTF-8.
  for (char c : s.password)
    if (static_cast<unsigned char>(c) > 0x7E) return WifiSaveStatus::kBadCharacters;
  if (s.password.size() < kMinPassword) return WifiSaveStatus::kPasswordTooShort;
  // 63 characters pass, 64 pass only when all are hexadecimal digits, and 65 fail even then,
  // because IsHexKey wants exactly 64.
  if (s.password.size() > kMaxPassphrase && !IsHexKey(s.password)) return WifiSaveStatus::kPasswordTooLong;
  return WifiSaveStatus::kSaved;
}

}  // namespace

std::string WifiConfigPath(const std::string& cardRoot) { return CarSetFolder(cardRoot) + kFileName; }

WifiSettings ReadWifiConfig(const std::string& path) {
  std::string bytes;
  WifiSettings s;
  // A file that is missing, unreadable or refused for its size is parsed as empty text, so the
  // caller gets the defaults and no error.
  if (ReadWholeFile(path, &bytes, kMaxFileBytes) != FileRead::kOk) bytes.clear();
  const IniDocument doc = IniDocument::Parse(DecodeTextFile(bytes));
  s.server = Value(doc, "server", "0.0.0.0");
  s.ssid = Value(doc, "ssid", "");
  s.password = Value(doc, "password", "");
  const std::string auth = Value(doc, "authmode", ""), encrypt = Value(doc, "encrypt", "");
  if (auth == "OPEN") s.authMode = WifiAuthMode::kOpen;
  if (auth == "WPAPSK") s.authMode = WifiAuthMode::kWpaPsk;
  if (auth == "WPA2PSK") s.authMode = WifiAuthMode::kWpa2Psk;
  if (encrypt == "TKIP") s.encrypt = WifiEncrypt::kTkip;
  if (encrypt == "AES") s.encrypt = WifiEncrypt::kAes;
  return s;
}

// Values go in unescaped, so this relies on Check having refused line breaks; a caller that skips
// Check could produce extra keys.
std::string WifiConfigText(const WifiSettings& s) {
  return "[]\r\nserver=" + s.server + "\r\nssid=" + s.ssid + "\r\npassword=" + s.password +
         "\r\nauthmode=" + AuthText(s.authMode) + "\r\nencrypt=" + EncryptText(s.encrypt) + "\r\n";
}

WifiSaveStatus SaveWifiConfig(const std::string& cardRoot, const WifiSettings& settings, std::string* error) {
  // Checked before the folder is touched, so refused settings do not even create it.
  const WifiSaveStatus status = Check(settings);
  if (status != WifiSaveStatus::kSaved) return status;
  if (!EnsureCarSetFolder(cardRoot, error)) return WifiSaveStatus::kSaveFailed;
  if (!WriteFileAtomic(WifiConfigPath(cardRoot), WifiConfigText(settings), error)) return WifiSaveStatus::kSaveFailed;
  return WifiSaveStatus::kSaved;
}

bool LoadWifiFromCard(const CardFileStore& store, WifiSettings* settings, std::string* error) {
  *settings = WifiSettings();
  // Stands in for the card root: the fetched file is read back through the same WifiConfigPath.
  // The settings were reset beforehand, so a failure below leaves defaults rather than earlier
  // values.
  StagingFolder staging;
  if (!staging.Ok()) {
    if (error) *error = "cannot create a temporary folder";
    return false;
  }
  if (!store.Fetch(staging.Path(), {kFileName}, error)) return false;
  *settings = ReadWifiConfig(WifiConfigPath(staging.Path()));
  return true;
}

WifiSaveStatus SaveWifiToCard(const CardFileStore& store, const WifiSettings& settings, std::string* error) {
  StagingFolder staging;
  if (!store.HasFiles() || !staging.Ok()) {
    if (error) *error = store.HasFiles() ? "cannot create a temporary folder" : "the card has no FAT partition";
    // Bad values keep their own status even when the card cannot be written, so the user hears
    // about the password first; valid ones report kSaveFailed.
    return Check(settings) == WifiSaveStatus::kSaved ? WifiSaveStatus::kSaveFailed : Check(settings);
  }
  // Writes into the staging folder only; the card's own file is not touched until Store.
  const WifiSaveStatus status = SaveWifiConfig(staging.Path(), settings, error);
  if (status != WifiSaveStatus::kSaved) return status;
  return store.Store(staging.Path(), {kFileName}, error) ? WifiSaveStatus::kSaved : WifiSaveStatus::kSaveFailed;
}

const char* WifiSaveMessage(WifiSaveStatus status) {
  switch (status) {
    case WifiSaveStatus::kSaved:
      return "";
    case WifiSaveStatus::kPasswordTooShort:
      return "Please Enter Min. 8 Digits.";
    case WifiSaveStatus::kPasswordTooLong:
      return "Please Enter Max. 63 Characters.";
    case WifiSaveStatus::kBadCharacters:
      return "Please enter printable characters only.";
    case WifiSaveStatus::kSaveFailed:
      return "Save Fail";
  }
  // Reached only for a value outside the enumerators.
  return "Save Fail";
}
