// The help file's builder: its exact layout, the checks on the sources, and the
// help file of the build read back through the viewer for every mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/modes.h"
#include "helpbuild/helpbuild.h"
#include "shell/help.h"
#include "support/scenario.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

using helpbuild::BuildHelpFile;
using helpbuild::ConvertSource;
using helpbuild::Topic;

// Follows help text from its source to the screen. ConvertSource turns UTF-8 lines into code page
// 437 text with CR LF endings, BuildHelpFile packs such topics and an index into one image, and
// ShowHelp displays them by mode. The first tests run the two builder steps on small inputs in
// memory; both steps report a refusal by returning false with a message. The later ones copy the
// help file of the build into the scenario's folder and compare the viewer's pages with freshly
// converted sources.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(HelpBuild, LayoutIsByteExact) {
    std::vector<uint8_t> image;
    std::string error;
    // The index offset adds up as 25 + 4 + 8 + 1 = 38, and two entries of 11 bytes bring the file
    // to 60. Positions count from 1 at the first text, so the second topic, after four bytes, is
    // at 5.
    ASSERT_TRUE(BuildHelpFile({{"AB", "hi\r\n"}, {"XYZ", "yo\r\n"}}, image, error)) << error;

    // Signature and padding to 25 bytes, the index offset 38, the two texts, the
    // spare byte, then two entries of key (length byte and 8 bytes) and position.
    const std::string expected(
        "Tessamir help file\r\n\x1A" "\0\0\0\0"
        "\x26" "\0\0\0"
        "hi\r\nyo\r\n"
        "\x1A"
        "\x02" "AB\0\0\0\0\0\0" "\x01" "\0"
        "\x03" "XYZ\0\0\0\0\0" "\x05" "\0",
        60);
    // The expected string is given its length because it contains zero bytes. Its literals are
    // split after the hex escapes, as \x02AB would otherwise be read as one number.
    EXPECT_EQ(image, Bytes(expected));
}

