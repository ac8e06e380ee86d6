/*
 * Drives a one-line text editor with scripted keys and compares the returned string, the screen
 * cells, the cursor and the colours with expected values. Keys are queued before EditLine is
 * called, because the call blocks until Enter or Esc has been read from that queue. Hooks on the
 * key wait see the screen just before a key is handled, so recording 0 is the freshly opened field
 * and recording n is the state after n keys. Tables of cases cover the returned text, while single
 * tests cover what is drawn. Cursor, colour and configuration are shared state that tests set up
 * before the call.
 */
#include "toolkit/lineedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "shell/config.h"
#include "support/environment.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

// Key values carry the scan code in the high byte and the character in the low byte. Keys that
// type nothing, such as Left, have a low byte of zero, which is what tells them apart from
// characters.
constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t Backspace = 0x0E08;
constexpr uint16_t Tab = 0x0F09;
constexpr uint16_t CtrlA = 0x1E01;
constexpr uint16_t CtrlB = 0x3002;
constexpr uint16_t Left = 0x4B00;
constexpr uint16_t Right = 0x4D00;
constexpr uint16_t Home = 0x4700;
constexpr uint16_t End = 0x4F00;
constexpr uint16_t Ins = 0x5200;
constexpr uint16_t Del = 0x5300;
constexpr uint16_t CtrlLeft = 0x7300;
constexpr uint16_t CtrlRight = 0x7400;
constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F2 = 0x3C00;
constexpr uint16_t F3 = 0x3D00;

// The old text keeps its own colour until the first key is handled; after that the field is in the
// edit colour, and it ends in the plain one when the call returns.
constexpr uint8_t OldTextAttr = 0x30;
constexpr uint8_t EditAttr = 0x4F;
constexpr uint8_t DoneAttr = 0x0F;

// A key sequence: either a key value or a run of typed characters.
struct Stroke {
    // Both constructors are implicit so that a case can mix keys and text in one braced list, as
    // in {Left, "x", Enter}.
    Stroke(uint16_t key) : Key(key) {}  // NOLINT: a key reads naturally in a table
    Stroke(const char* text) : Text(text) {}  // NOLINT
    uint16_t Key = 0;
    std::string Text;
};

class LineEditTest : public testing_support::Scenario {
protected:
    void Press(const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes) {
            // An empty Text marks a key stroke, so an empty string literal in a table would push
            // key value 0 instead of nothing.
            if (s.Text.empty()) {
                Keys.PushKey(s.Key);
            } else {
                Keys.PushText(s.Text);
            }
        }
    }

    // Edits at column 10, row 5.
    std::string Edit(const std::string& initial, uint8_t max, const std::vector<Stroke>& strokes) {
        // EditLine takes the field's start from the current cursor position, so the cursor has to
        // be placed before the call.
        platform::ConGotoXY(10, 5);
        Press(strokes);
        std::string result = EditLine(initial, max);
        // A leftover key would mean that the editor returned early, and it would also leak into
        // the next Edit call of the same test.
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        return result;
    }

    void RecordCursorAtEveryKey() {
        // The column is taken before the key is handled, so a sequence of n keys gives n entries
        // and the first one is the starting position.
        Keys.OnWaitKey = [this] { Columns.push_back(platform::ConWhereX()); };
    }

    std::vector<int> Columns;
};

// One row of the tables below: the text handed in, the field width in cells, the keys, and the
// string EditLine must return.
struct EditCase {
    const char* Name;
    const char* Initial;
    uint8_t Max;
    std::vector<Stroke> Strokes;
    std::string Expected;
};

class EditLineKeys : public LineEditTest, public testing::WithParamInterface<EditCase> {};

// GoogleTest builds the test name from this string, so a case name must be unique within its suite
// and hold just letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<EditCase>& p) { return p.param.Name; }

TEST_P(EditLineKeys, GiveTheExpectedText) {
    const EditCase& c = GetParam();
    EXPECT_EQ(Edit(c.Initial, c.Max, c.Strokes), c.Expected);
}

