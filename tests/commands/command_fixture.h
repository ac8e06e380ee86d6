#pragma once
// A world of three maps made by the editor's own storage code, for the
// subcommands to look at, and helpers to damage it the way worlds get damaged.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace command_tests {

class CommandWorld : public storage_tests::WorldTest {
protected:
    // Map 1 with two hot spots, map 2 with none, map 3 with one: they lie at
    // 0, 8089 and 16132, and VMAP.DAT is 24198 bytes long.
    void SetUp() override {
        WorldTest::SetUp();
        AddMap(1, 1, 'a', 2);
        AddMap(1, 2, 'b', 0);
        AddMap(1, 3, 'c', 1);
        // The subcommands run in a process of their own: nothing in the folder
        // is this run's own.
        const std::string dir = WorldDir;
        ResetWorldFileState();
        WorldDir = dir;
        LoadWorld();
    }

public:
    using WorldTest::Bytes;
    void Patch(const std::string& name, size_t offset, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> file = Bytes(name);
        if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size());
        std::memcpy(file.data() + offset, bytes.data(), bytes.size());
        testing_support::WriteFileBytes(World / name, file);
    }
    void Patch32(const std::string& name, size_t offset, int32_t value) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &value, 4);
        Patch(name, offset, b);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        testing_support::WriteFileBytes(World / name, bytes);
    }
    // Offset in VWORLD.DAT of the offset field of index entry i.
    static size_t EntryOffsetField(size_t i) { return 3226 + 7 * i + 2; }
    // Offset in VMAP.DAT of a cell's byte of the map whose record begins at `map`.
    static size_t CellByte(size_t map, int column, int row, int byte) {
        return map + 43 + size_t(column - 1) * 100 + size_t(row - 1) * 5 + size_t(byte);
    }

protected:
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace command_tests
