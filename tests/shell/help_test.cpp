// The help viewer: finding a topic through the index of tessamir.hlp, the box
// that fits it, paging, and leaving the screen as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/modes.h"
#include "platform/console.h"
#include "platform/programdir.h"
#include "shell/help.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

using testing_support::WriteFileBytes;

struct IndexEntry {
    std::string Key;  // written as a length byte and 8 bytes
    // Counts from 1 at the start of the body, which lies at file offset 29: position 1 is offset
    // 29 and position 200 is offset 228.
    uint16_t Position;
};

// Stores the value low byte first. The four bytes must already exist, as the vector is not made
// longer.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// An entry takes 11 bytes: the length, eight bytes of key filled up with zeros, and the position
// low byte first. The length is the key's real size, so a key of more than eight characters would
// be stored cut but with its full length.
void AppendEntry(std::vector<uint8_t>& bytes, const IndexEntry& entry) {
    bytes.push_back(static_cast<uint8_t>(entry.Key.size()));
    for (size_t i = 0; i < 8; ++i) {
        bytes.push_back(i < entry.Key.size() ? static_cast<uint8_t>(entry.Key[i]) : 0);
    }
    bytes.push_back(static_cast<uint8_t>(entry.Position));
    bytes.push_back(static_cast<uint8_t>(entry.Position >> 8));
}

// A help file laid out by hand: 25 free bytes, the index offset, the body from
// offset 29, one spare byte, then the index.
std::vector<uint8_t> HelpImage(const std::string& body, const std::vector<IndexEntry>& index,
                               uint8_t spare = 0) {
    std::vector<uint8_t> bytes(29, 0);
    for (char c : body) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(spare);
    // Runs after the body and the spare byte are in place and before the entries, so the size at
    // this moment is where the index begins. A body of 6 bytes gives 29 + 6 + 1 = 36.
    PutU32(bytes, 25, static_cast<uint32_t>(bytes.size()));
    for (const IndexEntry& entry : index) AppendEntry(bytes, entry);
    return bytes;
}

// A file holding one topic under the key.
std::vector<uint8_t> SingleTopic(const std::string& key, const std::string& text) {
    return HelpImage(text, {{key, 1}});
}

// Numbers are padded to two digits, so up to 99 each line is nine bytes with its line end and has
// the same width on screen.
std::string Lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    }
    return text;
}

class HelpViewer : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        InitToolkit();
        // Mode 0 selects the topic EDITMAP, which most tests therefore use as their key.
        CurMode = 0;
        ASSERT_FALSE(std::filesystem::exists(platform::ProgramDirectory() + "/tessamir.hlp"))
            << "a help file beside the test program would be found by every test";
    }

    void WriteHelp(const std::vector<uint8_t>& bytes) { WriteFileBytes(Dir / "tessamir.hlp", bytes); }

    // Column and row count from 1 and a cell has two bytes, character first; the attribute is the
    // byte after it.
    static uint8_t CharIn(const std::vector<uint8_t>& screen, int column, int row) {
        return screen[((row - 1) * 80 + column - 1) * 2];
    }
    static uint8_t AttrIn(const std::vector<uint8_t>& screen, int column, int row) {
        return screen[((row - 1) * 80 + column - 1) * 2 + 1];
    }
    static std::string TextIn(const std::vector<uint8_t>& screen, int column, int row, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>(CharIn(screen, column + i, row));
        return s;
    }
    // The last row of the box: the row of its bottom-left corner.
    static int BoxBottom(const std::vector<uint8_t>& screen) {
        // Starts at row 2 because the top border is on row 1. A result of 0 means that no corner
        // was found, so a missing box fails against any expected row.
        for (int row = 2; row <= 25; ++row) {
            if (CharIn(screen, 1, row) == 0xC0) return row;
        }
        return 0;
    }
};

