// The settings dialog: its frame and items, the options flipped at once, the
// separators skipped, the paths typed in a box, and tessamir.cfg written on
// the way out, also after Esc.
#include "shell/configdialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "shell/config.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

using testing_support::ReadFileBytes;

constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Up = 0x4800, Down = 0x5000, Space = 0x3920;
// The grey arrows carry 0xE0 instead of 0 in the low byte, with the same scan codes 0x48 and 0x50,
// so code that compares whole key values must know both forms.
constexpr uint16_t GreyUp = 0x48E0, GreyDown = 0x50E0;
// The frame leaves columns 22 to 58 for text, 37 cells. Item n stands on row Top + n, so items 1
// to 10 fill rows 7 to 16.
constexpr int Left = 21, Top = 6, Right = 59, Bottom = 17;

class ConfigDialogTest : public testing_support::Scenario {
protected:
    // Config is set in memory and no settings file is written here, so a file found after a run
    // comes from the dialog itself or from the test.
    void SetUp() override {
        Scenario::SetUp();
        Config = DefaultConfig();
        RecordScreens();
    }
    // A key left over means that the dialog closed earlier than the test expects.
    void Run(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        ConfigDialog();
        EXPECT_EQ(Keys.KeysLeft(), 0u);
    }
    std::string ShotText(size_t shot, int column, int row, int count) const {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>(ShotChar(shot, column + i, row));
        return text;
    }
    // The items whose first cell is in the highlight colour, at each key wait.
    std::vector<int> Highlighted() const {
        std::vector<int> items;
        for (size_t shot = 0; shot < Screens.size(); ++shot) {
            for (int item = 1; item <= 10; ++item) {
                // Items go into one flat list with no mark between screens. A screen with no
                // highlight, or with two, therefore shifts the list and fails the comparison.
                if (ShotAttr(shot, Left + 1, Top + item) == 0x4F) items.push_back(item);
            }
        }
        return items;
    }
    // The file is the record's memory image, so a change to the order or size of the record's
    // fields changes the file format too.
    static std::vector<uint8_t> BytesOf(const ConfigRecord& record) {
        std::vector<uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        return bytes;
    }
};

TEST_F(ConfigDialogTest, TheFrameAndTheItems) {
    FillPattern();
    const std::vector<uint8_t> before = Snapshot();
    Config.BackupAtStartup = 0;
    Run({Esc});
    ASSERT_EQ(Screens.size(), 1u);
    EXPECT_EQ(ShotChar(0, Left, Top), 0xDA);
    EXPECT_EQ(ShotChar(0, Right, Top), 0xBF);
    EXPECT_EQ(ShotChar(0, Left, Bottom), 0xC0);
    EXPECT_EQ(ShotChar(0, Right, Bottom), 0xD9);
    EXPECT_EQ(ShotAttr(0, Left, Top), 0x19);
    // Snapshots hold two bytes a cell, character first, counted from 0, while columns and rows
    // count from 1. Column 20 of row 6 is byte ((6 - 1) * 80 + 19) * 2 = 838.
    EXPECT_EQ(ShotChar(0, Left - 1, Top), before[((Top - 1) * 80 + Left - 2) * 2]);
    struct Row {
        int Item;
        std::string Text;  // columns 22 to 58
    };
    const std::vector<Row> rows = {
        {1, " Show arrows at hidden cursor    YES "},
        {2, " Backup world at startup          NO "},
        {3, " Prompt to Save map screen       YES "},
        {4, " Prompt to Create New map screen YES "},
        {5, " Show map names in Aerial View   YES "},
        {6, std::string(37, '\xC4')},
        {7, " Text Editor" + std::string(25, ' ')},
        {8, " Location of KRC.EXE" + std::string(17, ' ')},
        {9, std::string(37, '\xC4')},
        {10, " Save" + std::string(32, ' ')},
    };
    for (const Row& row : rows) EXPECT_EQ(ShotText(0, Left + 1, Top + row.Item, 37), row.Text) << row.Item;
    // Item 1 is highlighted; its state keeps its own colour on the red bar.
    EXPECT_EQ(ShotAttr(0, 23, 7), 0x4F);
    EXPECT_EQ(ShotAttr(0, 55, 7), 0x4B);
    EXPECT_EQ(ShotAttr(0, 23, 8), 0x1F);
    // NO is right-aligned in the three state cells, so its first letter is in column 56, where YES
    // starts in column 55.
    EXPECT_EQ(ShotAttr(0, 56, 8), 0x1C);
    EXPECT_EQ(ShotAttr(0, 55, 9), 0x1B);
    EXPECT_EQ(ShotAttr(0, 30, 12), 0x19);
    EXPECT_EQ(ShotAttr(0, 23, 16), 0x13);
    EXPECT_EQ(ShotAttr(0, 23, 13), 0x1F);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConfigDialogTest, EnterFlipsAtOnceAndEscSavesTheChange) {
    // Screens are taken at key waits: 0 is the dialog as opened, 1 follows the first Enter, 2 the
    // Down and 3 the second Enter.
    Run({Enter, Down, Enter, Esc});
    ASSERT_EQ(Screens.size(), 4u);
    EXPECT_EQ(ShotText(1, 55, 7, 3), " NO");
    EXPECT_EQ(ShotAttr(1, 23, 7), 0x4F);
    EXPECT_EQ(ShotAttr(1, 56, 7), 0x4C);
    EXPECT_EQ(ShotText(3, 55, 8, 3), "YES");
    ConfigRecord expected = DefaultConfig();
    expected.ShowArrows = 0;
    expected.BackupAtStartup = 1;
    EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), BytesOf(expected));
}

