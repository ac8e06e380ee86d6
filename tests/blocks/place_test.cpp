// The floating copy: mirror tables, flips of the picture and the cells' data,
// movement and jumps within the window, stamps, Enter and Esc.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "blocks/block_fixture.h"
#include "blocks/place.h"
#include "platform/mouse.h"

namespace block_testing {
namespace {

// --- Mirror tables -----------------------------------------------------------

struct MirrorPair {
    // A pair is written once and holds in both directions, so the order of the two values has no
    // meaning.
    uint8_t First, Second;
};

// No character occurs twice in this table or twice in the next, so a partner is unique for a given
// direction. It can differ between directions: 0xC0 goes with 0xD9 here but with 0xDA in
// TopBottom.
constexpr MirrorPair LeftRight[] = {
    {0xB4, 0xC3}, {0xB5, 0xC6}, {0xB6, 0xC7}, {0xB7, 0xD6}, {0xB8, 0xD5}, {0xB9, 0xCC}, {0xBB, 0xC9},
    {0xBC, 0xC8}, {0xBD, 0xD3}, {0xBE, 0xD4}, {0xBF, 0xDA}, {0xC0, 0xD9}, {0xDD, 0xDE},
};
constexpr MirrorPair TopBottom[] = {
    {0xB7, 0xBD}, {0xB8, 0xBE}, {0xBB, 0xBC}, {0xBF, 0xD9}, {0xC0, 0xDA}, {0xC1, 0xC2}, {0xC8, 0xC9},
    {0xCA, 0xCB}, {0xCF, 0xD1}, {0xD0, 0xD2}, {0xD3, 0xD6}, {0xD4, 0xD5}, {0xDF, 0xDC},
};

TEST(MirrorCharacterTest, EachPairIsExchangedBothWays) {
    for (const MirrorPair& p : LeftRight) {
        // The second argument chooses the direction: false mirrors left to right, true top to
        // bottom. Checking both ways also proves that mirroring a listed character twice gives it
        // back.
        EXPECT_EQ(MirrorCharacter(p.First, false), p.Second) << int{p.First};
        EXPECT_EQ(MirrorCharacter(p.Second, false), p.First) << int{p.Second};
    }
    for (const MirrorPair& p : TopBottom) {
        EXPECT_EQ(MirrorCharacter(p.First, true), p.Second) << int{p.First};
        EXPECT_EQ(MirrorCharacter(p.Second, true), p.First) << int{p.Second};
    }
}

TEST(MirrorCharacterTest, EveryOtherCharacterStays) {
    auto inTable = [](const auto& table, int c) {
        for (const MirrorPair& p : table) {
            if (p.First == c || p.Second == c) return true;
        }
        return false;
    };
    // The counter is an int because a uint8_t could not reach 256 and the loop would not end.
    // Either direction has 13 pairs, so 26 characters are skipped and the other 230 must come back
    // unchanged.
    for (int c = 0; c < 256; ++c) {
        if (!inTable(LeftRight, c)) {
            EXPECT_EQ(MirrorCharacter(static_cast<uint8_t>(c), false), c) << c;
        }
        if (!inTable(TopBottom, c)) {
            EXPECT_EQ(MirrorCharacter(static_cast<uint8_t>(c), true), c) << c;
        }
    }
    // Symmetric pieces, among them each direction's own T-pieces and half blocks.
    for (const int c : {0xC4, 0xB3, 0xC5, 0xCD, 0xBA, 0xCE, 0xC1, 0xC2, 0xDF, 0xDC}) {
        // These values are named outright and do not depend on the tables. If one of them were
        // added to LeftRight by mistake, the loop above would skip it, but this one would still
        // demand that it stays.
        EXPECT_EQ(MirrorCharacter(static_cast<uint8_t>(c), false), c) << c;
    }
    for (const int c : {0xC4, 0xB3, 0xC5, 0xCD, 0xBA, 0xCE, 0xC3, 0xB4, 0xDD, 0xDE}) {
        EXPECT_EQ(MirrorCharacter(static_cast<uint8_t>(c), true), c) << c;
    }
}

// --- The floating copy ---------------------------------------------------------

constexpr uint16_t FlipX = 0x2D78, FlipV = 0x2F76, FlipY = 0x1579, FlipW = 0x1177, StampKey = 0x1F73;

class FloatingCopy : public BlockScenario {
protected:
    // Copies the block (c1, r1), w wide and h high, with the keys given after
    // the copy option.
    void Copy(uint8_t c1, uint8_t r1, int w, int h, std::initializer_list<uint16_t> keys) {
        // The cursor starts on the block's top left cell, from where the marking keys stretch to
        // the right and down. The keys handed in must end with Enter or Esc, since those end the
        // floating copy and let RunBlockMode return.
        EditorState state = StateAt(c1, r1);
        Push(Mark(w, h));
        Push({Letter('c')});
        Push(keys);
        RunBlockMode(state);
    }
    void DrawRow(int column, int row, const char* characters, uint8_t attr = 0x0F) {
        // The characters are cast because char may be signed: 0xDA would then be negative and
        // could not go into the unsigned field. Each cell is written with zero data and no
        // command, so whatever stood there before does not leak into a test.
        for (int i = 0; characters[i] != 0; ++i) PutCell(column + i, row, {static_cast<uint8_t>(characters[i]), attr, 0, 0, 0, ""});
    }
    std::string CharsAt(int column, int row, int count) const { return TextAt(column, row, count); }
};

TEST_F(FloatingCopy, EnterAtOnceCopiesTheBlockOntoItself) {
    FillSamples(10, 5, 3, 2);
    const auto before = MapArea();
    RecordScreens();
    Copy(10, 5, 3, 2, {key::Enter});
    // Putting the copy down where it started must change nothing, neither the picture nor the
    // cells' data, and the red mark must not end up in the map.
    EXPECT_EQ(MapArea(), before);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(CellOf(10 + k % 3, 5 + k / 3), Sample(k)) << k;
    // While it floats, the copy shows the block's own colours and the prompt.
    const size_t floating = Screens.size() - 1;
    EXPECT_EQ(ShotAttr(floating, 10, 5), Sample(0).Attr);
    EXPECT_EQ(ShotText(floating, 1, 24, 65), "Select position:  (S)tamp  (ENTER)=Place  Flip Block (X/V), (Y/W)");
    EXPECT_EQ(RowText(24), "");
}

TEST_F(FloatingCopy, PlacedCopyCarriesEverythingAndLeavesTheSource) {
    FillSamples(10, 5, 3, 2);
    // Four steps right and three down take the corner from 10, 5 to 14, 8.
    Copy(10, 5, 3, 2, {key::Right, key::Right, key::Right, key::Right, key::Down, key::Down, key::Down, key::Enter});
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(CellOf(10 + k % 3, 5 + k / 3), Sample(k)) << "source " << k;
        EXPECT_EQ(CellOf(14 + k % 3, 8 + k / 3), Sample(k)) << "copy " << k;
    }
    // The cells the copy passed over show the map again.
    EXPECT_EQ(CellOf(13, 5), CellContent{});
    EXPECT_EQ(CellOf(14, 7), CellContent{});
    EXPECT_EQ(CellOf(17, 9), CellContent{});
}

TEST_F(FloatingCopy, EscDropsTheFloatingCopy) {
    FillSamples(10, 5, 3, 2);
    const auto before = MapArea();
    // One step right and three down put the copy at 11 to 13 in rows 8 and 9, so 12, 8 lies under
    // it when Esc comes. The flip before that redraws the copy there, and this too must be undone.
    Copy(10, 5, 3, 2, {key::Right, key::Down, key::Down, key::Down, FlipX, key::Esc});
    EXPECT_EQ(MapArea(), before);
    EXPECT_EQ(CellOf(12, 8), CellContent{});
}

TEST_F(FloatingCopy, StampedCopiesSurviveLaterMovesAndEsc) {
    FillSamples(10, 5, 2, 1);
    // The first stamp falls at 10, 7 and the second three columns on at 13, 7. Two steps down and
    // one left then take the copy to 12, 9, where Esc drops it. Column 12 of row 7 lies between
    // the stamps and was passed over, so it must be blank again.
    Copy(10, 5, 2, 1,
         {key::Down, key::Down, StampKey, key::Right, key::Right, key::Right, StampKey, key::Down, key::Down,
          key::Left, key::Esc});
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(CellOf(10 + k, 5), Sample(k)) << "source";
        EXPECT_EQ(CellOf(10 + k, 7), Sample(k)) << "first stamp";
        EXPECT_EQ(CellOf(13 + k, 7), Sample(k)) << "second stamp";
        EXPECT_EQ(CellOf(12 + k, 9), CellContent{}) << "where the copy was dropped";
    }
    EXPECT_EQ(CellOf(12, 7), CellContent{});
}

