/*
 * Drives InputBox with queued keys and checks the text it returns, the box it draws and the
 * console state it leaves behind. Ask queues the input before the call and keeps the screen from
 * the first key wait in Open, because the box is gone again when InputBox returns. The expected
 * columns fit one rule: with n as the wider of the title and the prompt plus field, the frame runs
 * from 38 - n / 2 to 42 + n / 2, rounding down, and text starts two columns inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/scenario.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"

namespace {

constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Esc = 0x011B;

// In these attributes the high digit is the background and the low digit the foreground; box,
// title and prompt share background 1.
constexpr uint8_t BoxAttr = 0x19;
constexpr uint8_t TitleAttr = 0x1F;
constexpr uint8_t PromptAttr = 0x17;
constexpr uint8_t FieldAttr = 0x4F;
constexpr uint8_t OldTextAttr = 0x30;

class InputBoxTest : public testing_support::Scenario {
protected:
    // Runs the box and keeps the screen as it stood at the first key wait.
    std::string Ask(const std::string& title, const std::string& prompt,
                    const std::string& initial, uint8_t max, const std::string& typed,
                    uint16_t last = Enter) {
        Keys.OnWaitKey = [this] {
            // Only the first wait is kept, before a typed key has changed the field; a second Ask
            // in the same test would still leave the first screen here.
            if (Open.empty()) Open = Snapshot();
        };
        Keys.PushText(typed);
        Keys.PushKey(last);
        return InputBox(title, prompt, initial, max);
    }

    uint8_t OpenChar(int column, int row) const { return Open.at(((row - 1) * 80 + column - 1) * 2); }
    uint8_t OpenAttr(int column, int row) const {
        return Open.at(((row - 1) * 80 + column - 1) * 2 + 1);
    }
    std::string OpenText(int column, int row, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>(OpenChar(column + i, row));
        return s;
    }

    void ExpectFrame(int left, int right) const {
        EXPECT_EQ(OpenChar(left, 9), 0xDA);
        EXPECT_EQ(OpenChar(right, 9), 0xBF);
        EXPECT_EQ(OpenChar(left, 15), 0xC0);
        EXPECT_EQ(OpenChar(right, 15), 0xD9);
        EXPECT_EQ(OpenChar(left, 12), 0xB3);
        EXPECT_EQ(OpenChar(right, 12), 0xB3);
        EXPECT_EQ(OpenAttr(left, 9), BoxAttr);
        EXPECT_EQ(OpenAttr(right, 15), BoxAttr);
        if (left > 1) {
            EXPECT_NE(OpenAttr(left - 1, 12), BoxAttr);
        }
        if (right < 80) {
            EXPECT_NE(OpenAttr(right + 1, 12), BoxAttr);
        }
    }

    std::vector<uint8_t> Open;
};

TEST_F(InputBoxTest, TextEditorPathBox) {
    FillPattern();
    // Here n is 65, so the frame runs from 38 - 32 = 6 to 42 + 32 = 74 and the field takes columns
    // 8 to 72. Only the eight initial characters carry OldTextAttr.
    EXPECT_EQ(Ask("Path and Filename of a text editor", "", "EDIT.COM", 65, ""), "EDIT.COM");
    ExpectFrame(6, 74);
    EXPECT_EQ(OpenText(8, 11, 34), "Path and Filename of a text editor");
    EXPECT_EQ(OpenAttr(8, 11), TitleAttr);
    // The inside is blank in the box colour, the field starts at column 8 of row 13.
    EXPECT_EQ(OpenChar(7, 10), ' ');
    EXPECT_EQ(OpenAttr(73, 14), BoxAttr);
    EXPECT_EQ(OpenText(8, 13, 8), "EDIT.COM");
    EXPECT_EQ(OpenAttr(8, 13), OldTextAttr);
    EXPECT_EQ(OpenAttr(72, 13), FieldAttr);
    EXPECT_EQ(OpenAttr(73, 13), BoxAttr);
}

TEST_F(InputBoxTest, LongTitleSizesTheBox) {
    // The title's 33 characters outweigh the field's 20: 38 - 16 = 22 and 42 + 16 = 58.
    Ask("Command to execute when picked up", "", "", 20, "");
    ExpectFrame(22, 58);
}

TEST_F(InputBoxTest, PromptStandsInFrontOfTheField) {
    EXPECT_EQ(Ask("Go Where?", "Map #", "481", 5, "7"), "7");
    ExpectFrame(33, 47);
    EXPECT_EQ(OpenText(35, 11, 9), "Go Where?");
    EXPECT_EQ(OpenText(35, 13, 5), "Map #");
    EXPECT_EQ(OpenAttr(35, 13), PromptAttr);
    EXPECT_EQ(OpenText(40, 13, 3), "481");
    EXPECT_EQ(OpenAttr(43, 13), FieldAttr);
    EXPECT_EQ(OpenAttr(44, 13), FieldAttr);
    EXPECT_EQ(OpenAttr(45, 13), BoxAttr);
}

TEST_F(InputBoxTest, ColourCodesInTheTitleAreShownAsColours) {
    Ask("`EName`F of World", "", "", 20, "");
    EXPECT_EQ(OpenText(30, 11, 13), "Name of World");
    // The codes change the foreground and take up no cells, so Name fills columns 30 to 33.
    EXPECT_EQ(OpenAttr(30, 11), 0x1E);
    EXPECT_EQ(OpenAttr(34, 11), 0x1F);
}

TEST_F(InputBoxTest, LeavesScreenCursorShapeAndColourAsTheyWere) {
    FillPattern();
    platform::ConGotoXY(70, 22);
    SetCursorShape(0x01);
    CurColour = 0x5E;
    const auto before = Snapshot();
    EXPECT_EQ(Ask("Name of World", "", "Old Name", 20, "New Name"), "New Name");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(platform::ConWhereX(), 70);
    EXPECT_EQ(platform::ConWhereY(), 22);
    EXPECT_EQ(GetCursorShape(), 0x01);
    EXPECT_EQ(CurColour, 0x5E);
}

TEST_F(InputBoxTest, EscGivesTheInitialTextBack) {
    FillPattern();
    const auto before = Snapshot();
    // The zz is typed first, so Esc has to discard an edit, not just close an unchanged box.
    EXPECT_EQ(Ask("Name of World", "", "Old Name", 20, "zz", Esc), "Old Name");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(InputBoxTest, WorksFromInsideAConsoleWindow) {
    // The cursor position is relative to this window, while the box keeps its full-screen columns
    // 33 to 47.
    platform::ConWindow(20, 5, 60, 20);
    platform::ConGotoXY(2, 3);
    Ask("Go Where?", "Map #", "1", 5, "");
    ExpectFrame(33, 47);
    EXPECT_EQ(OpenText(40, 13, 1), "1");
    EXPECT_EQ(platform::ConWindowLeft(), 20);
    EXPECT_EQ(platform::ConWindowBottom(), 20);
    EXPECT_EQ(platform::ConWhereX(), 2);
    EXPECT_EQ(platform::ConWhereY(), 3);
}

// A deep directory as the prompt of the world creation.
TEST_F(InputBoxTest, LongPromptLosesItsLeftEndAndTheBoxStillFits) {
    // These 13 characters and 13 times 7 more make 104, and the last part brings the prompt to
    // 109, far over the 63 that fit beside a field of 12.
    std::string prompt = "/home/author/";
    while (prompt.size() < 100) prompt += "worlds/";
    prompt += "more/";
    FillPattern();
    const auto before = Snapshot();
    EXPECT_EQ(Ask("Select a directory for the new world", prompt, "NEW", 12, ""), "NEW");
    ExpectFrame(1, 79);
    // 75 cells for the prompt and the field: a cut mark and the prompt's last 62 characters.
    EXPECT_EQ(OpenChar(3, 13), 0xAE);
    EXPECT_EQ(OpenText(4, 13, 62), prompt.substr(prompt.size() - 62));
    EXPECT_EQ(OpenText(66, 13, 3), "NEW");
    EXPECT_EQ(OpenAttr(66, 13), OldTextAttr);
    EXPECT_EQ(OpenAttr(77, 13), FieldAttr);
    EXPECT_EQ(OpenAttr(78, 13), BoxAttr);
    EXPECT_EQ(OpenChar(80, 12), before[((12 - 1) * 80 + 79) * 2]);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(InputBoxTest, PromptThatJustFitsIsNotCut) {
    const std::string prompt(63, 'p');
    Ask("Select a directory for the new world", prompt, "NEW", 12, "");
    ExpectFrame(1, 79);
    EXPECT_EQ(OpenText(3, 13, 63), prompt);
    EXPECT_EQ(OpenText(66, 13, 3), "NEW");
}

TEST_F(InputBoxTest, PromptOneTooLongShowsTheMark) {
    // At 64 characters the prompt is one over, but the mark needs a cell too, so two characters
    // go: the x and one p.
    const std::string prompt = "x" + std::string(63, 'p');
    Ask("Select a directory for the new world", prompt, "NEW", 12, "");
    ExpectFrame(1, 79);
    EXPECT_EQ(OpenChar(3, 13), 0xAE);
    EXPECT_EQ(OpenText(4, 13, 62), std::string(62, 'p'));
    EXPECT_EQ(OpenText(66, 13, 3), "NEW");
}

}  // namespace

namespace {

// A prompt can hold a directory's name, which may hold any byte.
TEST_F(InputBoxTest, LineBreaksInThePromptStayOnThePromptRow) {
    FillPattern();
    const auto before = Snapshot();
    // Prompt of 7 characters and a field of 5: the box runs from column 32 to 48.
    EXPECT_EQ(Ask("Title", "a\r\nb\n\nc", "x", 5, ""), "x");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(OpenChar(34, 14), ' ');
    EXPECT_EQ(OpenAttr(34, 14), BoxAttr);
    EXPECT_EQ(OpenChar(48, 15), 0xD9);
    // The carriage return takes the cursor back to column 34, where b replaces a, and the line
    // feeds move nothing. So c lands in column 35 and the field follows at 36, though the box was
    // sized for all 7 characters.
    EXPECT_EQ(OpenChar(35, 13), 'c');
    EXPECT_EQ(OpenChar(36, 13), 'x');
    EXPECT_EQ(OpenAttr(36, 13), OldTextAttr);
}

TEST_F(InputBoxTest, LineBreaksInTheTitleStayOnTheTitleRow) {
    FillPattern();
    const auto before = Snapshot();
    // From row 11, five line feeds that took effect would carry B past the bottom border on row
    // 15; without them it stands right after A, in column 36.
    EXPECT_EQ(Ask("A\n\n\n\n\nB", "", "x", 10, ""), "x");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(OpenChar(36, 11), 'B');
    EXPECT_EQ(OpenChar(35, 13), 'x');
    EXPECT_EQ(OpenChar(36, 15), 0xC4);
}

}  // namespace