// The first key decides what becomes of the old text. A typed character replaces it, and so does
// Ctrl-A, which counts as character 01h. Tab, Ctrl-B and Del empty the field without typing
// anything. Backspace, End and F1 keep the text and go on from its end, so "Cave" with F1 and "s"
// gives "Caves". Enter accepts the text as it is, and Esc returns it even after typing.
INSTANTIATE_TEST_SUITE_P(
    FirstKey, EditLineKeys,
    testing::Values(EditCase{"TypingReplacesTheOldText", "Cave", 20, {"x", Enter}, "x"},
                    EditCase{"EndKeepsTheOldText", "Cave", 20, {End, "s", Enter}, "Caves"},
                    EditCase{"BackspaceEditsTheOldText", "Cave", 20, {Backspace, Enter}, "Cav"},
                    EditCase{"DelEmptiesTheField", "Cave", 20, {Del, Enter}, ""},
                    EditCase{"EscGivesTheOldTextBack", "Cave", 20, {"abc", Esc}, "Cave"},
                    EditCase{"EscAsFirstKey", "Cave", 20, {Esc}, "Cave"},
                    EditCase{"EnterKeepsTheOldText", "Cave", 20, {Enter}, "Cave"},
                    EditCase{"TabEmptiesAndTypesNothing", "Cave", 20, {Tab, Enter}, ""},
                    EditCase{"OtherControlKeyEmptiesToo", "Cave", 20, {CtrlB, Enter}, ""},
                    EditCase{"CtrlAIsTyped", "", 5, {CtrlA, Enter}, "\x01"},
                    EditCase{"CtrlAReplacesTheOldText", "Cave", 5, {CtrlA, Enter}, "\x01"},
                    EditCase{"OtherExtendedKeysKeepIt", "Cave", 20, {F1, "s", Enter}, "Caves"}),
    CaseName);

// Editing starts with the cursor behind the last character, so Left and "x" turn "Cave" into
// "Cavxe". A case that needs the old text must begin with a key that keeps it, which is why many
// start with Home, End or Ins. With "12" in a field of 2, an inserted "3" is dropped because there
// is no room, while overwriting at the start gives "32" because the length stays the same.
// Overwriting at the end appends, but not past the field width.
INSTANTIATE_TEST_SUITE_P(
    Editing, EditLineKeys,
    testing::Values(
        EditCase{"InsertInTheMiddle", "Cave", 20, {Left, "x", Enter}, "Cavxe"},
        EditCase{"BackspaceInTheMiddle", "Cave", 20, {Left, Left, Backspace, Enter}, "Cve"},
        EditCase{"BackspaceStopsAtTheStart", "ab", 20,
                 {Backspace, Backspace, Backspace, "x", Enter}, "x"},
        EditCase{"DelAtTheCursor", "Cave", 20, {Home, Del, Del, Enter}, "ve"},
        EditCase{"DelAtTheEndDoesNothing", "Cave", 20, {End, Del, Enter}, "Cave"},
        EditCase{"HomeThenType", "Cave", 20, {Home, "x", Enter}, "xCave"},
        EditCase{"LeftStopsAtTheStart", "ab", 20, {Home, Left, "x", Enter}, "xab"},
        EditCase{"RightStopsAtTheEnd", "ab", 20, {Right, Right, "x", Enter}, "abx"},
        EditCase{"FullFieldIgnoresInsertion", "12", 2, {Home, "3", Enter}, "12"},
        EditCase{"OverwriteReplaces", "12", 2, {Home, Ins, "3", Enter}, "32"},
        EditCase{"OverwriteAppendsAtTheEnd", "Cave", 20, {Ins, "xy", Enter}, "Cavexy"},
        EditCase{"OverwriteStopsAtTheFieldEnd", "abc", 3, {Ins, "d", Enter}, "abc"},
        EditCase{"InsAgainIsInsertMode", "ab", 5, {Home, Ins, Ins, "x", Enter}, "xab"},
        EditCase{"TypingStopsAtTheFieldEnd", "", 3, {"abcdef", Enter}, "abc"},
        EditCase{"HighCharactersAreTyped", "", 5, {"\xE1", Enter}, "\xE1"},
        EditCase{"EscAfterEditingInOverwrite", "Cave", 20, {Ins, Home, "X", Esc}, "Cave"}),
    CaseName);