TEST_F(HelpViewer, BoxFitsTheTopicAndTextBehindTheLastLineFeedIsNotShown) {
    WriteHelp(SingleTopic("EDITMAP", "One\r\nTwo\r\nThree\r\nFour\r\ntail without end"));
    FillPattern();
    RecordScreens();
    Keys.PushKey(0x1C0D);
    ShowHelp();

    ASSERT_EQ(Screens.size(), 1u);
    const auto& shown = Screens[0];
    // Five lines (four line feeds and what follows) make a box of seven rows.
    EXPECT_EQ(CharIn(shown, 1, 1), 0xDA);
    EXPECT_EQ(CharIn(shown, 80, 1), 0xBF);
    EXPECT_EQ(CharIn(shown, 1, 7), 0xC0);
    EXPECT_EQ(CharIn(shown, 80, 7), 0xD9);
    EXPECT_EQ(AttrIn(shown, 1, 1), 0x19);
    // CharAt reads the live screen, which by now shows the pattern again, while shown is the copy
    // taken with the box open.
    EXPECT_EQ(CharIn(shown, 1, 8), CharAt(1, 8)) << "the row below the box is untouched";
    EXPECT_EQ(TextIn(shown, 2, 2, 5), "One  ");
    EXPECT_EQ(AttrIn(shown, 2, 2), 0x1F);
    EXPECT_EQ(AttrIn(shown, 40, 2), 0x19) << "the window is cleared in the frame's colour";
    EXPECT_EQ(TextIn(shown, 2, 5, 5), "Four ");
    // Row 6 is the fifth line. The box has room for the text behind the last line feed, but that
    // text is left out.
    EXPECT_EQ(TextIn(shown, 2, 6, 20), std::string(20, ' '));
}

TEST_F(HelpViewer, TopicRunsUpToTheNextEntrysTextAndTheLastUpToTheSpareByte) {
    // EDITMAP at position 1 holds offsets 29-227; BLOCK starts at 228 and ends
    // just before the byte in front of the index.
    std::string editMap;
    for (int i = 1; i <= 19; ++i) editMap += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    editMap += "LAST" + std::string(22, '.') + "\r\n";
    // 19 lines of 9 bytes and a last one of 28 make 199, so BLOCK has to start at position 200 in
    // the index below.
    ASSERT_EQ(editMap.size(), 199u);
    // A stray line feed on either side of a topic would add a line to its box.
    const std::string block = "\nB1\r\nB2\r\nEND\r\n";
    WriteHelp(HelpImage(editMap + block, {{"EDITMAP", 1}, {"BLOCK", 200}}, '\n'));
    RecordScreens();
    Keys.PushKeys({0x1C0D, 0x1C0D});

    CurMode = 0;
    ShowHelp();
    CurMode = 3;
    ShowHelp();

    ASSERT_EQ(Screens.size(), 2u);
    // 20 line feeds and one more line fill 21 rows, and the borders make 23. BLOCK's leading line
    // feed would make it 24 if it were counted here.
    EXPECT_EQ(BoxBottom(Screens[0]), 23);
    EXPECT_EQ(TextIn(Screens[0], 2, 2, 7), "line 01");
    EXPECT_EQ(TextIn(Screens[0], 2, 21, 4), "LAST");
    // BLOCK has four line feeds, so five lines and seven rows. The spare byte is a line feed as
    // well and would make it eight. B1 is on row 3 because the topic's first line is empty.
    EXPECT_EQ(BoxBottom(Screens[1]), 7);
    EXPECT_EQ(TextIn(Screens[1], 2, 3, 2), "B1");
    EXPECT_EQ(TextIn(Screens[1], 2, 5, 3), "END");
}

TEST_F(HelpViewer, LongTopicIsShownInPagesWithTheMorePrompt) {
    WriteHelp(SingleTopic("EDITMAP", Lines(1, 30)));
    RecordScreens();
    Keys.PushKeys({0x3920, 0x1C0D});
    ShowHelp();

    ASSERT_EQ(Screens.size(), 2u);
    const auto& first = Screens[0];
    // 30 lines would need 33 rows, so the box stops at the full screen of 25. The first page shows
    // 21 lines on rows 2 to 22 and puts the prompt on row 23.
    EXPECT_EQ(BoxBottom(first), 25);
    EXPECT_EQ(TextIn(first, 2, 2, 7), "Line 01");
    EXPECT_EQ(TextIn(first, 2, 22, 7), "Line 21");
    EXPECT_EQ(TextIn(first, 2, 23, 8), " <MORE> ");
    EXPECT_EQ(AttrIn(first, 3, 23), 0x19);
    // The prompt starts at column 2 with a blank. The brackets in columns 3 and 8 keep the frame's
    // colour and only the word between them is brighter.
    for (int column = 4; column <= 7; ++column) EXPECT_EQ(AttrIn(first, column, 23), 0x1B);
    EXPECT_EQ(AttrIn(first, 8, 23), 0x19);

    const auto& second = Screens[1];
    EXPECT_EQ(TextIn(second, 2, 2, 20), std::string(20, ' ')) << "the window's first row stays empty";
    EXPECT_EQ(TextIn(second, 2, 3, 7), "Line 22");
    EXPECT_EQ(TextIn(second, 2, 11, 7), "Line 30");
    EXPECT_EQ(TextIn(second, 2, 12, 7), "       ");
    EXPECT_EQ(TextIn(second, 2, 23, 8), "        ") << "the prompt is gone with the first page";
}

