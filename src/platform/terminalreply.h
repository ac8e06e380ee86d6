#pragma once
// What a terminal answers when asked about itself at the start: the shape
// its cursor had (DECRQSS for DECSCUSR), and its device attributes, which
// every terminal sends and so mark the end of the answers.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The question: the cursor's shape, then the device attributes.
std::string CursorStyleQuestion();

// The shape (DECSCUSR's number, 0-6) in "ESC P 1 $ r n SP q ESC \", if the
// bytes hold such an answer.
std::optional<int> CursorStyleInAnswer(std::string_view bytes);
// The bytes hold the device attributes ("ESC [ ? ... c"): no answer is to follow.
bool HoldsDeviceAttributes(std::string_view bytes);

// The bytes that give the cursor the shape the terminal said it had.
std::string CursorStyleSequence(int style);

}  // namespace platform
