#include "platform/keydecoder.h"

#include <array>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

constexpr char Esc = '\x1b';
constexpr uint16_t EscKey = 0x011B;
constexpr uint16_t ShiftTabKey = 0x0F00;
constexpr uint16_t BackspaceKey = 0x0E08;
constexpr uint16_t EnterKey = 0x1C0D;
// No key sequence is longer; anything longer is noise and is dropped.
constexpr size_t LongestSequence = 32;

// Normal, Shift, Ctrl, Alt.
struct KeyRow {
    uint16_t Plain, Shifted, Control, Alternate;
};

constexpr std::array<KeyRow, 11> EditingKeys = {{
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x4C00, 0x4C00, 0x8F00, 0x4C00},  // the keypad's centre key
}};

KeyRow FunctionKeyRow(int number) {
    if (number == 11) return {0x8500, 0x8700, 0x8900, 0x8B00};
    if (number == 12) return {0x8600, 0x8800, 0x8A00, 0x8C00};
    auto scan = [number](int base) { return static_cast<uint16_t>((base + number - 1) << 8); };
    return {scan(0x3B), scan(0x54), scan(0x5E), scan(0x68)};
}

// A key of a sequence, before the modifiers are applied.
struct SequenceKey {
    std::optional<ExtendedKey> Extended;
    uint16_t Plain = 0;  // a key that is not an extended one (Shift+Tab, Enter, ...)
    Modifiers Held;
};

Modifiers ModifiersFromParameter(int parameter) {
    Modifiers held;
    if (parameter <= 1) return held;
    int bits = parameter - 1;
    held.Shift = (bits & 1) != 0;
    held.Alt = (bits & 2) != 0 || (bits & 8) != 0;  // Meta counts as Alt
    held.Ctrl = (bits & 4) != 0;
    return held;
}

uint16_t ValueOf(const SequenceKey& key) {
    if (key.Extended) return BiosExtendedKey(*key.Extended, key.Held);
    return key.Plain;
}

ExtendedKey FunctionKey(int number) {
    return static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::F1) + number - 1);
}

// The keys of "ESC [ n ~": the VT220 editing keys and function keys, with the
// numbers rxvt and the Linux console give shifted function keys.
std::optional<SequenceKey> TildeKey(int number) {
    SequenceKey key;
    switch (number) {
    case 1: case 7: key.Extended = ExtendedKey::Home; return key;
    case 2: key.Extended = ExtendedKey::Insert; return key;
    case 3: key.Extended = ExtendedKey::Delete; return key;
    case 4: case 8: key.Extended = ExtendedKey::End; return key;
    case 5: key.Extended = ExtendedKey::PageUp; return key;
    case 6: key.Extended = ExtendedKey::PageDown; return key;
    case 23: key.Extended = ExtendedKey::F11; return key;
    case 24: key.Extended = ExtendedKey::F12; return key;
    default: break;
    }
    if (number >= 11 && number <= 15) {
        key.Extended = FunctionKey(number - 10);
        return key;
    }
    if (number >= 17 && number <= 21) {
        key.Extended = FunctionKey(number - 11);
        return key;
    }
    // Shift+F3 to Shift+F10 arrive as the terminal's F13 to F20.
    constexpr std::array<int, 8> shifted = {25, 26, 28, 29, 31, 32, 33, 34};
    for (size_t i = 0; i < shifted.size(); ++i) {
        if (shifted[i] == number) {
            key.Extended = FunctionKey(static_cast<int>(i) + 3);
            key.Held.Shift = true;
            return key;
        }
    }
    return std::nullopt;
}

// The final letter of a cursor-key or function-key sequence.
std::optional<SequenceKey> LetterKey(char final) {
    SequenceKey key;
    switch (final) {
    case 'A': key.Extended = ExtendedKey::Up; break;
    case 'B': key.Extended = ExtendedKey::Down; break;
    case 'C': key.Extended = ExtendedKey::Right; break;
    case 'D': key.Extended = ExtendedKey::Left; break;
    case 'H': key.Extended = ExtendedKey::Home; break;
    case 'F': key.Extended = ExtendedKey::End; break;
    case 'E': case 'G': key.Extended = ExtendedKey::Centre; break;
    case 'P': key.Extended = ExtendedKey::F1; break;
    case 'Q': key.Extended = ExtendedKey::F2; break;
    case 'R': key.Extended = ExtendedKey::F3; break;
    case 'S': key.Extended = ExtendedKey::F4; break;
    case 'Z': key.Plain = ShiftTabKey; break;
    default: return std::nullopt;
    }
    return key;
}

