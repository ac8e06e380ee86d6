#include "platform/terminal/terminal.h"

#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace platform {
namespace {

// VGA colour number to curses colour number.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TerminalFrontEnd : public FrontEnd {
public:
    TerminalFrontEnd() {
        std::setlocale(LC_ALL, "");
        initscr();
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        HasColour = has_colors();
        if (HasColour) {
            start_color();
            for (short bg = 0; bg < 8; ++bg) {
                for (short fg = 0; fg < 8; ++fg) {
                    init_pair(static_cast<short>(1 + bg * 8 + fg), CursesColour[fg], CursesColour[bg]);
                }
            }
        }
    }

    uint8_t InitialVideoMode() override { return HasColour ? 3 : 7; }

    void Present(const ScreenState& screen) override {
        for (int row = 0; row < ScreenRows; ++row) {
            for (int col = 0; col < ScreenColumns; ++col) DrawCell(screen, row, col);
        }
        bool hidden = screen.CursorFirstLine > screen.CursorLastLine;
        curs_set(hidden ? 0 : 1);
        move(screen.CursorRow - 1, screen.CursorColumn - 1);
        refresh();
    }

    uint16_t WaitKey() override {
        for (;;) {
            int ch = getch();
            if (ch == ERR) continue;
            uint16_t key = Translate(ch);
            if (key != 0) return key;
        }
    }

    bool KeyReady() override { return false; }

    void Tone(unsigned, unsigned) override { beep(); }
    void Bell() override { beep(); }

    int RunChild(const std::string&, const std::string&) override { return 2; }

    [[noreturn]] void Finish(int exitCode, const ScreenState& screen) override {
        endwin();
        for (int row = 0; row < screen.CursorRow - 1 && row < ScreenRows; ++row) {
            std::string line;
            for (int col = 0; col < ScreenColumns; ++col) {
                line += static_cast<char>(screen.Cells[(row * ScreenColumns + col) * 2]);
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            std::printf("%s\n", Cp437ToUtf8(line).c_str());
        }
        std::fflush(stdout);
        std::exit(exitCode);
    }

private:
    void DrawCell(const ScreenState& screen, int row, int col) {
        const uint8_t* cell = screen.Cells + (row * ScreenColumns + col) * 2;
        const uint8_t attr = cell[1];
        wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell[0])), 0};
        attr_t flags = A_NORMAL;
        short pair = 0;
        if (HasColour) {
            pair = static_cast<short>(1 + ((attr >> 4) & 7) * 8 + (attr & 7));
            if (attr & 0x08) flags |= A_BOLD;
        } else if ((attr & 0x70) == 0x70) {
            flags |= A_REVERSE;
        }
        if ((attr & 0x80) && screen.Blink) flags |= A_BLINK;
        cchar_t out;
        setcchar(&out, glyph, flags, pair, nullptr);
        mvadd_wch(row, col, &out);
    }

    static uint16_t Translate(int ch) {
        switch (ch) {
        case KEY_UP: return 0x4800;
        case KEY_DOWN: return 0x5000;
        case KEY_LEFT: return 0x4B00;
        case KEY_RIGHT: return 0x4D00;
        case KEY_HOME: return 0x4700;
        case KEY_END: return 0x4F00;
        case KEY_PPAGE: return 0x4900;
        case KEY_NPAGE: return 0x5100;
        case KEY_IC: return 0x5200;
        case KEY_DC: return 0x5300;
        case KEY_BACKSPACE: return 0x0E08;
        case KEY_ENTER: return 0x1C0D;
        case KEY_BTAB: return 0x0F00;
        default: break;
        }
        if (ch >= KEY_F(1) && ch <= KEY_F(10)) return static_cast<uint16_t>((0x3B + ch - KEY_F(1)) << 8);
        if (ch == 127) return 0x0E08;
        if (ch >= 0 && ch < 256) {
            uint16_t key = BiosKeyForAscii(static_cast<uint8_t>(ch));
            return key != 0 ? key : static_cast<uint16_t>(ch);
        }
        return 0;
    }

    bool HasColour = false;
};

}  // namespace

bool RunningOnTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd() { return std::make_unique<TerminalFrontEnd>(); }

}  // namespace platform
