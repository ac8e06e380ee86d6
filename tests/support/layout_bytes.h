#pragma once
// World files and map files written byte by byte from their layouts, for
// fixtures of damaged and unusual world folders.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace layout_bytes {

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The 3226-byte world header: name, HasTemplate, the map window, blank template.
inline Bytes Header(const std::string& name = "", uint8_t hasTemplate = 0,
                    std::initializer_list<uint8_t> window = {1, 1, 80, 20}) {
    Bytes bytes(21, 0);
    bytes[0] = static_cast<uint8_t>(name.size());
    std::memcpy(bytes.data() + 1, name.data(), name.size());
    bytes.push_back(hasTemplate);
    bytes.insert(bytes.end(), window);
    for (int i = 0; i < 1600; ++i) bytes.insert(bytes.end(), {0x20, 0x0F});
    return bytes;
}

inline Bytes Entry(uint16_t number, int32_t offset, uint8_t marker = 1) {
    Bytes bytes(7);
    std::memcpy(bytes.data(), &number, 2);
    std::memcpy(bytes.data() + 2, &offset, 4);
    bytes[6] = marker;
    return bytes;
}

// An 8043-byte map record: its name, "RANDOM", chance 0, the hot-spot count
// given and every cell the character `fill` in 1Eh.
inline Bytes Record(const std::string& name, uint8_t fill, int16_t hotSpotCount) {
    Bytes bytes(8043, 0);
    bytes[0] = static_cast<uint8_t>(name.size());
    std::memcpy(bytes.data() + 1, name.data(), name.size());
    bytes[21] = 6;
    std::memcpy(bytes.data() + 22, "RANDOM", 6);
    std::memcpy(bytes.data() + 41, &hotSpotCount, 2);
    for (size_t cell = 43; cell < bytes.size(); cell += 5) {
        bytes[cell] = fill;
        bytes[cell + 1] = 0x1E;
    }
    return bytes;
}

inline Bytes Spot(uint8_t column, uint8_t row, const std::string& command) {
    Bytes bytes(23, 0);
    bytes[0] = column;
    bytes[1] = row;
    bytes[2] = static_cast<uint8_t>(command.size());
    std::memcpy(bytes.data() + 3, command.data(), command.size());
    return bytes;
}

}  // namespace layout_bytes