// rxvt's lower-case letters: Shift+arrows after "ESC [", Ctrl+arrows after "ESC O".
std::optional<SequenceKey> RxvtArrow(char final, bool control) {
    constexpr std::string_view letters = "abcd";
    constexpr std::array<ExtendedKey, 4> arrows = {ExtendedKey::Up, ExtendedKey::Down,
                                                   ExtendedKey::Right, ExtendedKey::Left};
    size_t at = letters.find(final);
    if (at == std::string_view::npos) return std::nullopt;
    SequenceKey key;
    key.Extended = arrows[at];
    (control ? key.Held.Ctrl : key.Held.Shift) = true;
    return key;
}

// The application keypad: "ESC O" with a letter gives the keypad's character
// with the keypad's own scan code, the one its digit shares with a cursor key
// (keypad 7 is 4737h, Home's scan code), so the keypad moves the cursor as on
// the PC. The terminal's keypad comma and equals have no PC key: their
// characters' main-row keys.
std::optional<SequenceKey> KeypadKey(char final) {
    constexpr std::string_view letters = "jklmnopqrstuvwxyX";
    constexpr std::string_view characters = "*+,-./0123456789=";
    constexpr std::array<uint8_t, 17> scans = {0x37, 0x4E, 0x00, 0x4A, 0x53, 0x35, 0x52, 0x4F, 0x50,
                                               0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x00};
    SequenceKey key;
    if (final == 'M') {
        key.Plain = EnterKey;
        return key;
    }
    size_t at = letters.find(final);
    if (at == std::string_view::npos) return std::nullopt;
    const auto character = static_cast<uint8_t>(characters[at]);
    key.Plain = scans[at] != 0 ? static_cast<uint16_t>(scans[at] << 8 | character) : BiosKeyForAscii(character);
    return key;
}