// A word starts at a letter, digit or high character that follows a separator; blanks and the
// underscore separate. From the end of "a 12" Ctrl-Left goes to offset 2, giving "a X12". In the
// last case 82h joins its neighbours into one word, so the cursor goes back to offset 0. The
// literal is split after \x82 because the following b would otherwise be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(
    Words, EditLineKeys,
    testing::Values(
        EditCase{"CtrlLeftStopsInFrontOfAWord", "go to  the_cave", 40, {CtrlLeft, "X", Enter},
                 "go to  the_Xcave"},
        EditCase{"CtrlRightFromTheStart", "go to  the_cave", 40, {Home, CtrlRight, "X", Enter},
                 "go Xto  the_cave"},
        EditCase{"DigitsAreWordCharacters", "a 12", 10, {CtrlLeft, "X", Enter}, "a X12"},
        EditCase{"HighCharactersAreNoSeparators", "a\x82" "b", 10, {CtrlLeft, "X", Enter},
                 "Xa\x82" "b"}),
    CaseName);

// Stops of the word keys, as cursor columns relative to the field.
TEST_F(LineEditTest, WordKeysStopAtEveryWordStart) {
    RecordCursorAtEveryKey();
    Edit("go to  the_cave", 40,
         {CtrlLeft, CtrlLeft, CtrlLeft, CtrlLeft, CtrlLeft, CtrlRight, CtrlRight, CtrlRight,
          CtrlRight, CtrlRight, Enter});
    std::vector<int> stops;
    for (int column : Columns) stops.push_back(column - 10);
    // The text is 15 characters long, with words at offsets 0, 3, 7 and 11. The doubled 0 is the
    // fifth Ctrl-Left, which has nowhere left to go, and the second 15 shows that the last word is
    // followed by a stop at the end of the text.
    EXPECT_EQ(stops, (std::vector<int>{15, 11, 7, 3, 0, 0, 3, 7, 11, 15, 15}));
}

TEST_F(LineEditTest, ShowsTheOldTextAndTheEmptyField) {
    // The pattern puts non-blank cells behind the field, so that blanks found later must have been
    // drawn by the editor.
    FillPattern();
    // This hook replaces a plain screen recording because the cursor column is needed from the
    // same moment.
    Keys.OnWaitKey = [this] {
        Screens.push_back(Snapshot());
        Columns.push_back(platform::ConWhereX());
    };
    Edit("Cave", 20, {Enter});
    ASSERT_EQ(Screens.size(), 1u);
    for (int c = 10; c <= 13; ++c) EXPECT_EQ(ShotAttr(0, c, 5), OldTextAttr) << c;
    EXPECT_EQ(ShotChar(0, 10, 5), 'C');
    EXPECT_EQ(ShotChar(0, 13, 5), 'e');
    // The 20 cells run from column 10 to 29, of which the four letters take 10 to 13. The empty
    // rest already has the edit colour before any key.
    for (int c = 14; c <= 29; ++c) {
        EXPECT_EQ(ShotChar(0, c, 5), ' ') << c;
        EXPECT_EQ(ShotAttr(0, c, 5), EditAttr) << c;
    }
    EXPECT_NE(ShotChar(0, 30, 5), ' ');  // the field ends at its 20th cell
    EXPECT_EQ(Columns, (std::vector<int>{14}));
}

TEST_F(LineEditTest, FirstKeyBlanksTheOldTextInTheEditColour) {
    RecordScreens();
    Edit("Cave", 20, {"x", Enter});
    ASSERT_EQ(Screens.size(), 2u);
    EXPECT_EQ(ShotChar(1, 10, 5), 'x');
    EXPECT_EQ(ShotAttr(1, 10, 5), EditAttr);
    // The new text is shorter than the old one, so the three cells behind 'x' must be overwritten
    // with blanks and not merely left alone.
    for (int c = 11; c <= 13; ++c) {
        EXPECT_EQ(ShotChar(1, c, 5), ' ') << c;
        EXPECT_EQ(ShotAttr(1, c, 5), EditAttr) << c;
    }
}

