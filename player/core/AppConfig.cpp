#include "player/core/AppConfig.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "common/TextEncoding.h"

CAppConfig g_appConfig;

namespace {

// Settings and language files are a few kilobytes; anything far larger is not one.
constexpr std::int64_t kMaxProfileFileBytes = 16 << 20;
constexpr std::size_t kMaxProvinceChars = 1024;

std::string WithSlash(std::string folder) {
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "./";
  return WithSlash(exe.parent_path().string());
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string base = xdg && *xdg == '/' ? std::string(xdg) : HomeFolder() + "/.config";
  return WithSlash(base + "/tovrin2");
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Leading blanks, an optional sign, decimal digits up to the first other
// character; no digits reads as 0, values beyond int are held at its limits.
int ParseProfileInt(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > 1LL + INT_MAX) v = 1LL + INT_MAX;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

bool IsLanguageFileKey(std::string_view section, std::string_view key) {
  return EqualsNoCase(TrimBlanks(section), cfg::kLanguageFile.section) &&
         EqualsNoCase(TrimBlanks(key), cfg::kLanguageFile.key);
}

bool ParseLanguageFile(const std::string& path, IniDocument* doc) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes, kMaxProfileFileBytes) != FileRead::kOk) return false;
  *doc = IniDocument::Parse(DecodeTextFile(bytes));
  return true;
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string SystemLocaleLanguageCode() {
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      locale = v;
      break;
    }
  }
  locale = locale.substr(0, locale.find_first_of(".@"));  // "de_DE.UTF-8@euro" -> "de_DE"
  const bool wellFormed = locale.size() == 5 && IsLetter(locale[0]) && IsLetter(locale[1]) && locale[2] == '_' &&
                          IsUpper(locale[3]) && IsUpper(locale[4]);
  if (wellFormed && FindLanguageRow(locale) >= 0) return locale;
  return LanguageTable()[kEnglishRow].code;
}

CAppConfig::CAppConfig() : m_programFolder(ExecutableFolder()), m_userFolder(UserConfigFolder()) {}

CAppConfig::CAppConfig(std::string programFolder, std::string userFolder)
    : m_programFolder(WithSlash(std::move(programFolder))), m_userFolder(WithSlash(std::move(userFolder))) {}

void CAppConfig::UseFolders(std::string programFolder, std::string userFolder) {
  std::lock_guard lock(m_lock);
  m_programFolder = WithSlash(std::move(programFolder));
  m_userFolder = WithSlash(std::move(userFolder));
  m_resolved = false;
  m_useUserFolder = false;
  m_lastError.clear();
  m_currentRow = kEnglishRow;
  m_chosenRow = kEnglishRow;
  m_present.assign(kLanguageCount, false);
  m_translations.clear();
}

void CAppConfig::ResolveSettingsFolder() const {
  if (m_resolved) return;
  m_resolved = true;
  m_useUserFolder = ::access(m_programFolder.c_str(), W_OK) != 0;
  if (m_useUserFolder) std::fprintf(stderr, "tovrin2: %s\n", NoticeLocked().c_str());
}

std::string CAppConfig::SettingsFolder() const {
  std::lock_guard lock(m_lock);
  ResolveSettingsFolder();
  return m_useUserFolder ? m_userFolder : m_programFolder;
}

std::string CAppConfig::FallbackNotice() const {
  std::lock_guard lock(m_lock);
  ResolveSettingsFolder();
  return NoticeLocked();
}

std::string CAppConfig::NoticeLocked() const {
  if (!m_useUserFolder) return {};
  return "The program folder " + m_programFolder + " cannot be written; settings are kept in " + m_userFolder +
         "Config.ini instead.";
}

std::string CAppConfig::ReadPath() const {
  ResolveSettingsFolder();
  if (!m_useUserFolder) return m_programFolder + "Config.ini";
  const std::string user = m_userFolder + "Config.ini";
  std::error_code ec;
  if (std::filesystem::exists(user, ec)) return user;
  return m_programFolder + "Config.ini";  // the shipped file until the first write
}

IniDocument CAppConfig::LoadDocument(bool* ok) const {
  std::string bytes;
  std::string error;
  const FileRead r = ReadWholeFile(ReadPath(), &bytes, kMaxProfileFileBytes, &error);
  *ok = r != FileRead::kError;
  if (r != FileRead::kOk) {
    if (!*ok) m_lastError = error;
    return IniDocument{};
  }
  bool bom = false;
  IniDocument doc = IniDocument::Parse(DecodeTextFile(bytes, &bom));
  doc.SetUtf8Bom(bom);
  return doc;
}

int CAppConfig::ReadInt(std::string_view section, std::string_view key, int def) const {
  std::lock_guard lock(m_lock);
  bool ok = false;
  const auto value = LoadDocument(&ok).Get(section, key);
  if (!value || value->empty()) return def;
  return ParseProfileInt(*value);
}

std::string CAppConfig::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::optional<std::string> value;
  {
    std::lock_guard lock(m_lock);
    bool ok = false;
    value = LoadDocument(&ok).Get(section, key);
  }
  if (value && *value == "None" && IsLanguageFileKey(section, key)) return SystemLocaleLanguageCode();
  if (!value || value->empty()) return std::string(def);
  return *value;
}

