// The terminal's answers at the start: the cursor shape it had, and the end
// of its answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/terminalreply.h"

namespace {

// An answer counts only when whole: ESC P 1 $ r, a number, a space, q and the closing ESC \. Bytes
// around it are passed over, so "ab" typed before the answer still gives 4. The refusal, the
// missing end, the 9 and the m of another setting must give nullopt and not 0, because 0 is itself
// a valid style.
TEST(TerminalAnswers, CursorStyle) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::optional<int> Style;
    };
    const std::vector<Case> cases = {
        {"steady block", "\x1bP1$r2 q\x1b\\", 2},
        {"blinking block", "\x1bP1$r1 q\x1b\\", 1},
        {"the default", "\x1bP1$r0 q\x1b\\", 0},
        {"steady bar, then the attributes", "\x1bP1$r6 q\x1b\\\x1b[?64;1c", 6},
        {"keys typed first", "ab\x1bP1$r4 q\x1b\\", 4},
        {"refused", "\x1bP0$r\x1b\\\x1b[?62c", std::nullopt},
        {"no answer", "\x1b[?62c", std::nullopt},
        {"cut off", "\x1bP1$r2 q", std::nullopt},
        {"no number", "\x1bP1$r q\x1b\\", std::nullopt},
        {"not a shape", "\x1bP1$r9 q\x1b\\", std::nullopt},
        {"not a number", "\x1bP1$rx q\x1b\\", std::nullopt},
        {"another setting", "\x1bP1$r0m\x1b\\", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::CursorStyleInAnswer(c.Bytes), c.Style) << c.Name;
}

// The answer runs from ESC [ ? through at least one number to the final c. The list cut off after
// "64;1" does not count yet, and neither does ESC [ A, which starts the same way but lacks the
// question mark.
TEST(TerminalAnswers, DeviceAttributesEndTheAnswers) {
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Holds;
    };
    const std::vector<Case> cases = {
        {"xterm", "\x1b[?64;1;2;6;9;15;18;21;22c", true},
        {"the Linux console", "\x1b[?6c", true},
        {"after a cursor answer", "\x1bP1$r2 q\x1b\\\x1b[?1;2c", true},
        {"cut off", "\x1b[?64;1", false},
        {"nothing", "", false},
        {"a key", "\x1b[A", false},
        {"no number", "\x1b[?c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::HoldsDeviceAttributes(c.Bytes), c.Holds) << c.Name;
}

}  // namespace