TEST_F(LineEditTest, RemovedCharactersLeaveNoStaleCell) {
    RecordScreens();
    // Four keys give four screens: 0 is untouched, 1 follows Backspace, 2 follows Home and 3
    // follows Del.
    Edit("Cave", 20, {Backspace, Home, Del, Enter});
    ASSERT_EQ(Screens.size(), 4u);
    // After Backspace: "Cav", all in the edit colour, the old 'e' blanked.
    EXPECT_EQ(ShotChar(1, 12, 5), 'v');
    EXPECT_EQ(ShotAttr(1, 10, 5), EditAttr);
    EXPECT_EQ(ShotChar(1, 13, 5), ' ');
    // After Del at the start: "av" and a blank where the 'v' was.
    EXPECT_EQ(ShotChar(3, 10, 5), 'a');
    EXPECT_EQ(ShotChar(3, 11, 5), 'v');
    EXPECT_EQ(ShotChar(3, 12, 5), ' ');
    EXPECT_EQ(ShotAttr(3, 12, 5), EditAttr);
}

TEST_F(LineEditTest, DelAsFirstKeyBlanksTheField) {
    RecordScreens();
    Edit("Cave", 20, {Del, "y", Enter});
    ASSERT_EQ(Screens.size(), 3u);
    for (int c = 10; c <= 13; ++c) {
        EXPECT_EQ(ShotChar(1, c, 5), ' ') << c;
        EXPECT_EQ(ShotAttr(1, c, 5), EditAttr) << c;
    }
}

TEST_F(LineEditTest, EscShowsTheOldTextInPlainColours) {
    FillPattern();
    // Column 30 is the first cell behind the field. Its old content is kept to show that the final
    // redraw stops at column 29.
    const uint8_t behind = CharAt(30, 5);
    EXPECT_EQ(Edit("Cave", 20, {"abc", Esc}), "Cave");
    EXPECT_EQ(TextAt(10, 5, 20), "Cave                ");
    for (int c = 10; c <= 29; ++c) EXPECT_EQ(AttrAt(c, 5), DoneAttr) << c;
    EXPECT_EQ(CharAt(30, 5), behind);
    EXPECT_EQ(CurColour, DoneAttr);
}

TEST_F(LineEditTest, CursorShapesFollowTheModeAndTheSettings) {
    // Config is global, so it is copied here and put back at the end. The checks in between are
    // EXPECTs, which let the function run on to that last line.
    const ConfigRecord saved = Config;
    Config.InsertCursorShape = 0x74;
    Config.OverwriteCursorShape = 0x76;
    SetCursorShape(0x01);
    std::vector<uint16_t> shapes;
    Keys.OnWaitKey = [&] { shapes.push_back(GetCursorShape()); };
    Edit("ab", 5, {Ins, Ins, Ins, Enter});
    // Each Ins flips the mode, and the shape is read before the next key: insert, overwrite,
    // insert, overwrite. The caller's shape 01h must be back afterwards.
    EXPECT_EQ(shapes, (std::vector<uint16_t>{0x74, 0x76, 0x74, 0x76}));
    EXPECT_EQ(GetCursorShape(), 0x01);

    // The previous edit ended in overwrite mode, so seeing the insert shape here also shows that
    // the mode is not carried over. The configured value must arrive unchanged.
    Config.InsertCursorShape = 0xC6;
    shapes.clear();
    Edit("ab", 5, {Enter});
    EXPECT_EQ(shapes, (std::vector<uint16_t>{0xC6}));
    Config = saved;
}

TEST_F(LineEditTest, EveryCallStartsInInsertMode) {
    EXPECT_EQ(Edit("ab", 5, {Ins, Enter}), "ab");
    // If overwrite mode had survived the first call, "x" would replace the 'a' and give "xb".
    EXPECT_EQ(Edit("ab", 5, {Home, "x", Enter}), "xab");
}