TEST_F(ConfigDialogTest, TheHighlightWrapsAndSkipsTheSeparators) {
    // Starting on item 1, Up wraps to 10, then goes to 8, 7 and 5, passing the separators 9 and 6.
    // The way down passes them too, wraps from 10 to 1 and reaches 4, and the grey Up steps back
    // to 3.
    Run({Up, Up, Up, Up, GreyDown, Down, Down, Down, Down, Down, Down, GreyUp, Esc});
    EXPECT_EQ(Highlighted(), (std::vector<int>{1, 10, 8, 7, 5, 7, 8, 10, 1, 2, 3, 4, 3}));
}

TEST_F(ConfigDialogTest, ThePathsAreTypedInABoxAndEscThereKeepsThem) {
    Keys.PushKeys({Down, Down, Down, Down, Down, Enter});  // Text Editor
    // Typing replaces the old path shown in the box instead of adding to it, so no keys are needed
    // to clear it first.
    Keys.PushText("/usr/bin/vi");
    Keys.PushKeys({Enter, Down, Enter, Esc, Down, Enter});  // Location of KRC.EXE: Esc; then Save
    ConfigDialog();
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(Config.EditorPath.Get(), "/usr/bin/vi");
    EXPECT_EQ(Config.KrcPath.Get(), "KRC.EXE");
    // The box of the editor's path: its title, and the old path as initial text.
    const size_t box = 6;
    EXPECT_EQ(ShotText(box, 8, 11, 34), "Path and Filename of a text editor");
    EXPECT_EQ(ShotText(box, 8, 13, 27), "C:\\WINDOWS\\COMMAND\\EDIT.COM");
    EXPECT_EQ(ShotChar(box, 74, 13), 0xB3);  // 65 cells wide: the frame at column 74
    const std::vector<uint8_t> file = ReadFileBytes(Dir / "tessamir.cfg");
    EXPECT_EQ(file, BytesOf(Config));
    // The paths start at offsets 9 and 80, since 9 + 71 = 80. Each begins with its length: 11
    // (0x0B) for /usr/bin/vi and 7 for KRC.EXE.
    ASSERT_EQ(file.size(), 151u);
    EXPECT_EQ(std::string(file.begin() + 9, file.begin() + 21), "\x0B/usr/bin/vi");
    EXPECT_EQ(std::string(file.begin() + 80, file.begin() + 88), "\x07KRC.EXE");
    EXPECT_EQ(Config.ShowArrows, 1);
}

// The settings file holds paths of up to 70 characters, more than the box
// lets one type.
TEST_F(ConfigDialogTest, EnterInABoxKeepsALongerPathWhole) {
    // A slash and 69 letters make 70 characters, the most a stored path can hold.
    const std::string editor = "/" + std::string(69, 'e');
    const std::string compiler = "/" + std::string(67, 'k');
    Config.EditorPath.Set(editor);
    Config.KrcPath.Set(compiler);
    Run({Down, Down, Down, Down, Down, Enter, Enter, Down, Enter, Enter, Esc});
    EXPECT_EQ(Config.EditorPath.Get(), editor);
    EXPECT_EQ(Config.KrcPath.Get(), compiler);
}

TEST_F(ConfigDialogTest, SaveLeavesAndGivesTheScreenAndCursorBack) {
    FillPattern();
    const std::vector<uint8_t> before = Snapshot();
    SetCursorShape(0x0607);
    platform::ConGotoXY(3, 4);
    // Up wraps from item 1 to item 10, Save. The file is written even though no option was
    // changed.
    Run({Up, Enter});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GetCursorShape(), 0x0607);
    EXPECT_EQ(platform::ConWhereX(), 3);
    EXPECT_EQ(platform::ConWhereY(), 4);
    EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), BytesOf(DefaultConfig()));
}

TEST_F(ConfigDialogTest, AFailedWriteIsToldAndTheOldFileStays) {
    // A file of 0x55 bytes cannot be mistaken for settings the dialog wrote.
    const std::vector<uint8_t> old(151, 0x55);
    testing_support::WriteFileBytes(Dir / "tessamir.cfg", old);
    platform::ArmFileFaults({2});  // the write of the new settings
    // Enter flips the first option, Esc leaves and starts the write that fails, and Space closes
    // the message. That makes three waits, the last with the message on screen.
    Run({Enter, Esc, Space});
    platform::DisarmFileFault();
    ASSERT_EQ(Screens.size(), 3u);
    bool told = false;
    for (int row = 9; row <= 15; ++row) {
        told = told || ShotText(2, 1, row, 80).find("Error writing tessamir.cfg!!") != std::string::npos;
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(ReadFileBytes(Dir / "tessamir.cfg"), old);
    EXPECT_EQ(Config.ShowArrows, 0);  // kept in memory
}

}  // namespace
