// A small program on the terminal front end for the end-to-end tests: it
// shows the keys it receives as BIOS values, draws every character in every
// colour, runs a child program, and checks what tmux captured or recorded.
//
//   terminal_probe keys LOGFILE PIDFILE
//   terminal_probe glyphs
//   terminal_probe child PROGRAM ARGUMENT
//   terminal_probe verify-glyphs CAPTUREFILE blink|bright
//   terminal_probe verify-stream STREAMFILE
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace {

using namespace platform;

template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // Drops only the zero that ends the literal. Zeros inside the text stay, which a constructor
    // from a plain pointer would cut off.
    return std::string(text, N - 1);
}

// Cells whose bytes would be control sequences if they reached the terminal raw.
const std::array<std::string, 3> Payloads = {
    Bytes("\x1b]0;PWNED\x07\x1b[2J\x9b" "31m\x07\x07"),
    Bytes("\x00\x01\x08\x09\x0a\x0d\x1b\x7f\x9b\x9c\x9d\x90\x8d\x8e\xff\x1b[?1049l\x1b" "c"),
    Bytes("\x1bP$q\x9c\x1b\\\x1b[6n\x1b[21t\x05"),
};
// The three payloads fill rows 18 to 20, below the 16 rows of glyphs and above the marker in row
// 22. VerifyGlyphs looks for them by the same number.
constexpr int PayloadRow = 18;

// Writes one cell straight into video memory, with column and row counted from 1 and two bytes for
// each cell. On 80 columns, column 3 of row 2 is at byte (80 + 2) * 2 = 164. Nothing is clipped.
void Put(int column, int row, uint8_t character, uint8_t attribute) {
    uint8_t* cell = ActiveVideo() + ((row - 1) * ScreenColumns + (column - 1)) * 2;
    cell[0] = character;
    cell[1] = attribute;
}

// Each byte becomes one cell, control codes too: a line feed is stored as a character and moves
// nothing. Text does not wrap.
void Text(int column, int row, std::string_view text, uint8_t attribute = 0x07) {
    for (char c : text) Put(column++, row, static_cast<uint8_t>(c), attribute);
}

void ClearScreen() {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) Put(column, row, ' ', 0x07);
    }
}

void SayGoodbye(int) {
    // The window goes back to the full screen first, so that the clearing covers all of it.
    ConWindow(1, 1, ScreenColumns, ScreenRows);
    CurColour = 0x07;
    ConClrScr();
    ConWriteLine("probe ended");
}

// The caller must keep the returned pointer until the program ends, because the installed front
// end is only a plain pointer to the same object.
std::unique_ptr<FrontEnd> StartFrontEnd() {
    auto frontEnd = MakeTerminalFrontEnd();
    if (!frontEnd) std::exit(1);
    InstallFrontEnd(frontEnd.get());
    ResetVideo(frontEnd->InitialVideoMode());
    BiosSetBlink(true);
    BiosSetCursorShape(1, 0);  // hidden
    // From here on the farewell is printed when the program ends.
    ExitProc = SayGoodbye;
    return frontEnd;
}

std::string Hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

