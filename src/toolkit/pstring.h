#pragma once
// A text as the files hold it: a length byte, then room for N characters.
// The bytes behind the length carry no meaning.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "records are read and written as little-endian memory images");

#pragma pack(push, 1)
template <size_t N>
struct PString {
    static_assert(N >= 1 && N <= 255);
    uint8_t Length = 0;
    char Chars[N] = {};

    // The text; a stored length above N is taken as N.
    std::string Get() const { return std::string(Chars, std::min<size_t>(Length, N)); }
    // Stores the text, cut to N characters.
    void Set(std::string_view text) {
        const size_t n = std::min(text.size(), N);
        std::memcpy(Chars, text.data(), n);
        Length = static_cast<uint8_t>(n);
    }
    // Stores the text and zeroes the bytes behind it.
    void SetClean(std::string_view text) {
        std::memset(Chars, 0, N);
        Set(text);
    }
    size_t Size() const { return std::min<size_t>(Length, N); }
    bool Empty() const { return Length == 0; }
};
#pragma pack(pop)
static_assert(sizeof(PString<20>) == 21);