TEST(HelpBuild, RefusesKeysAndSizesTheViewerCannotUse) {
    // Two topics of this size put the start of a third at 80001, which a 16-bit position cannot
    // hold.
    const std::string big(40000, 'x');
    const std::vector<std::pair<std::string, std::vector<Topic>>> cases = {
        {"empty key", {{"", "a\r\n"}}},
        {"key of nine characters", {{"NINECHARS", "a\r\n"}}},
        {"repeated key", {{"AB", "a\r\n"}, {"AB", "b\r\n"}}},
        {"topic starting beyond 64 KB", {{"A", big}, {"B", big}, {"C", "c\r\n"}}},
        {"topic longer than 16-bit sizes", {{"A", std::string(70000, 'x')}}},
    };
    for (const auto& [name, topics] : cases) {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(BuildHelpFile(topics, image, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::vector<uint8_t> image;
    std::string error;
    // The second topic starts at 40001 and is accepted although it ends beyond 64 KB: the limit is
    // on where a topic starts and on its own length.
    EXPECT_TRUE(BuildHelpFile({{"A", big}, {"B", big}}, image, error)) << error;
}

TEST(HelpBuild, ConvertsSourceLines) {
    struct Case {
        std::string Source;
        std::string Text;
    };
    // A missing last line end is added and an existing CR LF is not doubled. A line may fill 77
    // columns, and colour codes do not count towards them.
    const std::vector<Case> cases = {
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"no end", "no end\r\n"},
        {"\n", "\r\n"},
        {"`EYellow `R0`4X`R1 `Fback", "`EYellow `R0`4X`R1 `Fback\r\n"},
        {"\xE2\x96\x91\xE2\x94\x8C\xE2\x86\x92", "\xB0\xDA\x1A\r\n"},  // light shade, corner, arrow
        {std::string(77, 'w'), std::string(77, 'w') + "\r\n"},
        {"`B" + std::string(77, 'w'), "`B" + std::string(77, 'w') + "\r\n"},
    };
    for (const Case& c : cases) {
        std::string text;
        std::string error;
        EXPECT_TRUE(ConvertSource(c.Source, text, error)) << c.Source << ": " << error;
        EXPECT_EQ(text, c.Text) << c.Source;
    }
}

TEST(HelpBuild, RefusesWhatTheViewerWouldShowWrongly) {
    const std::vector<std::string> sources = {
        std::string(78, 'w'),         // wraps in the window of 78 columns
        "fine\n\ttab",                // control characters
        "`Z unknown code",            //
        "`W waits for Enter",         //
        "`R9 no such background",     //
        "trailing backtick `",        //
        "\xE2\x80\xA2",               // a bullet: byte 7 rings the bell instead
        "\xE2\x82\xAC",               // the euro sign: not in code page 437
        "\xC3",                       // a cut UTF-8 sequence
        std::string(255, '`') ,       // not a code either
    };
    for (const std::string& source : sources) {
        std::string text;
        std::string error;
        EXPECT_FALSE(ConvertSource(source, text, error)) << source;
        EXPECT_FALSE(error.empty()) << source;
    }
    std::string text;
    std::string error;
    // The wide line comes second so that the message has to carry a line number counted from 1 and
    // not just a general refusal.
    ASSERT_FALSE(ConvertSource("good\n" + std::string(80, 'w'), text, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// The help file of this build, in the scenario's folder, shown for every mode.
class BuiltHelpFile : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        InitToolkit();
        // The copy needs Dir, so it has to follow the scenario's set-up. The viewer then reads the
        // very file the build made.
        std::filesystem::copy_file(TESSAMIR_HELP_FILE, Dir / "tessamir.hlp");
    }

    // The source of a topic as the screen shows it: converted, codes removed.
    static std::vector<std::string> ShownLines(const std::string& key) {
        std::ifstream in(std::filesystem::path(TESSAMIR_HELP_SOURCES) / (key + ".txt"),
                         std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string text;
        std::string error;
        EXPECT_TRUE(ConvertSource(source, text, error)) << key << ": " << error;
        std::vector<std::string> lines;
        size_t start = 0;
        // ConvertSource ends each line with CR LF, so the loop leaves no rest behind, and an empty
        // source line still gives an entry.
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(StripCodes(text.substr(start, end - start)));
        }
        return lines;
    }

    std::string WindowRow(const std::vector<uint8_t>& screen, int row) const {
        std::string s;
        // Columns 2 to 79 are the 78 columns inside the frame. Blanks at the end are cut because
        // the window's own filling looks the same as blanks in the text.
        for (int column = 2; column <= 79; ++column) s += static_cast<char>(screen[((row - 1) * 80 + column - 1) * 2]);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    static std::string TrimEnd(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

TEST_F(BuiltHelpFile, EveryModeShowsItsTopicLineForLine) {
    for (int mode = 0; mode < HelpTopicCount; ++mode) {
        // The mode number is the index into the topic list, and the key found there is also the
        // name of the source file.
        const std::string key = HelpTopics[mode];
        SCOPED_TRACE(key);
        const std::vector<std::string> lines = ShownLines(key);
        ASSERT_FALSE(lines.empty());
        // The comparison below knows two pages of 21 lines, so a longer topic has to stop here.
        ASSERT_LE(lines.size(), 42u) << "a topic of more than two pages";

        std::vector<std::vector<uint8_t>> screens;
        // The hook refers to this round's local list, so it must be set anew before each ShowHelp.
        Keys.OnWaitKey = [&] { screens.push_back(Snapshot()); };
        // Three Enters are enough for two pages with one to spare.
        for (int i = 0; i < 3; ++i) Keys.PushKey(0x1C0D);
        CurMode = static_cast<uint8_t>(mode);
        ShowHelp();
        // Unused Enters would otherwise be taken by the help of the next mode.
        Keys.Keys.clear();

        // Twenty-one lines a page; a second page goes on from the window's second row.
        ASSERT_EQ(screens.size(), lines.size() > 21 ? 2u : 1u);
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool second = i >= 21;
            const int row = second ? static_cast<int>(i - 21) + 3 : static_cast<int>(i) + 2;
            EXPECT_EQ(WindowRow(screens[second ? 1 : 0], row), TrimEnd(lines[i])) << "line " << i + 1;
        }
    }
}

TEST_F(BuiltHelpFile, EveryCharacterShownIsLegible) {
    for (int mode = 0; mode < HelpTopicCount; ++mode) {
        SCOPED_TRACE(HelpTopics[mode]);
        std::vector<std::vector<uint8_t>> screens;
        Keys.OnWaitKey = [&] { screens.push_back(Snapshot()); };
        for (int i = 0; i < 3; ++i) Keys.PushKey(0x1C0D);
        CurMode = static_cast<uint8_t>(mode);
        ShowHelp();
        Keys.Keys.clear();
        // Without a captured screen the loops below would check nothing and pass.
        ASSERT_FALSE(screens.empty());
        for (const auto& screen : screens) {
            for (int row = 2; row <= 24; ++row) {
                for (int column = 2; column <= 79; ++column) {
                    const size_t at = ((row - 1) * 80 + column - 1) * 2;
                    if (screen[at] == ' ') continue;
                    const uint8_t attribute = screen[at + 1];
                    // A character in its own background colour cannot be seen: 0x44 is red on red.
                    // The mask 0x07 keeps the blink bit out of the background, and blank cells
                    // were skipped above.
                    EXPECT_NE(attribute & 0x0F, (attribute >> 4) & 0x07)
                        << "column " << column << ", row " << row;
                }
            }
        }
    }
}

}  // namespace
