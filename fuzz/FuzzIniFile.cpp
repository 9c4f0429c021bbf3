// The private-profile reader and writer on any bytes: decoding, lookups,
// and a write that must read back as written while every other key stays.

#include <cstdlib>
#include <string>

#include "common/IniFile.h"
#include "common/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = DecodeTextFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!IsValidUtf8(text)) std::abort();
  IniDocument doc = IniDocument::Parse(text);
  const auto before = doc.Get("Config", "UIMode");
  for (const auto& e : doc.SectionEntries("Language String")) (void)doc.Get("Language String", e.key);
  (void)doc.SectionKeys("Provinces");
  (void)Utf8Prefix(text, 259);

  doc.Set("Default", "CarMode_DfSet", "3");
  const IniDocument again = IniDocument::Parse(doc.Serialize());
  if (again.Get("Default", "CarMode_DfSet") != "3") std::abort();
  if (again.Get("Config", "UIMode") != before) std::abort();
  return 0;
}
