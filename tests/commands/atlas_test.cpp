// The atlas of a world whose maps lie all over the grid and all over the file:
// the same picture, and the same file, however many threads make it, and
// every pixel the colour its two cells show from afar.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <list>
#include <map>

#include "commands/atlas.h"
#include "commands/mappicture.h"
#include "commands/png_reader.h"
#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "support/scenario.h"

namespace command_tests {
namespace {

constexpr uint16_t GridColumns = 240;

uint16_t NumberAt(uint16_t row, uint16_t column) { return static_cast<uint16_t>((row - 1) * GridColumns + column); }

// The cells of map `number`: characters and colours that change from cell to
// cell, and in every third row pairs of cells alike.
MapRecord PatternedMap(uint16_t number) {
    MapRecord map;
    map.Name.SetClean("Map " + std::to_string(number));
    for (int c = 0; c < 80; ++c) {
        for (int r = 0; r < 20; ++r) {
            const auto character = static_cast<uint8_t>(number + c * 3 + r);
            const auto attr = static_cast<uint8_t>(number * 5 + c + r * 7);
            map.Cells[c][r] = MapCell{character, attr, 0, 0, 0};
            if (c % 2 == 1 && (number + r) % 3 == 0) map.Cells[c][r] = map.Cells[c - 1][r];
        }
    }
    return map;
}

class AtlasTest : public testing_support::Scenario {
protected:
    // `perRow` maps on each of `rows` grid rows but every seventh, which holds
    // none, stored in an order that has nothing to do with their places,
    // listed by number.
    void BuildWorld(uint16_t rows, uint16_t perRow) {
        std::vector<uint16_t> numbers;
        for (uint16_t row = 1; row <= rows; ++row) {
            if (row % 7 == 0) continue;
            for (uint16_t k = 0; k < perRow; ++k) {
                numbers.push_back(NumberAt(row, static_cast<uint16_t>(1 + (row * 37 + k * 29) % GridColumns)));
            }
        }
        std::vector<uint16_t> stored = numbers;
        std::sort(stored.begin(), stored.end(),
                  [](uint16_t a, uint16_t b) { return (a * 7919u) % 9973u < (b * 7919u) % 9973u; });
        std::vector<uint8_t> file;
        std::map<uint16_t, int32_t> offsets;
        for (uint16_t number : stored) {
            offsets[number] = static_cast<int32_t>(file.size());
            const MapRecord map = PatternedMap(number);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&map);
            file.insert(file.end(), bytes, bytes + sizeof map);
            Maps[number] = map;
        }
        for (const auto& [number, offset] : offsets) Index.push_back(MapIndexEntry{number, offset, 0});
        testing_support::WriteFileBytes(Dir / "VMAP.DAT", file);
    }

    std::string MapFile() const { return (Dir / "VMAP.DAT").string(); }
    std::string Png() const { return (Dir / "atlas.png").string(); }

    bool Write(unsigned threads) {
        reason.clear();
        return WriteAtlas(MapFile(), Index, Png(), atlas, reason, threads);
    }