TEST_F(HelpViewer, ThePromptComesBackEveryTwentyTwoLines) {
    WriteHelp(SingleTopic("EDITMAP", Lines(1, 50)));
    RecordScreens();
    Keys.PushKeys({0x3920, 0x3920, 0x1C0D});
    ShowHelp();

    ASSERT_EQ(Screens.size(), 3u);
    // Lines 22 to 43 fill the window from its second row and scroll it once.
    EXPECT_EQ(TextIn(Screens[1], 2, 2, 7), "Line 22");
    EXPECT_EQ(TextIn(Screens[1], 2, 23, 7), "Line 43");
    EXPECT_EQ(TextIn(Screens[1], 2, 24, 7), " <MORE>");
    EXPECT_EQ(TextIn(Screens[2], 2, 3, 7), "Line 44");
    EXPECT_EQ(TextIn(Screens[2], 2, 9, 7), "Line 50");
}

TEST_F(HelpViewer, EveryModeShowsItsOwnTopic) {
    std::string body;
    std::vector<IndexEntry> index;
    for (int mode = 0; mode < HelpTopicCount; ++mode) {
        // Taken before the text is added, so it is the position of this topic's first byte; the +
        // 1 is there because positions start at 1.
        index.push_back({HelpTopics[mode], static_cast<uint16_t>(body.size() + 1)});
        body += std::string("Topic ") + HelpTopics[mode] + "\r\n";
    }
    WriteHelp(HelpImage(body, index));
    RecordScreens();

    // The names are written out instead of being read from HelpTopics, so a change in the order of
    // that table is noticed here.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "EDITMAP"}, {1, "EDITTEMP"}, {2, "H+H"},    {3, "BLOCK"},   {4, "H+HBLOCK"},
        {5, "AERIAL"},  {6, "BLOCKFIL"}, {7, "ITEMS"},  {8, "EDITITEM"},
    };
    for (const auto& [mode, key] : expected) {
        CurMode = static_cast<uint8_t>(mode);
        Screens.clear();
        Keys.PushKey(0x011B);
        ShowHelp();
        ASSERT_EQ(Screens.size(), 1u) << key;
        const std::string line = "Topic " + key;
        // One cell more than the line is compared. The blank there tells BLOCK from BLOCKFIL and
        // EDITMAP from a longer name.
        EXPECT_EQ(TextIn(Screens[0], 2, 2, static_cast<int>(line.size()) + 1), line + " ") << key;
        EXPECT_EQ(BoxBottom(Screens[0]), 4) << key;
    }
}

TEST_F(HelpViewer, ALineIsCutTo255Characters) {
    // 254 carriage returns keep the cursor in column 1; of "XYZ" only the X is
    // the 255th character, and the line's own carriage return is cut too, so
    // the next line goes on below the X.
    WriteHelp(SingleTopic("EDITMAP", std::string(254, '\r') + "XYZ\r\nNext\r\n"));
    RecordScreens();
    Keys.PushKey(0x1C0D);
    ShowHelp();
    ASSERT_EQ(Screens.size(), 1u);
    EXPECT_EQ(TextIn(Screens[0], 2, 2, 3), "X  ");
    EXPECT_EQ(TextIn(Screens[0], 2, 3, 6), " Next ");
}

TEST_F(HelpViewer, LaterEntryOfARepeatedKeyWins) {
    // Old and its line end take five bytes, so the second entry points at position 6, the start of
    // New.
    WriteHelp(HelpImage("Old\r\nNew\r\n", {{"EDITMAP", 1}, {"EDITMAP", 6}}));
    RecordScreens();
    Keys.PushKey(0x1C0D);
    ShowHelp();
    ASSERT_EQ(Screens.size(), 1u);
    EXPECT_EQ(TextIn(Screens[0], 2, 2, 3), "New");
}

TEST_F(HelpViewer, TopicOfSizeZeroShowsAnEmptyOneLineBox) {
    // Both entries point at position 1, so the first topic ends where it starts. With no line feed
    // it still counts as one line, and the borders make three rows.
    WriteHelp(HelpImage("Text\r\n", {{"EDITMAP", 1}, {"BLOCK", 1}}));
    RecordScreens();
    Keys.PushKey(0x1C0D);
    ShowHelp();
    ASSERT_EQ(Screens.size(), 1u);
    EXPECT_EQ(BoxBottom(Screens[0]), 3);
    EXPECT_EQ(TextIn(Screens[0], 2, 2, 4), "    ");
}

