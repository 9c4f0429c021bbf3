/*
 * Turns INI text into a list of classified lines, each keeping its raw text beside the trimmed
 * name and value. Lookups scan that list in file order, first for the section header and then up
 * to the next header, so there is no index to keep in step. Set replaces or inserts single lines
 * and builds them with the same ParseLine that reading uses, so a new line is classified like one
 * from a file. Serialize joins the raw texts, which is how comments and unknown lines survive a
 * change elsewhere.
 */
#include "common/IniFile.h"

namespace {
// No '\n' here, since Parse has already split on it. '\r' counts as blank, so a stray one never
// ends up at the edge of a name or value.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
// Works on ASCII letters alone and ignores the locale; the bytes of a multi-byte UTF-8 character
// pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

// The result points into the caller's text and must not outlive it. Text of nothing but blanks
// gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

IniDocument::Line IniDocument::ParseLine(std::string_view raw) {
  Line line;
  line.text = std::string(raw);
  const std::string_view t = TrimBlanks(raw);
  if (t.empty() || t.front() == ';') return line;
  if (t.front() == '[') {
    // The last bracket closes the name and what follows it is ignored: "[a]b] x" names the section
    // "a]b".
    const auto close = t.rfind(']');
    if (close == std::string_view::npos) return line;  // no closing bracket: not a section
    line.kind = Kind::kSection;
    line.name = std::string(TrimBlanks(t.substr(1, close - 1)));
    return line;
  }
  line.kind = Kind::kEntry;
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) {
    line.name = std::string(t);
    return line;
  }
  // The first "=" divides, so "a=b=c" is key "a" with value "b=c". A ";" after the value is not a
  // comment and stays part of it.
  line.name = std::string(TrimBlanks(t.substr(0, eq)));
  line.value = std::string(TrimBlanks(t.substr(eq + 1)));
  if (line.name.empty()) line.kind = Kind::kOther;  // "=value" names nothing
  return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  const auto firstLf = text.find('\n');
  // The first line decides the ending for the whole document, so a file with mixed endings is
  // written back with one kind.
  if (firstLf != std::string_view::npos && firstLf > 0 && text[firstLf - 1] == '\r') doc.m_eol = "\r\n";
  while (!text.empty()) {
    const auto lf = text.find('\n');
    std::string_view raw = text.substr(0, lf);
    // A final line break adds no empty line: "a\nb" and "a\nb\n" both give two lines, and
    // Serialize ends both with a break.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    doc.m_lines.push_back(ParseLine(raw));
  }
  return doc;
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  const std::string_view want = TrimBlanks(section);
  for (std::size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Kind::kSection && EqualsNoCase(m_lines[i].name, want)) return i;
  return std::string::npos;
}

std::size_t IniDocument::SectionEnd(std::size_t start) const {
  std::size_t i = start + 1;
  while (i < m_lines.size() && m_lines[i].kind != Kind::kSection) ++i;
  return i;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const std::size_t s = FindSection(section);
  if (s == std::string::npos) return std::nullopt;
  const std::string_view want = TrimBlanks(key);
  for (std::size_t i = s + 1, end = SectionEnd(s); i < end; ++i)
    if (m_lines[i].kind == Kind::kEntry && EqualsNoCase(m_lines[i].name, want)) return m_lines[i].value;
  return std::nullopt;
}

// Repeated keys are all listed here, whereas Get returns the first of them.
std::vector<IniDocument::Entry> IniDocument::SectionEntries(std::string_view section) const {
  std::vector<Entry> out;
  const std::size_t s = FindSection(section);
  if (s == std::string::npos) return out;
  for (std::size_t i = s + 1, end = SectionEnd(s); i < end; ++i)
    if (m_lines[i].kind == Kind::kEntry) out.push_back({m_lines[i].name, m_lines[i].value});
  return out;
}

std::vector<std::string> IniDocument::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& e : SectionEntries(section)) keys.push_back(std::move(e.key));
  return keys;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view k = TrimBlanks(key);
  std::size_t s = FindSection(section);
  if (s == std::string::npos) {
    m_lines.push_back(ParseLine("[" + std::string(TrimBlanks(section)) + "]"));
    m_lines.push_back(ParseLine(std::string(k) + "=" + std::string(value)));
    return;
  }
  const std::size_t end = SectionEnd(s);
  // A section without any non-empty line gets its key directly below the header.
  std::size_t insertAt = s + 1;
  for (std::size_t i = s + 1; i < end; ++i) {
    Line& line = m_lines[i];
    if (line.kind == Kind::kEntry && EqualsNoCase(line.name, k)) {
      // Rebuilding the line drops blanks around "=": setting 2 on "Key = 1" leaves "Key=2".
      line = ParseLine(line.name + "=" + std::string(value));
      return;
    }
    // Blank lines before the next header stay below the new key: header at 4, entries at 5 and 6,
    // blank at 7 puts it at 7.
    if (!TrimBlanks(line.text).empty()) insertAt = i + 1;  // after the last non-empty line
  }
  m_lines.insert(m_lines.begin() + std::ptrdiff_t(insertAt), ParseLine(std::string(k) + "=" + std::string(value)));
}

std::string IniDocument::Serialize() const {
  std::string out = m_utf8Bom ? "\xEF\xBB\xBF" : "";
  for (const Line& line : m_lines) {
    out += line.text;
    out += m_eol;
  }
  return out;
}

bool IsSafeIniName(std::string_view name, bool isKey) {
  if (name != TrimBlanks(name)) return false;
  if (isKey && name.empty()) return false;
  for (char c : name)
    if (c == '\r' || c == '\n' || c == '\0' || (isKey && c == '=') || (!isKey && c == ']')) return false;
  // ParseLine would read such a key back as a section header or a comment.
  if (isKey && (name.front() == '[' || name.front() == ';')) return false;
  return true;
}

bool IsSafeIniValue(std::string_view value) {
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}
