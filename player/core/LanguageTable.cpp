#include "player/core/LanguageTable.h"

namespace {
constexpr std::array<LanguageRow, kLanguageCount> kRows{{
    {1, "English", "en_US", "English", "English"},
    {2, "Chinese", "zh_CN", "Chinese (P.R.C.)", "简体中文"},
    {3, "Arabic", "ar_AE", "Arabic (UAE)", "العربية"},
    {4, "Basque", "ba_BA", "Basque", "Euskal"},
    {5, "Bulgarian", "bg_BG", "Bulgarian", "Български"},
    {6, "Catalan", "ca_ES", "Catalan", "Català"},
    {7, "Czech", "cz_CZ", "Czech", "Česky"},
    {8, "Danish", "da_DK", "Danish", "Dansk"},
    {9, "German", "de_DE", "German (Germany)", "Deutsch"},
    {10, "Greek", "el_GR", "Greek", "Ελληνικά"},
    {11, "Spanish", "es_ES", "Spanish (Castilian)", "Español Genérico"},
    {12, "Asturian", "es_AS", "Asturian", "asturianu"},
    {13, "Estonian", "et_EE", "Estonian", "eesti keel"},
    {14, "Finnish", "fi_FI", "Finnish", "Suomi"},
    {15, "French", "fr_FR", "French (France)", "le français"},
    {16, "French", "fr_BR", "French (Breton)", "Brezhoneg"},
    {17, "Galician", "gl_ES", "Galician", "galego"},
    {18, "Hebrew", "he_IL", "Hebrew", "עִבְרִית Ivrit"},
    {19, "Hungarian", "hu_HU", "Hungarian", "magyar"},
    {20, "Italian", "it_IT", "Italian (Italy)", "Italiano"},
    {21, "Japanese", "jp_JP", "Japanese", "日本語"},
    {22, "Korean", "ko_KR", "Korean", "한국어"},
    {23, "Lithuanian", "lt_LT", "Lithuanian", "lietuvių kalba"},
    {24, "Latvian", "lv_LV", "Latvian", "latviešu valoda"},
    {25, "Maltese", "mt_MT", "Maltese", "Lingwa malta"},
    {26, "Norwegian", "nb_NO", "Norwegian (Bokmal)", "bokmål"},
    {27, "Norwegian", "nn_NO", "Norwegian (Nynorsk)", "nynorsk"},
    {28, "Dutch", "nl_NL", "Dutch (Netherlands)", "Nederlands"},
    {29, "Polish", "pl_PL", "Polish", "język polski"},
    {30, "Portuguese", "pt_BR", "Portuguese (Brazil)", "Português-Brasil"},
    {31, "Portuguese", "pt_PT", "Portuguese (Portugal)", "Português"},
    {32, "Rumanisch", "ro_RO", "Rumanisch", "limba română"},
    {33, "Russian", "ru_RU", "Russian", "русский язык"},
    {34, "Slovenian", "sl_SI", "Slovenian", "slovenščina"},
    {35, "Albanian", "sq_AL", "Albanian (Albania)", "Gjuha shqipe"},
    {36, "Swedish", "sv_SE", "Swedish", "svenska"},
    {37, "Turkish", "tr_TR", "Turkish", "Türkçe"},
    {38, "Ukrainian", "ua_UA", "Ukrainian", "українська мова"},
    {39, "Traditional", "zh_TW", "Chinese (Taiwan)", "繁體中文"},
    {40, "Vietnamese", "vi_VN", "Vietnamese", "tiếng Việt"},
    {41, "Thai", "th_TH", "Thailand", "ไทย"},
}};
}  // namespace

const std::array<LanguageRow, kLanguageCount>& LanguageTable() { return kRows; }

int FindLanguageRow(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (code == kRows[std::size_t(i)].code) return i;
  return -1;
}