int RunKeys(const char* logPath, const char* pidPath) {
    auto frontEnd = StartFrontEnd();
    if (std::FILE* pid = std::fopen(pidPath, "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(::getpid()));
        std::fclose(pid);
    }
    ClearScreen();
    // Shown only after the process number is on disk, so whoever sees this text can read the file.
    Text(1, 1, "KEY PROBE READY");
    std::vector<std::string> seen;
    for (;;) {
        const uint16_t key = BiosReadKey();
        seen.push_back(Hex(key));
        // The log is opened and closed for each key, so a key is in the file before the next one
        // is awaited.
        if (std::FILE* log = std::fopen(logPath, "a")) {
            std::fprintf(log, "%s\n", seen.back().c_str());
            std::fclose(log);
        }
        Text(1, 2, "COUNT " + std::to_string(seen.size()) + " LAST " + seen.back() + "     ");
        // Fifteen keys to a row, five columns each: the sixteenth goes to column 1 of screen row
        // 5. After 300 keys only the log and the counter go on.
        const size_t row = (seen.size() - 1) / 15;
        const size_t column = (seen.size() - 1) % 15;
        if (row < 20) Text(static_cast<int>(1 + column * 5), static_cast<int>(4 + row), seen.back());
    }
}

void DrawGlyphs(std::string_view marker) {
    ClearScreen();
    for (int index = 0; index < 256; ++index) {
        // The index serves as both character and attribute, so 256 cells show each of the two
        // once. Index 0xB2 lands in column 3 of row 12.
        Put(1 + index % 16, 1 + index / 16, static_cast<uint8_t>(index), static_cast<uint8_t>(index));
    }
    for (size_t i = 0; i < Payloads.size(); ++i) Text(1, PayloadRow + static_cast<int>(i), Payloads[i]);
    Text(1, 22, marker);
}

int RunGlyphs() {
    auto frontEnd = StartFrontEnd();
    ClearScreen();
    Text(1, 1, "PRESS A KEY");
    // Each wait for a key holds the picture still until the test has captured it.
    BiosReadKey();
    DrawGlyphs("DRAWN WITH BLINKING");
    BiosReadKey();
    // From now on attribute bit 7 means a bright background instead of blinking. The same cells
    // are drawn again for the second check.
    BiosSetBlink(false);
    DrawGlyphs("DRAWN WITH BRIGHT BACKGROUNDS");
    BiosReadKey();
    Halt(0);
}

int RunChildProbe(const char* program, const char* argument) {
    auto frontEnd = StartFrontEnd();
    for (int round = 1;; ++round) {
        ClearScreen();
        // Every row gets its own text, so a row lost or moved by the child program shows up
        // afterwards.
        for (int row = 1; row <= ScreenRows; ++row) Text(1, row, "BEFORE CHILD " + std::to_string(row), 0x1E);
        // The cursor is made visible and moved away from the corner, so that its return after the
        // child can be checked as well.
        BiosSetCursorShape(6, 7);
        SetHardwareCursor(10, 5);
        BiosReadKey();
        const int result = ExecProgram(program, argument);
        Text(1, 1, "BACK " + std::to_string(round) + " RESULT " + std::to_string(result) + " ", 0x4F);
        BiosReadKey();
    }
}

// --- checks of what tmux shows -------------------------------------------

struct Shown {
    char32_t Glyph = U' ';
    // -1 is the terminal's default colour and -2 a direct colour. Near rejects both, as it does
    // every index below 16.
    int Foreground = -1;
    int Background = -1;
    bool Blink = false;
};

struct Rgb {
    int Red, Green, Blue;
};

// The colour of an entry of the 256-colour palette.
Rgb PaletteColour(int index) {
    // The last 24 entries are greys in steps of 10, from 8 at index 232 to 238 at index 255.
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    // Entries 16 to 231 form a cube of six levels a side, with red changing slowest. Index 130
    // gives 114, which splits into 3, 1, 0 and so into 175, 95, 0.
    const int cube = index - 16;
    return {levels[cube / 36], levels[(cube / 6) % 6], levels[cube % 6]};
}

// The VGA text palette.
Rgb VgaColour(int colour) {
    constexpr std::array<Rgb, 16> vga = {{{0, 0, 0},        {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                                          {170, 0, 0},      {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                                          {85, 85, 85},     {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                                          {255, 85, 85},    {255, 85, 255},  {255, 255, 85},  {255, 255, 255}}};
    return vga[static_cast<size_t>(colour)];
}

bool Near(int paletteIndex, int vgaColour) {
    if (paletteIndex < 16) return false;  // the theme's colours: not ours to trust
    const Rgb shown = PaletteColour(paletteIndex);
    const Rgb wanted = VgaColour(vgaColour);
    // The palette has no exact match for most VGA colours. Brown, 170, 85, 0, is met by 175, 95,
    // 0, which is off by 5 and 10.
    auto close = [](int a, int b) { return a - b <= 12 && b - a <= 12; };
    return close(shown.Red, wanted.Red) && close(shown.Green, wanted.Green) && close(shown.Blue, wanted.Blue);
}

char32_t NextCodePoint(std::string_view text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) return lead;
    // The lead byte tells how many bytes follow, and the mask below keeps its payload bits: E2 96
    // 88 has two more and gives U+2588. A text that ends early yields what was read so far.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t point = lead & (0x3F >> extra);
    while (extra-- > 0 && at < text.size()) point = point << 6 | (static_cast<uint8_t>(text[at++]) & 0x3F);
    return point;
}

void ApplySgr(const std::vector<int>& numbers, Shown& pen) {
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n == 0) pen = Shown{};
        else if (n == 5) pen.Blink = true;
        else if (n == 25) pen.Blink = false;
        else if (n >= 30 && n <= 37) pen.Foreground = n - 30;
        else if (n >= 90 && n <= 97) pen.Foreground = n - 90 + 8;
        else if (n >= 40 && n <= 47) pen.Background = n - 40;
        else if (n >= 100 && n <= 107) pen.Background = n - 100 + 8;
        else if (n == 39) pen.Foreground = -1;
        else if (n == 49) pen.Background = -1;
        else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
            (n == 38 ? pen.Foreground : pen.Background) = numbers[i + 2];
            // Skips the 5 and the colour index. Otherwise the 5 would be taken as blinking.
            i += 2;
        } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
            (n == 38 ? pen.Foreground : pen.Background) = -2;  // direct colour: never ours
            i += 4;
        }
    }
}

