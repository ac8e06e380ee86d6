#pragma once
// Colour-coded text and the shared text and number helpers. Texts are at most
// 255 characters; longer results are cut.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t MaxTextLength = 255;

void WriteColoured(std::string_view text);
// The same, kept to the cursor's row from the cursor to the screen column
// lastColumn: a line break in the text (a name from outside can hold any byte)
// cannot carry the output off that stretch of the row.
void WriteColouredInRow(std::string_view text, int lastColumn);
std::string StripCodes(std::string_view text);
size_t VisibleWidth(std::string_view text);
std::string PadRight(std::string_view text, uint8_t width);
std::string PadLeft(std::string_view text, uint8_t width);
std::string CentreText(std::string_view text, uint8_t width);
std::string RepeatChar(uint8_t character, uint8_t count);
std::string IntToText(int32_t value);
std::string IntToGroupedText(uint32_t value);
int32_t TextToInt(std::string_view text);
std::string UpperCase(std::string_view text);
std::string& UpperCaseInPlace(std::string& text);
std::string ProperCase(std::string_view text);
std::string& ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);
std::string TrimLeft(std::string_view text, char character);
std::string TrimRight(std::string_view text, char character);
std::string TrimBlanks(std::string_view text);
bool FileExists(const std::string& path);

// Cuts a text to the longest a text may be.
std::string CapText(std::string text);