// The jumps put the whole map area back first; the window, not the screen,
// bounds them.
TEST_F(FloatingCopy, JumpsGoToTheEdgesOfTheWindow) {
    // The window is columns 3 to 70 and rows 2 to 18, and the block is 5 by 2. End puts its left
    // column at 70 - 5 + 1 = 66 and PgDn its top row at 18 - 2 + 1 = 17. A jump changes one
    // coordinate and keeps the other: Home stays in row 8, PgUp in column 20.
    const struct {
        const char* Name;
        uint16_t Key;
        uint8_t Column, Row;  // where the copy's top-left cell lands
    } cases[] = {
        {"Home", key::Home, 3, 8},
        {"End", key::End, 66, 8},
        {"PgUp", key::PgUp, 20, 2},
        {"PgDn", key::PgDn, 20, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A placed copy stays in the map, so each case starts from a blank one. Otherwise the
        // count of copies below would include those of earlier cases.
        MakeBlankMap();
        DrawWithWindow(3, 2, 70, 18);
        FillSamples(20, 8, 5, 2);
        Copy(20, 8, 5, 2, {c.Key, key::Enter});
        for (int k = 0; k < 10; ++k) EXPECT_EQ(CellOf(c.Column + k % 5, c.Row + k / 5), Sample(k)) << k;
        EXPECT_EQ(CellOf(20, 8), Sample(0));
        // Nothing was left behind on the way.
        int copies = 0;
        for (int row = 1; row <= 20; ++row) {
            // The first sample's character stands for a whole block. The search covers the full
            // map area, also outside the window: the source and the placed copy make 2, and a
            // remnant of the jump would make more.
            for (int column = 1; column <= 80; ++column) copies += CharAt(column, row) == 'a' ? 1 : 0;
        }
        EXPECT_EQ(copies, c.Column == 20 && c.Row == 8 ? 1 : 2);
    }
}

TEST_F(FloatingCopy, MovesStopAtTheWindow) {
    DrawWithWindow(3, 2, 70, 18);
    FillSamples(3, 2, 2, 2);
    // Left and Up push against the corner at 3, 2 and do nothing. End and PgDn take the two by two
    // block to 69, 17, and the Right and Down after them must not carry it past column 70 or row
    // 18.
    Copy(3, 2, 2, 2, {key::Left, key::Up, key::End, key::Right, key::PgDn, key::Down, key::Enter});
    for (int k = 0; k < 4; ++k) EXPECT_EQ(CellOf(69 + k % 2, 17 + k / 2), Sample(k)) << k;
    EXPECT_EQ(CellOf(71, 17), CellContent{});
}

TEST_F(FloatingCopy, OnlyLowerCaseLettersAct) {
    DrawRow(10, 5, "ab");
    Copy(10, 5, 2, 1, {key::Down, Letter('X'), Letter('S'), Letter('V'), Letter('Y'), Letter('W'), key::Enter});
    EXPECT_EQ(CharsAt(10, 6, 2), "ab");
    DrawRow(10, 8, "ab");
    Copy(10, 8, 2, 1, {key::Down, Letter('x'), key::Enter});
    // The same sort of block with a lower-case x comes out reversed, which shows that flip keys do
    // reach the copy at this point.
    EXPECT_EQ(CharsAt(10, 9, 2), "ba");
}

TEST_F(FloatingCopy, ClosedBoxStaysClosedFlippedWithW) {
    const char* box[] = {"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"};
    // X and Y only change the places of the cells, so the corners end up facing outwards. V and W
    // also mirror each character. With W the bottom row C0 C4 D9 moves to the top and becomes DA
    // C4 BF, a proper top row again.
    const struct {
        const char* Name;
        uint16_t Key;
        const char* Want[3];
    } cases[] = {
        {"w", FlipW, {"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"}},
        {"y", FlipY, {"\xC0\xC4\xD9", "\xB3 \xB3", "\xDA\xC4\xBF"}},
        {"v", FlipV, {"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"}},
        {"x", FlipX, {"\xBF\xC4\xDA", "\xB3 \xB3", "\xD9\xC4\xC0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < 3; ++i) DrawRow(10, 5 + i, box[i]);
        // End moves the three columns to 78 to 80, well away from the source, so the flipped box
        // and the original can both be checked afterwards.
        Copy(10, 5, 3, 3, {key::End, c.Key, key::Enter});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CharsAt(78, 5 + i, 3), c.Want[i]) << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CharsAt(10, 5 + i, 3), box[i]) << "source " << i;
    }
}

TEST_F(FloatingCopy, VMirrorsDoubleAndHalfPiecesAndKeepsSymmetricOnes) {
    DrawRow(10, 5, "\xC9\xB5\xD9\xDD\xC4\xB3\xC2");
    Copy(10, 5, 7, 1, {key::Down, FlipV, key::Enter});
    // Reversed, the row reads C2 B3 C4 DD D9 B5 C9. Mirroring then turns DD into DE, D9 into C0,
    // B5 into C6 and C9 into BB, while C2, B3 and C4 have no left-right partner and stay.
    EXPECT_EQ(CharsAt(10, 6, 7), "\xC2\xB3\xC4\xDE\xC0\xC6\xBB");
}

// Flips move the data of every cell with the picture; a middle row or column
// stays, and a block one wide flipped left-right is unchanged.
TEST_F(FloatingCopy, FlipsMoveTheCellsDataWithThePicture) {
    // Source works out the expected result by itself, counting rows i and columns j from 0. For a
    // block 3 wide flipped left to right, place 0, 0 gets sample 2 and the middle column keeps its
    // own. For 3 high and 2 wide flipped top to bottom, place 0, 0 gets sample 4.
    const struct {
        const char* Name;
        int W, H;
        uint16_t Key;
        int (*Source)(int i, int j, int w, int h);  // which sample lands at (i, j)
    } cases[] = {
        {"x, 3 wide", 3, 2, FlipX, [](int i, int j, int w, int) { return i * w + (w - 1 - j); }},
        {"v, 4 wide", 4, 1, FlipV, [](int i, int j, int w, int) { return i * w + (w - 1 - j); }},
        {"y, 3 high", 2, 3, FlipY, [](int i, int j, int w, int h) { return (h - 1 - i) * w + j; }},
        {"w, 2 high", 3, 2, FlipW, [](int i, int j, int w, int h) { return (h - 1 - i) * w + j; }},
        {"x, 1 wide", 1, 3, FlipX, [](int i, int j, int w, int) { return i * w + j; }},
        {"y, 1 high", 3, 1, FlipY, [](int i, int j, int w, int) { return i * w + j; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeBlankMap();
        DrawWithWindow(1, 1, 80, 20);
        FillSamples(10, 5, c.W, c.H);
        Copy(10, 5, c.W, c.H, {key::PgDn, c.Key, key::Enter});
        // PgDn rests the copy on row 20, the last of the window, so a block of two rows begins at
        // 19. The copy thus lies clear of the source, which starts in row 5.
        const int top = 20 - c.H + 1;
        for (int i = 0; i < c.H; ++i) {
            for (int j = 0; j < c.W; ++j) {
                const CellContent want = Sample(c.Source(i, j, c.W, c.H));
                EXPECT_EQ(CellOf(10 + j, top + i), want) << i << "," << j;
            }
        }
    }
}

TEST_F(FloatingCopy, HotSpotInTheLeftColumnEndsInTheRightOne) {
    PutCell(10, 5, {'h', 0x0F, 0, 0, 0, "KRE TOWN 3"});
    DrawRow(11, 5, "-r");
    Copy(10, 5, 3, 1, {key::Down, FlipX, key::Enter});
    // The hot spot was in the first of three columns and must move with its character to the
    // third, 12. Its old place in the copy must have no command, and the source keeps its own.
    EXPECT_EQ(GridCommand(12, 6), "KRE TOWN 3");
    EXPECT_EQ(GridCommand(10, 6), "");
    EXPECT_EQ(CharsAt(10, 6, 3), "r-h");
    EXPECT_EQ(GridCommand(10, 5), "KRE TOWN 3");
}

TEST_F(FloatingCopy, FlippingTwiceGivesTheBlockBack) {
    FillSamples(10, 5, 3, 3);
    PutCell(11, 5, {0xC9, 0x1E, 4, 2, 1, "GN 1,1,1"});
    // The eight keys are four flips in either direction, so the cells return to their places. The
    // characters return because V and W occur twice each: 0xC9 becomes BB with V, BC with W, then
    // BB again with the second W and C9 with the second V.
    Copy(10, 5, 3, 3, {key::Right, key::Right, key::Right, FlipV, FlipW, FlipY, FlipX, FlipW, FlipV, FlipX, FlipY, key::Enter});
    for (int k = 0; k < 9; ++k) {
        const CellContent want = k == 1 ? CellContent{0xC9, 0x1E, 4, 2, 1, "GN 1,1,1"} : Sample(k);
        EXPECT_EQ(CellOf(13 + k % 3, 5 + k / 3), want) << k;
    }
}

// FlipBlock on its own: the picture and the data change in place, and the copy
// is drawn where it stands.
TEST_F(FloatingCopy, FlipBlockDrawsTheFlippedCopyWhereItStands) {
    FillSamples(10, 5, 2, 2);
    ScreenRegion picture;
    SaveRegion(10, 5, 11, 6, picture);
    // The copy floats at 30, 12 to 31, 13 although its picture and data were taken from 10, 5 to
    // 11, 6. The flip has to draw at the former place.
    FloatingBlock block{picture, CopyBlockData(10, 5, 11, 6), 30, 12, 31, 13};
    // With true the two rows change places: samples 0 1 over 2 3 become 2 3 over 0 1. Sample 2 is
    // then at the top left and sample 1 at the bottom right, which Data.At, counting from 1, calls
    // 1, 1 and 2, 2.
    FlipBlock(block, true, false);
    EXPECT_EQ(CharAt(30, 12), Sample(2).Char);
    EXPECT_EQ(AttrAt(31, 13), Sample(1).Attr);
    EXPECT_EQ(block.Data.At(1, 1).Item, Sample(2).Item);
    EXPECT_EQ(block.Data.At(2, 2).Spot.Command.Get(), Sample(1).Command);
    EXPECT_EQ(ItemGrid(30, 12), 0);  // the grids change only when it is put down
    // The test took the region with SaveRegion and gives it back itself, after the last use of the
    // block built from it.
    FreeRegion(picture);
}

// --- The floating copy and the mouse ---------------------------------------------

// A key, or (Key 0) a mouse event.
struct PlaceStep {
    uint16_t Key = 0;
    platform::MouseEvent Mouse{};
};

PlaceStep KeyStep(uint16_t key) { return {key, {}}; }

PlaceStep MouseStep(platform::MouseAction action, platform::MouseButton button, int column, int row,
                    bool shift = false) {
    platform::MouseEvent event;
    event.Action = action;
    event.Button = button;
    event.Column = column;
    event.Row = row;
    event.Shift = shift;
    return {0, event};
}

PlaceStep ClickStep(int column, int row) {
    return MouseStep(platform::MouseAction::Press, platform::MouseButton::Left, column, row);
}

// The window is columns 3-70, rows 2-18; the block is 5 wide and 2 high at 20, 8.
class FloatingCopyMouse : public FloatingCopy {
protected:
    static constexpr int W = 5, H = 2;

    void SetUp() override {
        // The base class sets up first, then the window is drawn, then the samples, so that they
        // are not wiped by the drawing of the map.
        FloatingCopy::SetUp();
        DrawWithWindow(3, 2, 70, 18);
        FillSamples(20, 8, W, H);
    }

    void CopyWith(const std::vector<PlaceStep>& steps) {
        EditorState state = StateAt(20, 8);
        Push(Mark(W, H));
        Push({Letter('c')});
        for (const PlaceStep& step : steps) {
            // Keys and mouse events go into one queue in the order given. They are queued after
            // the C, so the first click is read by the floating copy and not by the selection.
            if (step.Key != 0) {
                Keys.PushKey(step.Key);
            } else {
                Keys.PushMouse(step.Mouse);
            }
        }
        RunBlockMode(state);
    }

    // Every cell of the map area: the block's samples at each of the places
    // (top-left cells), the blank map everywhere else.
    void ExpectCopiesAt(const std::vector<std::pair<int, int>>& places) const {
        for (int row = 1; row <= 20; ++row) {
            for (int column = 1; column <= 80; ++column) {
                CellContent want;
                for (const auto& [c1, r1] : places) {
                    if (column >= c1 && column < c1 + W && row >= r1 && row < r1 + H) {
                        // A later place overrides an earlier one, so the list must be in the order
                        // of drawing. With the source at 20, 8 and a copy at 22, 9 the cell 22, 9
                        // is first taken as sample 7 and then as sample 0.
                        want = Sample((row - r1) * W + (column - c1));
                    }
                }
                ASSERT_EQ(CellOf(column, row), want) << "at " << column << ", " << row;
            }
        }
    }
};

TEST_F(FloatingCopyMouse, AClickMovesTheCopyThereAsFarAsItStaysInTheWindow) {
    struct Case {
        const char* Name;
        std::vector<PlaceStep> Steps;
        int Column, Row;  // where the copy's top-left cell is put down
    };
    // A click asks for the clicked cell as the copy's top left one, and the window limits this to
    // column 66 and row 17. So 69, 10 gives 66, 10, and 30, 18 gives 30, 17. Keys go on from where
    // a click left the copy: after 40, 4 a Down ends at 40, 5.
    const std::vector<Case> cases = {
        {"inside", {ClickStep(30, 10)}, 30, 10},
        {"the window's top left cell", {ClickStep(3, 2)}, 3, 2},
        {"near the right edge", {ClickStep(69, 10)}, 66, 10},
        {"on the bottom row", {ClickStep(30, 18)}, 30, 17},
        {"the window's bottom right cell", {ClickStep(70, 18)}, 66, 17},
        {"on the copy itself", {ClickStep(22, 9)}, 22, 9},
        {"two clicks and a key between",
         {ClickStep(30, 10), KeyStep(key::Left), ClickStep(40, 4), KeyStep(key::Down)}, 40, 5},
        {"keys, then a click back over the way", {KeyStep(key::End), KeyStep(key::PgDn), ClickStep(21, 9)}, 21, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeBlankMap();
        DrawWithWindow(3, 2, 70, 18);
        FillSamples(20, 8, W, H);
        std::vector<PlaceStep> steps = c.Steps;
        steps.push_back(KeyStep(key::Enter));
        CopyWith(steps);
        // The source first: a copy put down over it covers it.
        ExpectCopiesAt({{20, 8}, {c.Column, c.Row}});
    }
}

TEST_F(FloatingCopyMouse, AnyOtherMouseEventLeavesTheCopyWhereItIs) {
    using platform::MouseAction;
    using platform::MouseButton;
    const struct {
        const char* Name;
        PlaceStep Step;
    } cases[] = {
        {"left of the window", ClickStep(2, 10)},
        {"right of the window", ClickStep(71, 10)},
        {"above the window", ClickStep(30, 1)},
        {"below the window, still on the map", ClickStep(30, 19)},
        {"on the status line", ClickStep(30, 25)},
        {"the right button", MouseStep(MouseAction::Press, MouseButton::Right, 30, 10)},
        {"the middle button", MouseStep(MouseAction::Press, MouseButton::Middle, 30, 10)},
        {"Shift held", MouseStep(MouseAction::Press, MouseButton::Left, 30, 10, true)},
        {"the wheel", MouseStep(MouseAction::WheelDown, MouseButton::None, 30, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeBlankMap();
        DrawWithWindow(3, 2, 70, 18);
        FillSamples(20, 8, W, H);
        RecordScreens();
        Screens.clear();
        // The copy is first moved one row down, so an event that sent it back to its start would
        // show as well as one that took it to the pointer.
        CopyWith({KeyStep(key::Down), c.Step, KeyStep(key::Enter)});
        ExpectCopiesAt({{20, 8}, {20, 9}});
        // Nothing was drawn for the event: the screen at the wait after it is
        // the one before it.
        ASSERT_GE(Screens.size(), 3u);
        // The last shot is the wait for Enter and the one before it the wait that received the
        // mouse event. The check for three shots keeps both indexes valid.
        EXPECT_EQ(Screens[Screens.size() - 1], Screens[Screens.size() - 2]);
        EXPECT_EQ(RowText(24), "");
    }
}

TEST_F(FloatingCopyMouse, StampsSurviveAClickAndEscDropsTheCopyWhereItWasClicked) {
    // The stamps fall at 20, 10 after two steps down and at 40, 12 after the click. The second
    // click only carries the floating copy to 50, 4, and Esc must leave no trace of it there.
    CopyWith({KeyStep(key::Down), KeyStep(key::Down), KeyStep(StampKey), ClickStep(40, 12), KeyStep(StampKey),
              ClickStep(50, 4), KeyStep(key::Esc)});
    ExpectCopiesAt({{20, 8}, {20, 10}, {40, 12}});
}

TEST_F(FloatingCopyMouse, TheCopyIsDrawnAtTheClickWhileItFloats) {
    RecordScreens();
    CopyWith({ClickStep(44, 14), KeyStep(key::Esc)});
    // The wait for Esc: the copy at 44, 14 over the map, the prompt still shown.
    const size_t shot = Screens.size() - 1;
    for (int k = 0; k < W * H; ++k) {
        EXPECT_EQ(ShotChar(shot, 44 + k % W, 14 + k / W), Sample(k).Char) << k;
        EXPECT_EQ(ShotAttr(shot, 44 + k % W, 14 + k / W), Sample(k).Attr) << k;
    }
    EXPECT_EQ(ShotText(shot, 1, 24, 16), "Select position:");
    // The copy covers columns 44 to 48 and rows 14 to 15. The blank cells just left of its top row
    // and just right of its bottom row show that it was drawn at its exact width.
    EXPECT_EQ(ShotChar(shot, 43, 14), ' ');
    EXPECT_EQ(ShotChar(shot, 49, 15), ' ');
    ExpectCopiesAt({{20, 8}});
}

}  // namespace
}  // namespace block_testing
