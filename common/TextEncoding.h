#pragma once
// Settings and language files come from Windows tools as often as from ours:
// UTF-8 with or without a byte-order mark, or UTF-16 with one. Everything is
// handed on as UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

// The file's bytes as UTF-8: a UTF-8 or UTF-16 (LE/BE) byte-order mark is
// honoured and dropped; without one, valid UTF-8 is kept and anything else is
// read as Latin-1 so that no byte is lost.
std::string DecodeTextFile(std::string_view bytes, bool* hadUtf8Bom = nullptr);

// Every byte as the Latin-1 character of that number.
std::string Latin1ToUtf8(std::string_view bytes);

[[nodiscard]] bool IsValidUtf8(std::string_view text);
// Number of code points.
std::size_t Utf8Length(std::string_view text);
// The first `maxChars` code points, never cutting a sequence in two.
std::string Utf8Prefix(std::string_view text, std::size_t maxChars);