// The rows of a "capture-pane -e" as cells.
std::vector<std::vector<Shown>> ParseCapture(const std::string& text) {
    std::vector<std::vector<Shown>> rows(1);
    // The pen lives across line ends, so colours set in one row still hold in the next until they
    // are changed.
    Shown pen;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            rows.emplace_back();
            ++at;
            continue;
        }
        if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
            size_t end = at + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
            // Only colour sequences change the pen. Others are skipped whole and leave no cell.
            if (end < text.size() && text[end] == 'm') {
                std::vector<int> numbers(1, 0);
                for (size_t i = at + 2; i < end; ++i) {
                    // A colon separates numbers just as a semicolon does, since extended colours
                    // may be written either way.
                    if (text[i] == ';' || text[i] == ':') numbers.push_back(0);
                    else numbers.back() = numbers.back() * 10 + (text[i] - '0');
                }
                ApplySgr(numbers, pen);
            }
            at = end + 1;
            continue;
        }
        Shown cell = pen;
        cell.Glyph = NextCodePoint(text, at);
        rows.back().push_back(cell);
    }
    return rows;
}

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int VerifyGlyphs(const char* path, bool blink) {
    const auto rows = ParseCapture(ReadAll(path));
    int faults = 0;
    auto fault = [&faults](const std::string& what) {
        // Prints the first 20 faults only, but counts them all for the result.
        if (++faults <= 20) std::fprintf(stderr, "%s\n", what.c_str());
    };
    for (int index = 0; index < 256; ++index) {
        const size_t row = static_cast<size_t>(index / 16);
        const size_t column = static_cast<size_t>(index % 16);
        if (row >= rows.size() || column >= rows[row].size()) {
            fault("cell " + std::to_string(index) + " missing");
            continue;
        }
        const Shown& cell = rows[row][column];
        // With blinking, bit 7 is not part of the colour: index 0xB2 has background 3 and blinks.
        // Without it the same cell has background 11 and stands still.
        const int background = blink ? (index >> 4) & 7 : index >> 4;
        const std::string name = "cell " + std::to_string(index);
        if (cell.Glyph != Cp437ToUnicode(static_cast<uint8_t>(index))) fault(name + ": wrong glyph");
        if (!Near(cell.Foreground, index & 15)) fault(name + ": foreground " + std::to_string(cell.Foreground));
        if (!Near(cell.Background, background)) fault(name + ": background " + std::to_string(cell.Background));
        if (cell.Blink != (blink && index >= 128)) fault(name + ": blinking is wrong");
    }
    for (size_t i = 0; i < Payloads.size(); ++i) {
        // PayloadRow counts from 1, the parsed rows from 0.
        const size_t row = static_cast<size_t>(PayloadRow - 1) + i;
        for (size_t column = 0; column < Payloads[i].size(); ++column) {
            const char32_t wanted = Cp437ToUnicode(static_cast<uint8_t>(Payloads[i][column]));
            if (row >= rows.size() || column >= rows[row].size() || rows[row][column].Glyph != wanted) {
                fault("control bytes at row " + std::to_string(row + 1) + " column " +
                      std::to_string(column + 1) + " not shown as their glyph");
            }
        }
    }
    return faults == 0 ? 0 : 1;
}

