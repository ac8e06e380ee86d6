#include "platform/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "platform/cellstyle.h"
#include "platform/childrun.h"
#include "platform/cp437.h"
#include "platform/keydecoder.h"
#include "platform/signals.h"
#include "platform/video.h"

// term.h defines these as macros over the current terminal; they clash with our names.
#undef lines
#undef columns

namespace platform {
namespace {

// How long the input must be quiet before a lone Esc counts as the Esc key
// and not the start of a sequence or an Alt prefix.
constexpr int EscapeQuietMilliseconds = 40;
constexpr const char* EnlargeRequest = "Please enlarge the terminal to at least 80 x 25 characters.";

// Signals only set these; the key wait acts on them.
volatile std::sig_atomic_t ResizePending = 0;
int WakePipe[2] = {-1, -1};

void Wake() {
    if (WakePipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] ssize_t written = ::write(WakePipe[1], &byte, 1);
    }
}

void OnTerminationSignal(int signal) {
    const int saved = errno;
    RequestTermination(signal);
    Wake();
    errno = saved;
}

void OnResizeSignal(int) {
    const int saved = errno;
    ResizePending = 1;
    Wake();
    errno = saved;
}

void Catch(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void CatchSignals() {
    if (WakePipe[0] < 0 && ::pipe(WakePipe) == 0) {
        for (int fd : WakePipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) Catch(signal, OnTerminationSignal);
    Catch(SIGWINCH, OnResizeSignal);
}

void DrainWakePipe() {
    char bytes[64];
    while (WakePipe[0] >= 0 && ::read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

// Glyphs need a UTF-8 character set whatever the user's locale says of it.
void UseUtf8() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr) return;
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

CursorControl CursorControlOf(std::string_view type) {
    if (StartsWith(type, "linux")) return CursorControl::LinuxConsole;
    const char* ss = tigetstr(const_cast<char*>("Ss"));
    if (ss != nullptr && ss != reinterpret_cast<char*>(-1)) return CursorControl::Decscusr;
    for (std::string_view family : {"xterm", "tmux", "screen", "rxvt", "vte", "gnome", "konsole",
                                    "alacritty", "foot", "kitty", "st-", "wezterm", "putty", "iterm"}) {
        if (StartsWith(type, family)) return CursorControl::Decscusr;
    }
    return CursorControl::None;
}

// The keys as this terminal's description gives them.
void AddDescribedKeys(KeyDecoder& decoder) {
    struct Described {
        const char* Capability;
        uint16_t Key;
    };
    static constexpr std::array<Described, 26> keys = {{
        {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00},
        {"khome", 0x4700}, {"kend", 0x4F00},  {"kpp", 0x4900},   {"knp", 0x5100},
        {"kich1", 0x5200}, {"kdch1", 0x5300}, {"kb2", 0x4C00},   {"kcbt", 0x0F00},
        {"kent", 0x1C0D},  {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},
        {"kf4", 0x3E00},   {"kf5", 0x3F00},   {"kf6", 0x4000},   {"kf7", 0x4100},
        {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},  {"kf11", 0x8500},
        {"kf12", 0x8600},  {"kslt", 0x4F00},
    }};
    for (const auto& key : keys) {
        const char* sequence = tigetstr(const_cast<char*>(key.Capability));
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        decoder.AddSequence(sequence, key.Key);
    }
}

ColourDepth DepthOfTerminal() {
    if (!has_colors()) return ColourDepth::None;
    if (COLORS >= 256 && COLOR_PAIRS >= 256) return ColourDepth::Full;
    if (COLORS >= 16 && COLOR_PAIRS >= 256) return ColourDepth::Sixteen;
    if (COLORS >= 8 && COLOR_PAIRS >= 64) return ColourDepth::Eight;
    return ColourDepth::None;
}

class TerminalFrontEnd : public FrontEnd {
public:
    explicit TerminalFrontEnd(const TerminalOptions& options) {
        UseUtf8();
        std::FILE* output = options.Output != nullptr ? options.Output : stdout;
        std::FILE* input = options.Input != nullptr ? options.Input : stdin;
        OutputFd = ::fileno(output);
        InputFd = ::fileno(input);
        // Our handlers go in first, so that curses leaves these signals to us.
        if (options.CatchSignals) CatchSignals();
        Screen = newterm(options.TerminalType, output, input);
        if (Screen == nullptr) return;
        set_term(Screen);
        SetUpModes();
        SetUpColours();
        const char* type = options.TerminalType != nullptr ? options.TerminalType : std::getenv("TERM");
        Cursor = CursorControlOf(type != nullptr ? type : "");
        AddDescribedKeys(Decoder);
        Active = true;
    }

    ~TerminalFrontEnd() override {
        Restore();
        if (Screen != nullptr) delscreen(Screen);
    }

    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    bool Usable() const { return Screen != nullptr; }

    uint8_t InitialVideoMode() override { return Depth == ColourDepth::None ? 7 : 3; }

    void Present(const ScreenState& screen) override {
        Remember(screen);
        Render();
    }

    uint16_t WaitKey() override {
        for (;;) {
            HonourTermination();
            if (ResizePending != 0) TakeNewSize();
            if (TooSmall()) {
                Ready.clear();
                Decoder.Clear();
            }
            if (!Ready.empty()) return TakeReady();
            if (auto key = Decoder.Next()) {
                if (!TooSmall()) return *key;
                continue;
            }
            if (!WaitForInput(Decoder.HasPartial() ? EscapeQuietMilliseconds : -1)) {
                if (auto key = Decoder.Expire(); key && !TooSmall()) return *key;
            }
        }
    }

    bool KeyReady() override {
        ReadAvailable();
        while (auto key = Decoder.Next()) Ready.push_back(*key);
        return !Ready.empty() && !TooSmall();
    }

    void Tone(unsigned, unsigned) override { beep(); }
    void Bell() override { beep(); }

    int RunChild(const std::string& program, const std::string& argument) override {
        LeaveScreen();
        struct sigaction interrupt {}, quit {}, ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // A Ctrl+C typed to the child is the child's, not a request to end this program.
        ::sigaction(SIGINT, &ignore, &interrupt);
        ::sigaction(SIGQUIT, &ignore, &quit);
        const int result = SpawnAndWait(program, argument);
        ::sigaction(SIGINT, &interrupt, nullptr);
        ::sigaction(SIGQUIT, &quit, nullptr);
        TakeScreenBack();
        return result;
    }

    [[noreturn]] void Finish(int exitCode, const ScreenState& screen) override {
        const std::string banner = ClosingText(screen);
        Restore();
        std::fwrite(banner.data(), 1, banner.size(), stdout);
        std::fflush(stdout);
        std::exit(exitCode);
    }

private:
    void SetUpModes() {
        raw();  // Ctrl+C, Ctrl+S, Ctrl+Q and Ctrl+Z are keys
        noecho();
        nonl();
        meta(stdscr, TRUE);
        keypad(stdscr, TRUE);  // the key sequences of the description are those of this mode
        intrflush(stdscr, FALSE);
        typeahead(-1);         // we read the keys ourselves; never cut an update short
        idlok(stdscr, TRUE);   // scrolling may use the terminal's own
        scrollok(stdscr, FALSE);
    }

    void SetUpColours() {
        if (has_colors()) start_color();
        Depth = DepthOfTerminal();
        if (Depth == ColourDepth::None) return;
        assume_default_colors(TerminalColour(7, Depth), TerminalColour(0, Depth));
        const int backgrounds = COLOR_PAIRS >= 256 && Depth != ColourDepth::Eight ? 16 : 8;
        const int foregrounds = Depth == ColourDepth::Eight ? 8 : 16;
        for (int background = 0; background < backgrounds; ++background) {
            for (int foreground = 0; foreground < foregrounds; ++foreground) {
                const int pair = ColourPairOf(foreground, background, Depth);
                if (pair == 0) continue;
                init_pair(static_cast<short>(pair), static_cast<short>(TerminalColour(foreground, Depth)),
                          static_cast<short>(TerminalColour(background, Depth)));
            }
        }
    }

    void Remember(const ScreenState& screen) {
        std::memcpy(Wanted.data(), screen.Cells, Wanted.size());
        State = screen;
        State.Cells = Wanted.data();
        HaveState = true;
    }

    bool TooSmall() const { return Screen != nullptr && (LINES < ScreenRows || COLS < ScreenColumns); }

    void Render() {
        if (!Active) return;
        if (TooSmall()) {
            ShowEnlargeRequest();
            return;
        }
        if (!HaveState) return;
        const bool everything = !ShownValid || State.Blink != ShownBlink;
        for (size_t cell = 0; cell < Wanted.size(); cell += 2) {
            if (everything || Wanted[cell] != Shown[cell] || Wanted[cell + 1] != Shown[cell + 1]) {
                PutCell(static_cast<int>(cell / 2), Wanted[cell], Wanted[cell + 1]);
            }
        }
        Shown = Wanted;
        ShownValid = true;
        ShownBlink = State.Blink;
        const CursorLook look = WantedCursor();
        PlaceCursor(look);
        wnoutrefresh(stdscr);
        doupdate();
        ShapeCursor(look);
    }

    void PutCell(int index, uint8_t character, uint8_t attribute) {
        const CellLook look = LookOfCell(character, attribute, Depth, State.Blink);
        wchar_t text[2] = {static_cast<wchar_t>(look.Glyph), 0};
        attr_t flags = A_NORMAL;
        if (look.Bold) flags |= A_BOLD;
        if (look.Blink) flags |= A_BLINK;
        if (look.Underline) flags |= A_UNDERLINE;
        if (look.Reverse) flags |= A_REVERSE;
        const int pair = Depth == ColourDepth::None ? 0 : ColourPairOf(look.ForegroundVga, look.BackgroundVga, Depth);
        cchar_t out;
        setcchar(&out, text, flags, static_cast<short>(pair), nullptr);
        mvwadd_wch(stdscr, index / ScreenColumns, index % ScreenColumns, &out);
    }

    CursorLook WantedCursor() const {
        const bool onScreen = State.CursorColumn >= 1 && State.CursorColumn <= ScreenColumns &&
                              State.CursorRow >= 1 && State.CursorRow <= ScreenRows;
        if (!onScreen) return CursorLook::Hidden;
        return CursorLookOf(State.CursorFirstLine, State.CursorLastLine, State.VideoMode);
    }

    void PlaceCursor(CursorLook look) {
        const bool visible = look != CursorLook::Hidden;
        // A hidden cursor is left wherever the last change put it: no bytes to move it.
        leaveok(stdscr, visible ? FALSE : TRUE);
        if (visible) wmove(stdscr, State.CursorRow - 1, State.CursorColumn - 1);
        if (!CursorStateKnown || visible != CursorVisible) {
            curs_set(visible ? 1 : 0);
            CursorVisible = visible;
            CursorStateKnown = true;
            ShapeShown = false;  // some terminals reset the shape with the visibility
        }
    }

    void ShapeCursor(CursorLook look) {
        if (look == CursorLook::Hidden || (ShapeShown && look == ShownShape)) return;
        WriteRaw(CursorShapeSequence(look, Cursor));
        ShownShape = look;
        ShapeShown = true;
    }

    void ShowEnlargeRequest() {
        werase(stdscr);
        leaveok(stdscr, TRUE);
        mvwaddnstr(stdscr, 0, 0, EnlargeRequest, COLS);
        if (COLS < static_cast<int>(std::strlen(EnlargeRequest)) && LINES > 1) {
            mvwaddnstr(stdscr, 1, 0, EnlargeRequest + COLS, COLS);
        }
        curs_set(0);
        CursorVisible = false;
        CursorStateKnown = true;
        wnoutrefresh(stdscr);
        doupdate();
        ShownValid = false;
    }

    void TakeNewSize() {
        ResizePending = 0;
        struct winsize size {};
        if (::ioctl(OutputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resize_term(size.ws_row, size.ws_col);
        }
        RedrawEverything();
    }

    void RedrawEverything() {
        clearok(curscr, TRUE);
        ShownValid = false;
        CursorStateKnown = false;
        ShapeShown = false;
        Render();
    }

    uint16_t TakeReady() {
        const uint16_t key = Ready.front();
        Ready.pop_front();
        return key;
    }

    // Waits for input or a signal; false when the time ran out with nothing.
    bool WaitForInput(int milliseconds) {
        std::array<pollfd, 2> watched = {{{InputFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}}};
        const int ready = ::poll(watched.data(), WakePipe[0] >= 0 ? 2 : 1, milliseconds);
        if (ready == 0) return false;
        if (ready < 0) return true;  // a signal: the loop looks at what it asked for
        if (watched[1].revents != 0) DrainWakePipe();
        if (watched[0].revents != 0) ReadAvailable();
        return true;
    }

    void ReadAvailable() {
        for (;;) {
            pollfd input = {InputFd, POLLIN, 0};
            if (::poll(&input, 1, 0) <= 0) return;
            char bytes[256];
            const ssize_t count = ::read(InputFd, bytes, sizeof bytes);
            if (count > 0) {
                Decoder.Feed(std::string_view(bytes, static_cast<size_t>(count)));
                continue;
            }
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
            // The terminal has gone: end as on a hang-up.
            RequestTermination(SIGHUP);
            return;
        }
    }

    void WriteRaw(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(OutputFd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            done += static_cast<size_t>(written);
        }
    }

    void LeaveScreen() {
        if (!Active) return;
        WriteRaw(CursorResetSequence(Cursor));
        def_prog_mode();
        endwin();
    }

    void TakeScreenBack() {
        if (!Active) return;
        reset_prog_mode();
        Ready.clear();
        Decoder.Clear();
        ResizePending = 1;  // the child may have seen the size change
        TakeNewSize();
    }

    void Restore() {
        if (!Active) return;
        Active = false;
        WriteRaw(CursorResetSequence(Cursor));
        endwin();
    }

    // The lines the exit routine wrote: the rows above the console cursor (and
    // its own row when it holds text), as UTF-8 without trailing blanks.
    static std::string ClosingText(const ScreenState& screen) {
        std::string text;
        const int lastRow = screen.CursorRow > ScreenRows ? ScreenRows : screen.CursorRow;
        for (int row = 0; row < lastRow && screen.Cells != nullptr; ++row) {
            std::string line;
            for (int column = 0; column < ScreenColumns; ++column) {
                line += static_cast<char>(screen.Cells[(row * ScreenColumns + column) * 2]);
            }
            while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
            if (row == lastRow - 1 && line.empty()) break;
            text += Cp437ToUtf8(line);
            text += '\n';
        }
        return text;
    }

    SCREEN* Screen = nullptr;
    bool Active = false;
    int OutputFd = -1;
    int InputFd = -1;
    ColourDepth Depth = ColourDepth::None;
    CursorControl Cursor = CursorControl::None;
    KeyDecoder Decoder;
    std::deque<uint16_t> Ready;

    ScreenState State;
    bool HaveState = false;
    std::array<uint8_t, VideoBytes> Wanted{};
    std::array<uint8_t, VideoBytes> Shown{};
    bool ShownValid = false;
    bool ShownBlink = true;
    bool CursorStateKnown = false;
    bool CursorVisible = false;
    bool ShapeShown = false;
    CursorLook ShownShape = CursorLook::Hidden;
};

}  // namespace

bool RunningOnTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(const TerminalOptions& options) {
    auto frontEnd = std::make_unique<TerminalFrontEnd>(options);
    if (!frontEnd->Usable()) {
        std::fputs("tessamir: this terminal cannot be used (check TERM)\n", stderr);
        return nullptr;
    }
    return frontEnd;
}

}  // namespace platform
