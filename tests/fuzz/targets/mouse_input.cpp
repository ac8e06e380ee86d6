// Mouse reports as a terminal sends them, among typed letters. The first byte
// steers the pieces the input is read in; every further four bytes make one
// item: an SGR report ("ESC [ < b ; x ; y M", or m for a release), an older
// report ("ESC [ M" and three bytes), an SGR report cut off by the next item,
// or a typed letter. The keys and events do not depend on how the input was
// cut up, and no byte of a report is ever typed: the keys are exactly the
// letters and one MouseKey for each press or turn of the wheel, with its event.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/keyboard.h"
#include "platform/keydecoder.h"
#include "platform/mouse.h"

using namespace fuzzing;
using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;

namespace {

struct Expected {
    std::vector<uint16_t> Keys;
    std::vector<MouseEvent> Mice;
};

// What a report with these values means: a press or a turn of the wheel is an
// event; a release, a movement, an extra button or a place off the screen's
// first cell is nothing.
void ExpectReport(Expected& expected, int buttons, int column, int row, bool released) {
    if (released || column < 1 || row < 1 || (buttons & (32 | 128)) != 0) return;
    MouseEvent event;
    event.Column = column;
    event.Row = row;
    event.Shift = (buttons & 4) != 0;
    event.Alt = (buttons & 8) != 0;
    event.Ctrl = (buttons & 16) != 0;
    const int button = buttons & 3;
    if ((buttons & 64) != 0) {
        if (button > 1) return;
        event.Action = button == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    } else {
        if (button == 3) return;
        event.Button = static_cast<MouseButton>(button + 1);
    }
    expected.Keys.push_back(platform::MouseKey);
    expected.Mice.push_back(event);
}

std::string Build(const uint8_t* data, size_t size, Expected& expected) {
    std::string bytes;
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t kind = data[at] & 3;
        const int buttons = data[at + 1];
        const int column = data[at + 2] % 200, row = data[at + 3] % 100;
        switch (kind) {
        case 0: {
            const bool released = (data[at] & 4) != 0;
            bytes += "\x1b[<" + std::to_string(buttons) + ";" + std::to_string(column) + ";" + std::to_string(row) +
                     (released ? "m" : "M");
            ExpectReport(expected, buttons, column, row, released);
            break;
        }
        case 1:
            bytes += "\x1b[M";
            bytes += static_cast<char>(32 + buttons % 224);
            bytes += static_cast<char>(32 + column);
            bytes += static_cast<char>(32 + row);
            ExpectReport(expected, buttons % 224, column, row, false);
            break;
        case 2:
            // Cut off where the next item begins: a letter, so that the cut is certain.
            bytes += "\x1b[<" + std::to_string(buttons) + ";" + std::to_string(column) + "\r";
            expected.Keys.push_back(platform::BiosKeyForAscii('\r'));
            break;
        default: {
            const auto letter = static_cast<char>('a' + buttons % 26);
            bytes += letter;
            expected.Keys.push_back(platform::BiosKeyForAscii(static_cast<uint8_t>(letter)));
            break;
        }
        }
    }
    return bytes;
}

// Read in pieces of sizes the seed draws, the input never going quiet in
// between; once it ends, quiet.
platform::DecodedInput DecodeInPieces(const std::string& bytes, uint8_t seed) {
    platform::KeyDecoder decoder;
    platform::DecodedInput input;
    auto take = [&](std::optional<uint16_t> key) {
        if (!key) return false;
        input.Keys.push_back(*key);
        if (*key == platform::MouseKey) {
            const auto event = decoder.TakeMouseEvent();
            Require(event.has_value(), "every MouseKey has its event");
            input.Mice.push_back(*event);
        }
        return true;
    };
    uint32_t state = seed * 2654435761u + 1;
    const uint32_t longest = seed % 13 + 1;
    for (size_t at = 0; at < bytes.size();) {
        state = state * 1103515245u + 12345u;
        const size_t length = 1 + (state >> 16) % longest;
        decoder.Feed(std::string_view(bytes).substr(at, length));
        at += length;
        while (take(decoder.Next())) {
        }
    }
    while (decoder.HasPartial()) {
        if (!take(decoder.Next())) take(decoder.Expire());
    }
    Require(!decoder.TakeMouseEvent(), "no event is left without its MouseKey");
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Expected expected;
    const std::string bytes = Build(data + 1, size - 1, expected);
    const platform::DecodedInput whole = platform::DecodeInput(bytes);
    Require(whole.Keys == expected.Keys, "no byte of a report is typed, and every press is one MouseKey");
    Require(whole.Mice == expected.Mice, "each MouseKey has the event its report gives");
    const platform::DecodedInput pieces = DecodeInPieces(bytes, data[0]);
    Require(pieces.Keys == whole.Keys && pieces.Mice == whole.Mice,
            "the keys and events are the same whether the input comes whole or in pieces");
    return 0;
}
