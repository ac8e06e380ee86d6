/*
 * Writes text with embedded colour codes to the console and supplies the string and number
 * helpers. A code is a backtick and a letter or digit; WriteColoured prints the stretches between
 * codes and lets ApplyCode change CurColour, which stays changed after the text ends. StripCodes
 * takes the codes out, and the padding helpers measure with it, so that columns line up by what is
 * seen and not by stored length. Helpers that make a text longer pass it through CapText to keep
 * within MaxTextLength.
 */
#include "toolkit/text.h"

#include <algorithm>
#include <cstdint>

#include "platform/console.h"
#include "platform/dosfile.h"
#include "toolkit/screen.h"

namespace {

constexpr char Backtick = '`';

bool IsForegroundDigit(char c) { return c >= '0' && c <= '9'; }
bool IsForegroundLetter(char c) { return c >= 'A' && c <= 'F'; }
bool IsBackgroundDigit(char c) { return c >= '0' && c <= '7'; }

bool IsStrippedCode(char c) {
    return IsForegroundDigit(c) || IsForegroundLetter(c) || c == 'K' || c == 'L' || c == 'R' ||
           c == 'W';
}

// Keeps the background bits and clears blink along with the old foreground: 0x1E with colour 12
// becomes 0x1C. The colour must lie in 0 to 15.
void SetForeground(uint8_t colour) {
    CurColour = static_cast<uint8_t>((CurColour & 0x70) | colour);
}

// Keeps blink and foreground: 0x1E with colour 4 becomes 0x4E. A colour above 7 would run into the
// blink bit.
void SetBackground(uint8_t colour) {
    CurColour = static_cast<uint8_t>((CurColour & 0x8F) | (colour << 4));
}

void WaitForEnter() {
    // Other keys are taken and dropped. The scan code of an extended key passes through this loop
    // as a character of its own.
    while (ReadKeyChar() != 13) {
    }
}

// Only the ASCII letters change, whatever the locale; bytes from 128 up stay as they are.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The code at the front of rest (its backtick already gone); returns how many
// characters it takes.
size_t ApplyCode(std::string_view rest) {
    // The caller must not pass an empty rest; WriteColoured returns before that when a backtick
    // ends the text.
    const char c = rest[0];
    if (IsForegroundLetter(c)) {
        // 'A' is 65, so A to F give the colours 10 to 15.
        SetForeground(static_cast<uint8_t>(c - 55));
    } else if (IsForegroundDigit(c)) {
        SetForeground(static_cast<uint8_t>(c - '0'));
    } else if (c == 'W') {
        WaitForEnter();
    } else if (c == 'R') {
        if (rest.size() > 1 && IsBackgroundDigit(rest[1])) {
            SetBackground(static_cast<uint8_t>(rest[1] - '0'));
            return 2;
        }
        platform::ConWriteChar(Backtick);
    }
    return 1;
}

// Reads the whole text as one number without a sign; an empty text or a foreign character makes it
// fail, and value is then not to be used.
bool ParseDigits(std::string_view digits, int base, int64_t& value) {
    if (digits.empty()) return false;
    value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && UpperChar(c) >= 'A' && UpperChar(c) <= 'F') {
            d = UpperChar(c) - 'A' + 10;
        } else {
            return false;
        }
        if (d >= base) return false;
        value = value * base + d;
        // Lets 2147483648 through because it is valid behind a minus sign; TextToInt refuses it
        // without one. Testing after each digit also keeps a long row of digits from overflowing
        // the int64_t.
        if (value > int64_t{INT32_MAX} + 1) return false;
    }
    return true;
}

}  // namespace

std::string CapText(std::string text) {
    if (text.size() > MaxTextLength) text.resize(MaxTextLength);
    return text;
}

void WriteColoured(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t tick = rest.find(Backtick);
        if (tick == std::string_view::npos) {
            platform::ConWrite(rest);
            return;
        }
        if (tick > 0) platform::ConWrite(rest.substr(0, tick));
        rest.remove_prefix(tick + 1);
        if (rest.empty()) return;
        // ApplyCode runs before the next stretch is printed, so a colour holds from its code
        // onwards. It takes at least one character, so the loop always moves on.
        rest.remove_prefix(ApplyCode(rest));
    }
}

