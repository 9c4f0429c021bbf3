#pragma once
// The program's settings ("Config.ini") and the language of its user
// interface. One instance, g_appConfig, lives for the whole process.
//
// "Config.ini" lies in the program folder (the folder of the executable).
// When that folder cannot be written, settings are read from and written to
// the per-user configuration folder instead (seeded from the program
// folder's file on the first write), and FallbackNotice() says so.
//
// Threads: settings reads and writes and LoadLanguage/Save* belong to the GUI
// thread; Translate, CurrentLanguage and IsLanguagePresent may be called from
// any thread once LoadLanguage has returned (they read only what no longer
// changes then).

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/IniFile.h"
#include "config/core/ModelDefaults.h"
#include "player/core/ConfigKeys.h"
#include "player/core/LanguageTable.h"

class CAppConfig {
 public:
  // Folders of the running executable and of the user's configuration.
  CAppConfig();
  // Explicit folders (tests, tools); each gets a trailing '/' when missing.
  CAppConfig(std::string programFolder, std::string userFolder);
  CAppConfig(const CAppConfig&) = delete;
  CAppConfig& operator=(const CAppConfig&) = delete;

  // Points the object at other folders and forgets the loaded language.
  void UseFolders(std::string programFolder, std::string userFolder);

  const std::string& ProgramFolder() const { return m_programFolder; }  // ends in '/'
  // The folder whose "Config.ini" is written (the program folder or the user's).
  std::string SettingsFolder() const;
  std::string SettingsFilePath() const { return SettingsFolder() + "Config.ini"; }
  // A sentence for the user when settings live in the user's folder, else empty.
  std::string FallbackNotice() const;

  // A missing file, section or key, or an empty value, gives the default; a
  // value that is not a number reads as 0.
  int ReadInt(std::string_view section, std::string_view key, int def) const;
  // "None" under "Language File" reads as the code of the system's locale.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // False (with LastError) when the names or value could break the file
  // (line breaks, "=" in a key) or the file cannot be replaced; the previous
  // file then stays as it was.
  bool WriteInt(std::string_view section, std::string_view key, int value);
  bool WriteString(std::string_view section, std::string_view key, std::string_view text);

  int GetConfigInt(std::string_view key, int def) const { return ReadInt(cfg::kConfig, key, def); }
  bool SetConfigInt(std::string_view key, int value) { return WriteInt(cfg::kConfig, key, value); }
  std::string GetConfigString(std::string_view key, std::string_view def) const {
    return ReadString(cfg::kConfig, key, def);
  }
  bool SetConfigString(std::string_view key, std::string_view text) { return WriteString(cfg::kConfig, key, text); }
  int GetDefaultInt(std::string_view key, int def) const { return ReadInt(cfg::kDefault, key, def); }

  int Get(const cfg::IntKey& k) const { return ReadInt(k.section, k.key, k.def); }
  std::string Get(const cfg::TextKey& k) const { return ReadString(k.section, k.key, k.def ? k.def : ""); }
  bool Set(const cfg::IntKey& k, int value) { return WriteInt(k.section, k.key, value); }
  bool Set(const cfg::TextKey& k, std::string_view text) { return WriteString(k.section, k.key, text); }

  // "BackupPath", defaulting to ~/BlackBox.
  std::string BackupPath() const;
  // "SnapshotPath", defaulting to "Snapshot/" in the settings folder.
  std::string SnapshotPath() const;

  // The translation of an English text in the current language, at most 259
  // characters; the text itself when there is none (or it is empty).
  std::string Translate(std::string_view english) const;

  // Once at start: marks the languages whose files exist, picks the one named
  // by "Language File" when its file exists (else English) and loads it.
  void LoadLanguage();
  // At exit: the chosen language becomes current and is written as "Language File".
  bool SaveLanguage();
  // At exit: writes "UIMode".
  bool SaveUiMode();

  int CurrentLanguage() const { return m_currentRow; }
  bool IsLanguagePresent(int row) const;
  int ChosenLanguage() const { return m_chosenRow; }
  void SetChosenLanguage(int row);
  int UiMode() const { return m_uiMode; }
  void SetUiMode(int mode) { m_uiMode = mode; }

  // The "Provinces" entries of the Chinese (P.R.C.) language file, in file
  // order, at most 1024 characters in all.
  std::vector<std::string> Provinces() const;
  // "Language/<code>.ini" in the program folder.
  std::string LanguageFilePath(int row) const;

  // What the last failed write was, for a message to the user.
  std::string LastError() const;

 private:
  // Resolved on first use: whether the program folder can take the settings.
  void ResolveSettingsFolder() const;
  std::string NoticeLocked() const;
  std::string ReadPath() const;
  IniDocument LoadDocument(bool* ok) const;
  bool Store(std::string_view section, std::string_view key, std::string_view value);

  // Immutable after construction or UseFolders (GUI thread).
  std::string m_programFolder;
  std::string m_userFolder;

  // Guarded by m_lock: the settings-folder choice, the last error, and every
  // read-modify-write of the file.
  mutable std::mutex m_lock;
  mutable bool m_resolved = false;
  mutable bool m_useUserFolder = false;
  mutable std::string m_lastError;

  // Written by LoadLanguage (GUI thread, before other threads start), then read only.
  std::atomic<int> m_currentRow{kEnglishRow};
  std::vector<bool> m_present = std::vector<bool>(kLanguageCount, false);
  std::unordered_map<std::string, std::string> m_translations;  // lower-cased English -> text

  // GUI thread.
  std::atomic<int> m_chosenRow{kEnglishRow};
  std::atomic<int> m_uiMode{0};
};

extern CAppConfig g_appConfig;

// The model's defaults from the "Default" section, for the formats and the
// configuration dialog's lists.
ModelDefaults ReadModelDefaults(const CAppConfig& config);

// The code of the system's locale ("de_DE" from LANG=de_DE.UTF-8) when a row
// of the language table has it, else "en_US".
std::string SystemLocaleLanguageCode();
