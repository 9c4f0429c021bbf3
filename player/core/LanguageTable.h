#pragma once
// The languages the user interface can be shown in. A row's code names its
// language file ("Language/" + code + ".ini") and is what "Language File"
// stores; the codes are the table's own forms, not ISO pairs in every row.

#include <array>
#include <string_view>

struct LanguageRow {
  int id;  // 1..41
  const char* asciiName;
  const char* code;
  const char* englishName;
  const char* nativeName;  // UTF-8; what the language list offers
};

constexpr int kLanguageCount = 41;
constexpr int kEnglishRow = 0;
constexpr int kChineseRow = 1;  // its file also carries the "Provinces" section
// The format tool's language list leaves this one out.
constexpr int kLanguageIdLeftOutOfFormatList = 29;

const std::array<LanguageRow, kLanguageCount>& LanguageTable();

// The row whose code equals `code` exactly (case-sensitive), or -1.
int FindLanguageRow(std::string_view code);
