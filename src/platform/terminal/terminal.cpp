#include "platform/terminal/terminal.h"
// Ours first: the terminal description header defines macros over common words.
#include "platform/cellstyle.h"
#include "platform/childrun.h"
#include "platform/cp437.h"
#include "platform/keydecoder.h"
#include "platform/mouse.h"
#include "platform/screenwriter.h"
#include "platform/signals.h"
#include "platform/terminalreply.h"
#include "platform/video.h"

#include <curses.h>
#include <termios.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>


// term.h defines these as macros over the current terminal; they clash with our names.
#undef lines
#undef columns

namespace platform {
namespace {

// How long the input must be quiet before a lone Esc counts as the Esc key
// and not the start of a sequence or an Alt prefix.
constexpr int EscapeQuietMilliseconds = 40;
// How long the terminal may take to answer the questions asked at the start.
constexpr int AnswerMilliseconds = 300;
constexpr uint16_t CtrlCKey = 0x2E03;

// Signals only set these; the key wait acts on them.
volatile std::sig_atomic_t ResizePending = 0;
volatile std::sig_atomic_t ContinuePending = 0;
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

// What gives the terminal back if the program dies of a fault: kept ready
// while the terminal is ours, used from the signal handler alone.
struct Rescue {
    int Input = -1;
    int Output = -1;
    termios Modes{};
    bool HaveModes = false;
    char Bytes[256] = {};
    size_t Length = 0;
};
Rescue FaultRescue;
volatile std::sig_atomic_t RescueArmed = 0;
constexpr std::array<int, 5> FaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, FaultSignals.size()> FaultPrevious{};

void OnFaultSignal(int signal) {
    if (RescueArmed != 0) {
        RescueArmed = 0;
        [[maybe_unused]] ssize_t written = ::write(FaultRescue.Output, FaultRescue.Bytes, FaultRescue.Length);
        if (FaultRescue.HaveModes) ::tcsetattr(FaultRescue.Input, TCSANOW, &FaultRescue.Modes);
    }
    // Then the fault takes its course, as it would have without us.
    for (size_t i = 0; i < FaultSignals.size(); ++i) {
        if (FaultSignals[i] == signal) ::sigaction(signal, &FaultPrevious[i], nullptr);
    }
    ::raise(signal);
}

void CatchFaults() {
    for (size_t i = 0; i < FaultSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = OnFaultSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(FaultSignals[i], &action, &FaultPrevious[i]);
    }
}

void ArmRescue(int input, int output, const termios* modes, const std::string& bytes) {
    RescueArmed = 0;
    FaultRescue.Input = input;
    FaultRescue.Output = output;
    FaultRescue.HaveModes = modes != nullptr;
    if (modes != nullptr) FaultRescue.Modes = *modes;
    FaultRescue.Length = std::min(bytes.size(), sizeof FaultRescue.Bytes);
    std::memcpy(FaultRescue.Bytes, bytes.data(), FaultRescue.Length);
    RescueArmed = 1;
}

void DisarmRescue() { RescueArmed = 0; }

void OnContinueSignal(int) {
    const int saved = errno;
    ContinuePending = 1;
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
    Catch(SIGCONT, OnContinueSignal);
    CatchFaults();
}

void DrainWakePipe() {
    char bytes[64];
    while (WakePipe[0] >= 0 && ::read(WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Padding ("$<5>", a delay for terminals of old) is no byte to send.
std::string WithoutPadding(std::string bytes) {
    for (size_t at = bytes.find("$<"); at != std::string::npos; at = bytes.find("$<", at)) {
        const size_t end = bytes.find('>', at);
        if (end == std::string::npos) break;
        bytes.erase(at, end - at + 1);
    }
    return bytes;
}

const char* DescribedText(const char* capability) {
    const char* text = tigetstr(const_cast<char*>(capability));
    return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

// A capability string of the terminal description, or "" when it has none.
std::string Described(const char* capability) {
    const char* text = DescribedText(capability);
    return text == nullptr ? "" : WithoutPadding(text);
}

// A capability of one number (such as the count of characters to delete)
// with that number, or "" when the description has none.
std::string DescribedWith(const char* capability, int number) {
    const char* text = DescribedText(capability);
    if (text == nullptr) return "";
    const char* bytes = tiparm(text, number);
    return bytes == nullptr ? "" : WithoutPadding(bytes);
}

// The cheaper of the one-cell sequence repeated and the counted one.
std::string CheaperForCount(const std::string& one, const std::string& counted, int count) {
    std::string repeated;
    for (int i = 0; i < count && !one.empty(); ++i) repeated += one;
    if (repeated.empty()) return counted;
    return counted.empty() || repeated.size() <= counted.size() ? repeated : counted;
}

// What the description has for moving part of a row sideways.
RowShifts DescribedRowShifts() {
    RowShifts shifts;
    // Beside insert mode, the one-cell insert may be what goes before each
    // glyph written in it rather than an insert of its own: there the counted
    // insert and insert mode serve.
    const std::string deleteOne = Described("dch1");
    const std::string insertOne = Described("smir").empty() ? Described("ich1") : "";
    for (int count = 1; count <= LongestShift; ++count) {
        const auto at = static_cast<size_t>(count);
        shifts.Delete[at] = CheaperForCount(deleteOne, DescribedWith("dch", count), count);
        shifts.Insert[at] = CheaperForCount(insertOne, DescribedWith("ich", count), count);
    }
    shifts.InsertModeOn = Described("smir");
    shifts.InsertModeOff = Described("rmir");
    return shifts;
}

// Terminals of xterm's kind: they shape the cursor and report the mouse as xterm does.
bool OfXtermsKind(std::string_view type) {
    for (std::string_view family : {"xterm", "tmux", "screen", "rxvt", "vte", "gnome", "konsole",
                                    "alacritty", "foot", "kitty", "st-", "wezterm", "putty", "iterm"}) {
        if (StartsWith(type, family)) return true;
    }
    return false;
}

CursorControl CursorControlOf(std::string_view type) {
    if (StartsWith(type, "linux")) return CursorControl::LinuxConsole;
    if (!Described("Ss").empty() || OfXtermsKind(type)) return CursorControl::Decscusr;
    return CursorControl::None;
}

// Mouse reports where the terminal has them, unless the author keeps the
// mouse for the terminal's own selection.
bool MouseWanted(std::string_view type) {
    const char* setting = std::getenv("TESSAMIR_MOUSE");
    if (setting != nullptr && std::strcmp(setting, "0") == 0) return false;
    return !Described("kmous").empty() || OfXtermsKind(type);
}

// The keys as this terminal's description gives them.
void AddDescribedKeys(KeyDecoder& decoder) {
    struct KeyCapability {
        const char* Capability;
        uint16_t Key;
    };
    static constexpr std::array<KeyCapability, 26> keys = {{
        {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00},
        {"khome", 0x4700}, {"kend", 0x4F00},  {"kpp", 0x4900},   {"knp", 0x5100},
        {"kich1", 0x5200}, {"kdch1", 0x5300}, {"kb2", 0x4C00},   {"kcbt", 0x0F00},
        {"kent", 0x1C0D},  {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},
        {"kf4", 0x3E00},   {"kf5", 0x3F00},   {"kf6", 0x4000},   {"kf7", 0x4100},
        {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},  {"kf11", 0x8500},
        {"kf12", 0x8600},  {"kslt", 0x4F00},
    }};
    for (const auto& key : keys) decoder.AddSequence(Described(key.Capability), key.Key);
}

ColourDepth DepthOfTerminal() {
    return ChooseColourDepth(tigetnum(const_cast<char*>("colors")), [](const char* name) { return std::getenv(name); });
}

class TerminalFrontEnd : public FrontEnd {
public:
    explicit TerminalFrontEnd(const TerminalOptions& options)
        : Writer(TerminalTraits{}) {
        OutputFd = ::fileno(options.Output != nullptr ? options.Output : stdout);
        InputFd = ::fileno(options.Input != nullptr ? options.Input : stdin);
        int status = 0;
        if (setupterm(const_cast<char*>(options.TerminalType), OutputFd, &status) != OK) return;
        if (Described("cup").empty()) return;  // a terminal that cannot place its cursor
        const char* type = options.TerminalType != nullptr ? options.TerminalType : std::getenv("TERM");
        TerminalTraits traits;
        traits.Depth = DepthOfTerminal();
        traits.Cursor = CursorControlOf(type != nullptr ? type : "");
        traits.BackColourErase = tigetflag(const_cast<char*>("bce")) > 0;
        Writer = ScreenWriter(traits);
        SessionModes modes;
        modes.KeypadOn = Described("smkx");
        modes.KeypadOff = Described("rmkx");
        modes.Mouse = MouseWanted(type != nullptr ? type : "");
        modes.CursorRestore = Described("Se");
        Writer.UseModes(modes);
        Writer.UseRowShifts(DescribedRowShifts());
        EnterAlternate = Described("smcup");
        LeaveAlternate = Described("rmcup");
        AddDescribedKeys(Decoder);
        if (options.CatchSignals) CatchSignals();
        Usable = true;
        Start();
    }

    ~TerminalFrontEnd() override { Restore(); }

    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    bool IsUsable() const { return Usable; }

    uint8_t InitialVideoMode() override {
        return Writer.TraitsInUse().Depth == ColourDepth::None ? 7 : 3;
    }

    void Present(const ScreenState& screen) override {
        Remember(screen);
        Render();
    }

    uint16_t WaitKey() override {
        for (;;) {
            HonourTermination();
            if (ContinuePending != 0) Resume();
            if (ResizePending != 0) TakeNewSize();
            if (Blind()) {
                // Keys typed at a screen the author cannot see are not acted
                // on, but for the way out.
                WatchForLeaving();
                continue;
            }
            InterruptsInARow = 0;
            std::optional<uint16_t> key;
            if (!Ready.empty()) {
                key = TakeReady();
            } else if (auto next = Decoder.Next()) {
                key = next;
            } else if (!WaitForInput(Decoder.HasPartial() ? EscapeQuietMilliseconds : -1)) {
                key = Decoder.Expire();
            }
            if (key && Accept(*key)) return *key;
        }
    }

    bool KeyReady() override {
        ReadAvailable();
        while (auto key = Decoder.Next()) Ready.push_back(*key);
        return !Ready.empty() && !Blind();
    }

    void Tone(unsigned, unsigned) override { Bell(); }
    void Bell() override { Send("\a"); }

    int RunChild(const std::string& program, const std::string& argument, bool keepScreen) override {
        const bool shown = Started;
        Stop();
        // The program cleared its screen for the child: what the child writes
        // starts at the top of an empty screen, not under an older one.
        if (shown) Send("\x1b[H\x1b[2J");
        struct sigaction interrupt {}, quit {}, ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // A Ctrl+C typed to the child is the child's, not a request to end this program.
        ::sigaction(SIGINT, &ignore, &interrupt);
        ::sigaction(SIGQUIT, &ignore, &quit);
        const int result = SpawnAndWait(program, argument);
        ::sigaction(SIGINT, &interrupt, nullptr);
        ::sigaction(SIGQUIT, &quit, nullptr);
        Ready.clear();
        Decoder.Clear();
        if (keepScreen && result == 0) {
            // The child's last words stay readable under what the program says next.
            EnterRawMode();
            ArmRescue(InputFd, OutputFd, HaveSaved ? &Saved : nullptr, "");
            ChildScreenKept = true;
            ChildRowsShown = 0;
            return result;
        }
        Start();
        Render();
        return result;
    }

    void TakeScreenBack() override {
        if (!ChildScreenKept) return;
        ChildScreenKept = false;
        Start();
        Render();
    }

    [[noreturn]] void Finish(int exitCode, const ScreenState& screen) override {
        const std::string banner = ClosingText(screen);
        Restore();
        std::fwrite(banner.data(), 1, banner.size(), stdout);
        std::fflush(stdout);
        std::exit(exitCode);
    }

private:
    // Takes the terminal: raw keys, the alternate screen, a known state.
    void Start() {
        // The modes the program found are the ones it leaves, whatever a child left behind.
        if (!HaveSaved) HaveSaved = ::tcgetattr(InputFd, &Saved) == 0;
        EnterRawMode();
        if (!Asked) AskCursorStyle();
        Send(EnterAlternate + Writer.Opening());
        Started = true;
        ArmRescueNow();
        ResizePending = 0;
        TakeSize();
    }

    void ArmRescueNow() {
        ArmRescue(InputFd, OutputFd, HaveSaved ? &Saved : nullptr, LeavingBytes());
        RescueGivesShapeBack = Writer.CursorShapeChanged();
    }

    // The shape the cursor had, for the end, where the terminal tells it; the
    // answers end with the device attributes, which every terminal sends.
    // Whatever else arrives meanwhile is keys, and the decoder drops answers.
    void AskCursorStyle() {
        Asked = true;
        if (Writer.TraitsInUse().Cursor != CursorControl::Decscusr || !HaveSaved) return;
        Send(CursorStyleQuestion());
        std::string answers;
        for (int waited = 0; waited < AnswerMilliseconds && !HoldsDeviceAttributes(answers); waited += 10) {
            pollfd input = {InputFd, POLLIN, 0};
            if (::poll(&input, 1, 10) <= 0) continue;
            char bytes[256];
            const ssize_t count = ::read(InputFd, bytes, sizeof bytes);
            if (count <= 0) break;
            answers.append(bytes, static_cast<size_t>(count));
        }
        Decoder.Feed(answers);
        if (auto style = CursorStyleInAnswer(answers)) {
            SessionModes modes = Writer.ModesInUse();
            modes.CursorRestore = CursorStyleSequence(*style);
            Writer.UseModes(modes);
        }
    }

    // While the screen is too small to show, keys are not acted on, but
    // Ctrl+C twice ends the program as a hang-up would (with the code of an
    // interrupt), for an author who cannot make the terminal larger.
    void WatchForLeaving() {
        std::deque<uint16_t> keys;
        keys.swap(Ready);
        while (auto key = Decoder.Next()) keys.push_back(*key);
        Decoder.Clear();
        for (uint16_t key : keys) {
            InterruptsInARow = key == CtrlCKey ? InterruptsInARow + 1 : 0;
            if (InterruptsInARow >= 2) {
                RequestTermination(SIGINT);
                return;
            }
        }
        if (!WaitForInput(-1)) return;
    }

    // A mouse event is passed on with its position on the program's screen;
    // one outside it (a terminal larger than the screen) is no event.
    bool Accept(uint16_t key) {
        if (key != MouseKey) return true;
        std::optional<MouseEvent> event = Decoder.TakeMouseEvent();
        if (!event) return false;
        event->Row += Writer.FirstRowShown() - 1;
        if (event->Column > ScreenColumns || event->Row > ScreenRows) return false;
        RecordMouseEvent(*event);
        return true;
    }

    void EnterRawMode() {
        if (!HaveSaved) return;
        termios raw = Saved;
        // Ctrl+C, Ctrl+S, Ctrl+Q and Ctrl+Z are keys; output goes out as written.
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(InputFd, TCSADRAIN, &raw);
    }

    // After the process was stopped and continued, the shell may have had the terminal.
    void Resume() {
        ContinuePending = 0;
        if (ChildScreenKept) EnterRawMode();
        if (!Started) return;
        EnterRawMode();
        // What the opening saves of the terminal's settings is given back first,
        // so that the saving again keeps the settings the program found.
        Send(Writer.Closing() + EnterAlternate + Writer.Opening());
        TakeSize();
        Render();
    }

    // Gives the terminal back as it was found.
    void Stop() {
        if (ChildScreenKept) {
            ChildScreenKept = false;
            DisarmRescue();
            if (HaveSaved) ::tcsetattr(InputFd, TCSADRAIN, &Saved);
        }
        if (!Started) return;
        Started = false;
        DisarmRescue();
        Send(LeavingBytes());
        if (HaveSaved) ::tcsetattr(InputFd, TCSADRAIN, &Saved);
    }

    std::string LeavingBytes() const {
        return Writer.Closing() + (LeaveAlternate.empty() ? "\x1b[H\x1b[2J" : LeaveAlternate);
    }

    void Restore() {
        if (Usable) Stop();
        Usable = false;
    }

    void Remember(const ScreenState& screen) {
        std::memcpy(Wanted.data(), screen.Cells, Wanted.size());
        State = screen;
        State.Cells = Wanted.data();
        HaveState = true;
    }

    // The program's screen cannot be shown; the child's screen in view needs no size.
    bool Blind() const { return Writer.TooSmall() && !ChildScreenKept; }

    void Render() {
        if (ChildScreenKept) {
            ShowRowsAfterChild();
            return;
        }
        if (!Started) return;
        std::string bytes;
        if (Writer.TooSmall()) {
            Writer.RenderEnlargeRequest(bytes);
        } else if (HaveState) {
            Writer.Render(State, bytes);
        }
        Send(bytes);
        // From the first shaped cursor on, a crash gives the shape back too.
        if (Writer.CursorShapeChanged() != RescueGivesShapeBack) ArmRescueNow();
    }

    void TakeSize() {
        struct winsize size {};
        int rows = tigetnum(const_cast<char*>("lines"));
        int columns = tigetnum(const_cast<char*>("cols"));
        if (::ioctl(OutputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows = size.ws_row;
            columns = size.ws_col;
        }
        Writer.Resize(rows > 0 ? rows : ScreenRows, columns > 0 ? columns : ScreenColumns);
    }

    void TakeNewSize() {
        ResizePending = 0;
        TakeSize();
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

    void Send(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(OutputFd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            done += static_cast<size_t>(written);
        }
    }

    // Below the child's output, the program's console text as plain lines: the
    // rows above the console cursor once each, the cursor's row as it grows.
    void ShowRowsAfterChild() {
        if (!HaveState) return;
        std::string bytes;
        const int cursorRow = std::clamp(State.CursorRow, 1, ScreenRows);
        for (int row = ChildRowsShown + 1; row <= cursorRow; ++row) {
            const std::string text = RowText(State, row);
            if (!text.empty()) bytes += "\r\x1b[K" + text;
            if (row < cursorRow) bytes += "\r\n";
        }
        ChildRowsShown = cursorRow - 1;
        Send(bytes);
    }

    static std::string RowText(const ScreenState& screen, int row) {
        std::string line;
        for (int column = 0; column < ScreenColumns; ++column) {
            line += static_cast<char>(screen.Cells[((row - 1) * ScreenColumns + column) * 2]);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
        return Cp437ToUtf8(line);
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

    ScreenWriter Writer;
    bool Usable = false;
    bool Started = false;
    bool ChildScreenKept = false;
    int ChildRowsShown = 0;
    int OutputFd = -1;
    int InputFd = -1;
    termios Saved{};
    bool HaveSaved = false;
    std::string EnterAlternate;
    std::string LeaveAlternate;
    KeyDecoder Decoder;
    std::deque<uint16_t> Ready;
    bool Asked = false;  // the terminal was asked for its cursor's shape
    bool RescueGivesShapeBack = false;
    int InterruptsInARow = 0;  // Ctrl+C typed while the screen is too small
    ScreenState State;
    bool HaveState = false;
    std::array<uint8_t, VideoBytes> Wanted{};
};

}  // namespace

bool RunningOnTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(const TerminalOptions& options) {
    auto frontEnd = std::make_unique<TerminalFrontEnd>(options);
    if (!frontEnd->IsUsable()) {
        std::fputs("tessamir: this terminal cannot be used (check TERM)\n", stderr);
        return nullptr;
    }
    return frontEnd;
}

}  // namespace platform