TEST_F(HelpViewer, WithoutTheFileOrTheTopicNothingHappens) {
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"no help file", {}},
        {"key in lower case", SingleTopic("editmap", "Text\r\n")},
        {"other keys only", SingleTopic("BLOCK", "Text\r\n")},
        {"key with a longer length byte", SingleTopic("EDITMAPS", "Text\r\n")},
    };
    for (const auto& [name, bytes] : cases) {
        std::filesystem::remove(Dir / "tessamir.hlp");
        // An empty vector stands for no file at all, which is why the file of the case before is
        // removed first.
        if (!bytes.empty()) WriteHelp(bytes);
        FillPattern();
        const auto before = Snapshot();
        Keys.PushKey(0x1C0D);
        ShowHelp();
        EXPECT_EQ(Snapshot(), before) << name;
        EXPECT_EQ(Keys.KeysLeft(), 1u) << name << ": no key may be read";
        // The unread key must go, or the next case would count two.
        Keys.Keys.clear();
    }
}

TEST_F(HelpViewer, ScreenCursorAndWindowAreAsBefore) {
    // A backtick and a hex digit set the text colour and are not shown. E over the blue background
    // gives 0x1E, the value still in CurColour at the end, although it was 0x4E before the call.
    WriteHelp(SingleTopic("EDITMAP", "`EColoured\r\n"));
    FillPattern();
    const auto before = Snapshot();
    SetCursorShape(UnderlineCursor);
    platform::ConWindow(5, 3, 60, 20);
    platform::ConGotoXY(12, 7);
    CurColour = 0x4E;
    uint16_t shapeWhileShown = 0;
    // The cursor is hidden only while the topic is shown, so its shape has to be read during the
    // wait.
    Keys.OnWaitKey = [&] { shapeWhileShown = GetCursorShape(); };
    Keys.PushKey(0x1C0D);

    ShowHelp();

    EXPECT_EQ(shapeWhileShown, HiddenCursor);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GetCursorShape(), UnderlineCursor);
    EXPECT_EQ(platform::ConWindowLeft(), 5);
    EXPECT_EQ(platform::ConWindowTop(), 3);
    EXPECT_EQ(platform::ConWindowRight(), 60);
    EXPECT_EQ(platform::ConWindowBottom(), 20);
    EXPECT_EQ(platform::ConWhereX(), 12);
    EXPECT_EQ(platform::ConWhereY(), 7);
    EXPECT_EQ(CurColour, 0x1E) << "the colour the shown text left behind";
}

TEST_F(HelpViewer, ColourIsWhiteOnBlueAfterATopicWithoutCodes) {
    WriteHelp(SingleTopic("EDITMAP", "Plain\r\n"));
    CurColour = 0x07;
    Keys.PushKey(0x1C0D);
    ShowHelp();
    EXPECT_EQ(CurColour, 0x1F);
}

TEST_F(HelpViewer, AnExtendedKeyIsTakenWholeAtEveryWait) {
    WriteHelp(SingleTopic("EDITMAP", Lines(1, 25)));
    // 25 lines make one page break and one final wait. Both keys have a zero low byte; if only
    // that byte were read, the scan code would stay in PendingScan and answer some later character
    // read.
    Keys.PushKeys({0x5000, 0x4800});
    ShowHelp();
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(PendingScan, 0) << "no scan code may wait for the next character read";
}

// A click is one key at each wait, as for a pager: it turns the page and
// then closes the topic, leaving the screen and no half key behind.
TEST_F(HelpViewer, AClickGoesOnAtEveryWaitAsAnyKeyDoes) {
    WriteHelp(SingleTopic("EDITMAP", Lines(1, 30)));
    FillPattern();
    const std::vector<uint8_t> before = Snapshot();
    RecordScreens();
    Keys.PushClick(40, 5);
    Keys.PushClick(1, 25);
    ShowHelp();
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    ASSERT_EQ(Screens.size(), 2u);
    EXPECT_EQ(TextIn(Screens[1], 2, 3, 7), "Line 22");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(PendingScan, 0) << "no scan code may wait for the next character read";
}

