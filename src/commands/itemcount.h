#pragma once
// The number of item records ITEMS.DAT holds, for the world check. Stands in
// until the item file's own reader offers it.
#include <cstdint>
#include <string>

inline constexpr uint32_t ItemRecordBytes = 28;

struct ItemFileSize {
    bool Exists = false;
    bool Readable = true;
    uint32_t Bytes = 0;
    uint32_t Records() const { return Bytes / ItemRecordBytes; }
    uint32_t StrayBytes() const { return Bytes % ItemRecordBytes; }
};

ItemFileSize MeasureItemFile(const std::string& path);
