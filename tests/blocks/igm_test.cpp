// Extraction into IGM files: the header and its title prompt, the entry, the
// cells row by row and the hot spots, appending, and what happens when the
// block cannot be described or the file cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "blocks/block_fixture.h"
#include "blocks/igm.h"
#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "shell/worldfile.h"

namespace block_testing {
namespace {

using Bytes = std::vector<uint8_t>;

class IgmExtraction : public BlockScenario {
protected:
    void SetUp() override {
        BlockScenario::SetUp();
        WorldHeader.Name.SetClean("Isle of Vorn");
        CurRow = 2;
        CurCol = 3;  // map 243
        RecordScreens();
    }
    // Runs the extraction with the keys given (title prompt and closing message).
    bool Extract(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2, std::initializer_list<uint16_t> keys,
                 const std::string& name = "NEW.IGM") {
        Screens.clear();
        Push(keys);
        const bool done = ExtractToIgm(name, c1, r1, c2, r2);
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        return done;
    }
    Bytes File(const std::string& name = "NEW.IGM") const { return testing_support::ReadFileBytes(Dir / name); }
    static Bytes Slice(const Bytes& bytes, size_t at, size_t count) {
        if (at + count > bytes.size()) return {};
        return {bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + count)};
    }
    static Bytes Header(const std::string& title) {
        Bytes header(82, 0);
        header[0] = static_cast<uint8_t>(title.size());
        std::memcpy(header.data() + 1, title.data(), title.size());
        std::memcpy(header.data() + 61, &WorldHeader.Name, 21);
        return header;
    }
    static Bytes HotSpotBytes(uint8_t column, uint8_t row, const std::string& command) {
        HotSpot spot;
        spot.Column = column;
        spot.Row = row;
        spot.Command.SetClean(command);
        const auto* raw = reinterpret_cast<const uint8_t*>(&spot);
        return {raw, raw + 23};
    }
    // The message line at the last key wait, trailing blanks removed.
    std::string LastPrompt() const {
        std::string text = ShotText(Screens.size() - 1, 1, 24, 80);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST_F(IgmExtraction, FirstExtractionWritesHeaderEntryCellsAndHotSpot) {
    PutCell(10, 5, {'a', 0x1E, 7, 3, 1, ""});
    PutCell(11, 5, {'b', 0x2C, 0, 0, 0, "KRE CAVE 2"});
    HotSpotGrid(11, 5).Column = 60;  // stale places are brought up to date
    HotSpotGrid(11, 5).Row = 19;
    ASSERT_TRUE(Extract(10, 5, 11, 5, {key::Enter, key::Enter}));
    const Bytes file = File();
    ASSERT_EQ(file.size(), 122u);
    EXPECT_EQ(Slice(file, 0, 82), Header("New v1.0 by Orrin Vale"));
    EXPECT_EQ(Slice(file, 82, 7), (Bytes{10, 5, 11, 5, 1, 243, 0}));
    EXPECT_EQ(Slice(file, 89, 10), (Bytes{'a', 0x1E, 7, 3, 1, 'b', 0x2C, 0, 0, 0}));
    EXPECT_EQ(Slice(file, 99, 23), HotSpotBytes(11, 5, "KRE CAVE 2"));
    EXPECT_EQ(HotSpotGrid(11, 5).Column, 11);
    EXPECT_EQ(HotSpotGrid(11, 5).Row, 5);
    // The title was asked for with the default offered, and the end told.
    ASSERT_EQ(Screens.size(), 2u);
    EXPECT_EQ(ShotText(0, 1, 23, 46), "Enter Title of IGM: (Include version & author)");
    EXPECT_EQ(ShotText(0, 1, 24, 22), "New v1.0 by Orrin Vale");
    EXPECT_EQ(ShotText(1, 1, 23, 46), std::string(46, ' '));
    EXPECT_EQ(LastPrompt(), "Extracted to NEW.IGM. [Enter]");
}

TEST_F(IgmExtraction, EscInTheTitlePromptKeepsTheDefaultMadeFromTheName) {
    ASSERT_TRUE(Extract(1, 1, 1, 1, {key::Esc, key::Enter}, "CAVE.IGM"));
    EXPECT_EQ(Slice(File("CAVE.IGM"), 0, 82), Header("Cave v1.0 by Orrin Vale"));
    ASSERT_TRUE(Extract(1, 1, 1, 1, {key::Esc, key::Enter}, "TOWN.DAT"));
    EXPECT_EQ(Slice(File("TOWN.DAT"), 0, 82), Header("Town.dat v1.0 by Orrin Vale"));
}

TEST_F(IgmExtraction, SecondExtractionAppendsWithoutAskingForATitle) {
    PutCell(10, 5, {'a', 0x1E, 7, 3, 1, "FIRST"});
    ASSERT_TRUE(Extract(10, 5, 10, 5, {key::Enter, key::Enter}));
    const Bytes first = File();
    ASSERT_EQ(first.size(), 82u + 7 + 5 + 23);
    // Columns 10-12, rows 5-6, hot spots in the first and the last cell.
    FillSamples(10, 5, 3, 2);
    for (int k : {1, 2, 3, 4}) HotSpotGrid(10 + k % 3, 5 + k / 3).Command.Length = 0;
    CurRow = 1;
    CurCol = 240;
    ASSERT_TRUE(Extract(10, 5, 12, 6, {key::Enter}));  // the closing message only
    const Bytes file = File();
    ASSERT_EQ(file.size(), first.size() + 7 + 30 + 2 * 23);
    EXPECT_EQ(Slice(file, 0, first.size()), first);
    const size_t at = first.size();
    EXPECT_EQ(Slice(file, at, 7), (Bytes{10, 5, 12, 6, 2, 240, 0}));
    for (int k = 0; k < 6; ++k) {
        const CellContent c = Sample(k);
        EXPECT_EQ(Slice(file, at + 7 + 5 * k, 5), (Bytes{c.Char, c.Attr, c.Item, c.Special, c.Hard})) << k;
    }
    EXPECT_EQ(Slice(file, at + 37, 23), HotSpotBytes(10, 5, "K0"));
    EXPECT_EQ(Slice(file, at + 60, 23), HotSpotBytes(12, 6, "K5"));
    EXPECT_FALSE(AnyShotShows("Enter Title of IGM"));
}

// A file too short to hold a title, or whose title is empty, gets the prompt
// and a new header at its start; what lies behind the header stays in place.
TEST_F(IgmExtraction, FileWithoutATitleGetsANewHeaderAndKeepsItsLaterBytes) {
    Bytes untitled(100, 0x42);
    untitled[0] = 0;
    Bytes emptyTitleOnly(61, 0x43);
    emptyTitleOnly[0] = 0;
    const struct {
        const char* Name;
        Bytes Before;
    } cases[] = {
        {"empty file", {}},
        {"shorter than a title", Bytes(30, 0x41)},
        {"a title of length 0 and nothing more", emptyTitleOnly},
        {"untitled, with bytes behind the header", untitled},
    };
    PutCell(4, 4, {'z', 0x05, 1, 2, 1, ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing_support::WriteFileBytes(Dir / "OLD.IGM", c.Before);
        ASSERT_TRUE(Extract(4, 4, 4, 4, {key::Enter, key::Enter}, "OLD.IGM"));
        const Bytes file = File("OLD.IGM");
        const size_t end = std::max<size_t>(c.Before.size(), 82);
        ASSERT_EQ(file.size(), end + 12);
        EXPECT_EQ(Slice(file, 0, 82), Header("Old v1.0 by Orrin Vale"));
        if (c.Before.size() > 82) {
            EXPECT_EQ(Slice(file, 82, c.Before.size() - 82), Slice(c.Before, 82, c.Before.size() - 82));
        }
        EXPECT_EQ(Slice(file, end, 12), (Bytes{4, 4, 4, 4, 0, 243, 0, 'z', 0x05, 1, 2, 1}));
        EXPECT_TRUE(AnyShotShows("Enter Title of IGM"));
    }
}

TEST_F(IgmExtraction, ExistingTitleAndWorldNameAreKept) {
    Bytes old = Header("Caves of Old v2.1 by Someone");
    std::memcpy(old.data() + 61, "\x05Other", 6);
    testing_support::WriteFileBytes(Dir / "NEW.IGM", old);
    ASSERT_TRUE(Extract(1, 1, 1, 1, {key::Enter}));
    EXPECT_EQ(Slice(File(), 0, 82), old);
    EXPECT_EQ(File().size(), 82u + 12);
}

// A titled file that ends inside its header keeps its title and no prompt is
// shown; the header is completed, so the entry starts where readers look.
TEST_F(IgmExtraction, TitledFileCutShortInItsHeaderIsCompletedBeforeTheEntry) {
    const Bytes whole = Header("Caves of Old v2.1 by Someone");
    for (const size_t size : {size_t{61}, size_t{70}, size_t{81}}) {
        SCOPED_TRACE(size);
        Bytes shortFile(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        if (size > 61) shortFile[61] = 0x7F;  // a world name cut off mid-way
        testing_support::WriteFileBytes(Dir / "NEW.IGM", shortFile);
        PutCell(4, 4, {'z', 0x05, 1, 2, 1, ""});
        ASSERT_TRUE(Extract(4, 4, 4, 4, {key::Enter}));
        const Bytes file = File();
        ASSERT_EQ(file.size(), 82u + 12);
        EXPECT_EQ(Slice(file, 0, 82), whole);
        EXPECT_EQ(Slice(file, 82, 12), (Bytes{4, 4, 4, 4, 0, 243, 0, 'z', 0x05, 1, 2, 1}));
        EXPECT_FALSE(AnyShotShows("Enter Title of IGM"));
    }
}

TEST_F(IgmExtraction, MoreHotSpotsThanTheEntryCanCountAreRefused) {
    auto makeHot = [](int count) {
        for (int k = 0; k < 16 * 16; ++k) {
            HotSpotGrid(1 + k % 16, 1 + k / 16).Command.SetClean(k < count ? "H" : "");
        }
    };
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing file" : "no file");
        const Bytes old = Header("Kept v1.0");
        if (existing) testing_support::WriteFileBytes(Dir / "NEW.IGM", old);
        makeHot(256);
        EXPECT_FALSE(Extract(1, 1, 16, 16, {key::Enter}));
        EXPECT_EQ(LastPrompt(), "Not extracted: a block can carry at most 255 hot spots. [Enter]");
        EXPECT_EQ(std::filesystem::exists(Dir / "NEW.IGM"), existing);
        if (existing) {
            EXPECT_EQ(File(), old);
        }
        EXPECT_FALSE(AnyShotShows("Enter Title of IGM"));
    }
    makeHot(255);
    ASSERT_TRUE(Extract(1, 1, 16, 16, {key::Enter}));
    const Bytes file = File();
    ASSERT_EQ(file.size(), 82u + 7 + 5 * 256 + 23 * 255);
    EXPECT_EQ(file[82 + 4], 255);
}

// A write that fails at any step leaves the file as it was (a new one is not
// left behind) and says so instead of "Extracted to".
TEST_F(IgmExtraction, FailedWriteGivesTheFileBack) {
    Bytes untitled(100, 0x42);
    untitled[0] = 0;
    const Bytes titled = Header("Kept v1.0");
    const struct {
        const char* Name;
        bool Exists;
        Bytes Before;
        std::vector<uint16_t> Keys;
        int Steps;  // mutating steps of the extraction
    } cases[] = {
        {"new file", false, {}, {key::Enter, key::Enter}, 4},
        {"untitled file", true, untitled, {key::Enter, key::Enter}, 3},
        {"titled file", true, titled, {key::Enter}, 2},
    };
    PutCell(10, 5, {'a', 0x1E, 7, 3, 1, "HOT"});
    for (const auto& c : cases) {
        for (int step = 1; step <= c.Steps; ++step) {
            SCOPED_TRACE(std::string(c.Name) + ", step " + std::to_string(step));
            std::filesystem::remove(Dir / "NEW.IGM");
            if (c.Exists) testing_support::WriteFileBytes(Dir / "NEW.IGM", c.Before);
            Screens.clear();
            // A file that cannot be created is not asked a title for.
            if (!c.Exists && step == 1) {
                Push({key::Enter});
            } else {
                Push(c.Keys);
            }
            platform::ArmFileFault(platform::FileFaultKind::Fail, step);
            EXPECT_FALSE(ExtractToIgm("NEW.IGM", 10, 5, 10, 5));
            platform::DisarmFileFault();
            EXPECT_EQ(Keys.KeysLeft(), 0u);
            EXPECT_EQ(std::filesystem::exists(Dir / "NEW.IGM"), c.Exists);
            if (c.Exists) {
                EXPECT_EQ(File(), c.Before);
            }
            if (step == 1 && !c.Exists) {
                EXPECT_EQ(LastPrompt(), "Could not open NEW.IGM. [Enter]");
            } else {
                EXPECT_EQ(LastPrompt(), "Could not write NEW.IGM; it is as it was. [Enter]");
            }
            EXPECT_FALSE(AnyShotShows("Extracted to"));
        }
    }
}

}  // namespace
}  // namespace block_testing