TEST_F(HelpViewer, CorruptFilesAreSafe) {
    std::vector<uint8_t> shortHeader(20, 0);
    auto indexPastEnd = SingleTopic("EDITMAP", "Text\r\n");
    PutU32(indexPastEnd, 25, 0xFFFFFFF0u);
    auto truncatedIndex = HelpImage("Text\r\nMore\r\n", {{"EDITMAP", 1}, {"BLOCK", 7}});
    // An entry is 11 bytes, so 5 of BLOCK's are left: its length and four characters, but no
    // position that could end EDITMAP's text.
    truncatedIndex.resize(truncatedIndex.size() - 6);
    auto indexInHeader = SingleTopic("EDITMAP", "Text\r\n");
    PutU32(indexInHeader, 25, 3);
    auto badLength = SingleTopic("EDITMAP", "Text\r\n");
    // Header, six bytes of text and the spare byte come first, so this is offset 36, the first
    // byte of the index.
    badLength[29 + 6 + 1] = 0xFF;  // the key's length byte
    // In the entry out of order, the next topic starts at 1 and this one at 8, so their difference
    // is negative. The last case gives its length explicitly because the text contains a zero byte
    // that would otherwise end it.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"shorter than the header", shortHeader},
        {"index offset past the end", indexPastEnd},
        {"index offset inside the header", indexInHeader},
        {"topic far behind the end", HelpImage("Text\r\n", {{"EDITMAP", 60000}, {"BLOCK", 60010}})},
        {"entries out of order", HelpImage("First\r\nSecond\r\n", {{"EDITMAP", 8}, {"BLOCK", 1}})},
        {"partial entry behind the topic", truncatedIndex},
        {"key length byte above 8", badLength},
        {"control bytes in the text", SingleTopic("EDITMAP", std::string("\a\b\r\x1b\x00\xff`\r\n", 10))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteHelp(bytes);
        FillPattern();
        const auto before = Snapshot();
        // A supply much larger than such small files can need. A viewer that ran on through bad
        // data would use it up, and the check for keys left over would catch that.
        for (int i = 0; i < 200; ++i) Keys.PushKey(0x1C0D);
        ShowHelp();
        EXPECT_GT(Keys.KeysLeft(), 0u);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(PendingScan, 0);
        Keys.Keys.clear();
    }
}

TEST_F(HelpViewer, HugeTopicIsShownAsFarAsSixteenBitPositionsReach) {
    // Positions and sizes are 16-bit: a topic of 70000 bytes cannot be named
    // whole, and the viewer shows a bounded part of it.
    std::string text;
    while (text.size() < 70000) text += "x\r\n";
    WriteHelp(SingleTopic("EDITMAP", text));
    // 65535 bytes, the most that 16 bits can count, hold 21845 of these lines. At 22 lines a page
    // that is fewer than 1000 waits, so 2000 keys are enough unless the whole text is shown over
    // and over.
    for (int i = 0; i < 2000; ++i) Keys.PushKey(0x1C0D);
    FillPattern();
    const auto before = Snapshot();
    ShowHelp();
    EXPECT_GT(Keys.KeysLeft(), 0u);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(HelpViewer, IndexBeyondTheFirst64KbStillEndsTheLastTopicRight) {
    // The last topic's end is taken in 16 bits, like its position.
    std::string filler(65000, 'f');
    filler += "\r\n";
    const std::string last = "Behind\r\n" + std::string(700, 'p');
    // The filler is 65002 bytes, so this is 65003 and still fits. The topic's 708 bytes end at
    // position 65711, which is 175 in 16 bits, and 175 - 65003 wraps round to 708 again.
    const auto lastPosition = static_cast<uint16_t>(filler.size() + 1);
    ASSERT_GT(29 + filler.size() + last.size(), 65536u);
    WriteHelp(HelpImage(filler + last, {{"BLOCK", 1}, {"EDITMAP", lastPosition}}));
    RecordScreens();
    Keys.PushKey(0x1C0D);
    ShowHelp();
    ASSERT_EQ(Screens.size(), 1u);
    // One line feed gives two lines and so four rows. The 700 letters behind it have no line feed
    // and are not shown.
    EXPECT_EQ(BoxBottom(Screens[0]), 4);
    EXPECT_EQ(TextIn(Screens[0], 2, 2, 7), "Behind ");
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningProgram) {
    const std::filesystem::path directory = platform::ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_TRUE(directory.is_absolute());
    // This is the file name of the test program itself, so renaming the test executable means
    // changing it here too.
    EXPECT_TRUE(std::filesystem::exists(directory / "tessamir_tests"));
}

}  // namespace