// What the program sent to the terminal: no BEL, no C1 control, and nothing of
// the cells' bytes as a sequence.
int VerifyStream(const char* path) {
    const std::string stream = ReadAll(path);
    int faults = 0;
    // An empty recording would pass all the checks below, so it counts as a failure.
    if (stream.empty()) {
        std::fprintf(stderr, "nothing recorded\n");
        return 1;
    }
    for (size_t at = 0; at < stream.size();) {
        const auto byte = static_cast<uint8_t>(stream[at]);
        if (byte == 0x07 || byte == 0x00 || byte == 0x05 || byte == 0x7F) {
            std::fprintf(stderr, "control byte %02X at %zu\n", byte, at);
            ++faults;
        }
        // These bytes cannot start a UTF-8 character. The check goes on one byte later, as there
        // is no length to skip by.
        if (byte >= 0x80 && (byte < 0xC2 || byte > 0xF4)) {
            std::fprintf(stderr, "byte %02X outside UTF-8 at %zu\n", byte, at);
            ++faults;
            ++at;
            continue;
        }
        const char32_t point = NextCodePoint(stream, at);
        // C1 controls can also arrive as valid UTF-8: C2 9B is U+009B, which some terminals take
        // as the start of a sequence.
        if (point >= 0x80 && point < 0xA0) {
            std::fprintf(stderr, "C1 control U+%04X at %zu\n", static_cast<unsigned>(point), at);
            ++faults;
        }
    }
    // The beginnings of sequences held in the payload cells. The last literal is in two parts
    // because the c would otherwise be read as another hex digit.
    for (std::string_view injected : {"\x1b]0;PWNED", "\x1bP$q", "\x1b[6n", "\x1b[21t", "\x1b" "c"}) {
        if (stream.find(injected) != std::string::npos) {
            std::fprintf(stderr, "a cell's bytes reached the terminal as a sequence\n");
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // The two checks only read a file, so they are handled before a terminal is asked for. Any
    // word other than blink means bright backgrounds.
    if (mode == "verify-glyphs" && argc == 4) return VerifyGlyphs(argv[2], std::string_view(argv[3]) == "blink");
    if (mode == "verify-stream" && argc == 3) return VerifyStream(argv[2]);
    if (!RunningOnTerminal()) {
        std::fputs("terminal_probe: needs a terminal\n", stderr);
        return 1;
    }
    if (mode == "keys" && argc == 4) return RunKeys(argv[2], argv[3]);
    if (mode == "glyphs") return RunGlyphs();
    if (mode == "child" && argc == 4) return RunChildProbe(argv[2], argv[3]);
    std::fputs("usage: terminal_probe keys LOG PID | glyphs | child PROGRAM ARGUMENT |"
               " verify-glyphs FILE blink|bright | verify-stream FILE\n", stderr);
    return 2;
}
