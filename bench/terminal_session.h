#pragma once
// The terminal front end of the program writing into a file instead of a
// terminal, with keys coming through a pipe as a terminal would send them: the
// benchmarks count the bytes a real terminal would receive.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/frontend.h"
#include "platform/terminal/terminal.h"
#include "shell/globals.h"

// Passes everything on to the terminal front end, and shows a watcher every
// screen on its way to the terminal.
class WatchedFrontEnd : public platform::FrontEnd {
public:
    WatchedFrontEnd(platform::FrontEnd& terminal, std::function<void(const platform::ScreenState&)>& watcher)
        : Terminal(terminal), Watcher(watcher) {}
    uint8_t InitialVideoMode() override { return Terminal.InitialVideoMode(); }
    void Present(const platform::ScreenState& screen) override {
        if (Watcher) Watcher(screen);
        Terminal.Present(screen);
    }
    uint16_t WaitKey() override { return Terminal.WaitKey(); }
    bool KeyReady() override { return Terminal.KeyReady(); }
    void Tone(unsigned hertz, unsigned milliseconds) override { Terminal.Tone(hertz, milliseconds); }
    void Bell() override { Terminal.Bell(); }
    int RunChild(const std::string& program, const std::string& argument, bool keepScreen) override {
        return Terminal.RunChild(program, argument, keepScreen);
    }
    void TakeScreenBack() override { Terminal.TakeScreenBack(); }
    [[noreturn]] void Finish(int exitCode, const platform::ScreenState& screen) override {
        Terminal.Finish(exitCode, screen);
        std::abort();  // never reached: the front end's Finish ends the program
    }

private:
    platform::FrontEnd& Terminal;
    std::function<void(const platform::ScreenState&)>& Watcher;
};

class TerminalSession {
public:
    bool Start() {
        ::setenv("LINES", "25", 1);
        ::setenv("COLUMNS", "80", 1);
        Output = std::tmpfile();
        if (Output == nullptr || ::pipe(PipeEnds) != 0) return false;
        Input = ::fdopen(PipeEnds[0], "r");
        platform::TerminalOptions options;
        options.TerminalType = "xterm-256color";
        options.Output = Output;
        options.Input = Input;
        options.CatchSignals = false;
        Front = platform::MakeTerminalFrontEnd(options);
        if (!Front) return false;
        Watched = std::make_unique<WatchedFrontEnd>(*Front, Watcher);
        platform::InstallFrontEnd(Watched.get());
        ResetProgramState(Front->InitialVideoMode());
        return true;
    }
    ~TerminalSession() {
        platform::InstallFrontEnd(nullptr);
        Watched.reset();
        Front.reset();
        if (Input != nullptr) std::fclose(Input);
        if (PipeEnds[1] >= 0) ::close(PipeEnds[1]);
        if (Output != nullptr) std::fclose(Output);
    }
    bool Send(const char* bytes) {
        const size_t length = std::strlen(bytes);
        return ::write(PipeEnds[1], bytes, length) == static_cast<ssize_t>(length);
    }
    std::string SentSince(long offset) {
        std::fflush(Output);
        std::string bytes(static_cast<size_t>(Sent() - offset), '\0');
        std::fseek(Output, offset, SEEK_SET);
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), Output);
        bytes.resize(got);
        std::fseek(Output, 0, SEEK_END);
        return bytes;
    }
    // Called with every screen the program shows, before it goes out.
    void Watch(std::function<void(const platform::ScreenState&)> watcher) { Watcher = std::move(watcher); }
    long Sent() {
        std::fflush(Output);
        return std::ftell(Output);
    }

private:
    std::unique_ptr<platform::FrontEnd> Front;
    std::function<void(const platform::ScreenState&)> Watcher;
    std::unique_ptr<WatchedFrontEnd> Watched;
    std::FILE* Output = nullptr;
    std::FILE* Input = nullptr;
    int PipeEnds[2] = {-1, -1};
};

