// Colour-coded text and the shared text and number helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/console.h"
#include "support/scenario.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

// Checks text that carries backtick colour codes, together with the string, number and file
// helpers around it. WriteColoured writes at the console cursor and changes CurColour as it meets
// codes, so the fixture sets both to known values and each later call goes on from where the last
// one stopped. The string and number helpers need no screen and are tested without a fixture. The
// file tests use the scenario's folder.
class Coloured : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        platform::ConGotoXY(1, 1);
        CurColour = 0x07;
    }
};

TEST_F(Coloured, ForegroundCodesColourWhatFollows) {
    // The blink bit is set on purpose: a foreground code clears it, so 0x87 followed by `A gives
    // 0x0A.
    CurColour = 0x87;
    WriteColoured("`Ahello`7 world");
    EXPECT_EQ(TextAt(1, 1, 11), "hello world");
    EXPECT_EQ(AttrAt(1, 1), 0x0A);
    EXPECT_EQ(AttrAt(5, 1), 0x0A);
    EXPECT_EQ(AttrAt(6, 1), 0x07);
    EXPECT_EQ(CurColour & 0x80, 0);
}

TEST_F(Coloured, BackgroundCodeKeepsForegroundAndBlink) {
    // Only the background bits are replaced: from 0x8C, blink 0x80 and foreground 0x0C stay and
    // background 3 adds 0x30, which makes 0xBC.
    CurColour = 0x8C;
    WriteColoured("`R3x");
    EXPECT_EQ(AttrAt(1, 1), 0xBC);
    // This continues in column 2 with 0xBC. `R1 makes it 0x9C, then `E sets the foreground and
    // drops blink, leaving 0x1E.
    WriteColoured("`R1`Etext");
    EXPECT_EQ(AttrAt(2, 1), 0x1E);
    EXPECT_EQ(CurColour, 0x1E);  // stays in force
}

struct WrittenCase {
    const char* Input;
    const char* Shown;
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << '"' << c.Input << '"'; }

class ColouredWrites : public Coloured, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(ColouredWrites, ShowOnlyText) {
    const WrittenCase& c = GetParam();
    WriteColoured(c.Input);
    const std::string shown = c.Shown;
    // One cell more than the expected text is read, so a stray character after it fails the case
    // too.
    EXPECT_EQ(TextAt(1, 1, static_cast<int>(shown.size()) + 1), shown + " ");
    EXPECT_EQ(platform::ConWhereX(), static_cast<int>(shown.size()) + 1);
}

// Broken codes print no error. An unknown letter vanishes with its backtick, while `R without a
// valid digit loses just the R and leaves the backtick on the screen.
INSTANTIATE_TEST_SUITE_P(Cases, ColouredWrites,
                         ::testing::Values(WrittenCase{"100`", "100"}, WrittenCase{"a``b", "ab"},
                                           WrittenCase{"a`Zb", "ab"}, WrittenCase{"`Kx", "x"},
                                           WrittenCase{"`Lx", "x"}, WrittenCase{"`R9x", "`9x"},
                                           WrittenCase{"ab`R", "ab`"}, WrittenCase{"`", ""},
                                           WrittenCase{"plain", "plain"}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(Coloured, WaitCodeReadsKeysUntilEnter) {
    Keys.PushText("xy");
    // The Up key and both letters are swallowed while waiting for Enter (0x1C0D); the key behind
    // it stays in the queue.
    Keys.PushKeys({0x4800, 0x1C0D, 0x1E61});
    WriteColoured("Press`W!");
    EXPECT_EQ(TextAt(1, 1, 6), "Press!");
    EXPECT_EQ(Keys.KeysLeft(), 1u);  // keys up to Enter were taken and lost
}

TEST(StripCodes, Cases) {
    struct Case {
        const char* In;
        const char* Out;
    };
    // Stripping differs from writing: an unknown code such as `z stays in the text, and `R takes
    // the next character with it even when that is no valid digit.
    for (Case c : {Case{"`F`R1`Wabc`", "abc`"}, Case{"a`zb", "a`zb"}, Case{"`R9x", "x"},
                   Case{"`Ahello`7 world", "hello world"}, Case{"ab`R", "ab"}, Case{"``A", "`"},
                   Case{"`K`L", ""}}) {
        EXPECT_EQ(StripCodes(c.In), c.Out) << c.In;
    }
    EXPECT_EQ(VisibleWidth("`Fab"), 2u);
}

TEST(Padding, Cases) {
    // Width counts what is visible: `Fab is two columns wide, so a width of 4 adds two blanks.
    EXPECT_EQ(PadRight("`Fab", 4), "`Fab  ");
    EXPECT_EQ(PadRight("`Fabc", 3), "`Fa");
    EXPECT_EQ(PadRight("abc", 3), "abc");
    EXPECT_EQ(PadRight("", 0), "");
    EXPECT_EQ(PadLeft("`Ahit", 6), "   `Ahit");
    EXPECT_EQ(PadLeft("toolong", 3), "toolong");
    // Five blanks are to be shared, two before and three after: the odd one goes to the right.
    EXPECT_EQ(CentreText("abc", 8), "  abc   ");
    EXPECT_EQ(CentreText("abcdef", 3), "abcdef");
    EXPECT_EQ(PadRight(std::string(250, 'x'), 255).size(), 255u);
}

TEST(Numbers, IntToText) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(IntToText(2147483647), "2147483647");
}

TEST(Numbers, GroupedText) {
    struct Case {
        uint32_t In;
        const char* Out;
    };
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{7080, "7,080"},
                   Case{14400, "14,400"}, Case{123456, "123,456"}, Case{1234567, "1,234,567"}}) {
        EXPECT_EQ(IntToGroupedText(c.In), c.Out);
    }
}