// Parameters of a control sequence: numbers separated by ';' (empty ones are 0).
// Returns nothing when the parameters are not of that plain form.
std::optional<std::vector<int>> ParseParameters(std::string_view text) {
    std::vector<int> numbers(1, 0);
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            if (numbers.back() > 9999) return std::nullopt;
            numbers.back() = numbers.back() * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

// xterm's "ESC [ 27 ; modifiers ; character ~" for keys it reports in full.
std::optional<SequenceKey> OtherKey(const std::vector<int>& numbers) {
    if (numbers.size() != 3 || numbers[2] <= 0 || numbers[2] >= 128) return std::nullopt;
    Modifiers held = ModifiersFromParameter(numbers[1]);
    auto character = static_cast<uint8_t>(numbers[2]);
    SequenceKey key;
    if (character == 9 && held.Shift) {
        key.Plain = ShiftTabKey;
    } else if (held.Alt) {
        key.Plain = BiosAltKey(character);
    } else if (held.Ctrl && ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z'))) {
        key.Plain = BiosKeyForAscii(static_cast<uint8_t>(character & 0x1F));
    } else {
        key.Plain = character == 127 ? BackspaceKey : BiosKeyForAscii(character);
    }
    if (key.Plain == 0) return std::nullopt;
    return key;
}

// A complete "ESC [ parameters final" sequence.
std::optional<SequenceKey> CsiKey(std::string_view parameters, char final) {
    if (!parameters.empty() && parameters.front() >= '<' && parameters.front() <= '?') return std::nullopt;
    auto numbers = ParseParameters(parameters);
    if (!numbers) return std::nullopt;
    const int first = (*numbers)[0];
    const int modifier = numbers->size() > 1 ? (*numbers)[1] : 1;
    std::optional<SequenceKey> key;
    Modifiers rxvt;
    switch (final) {
    case 'u':  // "ESC [ character ; modifiers u"
        return OtherKey({27, modifier, first});
    case '~':
        if (first == 27) return OtherKey(*numbers);
        key = TildeKey(first);
        break;
    case '^': key = TildeKey(first); rxvt.Ctrl = true; break;
    case '$': key = TildeKey(first); rxvt.Shift = true; break;
    case '@': key = TildeKey(first); rxvt.Ctrl = rxvt.Shift = true; break;
    default:
        key = LetterKey(final);
        if (!key) key = RxvtArrow(final, false);
        // An old form puts the modifier first: "ESC [ 5 A".
        if (key && numbers->size() == 1 && first > 1) {
            key->Held = ModifiersFromParameter(first);
            return key;
        }
        break;
    }
    if (!key) return std::nullopt;
    Modifiers extra = ModifiersFromParameter(modifier);
    key->Held.Shift = key->Held.Shift || extra.Shift || rxvt.Shift;
    key->Held.Ctrl = key->Held.Ctrl || extra.Ctrl || rxvt.Ctrl;
    key->Held.Alt = key->Held.Alt || extra.Alt;
    return key;
}

// A complete "ESC O parameters final" sequence.
std::optional<SequenceKey> Ss3Key(std::string_view parameters, char final) {
    auto numbers = ParseParameters(parameters);
    if (!numbers) return std::nullopt;
    std::optional<SequenceKey> key = LetterKey(final);
    if (key && key->Plain == ShiftTabKey) key.reset();
    if (!key) key = RxvtArrow(final, true);
    if (!key) key = KeypadKey(final);
    if (!key) return std::nullopt;
    // Some terminals send a modifier here: "ESC O 5 P" or "ESC O 1 ; 5 P".
    Modifiers extra = ModifiersFromParameter(numbers->back());
    key->Held.Shift = key->Held.Shift || extra.Shift;
    key->Held.Ctrl = key->Held.Ctrl || extra.Ctrl;
    key->Held.Alt = key->Held.Alt || extra.Alt;
    return key;
}

// The buttons byte of a mouse report: the button in the low two bits, Shift,
// Meta and Ctrl as 4, 8 and 16, 32 for movement, 64 for the wheel, 128 for the
// extra buttons. Only presses and turns of the wheel are keys.
std::optional<MouseEvent> MouseFromReport(int buttons, int column, int row, bool released) {
    if (released || column < 1 || row < 1 || buttons < 0 || (buttons & (32 | 128)) != 0) return std::nullopt;
    MouseEvent event;
    event.Column = column;
    event.Row = row;
    event.Shift = (buttons & 4) != 0;
    event.Alt = (buttons & 8) != 0;
    event.Ctrl = (buttons & 16) != 0;
    const int button = buttons & 3;
    if ((buttons & 64) != 0) {
        if (button > 1) return std::nullopt;  // sideways: nothing here scrolls sideways
        event.Action = button == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
        return event;
    }
    if (button == 3) return std::nullopt;  // the older form's release
    event.Button = static_cast<MouseButton>(button + 1);
    return event;
}

// "ESC [ < buttons ; column ; row M" (a press) or "... m" (a release).
std::optional<MouseEvent> SgrMouse(std::string_view parameters, char final) {
    if (final != 'M' && final != 'm') return std::nullopt;
    auto numbers = ParseParameters(parameters);
    if (!numbers || numbers->size() != 3) return std::nullopt;
    for (char c : parameters) {
        if (c != ';' && (c < '0' || c > '9')) return std::nullopt;
    }
    if (parameters.empty() || parameters.front() == ';' || parameters.back() == ';' ||
        parameters.find(";;") != std::string_view::npos) {
        return std::nullopt;
    }
    return MouseFromReport((*numbers)[0], (*numbers)[1], (*numbers)[2], final == 'm');
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

size_t Utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

uint16_t BiosExtendedKey(ExtendedKey key, Modifiers held) {
    const auto index = static_cast<int>(key);
    const int firstFunction = static_cast<int>(ExtendedKey::F1);
    KeyRow row = index < firstFunction ? EditingKeys[static_cast<size_t>(index)]
                                       : FunctionKeyRow(index - firstFunction + 1);
    if (held.Alt) return row.Alternate;
    if (held.Ctrl) return row.Control;
    if (held.Shift) return row.Shifted;
    return row.Plain;
}

uint16_t BiosAltKey(uint8_t character) {
    switch (character) {
    case ' ': return 0x3920;
    case 8: case 127: return 0x0E00;
    case 9: return 0xA500;
    case 13: case 10: return 0x1C00;
    case 27: return 0x0100;
    default: break;
    }
    if (character >= 1 && character <= 26) character = static_cast<uint8_t>('a' + character - 1);
    if (character < 32 || character > 126) return 0;
    auto scan = static_cast<uint8_t>(BiosKeyForAscii(character) >> 8);
    if (scan >= 0x02 && scan <= 0x0D) scan = static_cast<uint8_t>(scan + 0x76);  // the digit row
    return static_cast<uint16_t>(scan << 8);
}

void KeyDecoder::AddSequence(std::string_view bytes, uint16_t key) {
    if (bytes.size() < 2 || bytes.size() > LongestSequence || bytes[0] != Esc || key == 0) return;
    Added[std::string(bytes)] = key;
}

void KeyDecoder::Feed(std::string_view bytes) { Buffer.append(bytes); }

std::optional<uint16_t> KeyDecoder::Next() { return Decode(false); }

std::optional<uint16_t> KeyDecoder::Expire() { return Decode(true); }

std::optional<MouseEvent> KeyDecoder::TakeMouseEvent() {
    if (Mice.empty()) return std::nullopt;
    const MouseEvent event = Mice.front();
    Mice.pop_front();
    return event;
}

// Eight-bit CSI (9Bh) and SS3 (8Fh), raw or as UTF-8, become their seven-bit
// forms, so that what follows them is read as a sequence and not typed.
void KeyDecoder::WidenEightBitControl() {
    const auto lead = static_cast<uint8_t>(Buffer[0]);
    size_t length = 1;
    auto control = lead;
    if (lead == 0xC2 && Buffer.size() >= 2) {
        length = 2;
        control = static_cast<uint8_t>(Buffer[1]);
    }
    if (control == 0x9B) Buffer.replace(0, length, "\x1b[");
    if (control == 0x8F) Buffer.replace(0, length, "\x1bO");
}

std::optional<uint16_t> KeyDecoder::Decode(bool quiet) {
    while (!Buffer.empty()) {
        if (Skipping) {
            SkipRestOfSequence();
            continue;
        }
        WidenEightBitControl();
        Step step = DecodeFront(Buffer, quiet);
        if (step.What == Outcome::NeedMore) return std::nullopt;
        Buffer.erase(0, step.Length);
        if (step.What == Outcome::Overlong) Skipping = true;
        if (step.What == Outcome::Key && step.Value == MouseKey) Mice.push_back(step.Mouse);
        if (step.What == Outcome::Key) return step.Value;
    }
    return std::nullopt;
}

void KeyDecoder::SkipRestOfSequence() {
    size_t at = 0;
    while (at < Buffer.size()) {
        const auto byte = static_cast<uint8_t>(Buffer[at]);
        if (byte >= 0x20 && byte <= 0x3F) {
            ++at;
            continue;
        }
        if (byte >= 0x40 && byte <= 0x7E) ++at;  // its final byte ends it
        Skipping = false;
        break;
    }
    Buffer.erase(0, at);
}

std::optional<KeyDecoder::Step> KeyDecoder::MatchAdded(std::string_view bytes, bool quiet) const {
    std::optional<Step> found;
    bool longerPossible = false;
    for (const auto& [sequence, key] : Added) {
        if (bytes.substr(0, sequence.size()) == sequence) {
            if (!found || found->Length < sequence.size()) found = Step{Outcome::Key, sequence.size(), key};
        } else if (sequence.size() > bytes.size() && sequence.compare(0, bytes.size(), bytes) == 0) {
            longerPossible = true;
        }
    }
    if (longerPossible && !quiet) return Step{};
    return found;
}

KeyDecoder::Step KeyDecoder::DecodeFront(std::string_view bytes, bool quiet) const {
    if (bytes.empty()) return {};
    const auto lead = static_cast<uint8_t>(bytes[0]);
    if (lead == 0x1B) {
        if (auto added = MatchAdded(bytes, quiet)) return *added;
        return DecodeEscape(bytes, quiet);
    }
    if (lead < 0x80) {
        uint16_t key = lead == 0x7F ? BackspaceKey : lead == 0 ? 0x0300 : BiosKeyForAscii(lead);
        return {key != 0 ? Outcome::Key : Outcome::Drop, 1, key};
    }
    const size_t length = Utf8Length(lead);
    if (length == 0) return {Outcome::Drop, 1, 0};
    char32_t codePoint = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return quiet ? Step{Outcome::Drop, i, 0} : Step{};
        const auto next = static_cast<uint8_t>(bytes[i]);
        if (!IsContinuation(next)) return {Outcome::Drop, i, 0};
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    const int character = UnicodeToCp437(codePoint);
    if (character < 0) return {Outcome::Drop, length, 0};
    return {Outcome::Key, length, static_cast<uint16_t>(character)};
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view bytes, bool quiet) const {
    if (bytes.size() == 1) return quiet ? Step{Outcome::Key, 1, EscKey} : Step{};
    const char second = bytes[1];
    if (second == Esc) {
        // Alt with a cursor or function key, as rxvt sends it; else two Escs.
        if (bytes.size() == 2) return quiet ? Step{Outcome::Key, 1, EscKey} : Step{};
        if (bytes[2] != '[' && bytes[2] != 'O') return {Outcome::Key, 1, EscKey};
        Step inner = DecodeSequence(bytes.substr(1), quiet, true);
        if (inner.What == Outcome::Key && inner.Length == 2) return {Outcome::Key, 1, EscKey};
        if (inner.What != Outcome::NeedMore) inner.Length += 1;
        return inner;
    }
    if (second == '[' || second == 'O') return DecodeSequence(bytes, quiet, false);
    if (second == 'P' && bytes.size() == 2) {
        // A terminal's answer may arrive cut after "ESC P": only its next byte
        // or the quiet time tells it from Alt+P.
        if (!quiet) return {};
    } else if (second == 'P') {
        Step reply = DecodeDeviceString(bytes, quiet);
        if (reply.What != Outcome::Key) return reply;
    }
    const auto character = static_cast<uint8_t>(second);
    if (character >= 0x80) return {Outcome::Drop, 1, 0};  // Alt with a non-ASCII character: the character
    // Esc and then Enter, Tab or Backspace typed quickly; nothing here uses Alt with them.
    if (character < 0x20 || character == 0x7F) return {Outcome::Key, 1, EscKey};
    const uint16_t key = BiosAltKey(character);
    return {key != 0 ? Outcome::Key : Outcome::Drop, 2, key};
}

// "ESC [" and "ESC O" sequences; `alt` when an extra ESC (rxvt's Alt) came first.
// With nothing after them they are Alt+[ and Alt+O.
KeyDecoder::Step KeyDecoder::DecodeSequence(std::string_view bytes, bool quiet, bool alt) const {
    const bool csi = bytes[1] == '[';
    if (bytes.size() == 2) return quiet ? Step{Outcome::Key, 2, BiosAltKey(static_cast<uint8_t>(bytes[1]))} : Step{};
    if (csi && bytes[2] == '[') {  // the Linux console's F1-F5: "ESC [ [ A"
        if (bytes.size() == 3) return quiet ? Step{Outcome::Drop, 3, 0} : Step{};
        const char final = bytes[3];
        if (final >= 'A' && final <= 'E') {
            Modifiers held;
            held.Alt = alt;
            return {Outcome::Key, 4, BiosExtendedKey(FunctionKey(final - 'A' + 1), held)};
        }
        return {Outcome::Drop, 4, 0};
    }
    if (csi && bytes[2] == 'M') return DecodeOldMouse(bytes, quiet);
    size_t at = 2;
    while (at < bytes.size() && at < LongestSequence) {
        const auto byte = static_cast<uint8_t>(bytes[at]);
        if (byte >= 0x30 && byte <= 0x3F) {
            ++at;
            continue;
        }
        const bool final = (byte >= 0x40 && byte <= 0x7E) || byte == '$';
        if (byte >= 0x20 && !final) {  // intermediate bytes: no key has them
            ++at;
            continue;
        }
        if (!final) return {Outcome::Drop, at, 0};  // cut off by a control character
        std::string_view parameters = bytes.substr(2, at - 2);
        if (csi && !parameters.empty() && parameters.front() == '<') {
            auto mouse = SgrMouse(parameters.substr(1), static_cast<char>(byte));
            if (!mouse) return {Outcome::Drop, at + 1, 0};
            return {Outcome::Key, at + 1, MouseKey, *mouse};
        }
        auto key = csi ? CsiKey(parameters, static_cast<char>(byte)) : Ss3Key(parameters, static_cast<char>(byte));
        if (key) key->Held.Alt = key->Held.Alt || alt;
        const uint16_t value = key ? ValueOf(*key) : 0;
        return {value != 0 ? Outcome::Key : Outcome::Drop, at + 1, value};
    }
    if (at >= LongestSequence) return {Outcome::Overlong, at, 0};
    if (!quiet) return {};
    // A mouse report cut off: its rest, if it comes late, is not typed either.
    if (csi && bytes[2] == '<') return {Outcome::Overlong, bytes.size(), 0};
    return {Outcome::Drop, bytes.size(), 0};
}

// The older mouse report: "ESC [ M" and three bytes, each a value + 32.
KeyDecoder::Step KeyDecoder::DecodeOldMouse(std::string_view bytes, bool quiet) {
    constexpr size_t Length = 6;
    int values[3] = {};
    for (size_t i = 0; i < 3 && 3 + i < bytes.size(); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[3 + i]);
        if (byte < 32) return {Outcome::Drop, 3 + i, 0};  // cut off by a control character
        values[i] = byte - 32;
    }
    if (bytes.size() < Length) return quiet ? Step{Outcome::Drop, bytes.size(), 0} : Step{};
    auto mouse = MouseFromReport(values[0], values[1], values[2], false);
    if (!mouse) return {Outcome::Drop, Length, 0};
    return {Outcome::Key, Length, MouseKey, *mouse};
}

// A device control string (ESC P, its text, ESC and a backslash), as a terminal answers a
// question about its settings. It is dropped whole; "ESC P" followed by
// anything else is Alt+P (Key, for the caller to decode as such).
KeyDecoder::Step KeyDecoder::DecodeDeviceString(std::string_view bytes, bool quiet) {
    constexpr size_t LongestReply = 64;
    const char first = bytes[2];
    const bool reply = (first >= '0' && first <= '9') || first == '$' || first == '>' || first == '+' || first == '=';
    if (!reply) return {Outcome::Key, 0, 0};
    // Only the longest answer's worth is looked at, so that what is dropped
    // does not depend on how much input has arrived yet.
    const std::string_view answer = bytes.substr(0, LongestReply);
    const size_t end = answer.find("\x1b\\", 2);
    if (end != std::string_view::npos) return {Outcome::Drop, end + 2, 0};
    if (answer.size() < LongestReply && !quiet) return {};
    return {Outcome::Drop, answer.size(), 0};
}

std::vector<uint16_t> DecodeKeys(std::string_view bytes) { return DecodeInput(bytes).Keys; }

DecodedInput DecodeInput(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.Feed(bytes);
    DecodedInput input;
    while (decoder.HasPartial()) {
        std::optional<uint16_t> key = decoder.Next();
        if (!key) key = decoder.Expire();
        if (!key) continue;
        input.Keys.push_back(*key);
        if (*key != MouseKey) continue;
        if (auto mouse = decoder.TakeMouseEvent()) input.Mice.push_back(*mouse);
    }
    return input;
}

}  // namespace platform