TEST_F(LineEditTest, FunctionKeysForMissingProgramsLeaveTheTextAlone) {
    // With neither variable set there is no editor to start. F2 and F3 must then act like other
    // extended keys and keep the old text, so that "x" is appended to it.
    const testing_support::EnvironmentValue visual("VISUAL", std::nullopt);
    const testing_support::EnvironmentValue editor("EDITOR", std::nullopt);
    EXPECT_EQ(Edit("KRE \"*3TOWN\"", 40, {F2, F3, "x", Enter}), "KRE \"*3TOWN\"x");
    EXPECT_TRUE(Keys.Children.empty());
}

TEST_F(LineEditTest, OldTextLongerThanTheFieldIsCut) {
    FillPattern();
    const uint8_t behind = CharAt(12, 5);
    RecordScreens();
    EXPECT_EQ(Edit("255", 2, {Enter}), "25");
    EXPECT_EQ(ShotChar(0, 10, 5), '2');
    EXPECT_EQ(ShotChar(0, 11, 5), '5');
    EXPECT_EQ(ShotChar(0, 12, 5), behind);
    EXPECT_EQ(CharAt(12, 5), behind);
    // The cut text "25" already fills both cells, so the 9 is dropped.
    EXPECT_EQ(Edit("255", 2, {End, "9", Enter}), "25");
    EXPECT_EQ(Edit("255", 2, {"7", Enter}), "7");
    // A cancelled edit hands back the caller's value untouched.
    EXPECT_EQ(Edit("255", 2, {"7", Esc}), "255");
    // The returned value and the display differ here: Esc gives back all of "255", but the field
    // has room for just its first two characters.
    EXPECT_EQ(TextAt(10, 5, 2), "25");
    EXPECT_EQ(CharAt(12, 5), behind);
}

TEST_F(LineEditTest, BackticksDoNotWidenTheField) {
    FillPattern();
    const uint8_t behind = CharAt(13, 5);
    // Elsewhere a backtick starts a colour code that takes no cell. In the field it is an ordinary
    // character, so "`A" fills two cells and one blank completes the width of 3.
    EXPECT_EQ(Edit("`A", 3, {Enter}), "`A");
    EXPECT_EQ(TextAt(10, 5, 3), "`A ");
    EXPECT_EQ(CharAt(13, 5), behind);
}

TEST_F(LineEditTest, FieldAtTheScreenEdgeNeitherWrapsNorScrolls) {
    FillPattern();
    const auto before = Snapshot();
    // Six of the ten cells fit, columns 75 to 80 of the last row. Writing the bottom right cell is
    // the case that would scroll a console. Edit is not used because it places the cursor
    // elsewhere.
    platform::ConGotoXY(75, 25);
    Keys.PushText("abcdefghij");
    Keys.PushKey(Enter);
    EXPECT_EQ(EditLine("", 10), "abcdefghij");
    EXPECT_EQ(TextAt(75, 25, 6), "abcdef");
    const auto after = Snapshot();
    // Everything but the six field cells on the screen is as before.
    const size_t fieldStart = (24 * 80 + 74) * 2;
    // A snapshot has two bytes per cell, so the field starts at byte (1920 + 74) * 2 = 3988. Its
    // visible part reaches the last cell of the screen, so nothing after it needs comparing.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + fieldStart, before.begin()));
}

TEST_F(LineEditTest, FieldInsideAConsoleWindow) {
    platform::ConWindow(11, 3, 70, 20);
    // Cursor positions count from the window's corner, while TextAt and AttrAt take screen
    // positions. Column 5, row 2 is therefore screen column 11 + 4 = 15 and row 3 + 1 = 4.
    platform::ConGotoXY(5, 2);
    Keys.PushKeys({End});
    Keys.PushText("s");
    Keys.PushKey(Enter);
    EXPECT_EQ(EditLine("Cave", 10), "Caves");
    EXPECT_EQ(TextAt(15, 4, 10), "Caves     ");
    EXPECT_EQ(AttrAt(15, 4), DoneAttr);
    // The cursor is left just behind the 10-cell field, at window column 5 + 10 = 15, and not
    // behind the last letter.
    EXPECT_EQ(platform::ConWhereX(), 15);
    EXPECT_EQ(platform::ConWhereY(), 2);
}

}  // namespace
