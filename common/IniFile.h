#pragma once
// The private-profile text format of "Config.ini", the language files and
// "wifi_cfg.txt": "[section]" lines, then "key=value" lines. Section and key
// names compare without regard to (ASCII) case, names and values are trimmed,
// the first of two equal sections or keys is the one read, and every line
// the reader does not understand is kept as it is when the file is written
// back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest text a profile lookup returns, in characters.
constexpr std::size_t kMaxProfileText = 259;

class IniDocument {
 public:
  // `text` is UTF-8 (DecodeTextFile gives that for any file).
  static IniDocument Parse(std::string_view text);

  // The trimmed value; nothing when the section or key is missing. A key
  // line without "=" reads as an empty value.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Key names of the section in file order.
  std::vector<std::string> SectionKeys(std::string_view section) const;
  struct Entry {
    std::string key, value;
  };
  std::vector<Entry> SectionEntries(std::string_view section) const;

  // Replaces the value of an existing key (keeping its spelling), adds the key
  // at the end of its section, or adds the section at the end. The caller
  // checks the names and value with IsSafeIniName/IsSafeIniValue first.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The document with the line ending it was read with ("\n" for a new one).
  std::string Serialize() const;
  void SetUtf8Bom(bool bom) { m_utf8Bom = bom; }

 private:
  enum class Kind { kOther, kSection, kEntry };
  struct Line {
    Kind kind = Kind::kOther;
    std::string text;   // the line as read, without its ending
    std::string name;   // section or key name, trimmed
    std::string value;  // trimmed value of an entry
  };
  static Line ParseLine(std::string_view raw);
  // Index of the first line of the first section with that name, or npos.
  std::size_t FindSection(std::string_view section) const;
  // One past the last line of the section that starts at `start`.
  std::size_t SectionEnd(std::size_t start) const;

  std::vector<Line> m_lines;
  std::string m_eol = "\n";
  bool m_utf8Bom = false;
};

// A section or key name that writes back as itself: not empty for keys, no
// line breaks or NUL, no "=" in keys, no leading "[" or ";" in keys, no
// surrounding blanks.
[[nodiscard]] bool IsSafeIniName(std::string_view name, bool isKey);
// A value that cannot start a new line (no CR, LF or NUL).
[[nodiscard]] bool IsSafeIniValue(std::string_view value);

[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view s);
