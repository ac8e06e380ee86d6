// The exports of a map: ANSI art with its SAUCE record, PNG pictures of a map
// and of the whole world, and the web page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "commands/ansiwriter.h"
#include "commands/atlas.h"
#include "commands/cli.h"
#include "commands/command_fixture.h"
#include "commands/consolefont.h"
#include "commands/export.h"
#include "commands/mappicture.h"
#include "commands/png_reader.h"
#include "platform/cp437.h"
#include "platform/dosfile.h"

namespace command_tests {
namespace {

// Copies the range byte for byte, zeros included, so that pieces of a file can be compared with
// string literals. The caller keeps from + count within the vector.
std::string Text(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Reads n bytes, at most 4, lowest byte first. The loop starts at the highest byte and shifts it
// up: 50 00 with n = 2 gives 0x0050, which is 80.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// A small map: row 1 "Hi" bright yellow on blue then a blinking red block,
// row 2 empty, row 3 full of blanks on cyan, every other cell a blank on black.
MapRecord SmallMap() {
    MapRecord map;
    map.Name.SetClean("Dragon's Lair");
    // Cells is indexed by column and then row, both from 0, so Cells[2][0] is column 3 of row 1.
    // Every cell gets a known value before the special ones are placed.
    for (auto& column : map.Cells)
        for (MapCell& cell : column) cell = MapCell{' ', 0x07, 0, 0, 0};
    // The low four bits of an attribute are the ink, bits 4 to 6 the background and bit 7 the
    // blink: 0x1E is ink 14, yellow, on background 1, blue.
    map.Cells[0][0] = MapCell{'H', 0x1E, 0, 0, 0};
    map.Cells[1][0] = MapCell{'i', 0x1E, 0, 0, 0};
    // 0x84 is the blink bit with ink 4, red, on black. 219 is the full block, which hides its
    // background.
    map.Cells[2][0] = MapCell{219, 0x84, 0, 0, 0};
    // All 80 columns are coloured, so nothing at the end of this row may be trimmed and the cursor
    // reaches the right edge.
    for (int c = 0; c < 80; ++c) map.Cells[c][2] = MapCell{' ', 0x30, 0, 0, 0};
    map.Cells[4][3] = MapCell{27, 0x07, 0, 0, 0};  // escape: must not reach a terminal raw
    map.Cells[5][3] = MapCell{1, 0x07, 0, 0, 0};   // the smiling face is shown by BBS terminals
    return map;
}

TEST(AnsiArt, CellsAsCodePageBytesWithColourSequences) {
    const AnsiArt art = MakeAnsiArt(SmallMap(), "20261225");
    const std::vector<uint8_t>& b = art.Bytes;
    // The expected bytes are built row by row, to show where a colour sequence, a trimmed row end
    // and a line break are due. A sequence comes only where the attribute changes, so H and i
    // share one.
    std::string expected = "\x1b[0m";
    expected += "\x1b[0;1;33;44mHi";                 // yellow = bright brown, blue background
    expected += "\x1b[0;5;31;40m\xdb";               // blinking red full block
    expected += "\x1b[0m\r\n";                       // the rest of row 1 is blank on black
    expected += "\r\n";                              // row 2
    // No line break follows the eightieth blank. On a screen that wraps at once, a break here
    // would leave an empty row.
    expected += "\x1b[0;30;46m" + std::string(80, ' ');  // row 3 is full: it wraps by itself
    // The four blanks before the escape are written out because a visible character still follows
    // them in column 6.
    expected += "\x1b[0;37;40m    \x20\x01\r\n";     // row 4: escape written as a blank
    // Rows 5 to 19 are blank and give 15 line breaks. Row 20 gets none, since a break there could
    // scroll the picture up.
    for (int row = 5; row < 20; ++row) expected += "\r\n";
    expected += "\x1b[0m";
    // The 1 is the end-of-file mark between the art and the record. This has to be an ASSERT: with
    // a shorter vector the unsigned subtraction below would wrap to a huge count.
    ASSERT_GE(b.size(), expected.size() + 1 + SauceBytes);
    EXPECT_EQ(Text(b, 0, b.size() - 1 - SauceBytes), expected);
    EXPECT_EQ(b[b.size() - 1 - SauceBytes], 0x1A);
    // Only the escape counts as replaced. Character 1 goes out as it is.
    EXPECT_EQ(art.ReplacedControls, 1u);
}

// What a viewer of ANSI art shows: the cells an 80-column screen holds after
// the bytes, with SGR 0, 1, 5, 30-37 and 40-47, carriage return, line feed and
// the wrap at the right edge. Cells never written stay blank on black.
struct ShownCell {
    // The defaults are those of a cell never written: a blank, light grey on black.
    uint8_t Char = ' ', Attr = 0x07;
};

// Plays the bytes before `end` on a screen of 20 rows by 80 columns and returns it indexed by row,
// then column. Each escape must open a colour sequence closed by m. An unknown parameter or a
// character below row 20 is reported as a test failure from in here.
std::vector<std::vector<ShownCell>> ShowAnsi(const std::vector<uint8_t>& bytes, size_t end) {
    // ANSI has red in bit 0 and blue in bit 2, and VGA has them the other way round. So red 1
    // becomes 4, yellow 3 becomes 6, and green 2 stays.
    constexpr uint8_t Vga[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour number -> VGA
    std::vector<std::vector<ShownCell>> screen(20, std::vector<ShownCell>(80));
    size_t x = 0, y = 0;
    // Set once column 80 is written: the cursor stays on that row until another character comes. A
    // full row 20 therefore does not count as running below the screen.
    bool wrapPending = false;
    uint8_t attr = 0x07;
    for (size_t i = 0; i < end; ++i) {
        const uint8_t b = bytes[i];
        if (b == 0x1B) {
            EXPECT_EQ(bytes[i + 1], '[');
            size_t j = i + 2;
            // The list starts with one 0, so a sequence without numbers acts as a reset. Each
            // semicolon opens a further number, again from 0.
            std::vector<int> params{0};
            for (; bytes[j] != 'm'; ++j) {
                if (bytes[j] == ';') params.push_back(0);
                else params.back() = params.back() * 10 + (bytes[j] - '0');
            }
            for (const int p : params) {
                // A 0 wipes ink, background, brightness and blink, so it only works at the head of
                // the list. The colour cases below keep the bright and blink bits. For 0;1;33;44
                // the attribute goes 07, 0F, 0E, 1E.
                if (p == 0) attr = 0x07;
                else if (p == 1) attr |= 0x08;
                else if (p == 5) attr |= 0x80;
                else if (p >= 30 && p <= 37) attr = uint8_t((attr & 0xF8) | Vga[p - 30]);
                else if (p >= 40 && p <= 47) attr = uint8_t((attr & 0x8F) | Vga[p - 40] << 4);
                else ADD_FAILURE() << "parameter " << p;
            }
            // Leaves i on the closing m, and the loop's ++i then steps past it.
            i = j;
        } else if (b == '\r') {
            x = 0;
            wrapPending = false;
        } else if (b == '\n') {
            ++y;
            wrapPending = false;
        } else {
            // The delayed wrap happens only now that a character needs the next row. A carriage
            // return or line feed would have cancelled it.
            if (wrapPending) x = 0, ++y, wrapPending = false;
            // Stops before the write, as y would index past the last row of the screen.
            if (y >= 20) {
                ADD_FAILURE() << "a character below row 20";
                return screen;
            }
            screen[y][x] = ShownCell{b, attr};
            if (++x == 80) x = 79, wrapPending = true;
        }
    }
    return screen;
}

TEST(AnsiArt, AViewerShowsEveryCellInItsColours) {
    MapRecord map;
    // A fixed seed gives the same map on every run, so a failing cell can be found again.
    uint32_t seed = 12345;
    // Takes bits 16 to 23 of the generator's state, because the lowest bits of such a generator
    // repeat after very few steps.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    // The awkward characters: three that look blank, two plain glyphs, two low or high codes that
    // are still shown as glyphs, and escape and line feed, which a terminal acts on.
    const uint8_t chars[] = {0, ' ', 255, 'A', 219, 1, 0x7F, 0x1B, 0x0A};
    for (int column = 0; column < 80; ++column)
        for (int row = 0; row < 20; ++row) {
            // A pick below 128 chooses one of the nine awkward characters, any other pick draws an
            // arbitrary byte. Both kinds thus meet many attributes.
            const uint8_t pick = next();
            const auto attr = uint8_t(column * 20 + row);  // every attribute, some more than once
            map.Cells[column][row] = MapCell{pick < 128 ? chars[pick % 9] : next(), attr, 0, 0, 0};
        }
    // The tail of row 8 is blank on black but with yellow ink. The writer may leave it out, and
    // the viewer then holds 0x07 where the map holds 0x0E.
    for (int column = 40; column < 80; ++column) map.Cells[column][7] = MapCell{' ', 0x0E, 0, 0, 0};  // trimmed
    const std::vector<uint8_t> b = MakeAnsiArt(map, "20261225").Bytes;
    // Only the art is played. The end-of-file mark and the record behind it would appear as
    // characters.
    const auto shown = ShowAnsi(b, b.size() - 1 - SauceBytes);
    // Codes 0, 32 and 255 all look empty in code page 437, so one may stand for another.
    const auto blank = [](uint8_t c) { return c == 0 || c == ' ' || c == 255; };
    // Bell, backspace, tab, line feed, carriage return, end of file and escape make a terminal do
    // something instead of drawing, so the art must carry a blank for them.
    const auto actedOn = [](uint8_t c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 26 || c == 27; };
    for (int column = 0; column < 80; ++column)
        for (int row = 0; row < 20; ++row) {
            const MapCell& cell = map.Cells[column][row];
            // The map is indexed by column first and the screen by row first.
            const ShownCell& seen = shown[size_t(row)][size_t(column)];
            const uint8_t c = actedOn(cell.Char) ? uint8_t{' '} : cell.Char;
            // Where both cells are blank, ink and blink cannot be seen, so only background bits 4
            // to 6 must agree: 0x0E and 0x07 pass as equal, 0x30 and 0x07 do not. Any other cell
            // must match in character and whole attribute.
            if (blank(c) && blank(seen.Char)) {
                EXPECT_EQ(seen.Attr & 0x70, cell.Attr & 0x70) << column + 1 << "," << row + 1;
            } else {
                EXPECT_EQ(seen.Char, c) << column + 1 << "," << row + 1;
                EXPECT_EQ(seen.Attr, cell.Attr) << column + 1 << "," << row + 1;
            }
        }
}

// Each sequence opens with 0, so it does not depend on the colours before it. 0x9B shows all the
// parts: the blink bit gives 5, ink 11 is bright cyan and gives 1 and 36, and background 1 is blue
// and gives 44.
TEST(AnsiArt, ColourSequencesForEveryKindOfAttribute) {
    const struct {
        uint8_t Attr;
        const char* Sequence;
    } cases[] = {
        {0x07, "\x1b[0;37;40m"}, {0x0F, "\x1b[0;1;37;40m"}, {0x01, "\x1b[0;34;40m"}, {0x06, "\x1b[0;33;40m"},
        {0x4C, "\x1b[0;1;31;41m"}, {0x9B, "\x1b[0;1;5;36;44m"}, {0x70, "\x1b[0;30;47m"}, {0xF5, "\x1b[0;5;35;47m"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnsiColourSequence(c.Attr), c.Sequence) << int(c.Attr);
}

TEST(AnsiArt, SauceRecordNamesTheMapItsSizeAndFont) {
    const AnsiArt art = MakeAnsiArt(SmallMap(), "20261225");
    const std::vector<uint8_t>& b = art.Bytes;
    // The record is the last thing in the file, so its fields are found by counting from the end.
    const size_t s = b.size() - SauceBytes;
    EXPECT_EQ(Text(b, s, 7), "SAUCE00");
    // The title field is 35 bytes wide: 13 letters and 22 blanks of padding.
    EXPECT_EQ(Text(b, s + 7, 35), "Dragon's Lair" + std::string(22, ' '));
    EXPECT_EQ(Text(b, s + 42, 40), std::string(40, ' '));  // author and group
    EXPECT_EQ(Text(b, s + 82, 8), "20261225");
    // The mark stands at s - 1, so exactly s - 1 bytes of art come before it. Neither the mark nor
    // the record is counted.
    EXPECT_EQ(Le(b, s + 90, 4), s - 1);                   // the art before the end-of-file mark
    EXPECT_EQ(b[s + 94], 1);                              // character data
    EXPECT_EQ(b[s + 95], 1);                              // ANSi
    EXPECT_EQ(Le(b, s + 96, 2), 80u);
    EXPECT_EQ(Le(b, s + 98, 2), 20u);
    EXPECT_EQ(Le(b, s + 100, 4), 0u);
    EXPECT_EQ(b[s + 104], 0);                             // no comments
    EXPECT_EQ(b[s + 105] & 1, 0) << "attribute bit 7 blinks";
    EXPECT_EQ((b[s + 105] >> 1) & 3, 1) << "8-pixel letters";
    // The font field is filled up with zero bytes, unlike the title, which is filled with blanks.
    EXPECT_EQ(Text(b, s + 106, 22), std::string("IBM VGA") + std::string(15, '\0'));
}

TEST(AnsiArt, SauceTitleHoldsNothingAViewerWouldActOnOrStopAt) {
    const struct {
        // The first name is given with its length, 7, because it holds a zero byte at which a
        // plain literal would end. Each control character becomes one blank, so a title keeps the
        // length of its name.
        std::string Name, Title;
    } cases[] = {
        {std::string("Ab\0\x1b[2J", 7), "Ab  [2J"},
        {"bell\x07tab\x09", "bell tab "},
        {"\r\nend\x1a", "  end "},
        {"\x01\x7f\xdb faces", "\x01\x7f\xdb faces"},  // glyphs, shown as they are
        {std::string(20, 'Q'), std::string(20, 'Q')},
    };
    for (const auto& c : cases) {
        MapRecord map = SmallMap();
        map.Name.Set(c.Name);
        const std::vector<uint8_t> b = MakeAnsiArt(map, "20261225").Bytes;
        // The title starts 7 bytes into the record, behind the signature and version. The 7
        // characters of the first case are followed by 28 blanks.
        EXPECT_EQ(Text(b, b.size() - SauceBytes + 7, 35), c.Title + std::string(35 - c.Title.size(), ' ')) << c.Name;
    }
}

TEST(AnsiArt, TodaysDateInSauceForm) {
    const std::string date = SauceDateToday();
    ASSERT_EQ(date.size(), 8u);
    EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos);
    // Comparing as text is the same as comparing dates only because the checks above ensure eight
    // digits with the year first.
    EXPECT_GE(date, "20240101");
}

// Runs the command line inside the test process against the world of CommandWorld, and keeps what
// it prints in two streams.
class ExportTest : public CommandWorld {
protected:
    // Both streams are emptied first, so after a call they hold the text of that run alone.
    // Returns the exit code.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunCommandLine(args, out, err);
    }
    void TearDown() override {
        // The font folders are set outside this object and would outlive the test. They are put
        // back so that a test which changed them does not affect the next.
        SetFontFolders(DefaultFontFolders());
        CommandWorld::TearDown();
    }
    // Looks in the default folders whatever a test has set. Tests that draw letters ask this
    // first, since the machine may have no font.
    bool HaveFont() {
        ConsoleFont font;
        std::string message;
        return FindConsoleFont(DefaultFontFolders(), font, message);
    }
    // Map 2 gets the small map's face.
    void PaintMapTwo() {
        // Works through the shared CurMap: the map is opened, its cells and name are replaced, and
        // it is written back. Its other fields stay as they were. The function returns void
        // because ASSERT_TRUE can only be used in such a function.
        OpenMap(1, 2);
        const MapRecord small = SmallMap();
        std::memcpy(CurMap.Cells, small.Cells, sizeof CurMap.Cells);
        CurMap.Name = small.Name;
        ASSERT_TRUE(WriteMap());
    }
    std::ostringstream out, err;
};

TEST_F(ExportTest, AnsiFileHoldsTheMapAsStored) {
    PaintMapTwo();
    ASSERT_EQ(Run({"export", "WORLD1", "2", "lair.ANS"}), 0) << err.str();
    const std::vector<uint8_t> file = testing_support::ReadFileBytes(Dir / "lair.ANS");
    // The expected art is made from a fresh small map, so the test also shows that storing and
    // reading the map changed no cell.
    const AnsiArt art = MakeAnsiArt(SmallMap(), SauceDateToday());
    EXPECT_EQ(file, art.Bytes);
    // The replaced escape is only a remark on the error stream. The export still ends with 0.
    EXPECT_NE(err.str().find("1 cells hold a control character"), std::string::npos);
}

// A map whose bytes may be another map's is not exported as if they were its.
TEST_F(ExportTest, AMapWhosePlaceIsInDoubtIsNotExported) {
    const struct {
        const char* Name;
        // Damages the freshly restored files of the world it is given. EntryOffsetField counts
        // from 0, so field 1 belongs to map 2. A record takes 8089 bytes, so an offset of 8000
        // puts map 2 inside the last 89 bytes of map 1, while 8089 for map 3 is the place of map
        // 2.
        std::function<void(CommandWorld&)> Damage;
        const char* Map;
        const char* Said;  // empty: exported
    } cases[] = {
        {"second map begins inside the first", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", EntryOffsetField(1), 8000); },
         "1", "tessamir export: map 1 is not exported: Map 1 runs into the map behind it in VMAP.DAT."},
        {"second map begins inside the first", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", EntryOffsetField(1), 8000); },
         "2", "tessamir export: map 2 is not exported: Map 1 runs into the map behind it in VMAP.DAT."},
        {"second map begins inside the first", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", EntryOffsetField(1), 8000); },
         "3", ""},
        {"two maps on one record", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", EntryOffsetField(2), 8089); },
         "3", "tessamir export: map 3 is not exported: Map 2 and Map 3 share one record."},
        {"an entry past the end", [](CommandWorld& w) { w.Patch32("VWORLD.DAT", EntryOffsetField(1), 999999); },
         "2", "tessamir export: map 2 is not exported: Map 2 lies outside VMAP.DAT."},
        {"the map file cut short",
         [](CommandWorld& w) {
             // With records of 8089 bytes the third begins at 16178 and would end at 24267, so a
             // file of 20000 bytes stops inside it.
             std::vector<uint8_t> map = w.Bytes("VMAP.DAT");
             map.resize(20000);
             w.Write("VMAP.DAT", map);
         },
         "3", "tessamir export: map 3 is not exported: Map 3: VMAP.DAT ends inside its record."},
    };
    // The sound files are kept in memory and written back before each case, so that damage does
    // not add up.
    const std::vector<uint8_t> world = Bytes("VWORLD.DAT"), maps = Bytes("VMAP.DAT");
    for (const auto& c : cases) {
        Write("VWORLD.DAT", world);
        Write("VMAP.DAT", maps);
        c.Damage(*this);
        // A file left by an earlier case would make the checks for its presence below meaningless.
        std::filesystem::remove(Dir / "map.ans");
        const int code = Run({"export", "WORLD1", c.Map, "map.ans"});
        const std::string where = std::string(c.Name) + ", map " + c.Map;
        // An empty text marks the case that must succeed: maps 1 and 2 overlap, but the place of
        // map 3 is not in doubt.
        if (*c.Said == '\0') {
            EXPECT_EQ(code, 0) << where << ": " << err.str();
            EXPECT_TRUE(std::filesystem::exists(Dir / "map.ans")) << where;
        } else {
            EXPECT_EQ(code, 1) << where;
            // Position 0 means the message has to begin with this text. More may follow it.
            EXPECT_EQ(err.str().rfind(c.Said, 0), 0u) << where << ": " << err.str();
            EXPECT_FALSE(std::filesystem::exists(Dir / "map.ans")) << where;
        }
    }
}

TEST_F(ExportTest, PngOfAMapIsDrawnInTheVgaPalette) {
    if (!HaveFont()) GTEST_SKIP() << "no console font installed (package " << FontPackage << ")";
    PaintMapTwo();
    ASSERT_EQ(Run({"export", "WORLD1", "2", "lair.png"}), 0) << err.str();
    Picture picture;
    ASSERT_TRUE(ReadPicture((Dir / "lair.png").string(), picture));
    // 80 columns of 8 pixels make 640, and 20 rows of 16 make 320.
    ASSERT_EQ(picture.Width, 640u);
    ASSERT_EQ(picture.Height, 320u);
    // The full block of cell (3, 1) is red all over; its blink does not change the colour.
    EXPECT_EQ(picture.At(2 * 8 + 3, 8), (Rgb{0xAA, 0x00, 0x00}));
    // A blank of row 3 shows its cyan background; one of row 2 black.
    EXPECT_EQ(picture.At(40 * 8 + 4, 2 * 16 + 8), (Rgb{0x00, 0xAA, 0xAA}));
    // The point (324, 24) lies in column 41 of row 2.
    EXPECT_EQ(picture.At(40 * 8 + 4, 1 * 16 + 8), (Rgb{0, 0, 0}));
    // The H of cell (1, 1): yellow ink on a blue ground within its 8 x 16 box.
    int yellow = 0, blue = 0;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const Rgb c = picture.At(x, y);
            // A comparison adds 1 or 0, so the two sums count pixels.
            yellow += c == Rgb{0xFF, 0xFF, 0x55};
            blue += c == Rgb{0x00, 0x00, 0xAA};
        }
    EXPECT_GT(yellow, 10);
    // The counts must fill the whole box of 128 pixels, so no third colour appears, such as one
    // from smoothed edges.
    EXPECT_EQ(yellow + blue, 8 * 16);
}

TEST_F(ExportTest, PngWithoutAnyConsoleFontNamesThePackage) {
    std::filesystem::create_directory(Dir / "nofonts");
    // An empty folder becomes the only place searched, so the outcome does not depend on the fonts
    // of the machine. TearDown undoes this.
    SetFontFolders({(Dir / "nofonts").string()});
    EXPECT_EQ(Run({"export", "WORLD1", "2", "lair.png"}), 1);
    EXPECT_NE(err.str().find("install the package console-setup-linux"), std::string::npos) << err.str();
    EXPECT_FALSE(Exists("lair.png"));
}

TEST(AtlasColours, VgaColoursAreExactAndMixesGoToTheNearestLevel) {
    const std::vector<Rgb> palette = AtlasPalette();
    // A colour index has to fit into one byte.
    ASSERT_LE(palette.size(), 256u);
    for (const Rgb& vga : VgaPalette) EXPECT_EQ(palette[AtlasColourIndex(vga)], vga);
    // Each channel is rounded by itself: 0x60 is 11 away from 0x55, 0x10 is 16 away from 0, and
    // 0xE0 is 31 away from 0xFF but 54 from 0xAA.
    EXPECT_EQ(palette[AtlasColourIndex({0x60, 0x10, 0xE0})], (Rgb{0x55, 0x00, 0xFF}));
    EXPECT_EQ(palette[AtlasColourIndex({0x00, 0x00, 0x00})], (Rgb{0, 0, 0}));
    EXPECT_EQ(AtlasColourIndex({0, 0, 0}), 0) << "an empty place of the grid is black";
}

// A PSF1 font whose every glyph is rows of `fill`, glyph c standing for code
// page 437 character c, but for the characters left out of its table.
std::vector<uint8_t> Psf1Font(uint8_t fill, const std::vector<uint8_t>& leftOut) {
    // The PSF1 header: two magic bytes, a mode of 2, which announces a Unicode table and leaves
    // the count at 256 glyphs, and 16 bytes for each glyph.
    std::vector<uint8_t> f = {0x36, 0x04, 0x02, 16};
    f.insert(f.end(), 256 * 16, fill);
    for (int c = 0; c < 256; ++c) {
        if (std::find(leftOut.begin(), leftOut.end(), c) == leftOut.end()) {
            // Code 0 is entered as a blank, the way it looks on the screen. The table holds 16-bit
            // values with the low byte first.
            const char32_t cp = c == 0 ? U' ' : platform::Cp437ToUnicode(static_cast<uint8_t>(c));
            f.push_back(static_cast<uint8_t>(cp));
            f.push_back(static_cast<uint8_t>(cp >> 8));
        }
        // 0xFFFF closes the entry of a glyph. A character left out still gets it, as otherwise all
        // later entries would belong to the wrong glyph.
        f.push_back(0xFF);
        f.push_back(0xFF);
    }
    return f;
}

TEST(ConsoleFontFile, GlyphsAPreferredFontLacksComeFromAnotherVgaFontFirst) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tessamir_fontorder";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The fill byte tells which file a glyph came from. Character 1 is missing here but present in
    // both others, and 0x7F is missing from both VGA fonts.
    testing_support::WriteFileBytes(dir / "Uni2-VGA16.psf", Psf1Font(0x11, {1, 0x7F}));
    testing_support::WriteFileBytes(dir / "Aaa-Fixed16.psf", Psf1Font(0x22, {}));
    testing_support::WriteFileBytes(dir / "Zzz-VGA16.psf", Psf1Font(0x33, {0x7F}));
    ConsoleFont font;
    std::string message;
    ASSERT_TRUE(FindConsoleFont({dir.string()}, font, message)) << message;
    EXPECT_EQ(font.Path, (dir / "Uni2-VGA16.psf").string());
    EXPECT_EQ(font.Glyphs['A'][5], 0x11);
    // Aaa-Fixed16 has this glyph too and comes first by name, so 0x33 shows that the style of the
    // font decides, not the order of names.
    EXPECT_EQ(font.Glyphs[1][5], 0x33) << "from the other VGA font";
    EXPECT_EQ(font.Glyphs[0x7F][5], 0x22) << "from a font of another style only when no VGA font has it";
    EXPECT_EQ(font.Missing, 0);
    std::filesystem::remove_all(dir);
}

TEST(ConsoleFontFile, Psf2FontWithoutTableAndBrokenFiles) {
    // The process number in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tessamir-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A PSF2 font of 256 glyphs, each glyph's rows all equal to its number.
    std::vector<uint8_t> psf2 = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0,
                                 0, 1, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0};
    // The header above announces 256 glyphs of 16 bytes, 8 wide and 16 high, and its flags of 0
    // mean that no Unicode table follows. The glyph number is then taken as the character code,
    // which the filling makes visible.
    for (int g = 0; g < 256; ++g) psf2.insert(psf2.end(), 16, static_cast<uint8_t>(g));
    testing_support::WriteFileBytes(dir / "a.psf", psf2);
    ConsoleFont font;
    std::string reason;
    ASSERT_TRUE(LoadConsoleFont((dir / "a.psf").string(), font, reason)) << reason;
    EXPECT_EQ(font.Missing, 0);
    EXPECT_EQ(font.Glyphs[0xDB][7], 0xDB);
    EXPECT_EQ(font.Glyphs['A'][0], 'A');
    const struct {
        std::vector<uint8_t> Bytes;
        const char* Reason;
    } broken[] = {
        {{1, 2, 3}, "not a PSF font"},
        {{0x36, 0x04, 0, 8}, "not an 8 x 16 font"},
        {{0x36, 0x04, 0, 16, 1, 2}, "glyphs missing from the file"},
        {{0x1F, 0x8B, 8, 0, 0, 0}, "broken gzip data"},
    };
    // The cases fail one after another at the magic bytes, at a height of 8, at 2 glyph bytes
    // where 4096 are due, and at a gzip header with no usable data. Each must give its own reason.
    for (const auto& b : broken) {
        testing_support::WriteFileBytes(dir / "b.psf", b.Bytes);
        EXPECT_FALSE(LoadConsoleFont((dir / "b.psf").string(), font, reason));
        EXPECT_EQ(reason, b.Reason);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ExportTest, AtlasShowsEveryMapInItsPlaceWithAGridBetween) {
    // Maps at grid row 1 columns 1-3 and row 3 column 2: the picture spans rows
    // 1 to 3 and columns 1 to 3, with an empty row 2.
    AddMap(3, 2, 219, 0);
    for (auto& column : CurMap.Cells)
        for (MapCell& cell : column) cell = MapCell{219, 0x0C, 0, 0, 0};
    ASSERT_TRUE(WriteMap());
    ASSERT_EQ(Run({"export", "WORLD1", "--atlas", "world.png"}), 0) << err.str();
    EXPECT_NE(out.str().find("4 maps of grid rows 1 to 3 and columns 1 to 3"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("scale 1:16"), std::string::npos);
    Picture picture;
    ASSERT_TRUE(ReadPicture((Dir / "world.png").string(), picture));
    // At 1:16 a map of 640 x 320 pixels shrinks to 40 x 20. With one grid line before each map and
    // one at the end, three across give 3 * 41 + 1 = 124 and three down 3 * 21 + 1 = 64.
    ASSERT_EQ(picture.Width, 3 * 41 + 1u);
    ASSERT_EQ(picture.Height, 3 * 21 + 1u);
    const Rgb grid{AtlasGridGrey, AtlasGridGrey, AtlasGridGrey};
    // Grid lines stand at x = 0, 41, 82, 123 and at y = 0, 21, 42, 63, so these points hit the
    // left edge, the second upright line and the second level line.
    EXPECT_EQ(picture.At(0, 5), grid);
    EXPECT_EQ(picture.At(41, 5), grid);
    EXPECT_EQ(picture.At(5, 21), grid);
    // Row 3, column 2: a map of bright red full blocks.
    EXPECT_EQ(picture.At(41 + 1 + 10, 42 + 1 + 10), (Rgb{0xFF, 0x55, 0x55}));
    // Row 2 holds no map: black.
    EXPECT_EQ(picture.At(10, 21 + 10), (Rgb{0, 0, 0}));
    // Map 1 is 'a' in yellow on blue: a mix, more blue than yellow, to the
    // nearest colour of the atlas's palette.
    const Rgb mix = picture.At(10, 10);
    const Rgb far = CellColourFromAfar(MapCell{'a', 0x1E, 0, 0, 0});
    EXPECT_EQ(mix, AtlasPalette()[AtlasColourIndex(far)]);
    EXPECT_GT(mix.B, mix.R);
    // Plain blue here would mean that the ink of the letter was lost in the mix.
    EXPECT_NE(mix, (Rgb{0x00, 0x00, 0xAA}));
}

// A write that fails, or a run that dies, at any step of an export leaves the
// file that was there before or the whole new one; never half of one, and a
// failed run leaves nothing of its own beside it.
TEST_F(ExportTest, AnExportCutShortAtAnyStepLeavesTheOldFileOrTheWholeNewOne) {
    PaintMapTwo();
    struct Target {
        std::vector<std::string> Args;
        // Such a target is passed over on a machine without a console font, while the others are
        // still tested.
        bool NeedsFont;
    };
    const Target targets[] = {
        {{"export", "WORLD1", "2", "out.ans"}, false},
        {{"export", "WORLD1", "2", "out.html"}, false},
        {{"export", "WORLD1", "--atlas", "out.png"}, false},
        {{"export", "WORLD1", "2", "out.png"}, true},
    };
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    for (const Target& t : targets) {
        if (t.NeedsFont && !HaveFont()) continue;
        // The file name must be the last argument of each target.
        const std::filesystem::path file = Dir / t.Args.back();
        ASSERT_EQ(Run(t.Args), 0) << err.str();
        const std::vector<uint8_t> whole = testing_support::ReadFileBytes(file);
        // The step is too far off to be reached, so nothing fails and the run only counts its
        // operations. It runs over the existing file because the cut runs below also replace one.
        platform::ArmFileFault(platform::FileFaultKind::Fail, 1 << 30);
        ASSERT_EQ(Run(t.Args), 0);
        const int steps = platform::MutatingFileOperations();
        platform::DisarmFileFault();
        for (const platform::FileFaultKind kind : {platform::FileFaultKind::Fail, platform::FileFaultKind::Stop}) {
            for (int step = 1; step <= steps; ++step) {
                testing_support::WriteFileBytes(file, old);
                // A run stopped in an earlier round may have left its temporary file, which would
                // be blamed on this one.
                std::filesystem::remove(file.string() + ".tmp");
                platform::ArmFileFault(kind, step);
                const int code = Run(t.Args);
                // Disarmed before the checks, so that the test's own file work is not hit by the
                // fault.
                platform::DisarmFileFault();
                const std::vector<uint8_t> now = testing_support::ReadFileBytes(file);
                const std::string where = t.Args.back() + " cut at step " + std::to_string(step);
                // Success despite the fault is allowed, but only with the complete new file in
                // place. Any other exit code must leave the old bytes and say something.
                if (code == 0) {
                    EXPECT_EQ(now, whole) << where;
                } else {
                    EXPECT_EQ(now, old) << where;
                    EXPECT_NE(err.str(), "") << where;
                }
                // Only a run that goes on after the failure can tidy up. One that is stopped may
                // leave its temporary file.
                if (kind == platform::FileFaultKind::Fail) {
                    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp")) << where;
                }
            }
        }
    }
}

TEST_F(ExportTest, AtlasOfAWorldOfOneMapSaysSo) {
    std::vector<uint8_t> world = Bytes("VWORLD.DAT"), maps = Bytes("VMAP.DAT");
    // Both files are cut together so that the world's table and the map file agree on a single
    // map.
    world.resize(3226 + 7);
    maps.resize(8089);
    Write("VWORLD.DAT", world);
    Write("VMAP.DAT", maps);
    ASSERT_EQ(Run({"export", "WORLD1", "--atlas", "world.png"}), 0) << err.str();
    EXPECT_EQ(out.str().rfind("world.png: 1 map of grid rows 1 to 1 and columns 1 to 1, ", 0), 0u) << out.str();
}

// The page in a real browser: headless Chromium takes a screenshot, and the
// cells are looked at by their colours.
std::string FindChromium() {
    // The first of these that may be executed wins. An empty result makes the test skip.
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

TEST_F(ExportTest, HtmlPageShowsTheCellsInTheirColoursInABrowser) {
    const std::string chromium = FindChromium();
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (apt-get install chromium)";
    PaintMapTwo();
    ASSERT_EQ(Run({"export", "WORLD1", "2", "lair.html"}), 0) << err.str();
    const std::vector<uint8_t> bytes = testing_support::ReadFileBytes(Dir / "lair.html");
    const std::string page(bytes.begin(), bytes.end());
    EXPECT_NE(page.find("<title>Dragon's Lair</title>"), std::string::npos);
    EXPECT_NE(page.find("\xe2\x96\x88"), std::string::npos) << "the full block as UTF-8";
    const std::string shot = (Dir / "shot.png").string();
    // Chromium refuses to run as root with its sandbox, hence the extra switch there. The scale
    // factor of 1 makes a page pixel one picture pixel, and the profile inside Dir keeps the run
    // apart from the user's own browser data.
    std::string command = chromium + (::geteuid() == 0 ? " --no-sandbox" : "") +
                          " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --hide-scrollbars --force-device-scale-factor=1"
                          " --user-data-dir=" + (Dir / "profile").string() +
                          " --window-size=800,400 --screenshot=" + shot + " file://" + (Dir / "lair.html").string() +
                          " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Picture picture;
    ASSERT_TRUE(ReadPicture(shot, picture));
    // Counts columns and rows from 1 and gives the middle of the cell: column 41, row 3 is the
    // point (324, 40).
    auto centre = [&](int column, int row) { return picture.At(uint32_t(column * 8 - 4), uint32_t(row * 16 - 8)); };
    EXPECT_EQ(centre(41, 3), (Rgb{0x00, 0xAA, 0xAA})) << "row 3 is blanks on cyan";
    EXPECT_EQ(centre(41, 2), (Rgb{0x00, 0x00, 0x00}));
    // Cell (1, 1) is a yellow H on blue: both colours inside its 8 x 16 box.
    int blue = 0, yellowish = 0;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const Rgb c = picture.At(x, y);
            blue += c == Rgb{0x00, 0x00, 0xAA};
            // The browser smooths the edges of letters, so yellow is accepted within a range. The
            // ground between the strokes must still be exact blue.
            yellowish += c.R > 0xC0 && c.G > 0xC0 && c.B < 0x90;
        }
    EXPECT_GT(blue, 32);
    EXPECT_GT(yellowish, 4);
    // The map ends at x = 640, so this looks at the page's own background.
    EXPECT_EQ(picture.At(700, 100), (Rgb{0, 0, 0})) << "beside the map";
}

}  // namespace
}  // namespace command_tests
