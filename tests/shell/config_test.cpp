/*
 * Checks the settings record in tessamir.cfg and the saved position in tessamir.dat byte by byte,
 * on disk and in the globals they are loaded into. Most tests put a file in place, call one load
 * or save function, then compare Config or CurCol, CurRow and CurItem with the bytes left behind.
 * The globals are shared by all these functions, so tests set or load them before relying on them.
 * Settings live in Dir, the position in World.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapstore/mapfile.h"
#include "platform/dosfile.h"
#include "shell/config.h"
#include "shell/mainloop.h"
#include "support/world_fixture.h"
#include "toolkit/screen.h"

namespace storage_tests {
namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Builds one stored path: a length byte, then the text, then zeros up to 71 bytes. At most 70
// characters fit behind the length byte; the copy doesn't check this.
std::vector<uint8_t> Padded(const std::string& text) {
    std::vector<uint8_t> bytes(71, 0);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

// The whole record is 151 bytes: nine of options, then two paths of 71. The cursor shapes are at
// offsets 5 and 7, each followed by a zero high byte.
std::vector<uint8_t> DefaultConfigBytes(uint8_t overwrite, uint8_t insert) {
    std::vector<uint8_t> bytes{1, 0, 1, 1, 1, overwrite, 0, insert, 0};
    for (const char* path : {"C:\\WINDOWS\\COMMAND\\EDIT.COM", "KRC.EXE"}) {
        const std::vector<uint8_t> text = Padded(path);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

using SettingsTest = WorldTest;

TEST_F(SettingsTest, AFirstRunWritesTheDefaultsWithTheAdaptersCursorShapes) {
    struct Case {
        uint8_t Mode, Overwrite, Insert;
    };
    for (const Case& c : {Case{3, 0x76, 0x74}, Case{7, 0xCB, 0xC6}}) {
        UseVideoMode(c.Mode);
        InitToolkit();
        // The file of the round before must go, or the second adapter would load the first one's
        // shapes.
        std::filesystem::remove(Dir / "tessamir.cfg");
        LoadSettings();
        EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), DefaultConfigBytes(c.Overwrite, c.Insert)) << int(c.Mode);
        EXPECT_EQ(+Config.OverwriteCursorShape, c.Overwrite);
        EXPECT_EQ(Config.KrcPath.Get(), "KRC.EXE");
    }
}

// At 150 bytes the file is one short of a record. Its first byte is 0, so ShowArrows being 1
// afterwards proves that nothing was kept from the partial data.
TEST_F(SettingsTest, AShortSettingsFileIsReplacedByTheDefaults) {
    std::vector<uint8_t> stored = DefaultConfigBytes(0x76, 0x74);
    stored[0] = 0;
    stored.resize(150);
    WriteFileBytes(Dir / "tessamir.cfg", stored);
    LoadConfig();
    EXPECT_EQ(Config.ShowArrows, 1);
    EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), DefaultConfigBytes(0x76, 0x74));
}

TEST_F(SettingsTest, AWholeSettingsFileIsTakenAsItIsAndNotRewritten) {
    std::vector<uint8_t> stored = DefaultConfigBytes(0x76, 0x74);
    stored[1] = 1;
    stored[4] = 0;
    // Offset 9 is the length byte of the first path. The end of the longer default path still
    // follows the nine new characters, so the length alone decides where the text stops.
    stored[9] = 9;
    std::copy_n("D:\\ED.EXE", 9, stored.begin() + 10);
    stored.insert(stored.end(), {9, 9, 9});  // read only as far as the record goes
    WriteFileBytes(Dir / "tessamir.cfg", stored);
    LoadConfig();
    EXPECT_EQ(Config.BackupAtStartup, 1);
    EXPECT_EQ(Config.ShowMapNames, 0);
    EXPECT_EQ(Config.EditorPath.Get(), "D:\\ED.EXE");
    EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), stored);
}

TEST_F(SettingsTest, AFailedSettingsWriteIsShownAndLeavesTheFile) {
    LoadConfig();
    const std::vector<uint8_t> before = ReadFileBytes(Dir / "tessamir.cfg");
    Config.PromptSave = 0;
    std::string box;
    // The message box is gone once SaveConfig returns, so its row is copied while it waits for the
    // Enter queued below.
    Keys.OnWaitKey = [&] { box = RowText(11); };
    Keys.PushKey(0x1C0D);
    platform::ArmFileFault(platform::FileFaultKind::Fail, 2);
    EXPECT_FALSE(SaveConfig());
    platform::DisarmFileFault();
    EXPECT_NE(box.find("tessamir.cfg"), std::string::npos) << box;
    EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), before);
    EXPECT_EQ(Config.PromptSave, 0);
    EXPECT_FALSE(std::filesystem::exists(Dir / "tessamir.cf$"));
}

// The middle of the grid is column 120 (0x78) and row 30 (0x1E), stored low byte first.
TEST_F(SettingsTest, ANewWorldGetsTheMiddleOfTheGrid) {
    CurRow = 3;
    CurCol = 4;
    CurItem = 9;
    LoadPosition();
    EXPECT_EQ(Bytes("tessamir.dat"), (std::vector<uint8_t>{0x78, 0x00, 0x1E, 0x00, 0x01, 0x00}));
    EXPECT_EQ(CurCol, 120);
    EXPECT_EQ(CurRow, 30);
    EXPECT_EQ(CurItem, 1);
}

// One bad coordinate resets both, but the item survives: 100,61 comes back as 120,30 with item 7,
// and the file is rewritten to match.
TEST_F(SettingsTest, TheStoredPositionIsTakenWhenItLiesOnTheGrid) {
    struct Case {
        uint16_t Column, Row;
        bool OnGrid;
    };
    const Case cases[] = {
        {1, 1, true}, {240, 60, true}, {17, 42, true}, {0, 30, false},
        {241, 30, false}, {100, 0, false}, {100, 61, false}, {65535, 65535, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> stored{static_cast<uint8_t>(c.Column), static_cast<uint8_t>(c.Column >> 8),
                                          static_cast<uint8_t>(c.Row), static_cast<uint8_t>(c.Row >> 8), 7, 0};
        WriteFileBytes(World / "tessamir.dat", stored);
        LoadPosition();
        EXPECT_EQ(CurItem, 7);
        if (c.OnGrid) {
            EXPECT_EQ(CurCol, c.Column);
            EXPECT_EQ(CurRow, c.Row);
            EXPECT_EQ(Bytes("tessamir.dat"), stored);
        } else {
            EXPECT_EQ(CurCol, 120) << c.Column << "," << c.Row;
            EXPECT_EQ(CurRow, 30);
            EXPECT_EQ(Bytes("tessamir.dat"), (std::vector<uint8_t>{0x78, 0, 0x1E, 0, 7, 0}));
        }
    }
}

TEST_F(SettingsTest, AShortPositionFileGivesTheDefaults) {
    WriteFileBytes(World / "tessamir.dat", {5, 0, 5, 0, 5});
    LoadPosition();
    EXPECT_EQ(CurCol, 120);
    EXPECT_EQ(CurItem, 1);
    EXPECT_EQ(SizeOf("tessamir.dat"), 6u);
}

// Nothing is range-checked on saving: column 0x1234 goes out as 34 12, and item 300, which is
// 0x012C, as 2C 01.
TEST_F(SettingsTest, SavingThePositionWritesTheThreeValues) {
    CurCol = 0x1234;
    CurRow = 2;
    CurItem = 300;
    ASSERT_TRUE(SavePosition());
    EXPECT_EQ(Bytes("tessamir.dat"), (std::vector<uint8_t>{0x34, 0x12, 2, 0, 0x2C, 1}));
}

TEST_F(SettingsTest, ReleasingTheWorldListsEmptiesBoth) {
    AppendHotSpot(MakeSpot(1, 1, "a"));
    AppendMapEntry({1, 0, 1});
    ReleaseWorldLists();
    EXPECT_TRUE(HotSpotList.empty());
    EXPECT_TRUE(MapIndex.empty());
    EXPECT_EQ(MapCount, 0);
}

}  // namespace
}  // namespace storage_tests