bool CAppConfig::Store(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(m_lock);
  if (!IsSafeIniName(section, false) || !IsSafeIniName(key, true) || !IsSafeIniValue(value)) {
    m_lastError = "the setting [" + std::string(section) + "] " + std::string(key) +
                  " was not saved: names and values may not hold line breaks, and keys no \"=\"";
    return false;
  }
  bool ok = false;
  IniDocument doc = LoadDocument(&ok);
  if (!ok) return false;  // never replace a file we could not read
  doc.Set(section, key, value);
  const std::string folder = m_useUserFolder ? m_userFolder : m_programFolder;
  std::string error;
  if (!CreateFolder(folder, FolderParents::kCreate, &error) || !WriteFileAtomic(folder + "Config.ini", doc.Serialize(), &error)) {
    m_lastError = error;
    return false;
  }
  return true;
}

bool CAppConfig::WriteInt(std::string_view section, std::string_view key, int value) {
  return Store(section, key, std::to_string(value));
}

bool CAppConfig::WriteString(std::string_view section, std::string_view key, std::string_view text) {
  return Store(section, key, text);
}

std::string CAppConfig::BackupPath() const {
  return ReadString(cfg::kConfig, cfg::kBackupPath.key, HomeFolder() + "/BlackBox");
}

std::string CAppConfig::SnapshotPath() const {
  return ReadString(cfg::kConfig, cfg::kSnapshotPath.key, SettingsFolder() + "Snapshot/");
}

std::string CAppConfig::LastError() const {
  std::lock_guard lock(m_lock);
  return m_lastError;
}

std::string CAppConfig::LanguageFilePath(int row) const {
  if (row < 0 || row >= kLanguageCount) return {};
  return m_programFolder + "Language/" + LanguageTable()[std::size_t(row)].code + ".ini";
}

bool CAppConfig::IsLanguagePresent(int row) const {
  return row >= 0 && row < kLanguageCount && m_present[std::size_t(row)];
}

void CAppConfig::SetChosenLanguage(int row) {
  if (row >= 0 && row < kLanguageCount) m_chosenRow = row;
}

void CAppConfig::LoadLanguage() {
  const std::string wanted = Get(cfg::kLanguageFile);
  m_present.assign(kLanguageCount, false);
  m_translations.clear();
  int current = kEnglishRow;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(m_programFolder + "Language", ec)) {
    if (entry.is_directory(ec)) continue;
    const std::string name = entry.path().filename().string();
    for (int row = 0; row < kLanguageCount; ++row) {
      const std::string code = LanguageTable()[std::size_t(row)].code;
      if (name != code + ".ini") continue;
      m_present[std::size_t(row)] = true;
      if (current == kEnglishRow && code == wanted) current = row;
      break;
    }
  }
  m_currentRow = current;
  m_chosenRow = current;
  IniDocument doc;
  if (!m_present[std::size_t(current)] || !ParseLanguageFile(LanguageFilePath(current), &doc)) return;
  for (auto& e : doc.SectionEntries("Language String")) m_translations.emplace(AsciiLower(e.key), std::move(e.value));
}

std::string CAppConfig::Translate(std::string_view english) const {
  if (english.empty() || !IsLanguagePresent(m_currentRow)) return std::string(english);
  const auto it = m_translations.find(AsciiLower(TrimBlanks(english)));
  // An empty translation would blank the caption; the English text is better.
  if (it == m_translations.end() || it->second.empty()) return std::string(english);
  return Utf8Prefix(it->second, kMaxProfileText);
}

bool CAppConfig::SaveLanguage() {
  if (m_chosenRow != m_currentRow) m_currentRow = m_chosenRow.load();
  return Set(cfg::kLanguageFile, LanguageTable()[std::size_t(m_currentRow.load())].code);
}

bool CAppConfig::SaveUiMode() { return Set(cfg::kUiMode, m_uiMode); }

std::vector<std::string> CAppConfig::Provinces() const {
  std::vector<std::string> out;
  IniDocument doc;
  if (!ParseLanguageFile(LanguageFilePath(kChineseRow), &doc)) return out;
  std::size_t used = 0;
  for (auto& key : doc.SectionKeys("Provinces")) {
    const std::size_t len = Utf8Length(key) + 1;  // each entry ends in a terminator
    if (used + len >= kMaxProvinceChars) break;
    used += len;
    out.push_back(std::move(key));
  }
  return out;
}

ModelDefaults ReadModelDefaults(const CAppConfig& config) {
  ModelDefaults d;
  d.videoFormatDfSet = config.Get(cfg::kVideoFormatDfSet);
  d.videoFrameRateFrontDfSet = config.Get(cfg::kVideoFrameRateFrontDfSet);
  d.videoFrameRateRearDfSet = config.Get(cfg::kVideoFrameRateRearDfSet);
  d.carModeDfSet = config.Get(cfg::kCarModeDfSet);
  d.gsensorParameterArrayDfSet = config.Get(cfg::kGsensorParameterArrayDfSet);
  d.gsensorCarDfValue = config.Get(cfg::kGsensorCarDfValue);
  d.gsensorCarLevelDfValue = config.Get(cfg::kGsensorCarLevelDfValue);
  return d;
}
