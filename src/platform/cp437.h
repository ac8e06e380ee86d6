#pragma once
// Code page 437 and Unicode.
#include <cstdint>
#include <string>

namespace platform {

// The Unicode character that shows a code page 437 byte on screen (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t character);
// The code page 437 byte for a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t codePoint);
// Code page 437 text as UTF-8, every byte shown as its glyph.
std::string Cp437ToUtf8(const std::string& text);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