TEST(Numbers, TextToInt) {
    struct Case {
        const char* In;
        int32_t Out;
    };
    // Malformed and out-of-range text gives 0, so a caller cannot tell it from a real zero. Blanks
    // may lead but not follow, and $ marks hexadecimal after an optional sign: -$10 is -16.
    for (Case c : {Case{"  42", 42}, Case{"42 ", 0}, Case{"-7", -7}, Case{"+7", 7}, Case{"$1F", 31},
                   Case{"$ff", 255}, Case{"-$10", -16}, Case{"", 0}, Case{"4x", 0}, Case{"-", 0},
                   Case{"$", 0}, Case{"2147483647", 2147483647}, Case{"2147483648", 0},
                   Case{"-2147483648", INT32_MIN}, Case{"99999999999999999999", 0}}) {
        EXPECT_EQ(TextToInt(c.In), c.Out) << c.In;
    }
}

TEST(Case, UpperAndProper) {
    // Only the plain letters are raised; the byte 0x82 passes through unchanged.
    EXPECT_EQ(UpperCase("abc\x82z"), "ABC\x82Z");
    std::string s = "mixed Case";
    EXPECT_EQ(UpperCaseInPlace(s), "MIXED CASE");
    EXPECT_EQ(s, "MIXED CASE");
    // A new word starts after a blank, not after a hyphen, and the other letters are lowered.
    EXPECT_EQ(ProperCase("ice-cave"), "Ice-cave");
    EXPECT_EQ(ProperCase("two  words"), "Two  Words");
    EXPECT_EQ(ProperCase("LOUD NAME"), "Loud Name");
}

TEST(Replace, AllOccurrencesWithoutRegardToCase) {
    std::string s = "map.igm";
    EXPECT_EQ(ReplaceAll(s, ".IGM", ""), "map");
    EXPECT_EQ(s, "map");
    std::string t = "%1 and %1";
    EXPECT_EQ(ReplaceAll(t, "%1", "NEW/"), "NEW/ and NEW/");
    // Doubling 200 characters would give 400; the result stops at 255.
    std::string u = std::string(200, 'a');
    EXPECT_EQ(ReplaceAll(u, "a", "bb").size(), 255u);
}

TEST(Replace, AReplacementHoldingTheSearchTextEnds) {
    std::string s = "ab";
    // The replacement contains the search text, so scanning it again would find a match each time.
    // The call must still return, within the length limit.
    ReplaceAll(s, "a", "aa");
    EXPECT_LE(s.size(), 255u);
}

TEST(Trim, Cases) {
    EXPECT_EQ(TrimLeft("xxxa", 'x'), "a");
    // TrimLeft keeps one last character even if it matches, whereas TrimRight can empty the
    // string.
    EXPECT_EQ(TrimLeft("xxx", 'x'), "x");
    EXPECT_EQ(TrimLeft("", 'x'), "");
    EXPECT_EQ(TrimRight("a  ", ' '), "a");
    EXPECT_EQ(TrimRight("   ", ' '), "");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(RepeatChar(0xC4, 3), "\xC4\xC4\xC4");
    EXPECT_EQ(RepeatChar('x', 0), "");
}

class Files : public testing_support::Scenario {};

TEST_F(Files, FileExistsIsTrueOnlyForFiles) {
    testing_support::WriteFileBytes(Dir / "VMAP.DAT", {1});
    std::filesystem::create_directory(Dir / "NEW");
    EXPECT_TRUE(FileExists("VMAP.DAT"));
    // Lookup ignores case, so the lower-case name finds the upper-case file.
    EXPECT_TRUE(FileExists("vmap.dat"));
    EXPECT_FALSE(FileExists("NEW"));
    EXPECT_FALSE(FileExists("missing/file"));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
