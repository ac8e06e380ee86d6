#include "commands/ansiwriter.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "commands/vgacolours.h"

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t EndOfText = 0x1A;  // SAUCE readers stop the picture here
constexpr uint8_t PlainAttr = 0x07;  // what a reset leaves

// VGA colour numbers run blue-green-red, ANSI ones red-green-blue.
constexpr uint8_t AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Characters a terminal acts on instead of showing: bell, backspace, tab, line
// feed, carriage return, end of file, escape. The glyphs of the other low
// codes are shown by BBS terminals and art viewers.
bool IsActedOn(uint8_t c) {
    return c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == EndOfText || c == Esc;
}

bool IsBlank(uint8_t c) { return c == 0 || c == ' ' || c == 255; }

// A cell that looks like nothing was written there: a blank on black.
bool LooksUnwritten(const MapCell& cell) { return IsBlank(cell.Char) && (cell.Attr & 0xF0) == 0; }

void Append(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

void AppendField(std::vector<uint8_t>& out, const std::string& text, size_t width, char pad) {
    for (size_t i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
}

void AppendLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Viewers show the title as text: it gets the blanks the cells get, and no
// zero byte that would end it early.
std::string SauceTitle(const std::string& name) {
    std::string title = name;
    for (char& c : title) {
        const auto code = static_cast<uint8_t>(c);
        if (code == 0 || IsActedOn(code)) c = ' ';
    }
    return title;
}

void AppendSauce(std::vector<uint8_t>& out, const MapRecord& map, const std::string& date, uint32_t size) {
    Append(out, "SAUCE00");
    AppendField(out, SauceTitle(map.Name.Get()), 35, ' ');
    AppendField(out, "", 20, ' ');   // author
    AppendField(out, "", 20, ' ');   // group
    AppendField(out, date, 8, ' ');
    AppendLe(out, size, 4);
    out.push_back(1);                // data type: character
    out.push_back(1);                // file type: ANSi
    AppendLe(out, 80, 2);            // width
    AppendLe(out, 20, 2);            // lines
    AppendLe(out, 0, 2);
    AppendLe(out, 0, 2);
    out.push_back(0);                // no comment lines
    // Blink mode (bit 0 clear: attribute bit 7 blinks), 8-pixel letters,
    // the aspect of the screen the art was made on.
    out.push_back(0b01 << 1 | 0b01 << 3);
    AppendField(out, "IBM VGA", 22, '\0');
}

}  // namespace

std::string AnsiColourSequence(uint8_t attr) {
    std::string s = "\x1b[0";
    if (attr & 0x08) s += ";1";
    if (Blinks(attr)) s += ";5";
    s += ";3" + std::to_string(AnsiColour[attr & 7]);
    s += ";4" + std::to_string(AnsiColour[(attr >> 4) & 7]);
    return s + "m";
}

AnsiArt MakeAnsiArt(const MapRecord& map, const std::string& date) {
    AnsiArt art;
    std::vector<uint8_t>& out = art.Bytes;
    Append(out, "\x1b[0m");
    uint8_t current = PlainAttr;
    for (int row = 0; row < 20; ++row) {
        int used = 80;
        while (used > 0 && LooksUnwritten(map.Cells[used - 1][row])) --used;
        for (int column = 0; column < used; ++column) {
            const MapCell& cell = map.Cells[column][row];
            if (cell.Attr != current) {
                Append(out, AnsiColourSequence(cell.Attr));
                current = cell.Attr;
            }
            uint8_t c = cell.Char == 0 ? uint8_t{' '} : cell.Char;
            if (IsActedOn(c)) {
                c = ' ';
                ++art.ReplacedControls;
            }
            out.push_back(c);
        }
        // A full row wraps by itself; a shorter one, but the last, ends its line.
        if (used < 80 && row < 19) {
            if (current != PlainAttr) {
                Append(out, "\x1b[0m");
                current = PlainAttr;
            }
            Append(out, "\r\n");
        }
    }
    Append(out, "\x1b[0m");
    const auto size = static_cast<uint32_t>(out.size());
    out.push_back(EndOfText);
    AppendSauce(out, map, date, size);
    return art;
}

std::string SauceDateToday() {
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{today};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return text;
}
