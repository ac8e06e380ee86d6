/*
 * Builds the question about the cursor's shape and finds the answers in raw bytes, wherever they
 * stand among other input. Nothing is kept between calls, so the same buffer can be searched again
 * once more bytes have arrived.
 */
#include "platform/terminalreply.h"

namespace platform {

std::string CursorStyleQuestion() { return "\x1bP$q q\x1b\\\x1b[c"; }

std::optional<int> CursorStyleInAnswer(std::string_view bytes) {
    constexpr std::string_view Start = "\x1bP1$r";
    constexpr std::string_view End = " q\x1b\\";
    const size_t start = bytes.find(Start);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t first = start + Start.size();
    const size_t end = bytes.find(End, first);
    if (end == std::string_view::npos || end == first || end - first > 2) return std::nullopt;
    int style = 0;
    for (char c : bytes.substr(first, end - first)) {
        if (c < '0' || c > '9') return std::nullopt;
        style = style * 10 + (c - '0');
    }
    if (style > 6) return std::nullopt;
    return style;
}

bool HoldsDeviceAttributes(std::string_view bytes) {
    for (size_t at = bytes.find("\x1b[?"); at != std::string_view::npos; at = bytes.find("\x1b[?", at + 1)) {
        size_t end = at + 3;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        // A sequence with another final byte, such as ESC [ ? 25 h, is passed over and the search
        // goes on.
        if (end < bytes.size() && end > at + 3 && bytes[end] == 'c') return true;
    }
    return false;
}

std::string CursorStyleSequence(int style) { return "\x1b[" + std::to_string(style) + " q"; }

}  // namespace platform