    // The colour of a pixel of a map: the two cells side by side, each as seen
    // from afar, mixed half and half, to the nearest colour of the palette.
    static Rgb Expected(const MapRecord& map, uint32_t px, uint32_t py) {
        const Rgb a = CellColourFromAfar(map.Cells[px * 2][py]);
        const Rgb b = CellColourFromAfar(map.Cells[px * 2 + 1][py]);
        const auto half = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x + y + 1) / 2); };
        static const std::vector<Rgb> palette = AtlasPalette();
        return palette[AtlasColourIndex({half(a.R, b.R), half(a.G, b.G), half(a.B, b.B)})];
    }

    void ExpectEveryMapDrawn(const Picture& picture) {
        size_t wrong = 0;
        for (const auto& [number, map] : Maps) {
            const uint16_t row = static_cast<uint16_t>((number - 1) / GridColumns + 1);
            const uint16_t column = static_cast<uint16_t>((number - 1) % GridColumns + 1);
            const uint32_t x = AtlasX(atlas, column), y = AtlasY(atlas, row);
            for (uint32_t py = 0; py < AtlasMapHeight; ++py) {
                for (uint32_t px = 0; px < AtlasMapWidth; ++px) {
                    if (picture.At(x + px, y + py) == Expected(map, px, py)) continue;
                    if (++wrong <= 5) ADD_FAILURE() << "map " << number << " pixel " << px << ", " << py;
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }

    std::list<MapIndexEntry> Index;
    std::map<uint16_t, MapRecord> Maps;
    AtlasResult atlas;
    std::string reason;
};

TEST_F(AtlasTest, ManyBandsFromAScrambledFileGiveTheSameFileOnAnyNumberOfThreads) {
    BuildWorld(60, 10);
    // Places whose entries point outside the file stay black, and a second
    // entry for a map already listed is not the map.
    const uint16_t lost = NumberAt(30, 239), before = NumberAt(31, 238);
    ASSERT_EQ(Maps.count(lost) + Maps.count(before), 0u);
    Index.push_back(MapIndexEntry{Index.front().Number, std::next(Index.begin())->Offset, 0});
    Index.push_back(MapIndexEntry{lost, 1 << 30, 0});
    Index.push_back(MapIndexEntry{before, -5, 0});

    ASSERT_TRUE(Write(1)) << reason;
    EXPECT_EQ(atlas.Maps, Maps.size());
    EXPECT_EQ(atlas.FirstRow, 1);
    EXPECT_EQ(atlas.LastRow, 60);
    const std::vector<uint8_t> single = testing_support::ReadFileBytes(Png());
    Picture picture;
    ASSERT_TRUE(ReadPicture(Png(), picture));
    ASSERT_EQ(picture.Width, atlas.Width);
    ASSERT_EQ(picture.Height, 60 * 21 + 1u);
    ExpectEveryMapDrawn(picture);
    const uint32_t lx = AtlasX(atlas, 239), ly = AtlasY(atlas, 30);
    EXPECT_EQ(picture.At(lx + 20, ly + 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(picture.At(AtlasX(atlas, 238) + 5, AtlasY(atlas, 31) + 5), (Rgb{0, 0, 0}));
    EXPECT_EQ(picture.At(AtlasX(atlas, 100) + 5, AtlasY(atlas, 14) + 5), (Rgb{0, 0, 0})) << "a row without maps";
    const Rgb grid{AtlasGridGrey, AtlasGridGrey, AtlasGridGrey};
    EXPECT_EQ(picture.At(lx - 1, ly + 10), grid);
    EXPECT_EQ(picture.At(lx + 20, ly - 1), grid);
    EXPECT_EQ(picture.At(lx + 20, atlas.Height - 1), grid);

    for (unsigned threads : {2u, 3u, 4u, 8u}) {
        std::filesystem::remove(Png());
        ASSERT_TRUE(Write(threads)) << threads << " threads: " << reason;
        EXPECT_EQ(atlas.Maps, Maps.size()) << threads << " threads";
        EXPECT_TRUE(testing_support::ReadFileBytes(Png()) == single) << threads << " threads";
    }
}

TEST_F(AtlasTest, ImageDataIsOneZlibStreamInCheckedChunks) {
    BuildWorld(8, 40);
    ASSERT_TRUE(Write(4)) << reason;
    const std::vector<Chunk> chunks = ReadChunks(testing_support::ReadFileBytes(Png()));
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().Type, "IHDR");
    EXPECT_EQ(chunks[1].Type, "PLTE");
    EXPECT_EQ(chunks.back().Type, "IEND");
    EXPECT_TRUE(chunks.back().Data.empty());
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_TRUE(chunks[i].CrcRight) << chunks[i].Type << " " << i;
        if (i >= 2 && i + 1 < chunks.size()) {
            ASSERT_EQ(chunks[i].Type, "IDAT");
            stream.insert(stream.end(), chunks[i].Data.begin(), chunks[i].Data.end());
        }
    }
    // Every row behind its filter byte, none filtered, and zlib's own checksum
    // of them right: uncompress refuses a stream whose checksum is wrong.
    std::vector<uint8_t> rows(size_t{atlas.Width + 1} * atlas.Height + 1);
    uLongf length = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    ASSERT_EQ(length, size_t{atlas.Width + 1} * atlas.Height);
    for (uint32_t y = 0; y < atlas.Height; ++y) EXPECT_EQ(rows[y * size_t{atlas.Width + 1}], 0) << "row " << y;
    EXPECT_LT(stream.size(), rows.size() / 4) << "the picture is deflated";
}

TEST_F(AtlasTest, AMapFileThatCannotBeReadLeavesTheOldPictureAsItWas) {
    BuildWorld(10, 60);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    testing_support::WriteFileBytes(Png(), old);
    std::filesystem::remove(Dir / "VMAP.DAT");
    EXPECT_FALSE(Write(4));
    EXPECT_EQ(reason, "VMAP.DAT cannot be read");
    EXPECT_EQ(testing_support::ReadFileBytes(Png()), old);
}

TEST_F(AtlasTest, AFailedWriteAnywhereIsReportedAndLeavesNoFile) {
    BuildWorld(3, 2);
    ASSERT_TRUE(Write(4)) << reason;
    platform::ArmFileFault(platform::FileFaultKind::None, 0);
    ASSERT_TRUE(Write(4)) << reason;
    const int operations = platform::MutatingFileOperations();
    platform::DisarmFileFault();
    ASSERT_GT(operations, 10) << "the create, the writes and the flush";
    const std::vector<uint8_t> whole = testing_support::ReadFileBytes(Png());
    for (int failing = 1; failing <= operations; ++failing) {
        std::filesystem::remove(Png());
        platform::ArmFileFault(platform::FileFaultKind::Fail, failing);
        const bool written = Write(4);
        platform::DisarmFileFault();
        if (written) {
            // Only the flush of the folder comes after the picture is in place.
            EXPECT_EQ(failing, operations);
            EXPECT_EQ(testing_support::ReadFileBytes(Png()), whole) << "operation " << failing;
            continue;
        }
        EXPECT_EQ(reason, failing == 1 ? "cannot be created" : "could not be written whole") << failing;
        EXPECT_FALSE(std::filesystem::exists(Png())) << "operation " << failing;
    }
}

}  // namespace
}  // namespace command_tests
