#pragma once
// The terminal front end of the program writing into a file instead of a
// terminal, with keys coming through a pipe as a terminal would send them: the
// benchmarks count the bytes a real terminal would receive.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/frontend.h"
#include "platform/terminal/terminal.h"
#include "shell/globals.h"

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
        platform::InstallFrontEnd(Front.get());
        ResetProgramState(Front->InitialVideoMode());
        return true;
    }
    ~TerminalSession() {
        platform::InstallFrontEnd(nullptr);
        Front.reset();
        if (Input != nullptr) std::fclose(Input);
        if (PipeEnds[1] >= 0) ::close(PipeEnds[1]);
        if (Output != nullptr) std::fclose(Output);
    }
    bool Send(const char* bytes) {
        const size_t length = std::strlen(bytes);
        return ::write(PipeEnds[1], bytes, length) == static_cast<ssize_t>(length);
    }
    long Sent() {
        std::fflush(Output);
        return std::ftell(Output);
    }

private:
    std::unique_ptr<platform::FrontEnd> Front;
    std::FILE* Output = nullptr;
    std::FILE* Input = nullptr;
    int PipeEnds[2] = {-1, -1};
};

