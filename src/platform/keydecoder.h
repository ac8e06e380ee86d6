#pragma once
// Turns the bytes a terminal sends for keys into the BIOS values of a PC
// keyboard (scan code * 256 + character). Knows the sequences of xterm and its
// descendants, tmux, screen, rxvt and the Linux console, and takes further
// sequences (the terminal description's) at run time. It has no clock: the
// caller says when the input has gone quiet, which is how a lone Esc is told
// from the start of a sequence or an Alt prefix.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse.h"

namespace platform {

class KeyDecoder {
public:
    // A sequence that means a key on this terminal; it wins over the built-in ones.
    void AddSequence(std::string_view bytes, uint16_t key);

    void Feed(std::string_view bytes);
    // The next whole key, if the bytes received so far make one. A mouse
    // report (xterm's SGR form "ESC [ < b ; x ; y M", or the older "ESC [ M"
    // and three bytes) is MouseKey, and its event waits in TakeMouseEvent.
    std::optional<uint16_t> Next();
    // The input has gone quiet: whatever is left is taken as complete (a lone
    // Esc is the Esc key, a cut-off sequence is dropped). Returns the next key.
    std::optional<uint16_t> Expire();
    // Bytes are waiting that need more input or the quiet time to decide.
    bool HasPartial() const { return !Buffer.empty(); }
    void Clear() {
        Buffer.clear();
        Skipping = false;
        Mice.clear();
    }
    // The event of the oldest MouseKey returned and not yet taken.
    std::optional<MouseEvent> TakeMouseEvent();

private:
    enum class Outcome { Key, Drop, NeedMore, Overlong };
    struct Step {
        Outcome What = Outcome::NeedMore;
        size_t Length = 0;  // bytes consumed for Key and Drop
        uint16_t Value = 0;
        MouseEvent Mouse{};  // when Value is MouseKey
    };

    std::optional<uint16_t> Decode(bool quiet);
    Step DecodeFront(std::string_view bytes, bool quiet) const;
    Step DecodeEscape(std::string_view bytes, bool quiet) const;
    Step DecodeSequence(std::string_view bytes, bool quiet, bool alt) const;
    std::optional<Step> MatchAdded(std::string_view bytes, bool quiet) const;
    static Step DecodeDeviceString(std::string_view bytes, bool quiet);
    static Step DecodeOldMouse(std::string_view bytes, bool quiet);

    void SkipRestOfSequence();
    void WidenEightBitControl();

    std::string Buffer;
    // An overlong sequence was cut off: the rest of it is dropped as it arrives.
    bool Skipping = false;
    std::map<std::string, uint16_t, std::less<>> Added;
    std::deque<MouseEvent> Mice;
};

// Decodes a whole byte string as if the input went quiet after it (for tests
// and tools): every key it makes, in order.
std::vector<uint16_t> DecodeKeys(std::string_view bytes);
// The same with the mouse events of the MouseKeys among them.
struct DecodedInput {
    std::vector<uint16_t> Keys;
    std::vector<MouseEvent> Mice;
};
DecodedInput DecodeInput(std::string_view bytes);

// The BIOS value of an extended key with modifiers, or 0 when the PC has none.
enum class ExtendedKey {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Centre,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12
};
struct Modifiers {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};
uint16_t BiosExtendedKey(ExtendedKey key, Modifiers modifiers);

// The BIOS value of Alt held with a plain ASCII character (Alt+B 3000h), or 0.
uint16_t BiosAltKey(uint8_t character);

}  // namespace platform
