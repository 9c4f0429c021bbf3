/*
 * Converts file bytes of several encodings to UTF-8 and counts or cuts UTF-8 text by code point.
 * DecodeTextFile looks for a byte-order mark first and checks validity after that, falling back to
 * Latin-1 when the check fails. The UTF-16 and Latin-1 paths share one encoder, AppendUtf8, while
 * validation rests on SequenceLength.
 */
#include "common/TextEncoding.h"

#include <cstdint>

namespace {

// Does not check cp: callers must pass no surrogate and nothing above 0x10FFFF. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> std::uint32_t {
    // char may be signed; without the cast a byte from 0x80 up would turn negative and spoil the
    // shift.
    const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
    return bigEndian ? std::uint32_t(a << 8 | b) : std::uint32_t(b << 8 | a);
  };
  const std::size_t n = bytes.size() & ~std::size_t(1);  // an odd last byte is dropped
  for (std::size_t i = 0; i < n; i += 2) {
    std::uint32_t u = unit(i);
    // The low half occupies bytes i + 2 and i + 3, so both must lie before n.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = kReplacement;  // unpaired surrogate
    AppendUtf8(out, u);
  }
  return out;
}


// Length of the UTF-8 sequence starting at text[i], 0 when it is not valid.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto c = std::uint8_t(text[i]);
  std::size_t len;
  std::uint32_t cp;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    // A continuation byte, or one from 0xF8 up, cannot start a sequence.
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = std::uint8_t(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values past Unicode's end: C0 AF decodes to 0x2F, below
  // the two-byte minimum of 0x80.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string DecodeTextFile(std::string_view bytes, bool* hadUtf8Bom) {
  // Set on every path; a UTF-16 mark leaves it false.
  if (hadUtf8Bom) *hadUtf8Bom = false;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    if (hadUtf8Bom) *hadUtf8Bom = true;
    bytes.remove_prefix(3);
    return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
  }
  // 0xFF and 0xFE never occur in valid UTF-8, so these marks cannot be mistaken for such text.
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return FromUtf16(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return FromUtf16(bytes.substr(2), true);
  return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((std::uint8_t(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string Utf8Prefix(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((std::uint8_t(text[i]) & 0xC0) == 0x80) continue;
    // Stops at the lead byte of the first character too many, so the one before keeps its
    // continuation bytes: "aéb" cut to 2 returns three bytes.
    if (chars == maxChars) return std::string(text.substr(0, i));
    ++chars;
  }
  return std::string(text);
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes from 0x80 up take two bytes each and the rest one, so this is enough for any input.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, std::uint8_t(c));
  return out;
}