void WriteColouredInRow(std::string_view text, int lastColumn) {
    const int left = platform::ConWindowLeft();
    const int top = platform::ConWindowTop();
    const int right = platform::ConWindowRight();
    const int bottom = platform::ConWindowBottom();
    // Cursor positions count from 1 inside the window: with the left edge at 5, position 3 is
    // screen column 7.
    const int column = left + platform::ConWhereX() - 1;
    const int row = top + platform::ConWhereY() - 1;
    // The window is never narrower than the cursor's own cell, even if lastColumn lies to its
    // left.
    platform::ConWindow(column, row, std::max(column, lastColumn), row);
    WriteColoured(text);
    // Must be read while the narrow window is still set, since the position counts from that
    // window's left edge. It is turned back into a position in the old window after that one is
    // restored.
    const int endColumn = platform::ConWindowLeft() + platform::ConWhereX() - 1;
    platform::ConWindow(left, top, right, bottom);
    platform::ConGotoXY(endColumn - left + 1, row - top + 1);
}

std::string StripCodes(std::string_view text) {
    std::string s(text);
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == Backtick && i + 1 < s.size() && IsStrippedCode(s[i + 1])) {
            // The index stays where it is, because the text behind the code has moved up and may
            // start with another code. R takes its colour digit along, so "`R4x" becomes "x".
            s.erase(i, s[i + 1] == 'R' ? 3 : 2);
        } else {
            ++i;
        }
    }
    return s;
}

size_t VisibleWidth(std::string_view text) { return StripCodes(text).size(); }

std::string PadRight(std::string_view text, uint8_t width) {
    size_t visible = VisibleWidth(text);
    // Only visible characters count towards the width: "`CAb" shows two, so width 5 adds three
    // blanks.
    if (visible < width) return CapText(std::string(text) + std::string(width - visible, ' '));
    return std::string(text.substr(0, width));
}

// A text that already fills the width comes back whole and is not cut.
std::string PadLeft(std::string_view text, uint8_t width) {
    size_t visible = VisibleWidth(text);
    if (visible < width) return CapText(std::string(width - visible, ' ') + std::string(text));
    return std::string(text);
}

std::string CentreText(std::string_view text, uint8_t width) {
    size_t visible = VisibleWidth(text);
    if (visible >= width) return std::string(text);
    size_t surplus = width - visible;
    // An odd surplus puts the extra blank on the right: 5 splits into 2 and 3.
    size_t left = surplus / 2;
    return CapText(std::string(left, ' ') + std::string(text) + std::string(surplus - left, ' '));
}

std::string RepeatChar(uint8_t character, uint8_t count) {
    return std::string(count, static_cast<char>(character));
}

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string IntToGroupedText(uint32_t value) {
    std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 has 6
        // left at index 1 and 3 left at index 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// Takes leading blanks, a sign and then decimal digits, or hexadecimal ones behind a $: " -$1F"
// gives -31. Anything else, a trailing blank or a value outside int32_t included, gives 0, which a
// caller cannot tell from a real 0.
int32_t TextToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    int64_t value = 0;
    if (!ParseDigits(text.substr(i), base, value)) return 0;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

std::string UpperCase(std::string_view text) {
    std::string s(text);
    return UpperCaseInPlace(s);
}

std::string& UpperCaseInPlace(std::string& text) {
    for (char& c : text) c = UpperChar(c);
    return text;
}

// Only a blank starts a new word, so "TOWN.DAT" becomes "Town.dat".
std::string ProperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = LowerChar(c);
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 0 || s[i - 1] == ' ') s[i] = UpperChar(s[i]);
    }
    return s;
}

// Matches without regard to case and changes the caller's text in place. The replacement goes in
// exactly as given.
std::string& ReplaceAll(std::string& text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return text;
    const std::string needle = UpperCase(search);
    // Every search starts again at the front, as the callers expect; a bound
    // keeps a replacement that contains the search text from looping for ever.
    for (size_t rounds = 0; rounds <= MaxTextLength; ++rounds) {
        // Upper-casing keeps the length, so a position found in the copy is valid in the text
        // itself.
        size_t at = UpperCase(text).find(needle);
        if (at == std::string::npos) break;
        text.replace(at, search.size(), replacement);
        text = CapText(std::move(text));
    }
    return text;
}

std::string TrimLeft(std::string_view text, char character) {
    size_t i = 0;
    while (i + 1 < text.size() && text[i] == character) ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text, char character) {
    size_t n = text.size();
    while (n > 0 && text[n - 1] == character) --n;
    return std::string(text.substr(0, n));
}

// After TrimRight the text is empty or ends in a character other than a blank, so TrimLeft stops
// there at the latest.
std::string TrimBlanks(std::string_view text) {
    std::string right = TrimRight(text, ' ');
    return TrimLeft(right, ' ');
}

// A directory with that name does not count as a file.
bool FileExists(const std::string& path) {
    bool isDirectory = false;
    return platform::DosQueryEntry(path, isDirectory) && !isDirectory;
}
