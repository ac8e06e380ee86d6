// The user's guide: built from its source with the help topics put in as plain
// text, so that its key lists and the help can never disagree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "helpbuild/guidebuild.h"

namespace {

using helpbuild::BuildGuide;
using helpbuild::WithoutColourCodes;

// Tests the guide builder on small sources held in memory, then compares the guide file of the
// build with the help sources it was made from. Both comparisons work on text without colour
// codes, since the guide is plain. ReadText returns raw bytes and Lines evens out the line
// endings, so sources with either kind of ending can be compared. An unreadable file comes back as
// an empty string, which the tests on the built guide have to rule out themselves.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at the line feed and leaves the carriage return of a CR LF pair, which
        // would count as one more character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

size_t Characters(const std::string& line) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes E2 96 91
    // count as one character.
    for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(GuideBuild, ColourCodesAreTakenOut) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"`BEsc   `Fleave", "Esc   leave"},
        {"walls show a red `R0`4X`R1`F here", "walls show a red X here"},
        {"no codes at all: 100 %", "no codes at all: 100 %"},
        {"`E\xE2\x96\x91 shade", "\xE2\x96\x91 shade"},
    };
    for (const auto& [source, plain] : cases) EXPECT_EQ(WithoutColourCodes(source), plain) << source;
}

TEST(GuideBuild, TopicsAreInsertedWhereTheSourceNamesThem) {
    std::string guide, error;
    // The @help line itself is replaced by the topic, with no blank line added, and the blanks
    // after Outro are cut.
    ASSERT_TRUE(BuildGuide("Intro\n@help KEYS\nOutro   \n", {{"KEYS", "`BTab  `Fhelp\n`BEsc  `Fleave\n"}},
                           guide, error))
        << error;
    EXPECT_EQ(guide, "Intro\nTab  help\nEsc  leave\nOutro\n");
}

TEST(GuideBuild, RefusesWhatWouldLetGuideAndHelpDrift) {
    const std::string wide(79, 'x');
    // A source must name both topics to be complete, so the first and third cases name them and
    // fail only for the reason given.
    const std::map<std::string, std::string> topics = {{"A", "a\n"}, {"B", "b\n"}};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a topic the help does not have", "@help A\n@help B\n@help C\n"},
        {"a help topic the guide leaves out", "@help A\n"},
        {"a line wider than the guide", "@help A\n@help B\n" + wide + "\n"},
    };
    for (const auto& [name, source] : cases) {
        std::string guide, error;
        EXPECT_FALSE(BuildGuide(source, topics, guide, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string guide, error;
    // The limit holds after the code is removed: the two bytes of `F do not count, but 79 visible
    // characters are still too many.
    EXPECT_FALSE(BuildGuide("@help A\n@help B\n", {{"A", "a\n"}, {"B", "`F" + wide + "\n"}}, guide, error))
        << "a help line that is too wide once in the guide";
}

// The guide of the build: every line of every help topic stands in it, in
// order, and no line is wider than a terminal shows.
TEST(BuiltGuide, HoldsEveryHelpTopicLineForLine) {
    const std::string guide = ReadText(TESSAMIR_GUIDE_FILE);
    ASSERT_FALSE(guide.empty()) << TESSAMIR_GUIDE_FILE;
    for (const std::string& line : Lines(guide)) {
        EXPECT_LE(Characters(line), helpbuild::MaxGuideWidth) << line;
    }
    size_t topics = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSAMIR_HELP_SOURCES)) {
        if (entry.path().extension() != ".txt") continue;
        ++topics;
        // The topic is joined into one block, so a single search proves that its lines stand
        // together and in order. Blanks at line ends are cut because the builder cuts them as
        // well.
        std::string block;
        for (std::string line : Lines(ReadText(entry.path()))) {
            line = WithoutColourCodes(line);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            block += line + "\n";
        }
        EXPECT_NE(guide.find(block), std::string::npos) << entry.path().filename();
    }
    // An empty help folder would otherwise pass without a single comparison.
    EXPECT_GT(topics, 0u);
}

TEST(BuiltGuide, NamesTheKeysOfEveryMode) {
    const std::string guide = ReadText(TESSAMIR_GUIDE_FILE);
    // The headings are searched as plain text, so rewording one in the guide means changing it
    // here as well.
    for (const char* heading : {"The aerial view", "The map editor", "Blocks", "Hard and hot spots",
                                "Items and specials", "The configuration", "The files of a world",
                                "keeps your work safe", "Backups", "The command line", "The sample world"}) {
        EXPECT_NE(guide.find(heading), std::string::npos) << heading;
    }
}

}  // namespace
