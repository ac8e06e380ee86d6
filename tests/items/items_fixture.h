#pragma once
// An open world for the item tests, with records that tell themselves apart
// and the bytes of ITEMS.DAT at hand.
#include <cstdint>
#include <cstring>
#include <vector>

#include "items/itemfile.h"
#include "support/scenario.h"
#include "support/world_fixture.h"

namespace items_testing {

// Record n: every byte its own, the command's unused bytes not blank either.
inline ItemRecord NumberedItem(int n) {
    ItemRecord record;
    record.Symbol = static_cast<uint8_t>('A' + (n - 1) % 26);
    record.Colour = static_cast<uint8_t>(1 + n % 15);
    record.Storage = static_cast<uint8_t>(1 + n % 3);
    record.FlagByte = static_cast<uint8_t>(n);
    record.FlagBit = static_cast<uint8_t>(n % 8);
    std::memset(record.Command.Chars, 0xA0 + n % 16, sizeof record.Command.Chars);
    record.Command.Set("KRE ITEM" + std::to_string(n));
    record.RebornDaily = 0;
    record.GetElsewhere = static_cast<uint8_t>(record.Storage != StoreInIdf ? 1 : 0);
    return record;
}

inline std::vector<uint8_t> BytesOf(const ItemRecord& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return {p, p + sizeof record};
}

inline std::vector<uint8_t> ItemsFileBytes(int count) {
    std::vector<uint8_t> bytes;
    for (int n = 1; n <= count; ++n) {
        const std::vector<uint8_t> one = BytesOf(NumberedItem(n));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

class ItemWorld : public storage_tests::WorldTest {
protected:
    void WriteItems(int count) { testing_support::WriteFileBytes(World / "ITEMS.DAT", ItemsFileBytes(count)); }
    std::vector<uint8_t> ItemBytes() const { return Bytes("ITEMS.DAT"); }
    // Record n as the file holds it.
    std::vector<uint8_t> StoredItem(int n) const {
        const std::vector<uint8_t> file = ItemBytes();
        const size_t at = static_cast<size_t>(n - 1) * 28;
        if (at + 28 > file.size()) return {};
        return {file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 28)};
    }
    // True when some row of the screen holds the text.
    bool ScreenHas(const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            if (TextAt(1, row, 80).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace items_testing
