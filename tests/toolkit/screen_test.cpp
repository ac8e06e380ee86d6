// Screen primitives, saved regions, cursor shapes and the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "platform/dosfile.h"
#include "platform/video.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Draws through the screen primitives with 1-based columns and rows, then inspects an 80 by 25
// picture of two bytes a cell, character first and attribute second. Tests set CurColour before
// drawing because character and box writes take their attribute from it. Snapshot copies the
// picture for before-and-after comparison, while Keys supplies scripted key presses and records
// presents and tones. InitToolkit runs after the scenario's own set-up, and again wherever a test
// changes the video mode.
class Screen : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        InitToolkit();
    }
};

TEST_F(Screen, PutCharWritesCharacterAndCurColourAtTheOffset) {
    CurColour = 0x1E;
    PutChar(3, 2, 'Q');
    const uint8_t* video = platform::ActiveVideo();
    // Row 2 starts after one row of 160 bytes and column 3 after two cells, so the character is at
    // offset 164 and its attribute at 165.
    EXPECT_EQ(video[(1 * 160) + (2 * 2)], 'Q');
    EXPECT_EQ(video[(1 * 160) + (2 * 2) + 1], 0x1E);
    PutAttr(3, 2, 0x4F);
    EXPECT_EQ(ReadChar(3, 2), 'Q');
    EXPECT_EQ(ReadAttr(3, 2), 0x4F);
}

TEST_F(Screen, WritesOutsideTheScreenAreDropped) {
    const auto before = Snapshot();
    PutChar(0, 1, 'x');
    PutChar(81, 1, 'x');
    PutChar(1, 26, 'x');
    // Clipping leaves only columns 79 and 80 of rows 24 and 25 of this box, so four cells are
    // drawn.
    FillBox(79, 24, 90, 30, 'x');
    EXPECT_EQ(CharAt(80, 25), 'x');
    auto after = Snapshot();
    // Only the four character bytes are put back. The attributes stay in the comparison, so the
    // fill must have used the colour those cells already had.
    after[(24 * 80 + 79) * 2] = before[(24 * 80 + 79) * 2];
    after[(24 * 80 + 78) * 2] = before[(24 * 80 + 78) * 2];
    after[(23 * 80 + 79) * 2] = before[(23 * 80 + 79) * 2];
    after[(23 * 80 + 78) * 2] = before[(23 * 80 + 78) * 2];
    EXPECT_EQ(after, before);
}

TEST_F(Screen, WriteAtCutsToEightyCharactersAndIgnoresCodes) {
    // The last 20 characters are dropped at the right edge instead of running on into row 4.
    WriteAt(1, 3, std::string(100, 'w'));
    EXPECT_EQ(TextAt(1, 3, 80), std::string(80, 'w'));
    EXPECT_EQ(CharAt(1, 4), ' ');
    WriteAt(1, 5, "`Ahi");
    EXPECT_EQ(TextAt(1, 5, 4), "`Ahi");
}

TEST_F(Screen, DrawBoxVerticalAndHorizontalLines) {
    CurColour = 0x19;
    // Equal columns turn the box into a plain line: its end cells carry the side character, not
    // corners.
    DrawBox(5, 3, 5, 6, 1);
    for (int y = 3; y <= 6; ++y) EXPECT_EQ(CharAt(5, y), 0xB3) << y;
    EXPECT_EQ(CharAt(5, 7), ' ');
    DrawBox(10, 9, 14, 9, 1);
    for (int x = 10; x <= 14; ++x) EXPECT_EQ(CharAt(x, 9), 0xC4) << x;
    EXPECT_EQ(CharAt(15, 9), ' ');
}

// The characters go clockwise from the top left corner, with the sides between them. The
// initialisers below depend on this field order.
struct FrameCase {
    uint8_t Style;
    uint8_t TL, H, TR, V, BR, BL;
};

// GoogleTest finds this by argument type and uses it to name a failing case. The cast matters, as
// a uint8_t would be printed as a character.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "style " << int(c.Style); }

class DrawBoxStyles : public Screen, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DrawBoxStyles, CornersAndSides) {
    const FrameCase& f = GetParam();
    // A patterned background is what lets the test tell a blanked inside from an untouched one.
    FillPattern();
    CurColour = 0x1F;
    DrawBox(10, 5, 20, 9, f.Style);
    EXPECT_EQ(CharAt(10, 5), f.TL);
    EXPECT_EQ(CharAt(20, 5), f.TR);
    EXPECT_EQ(CharAt(10, 9), f.BL);
    EXPECT_EQ(CharAt(20, 9), f.BR);
    EXPECT_EQ(CharAt(15, 5), f.H);
    EXPECT_EQ(CharAt(15, 9), f.H);
    EXPECT_EQ(CharAt(10, 7), f.V);
    EXPECT_EQ(CharAt(20, 7), f.V);
    // Style 5 ignores the colour set above and leaves CurColour at 0x01, so whoever draws after it
    // must set a colour again.
    if (f.Style == 5) {
        EXPECT_EQ(AttrAt(10, 5), 0x09);  // corners in light blue
        EXPECT_EQ(AttrAt(15, 5), 0x01);
        EXPECT_EQ(CharAt(15, 7), ' ');    // inside blanked
        EXPECT_EQ(AttrAt(15, 7), 0x01);
        EXPECT_EQ(CurColour, 0x01);
    } else {
        EXPECT_EQ(AttrAt(10, 5), 0x1F);
        EXPECT_NE(CharAt(15, 7), ' ');    // inside untouched
        EXPECT_EQ(CurColour, 0x1F);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStyles, DrawBoxStyles,
                         ::testing::Values(FrameCase{0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
                                           FrameCase{1, 0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC0},
                                           FrameCase{2, 0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xC8},
                                           FrameCase{3, 0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xD4},
                                           FrameCase{4, 0xD6, 0xC4, 0xB7, 0xBA, 0xBD, 0xD3},
                                           FrameCase{5, 0xFE, 0xC4, 0xFE, 0xB3, 0xFE, 0xFE}),
                         [](const auto& p) { return "Style" + std::to_string(p.param.Style); });

TEST_F(Screen, DrawBoxWithReversedCornersDrawsNothing) {
    FillPattern();
    const auto before = Snapshot();
    // The first call reverses only the columns and the second only the rows; either is enough to
    // draw nothing.
    DrawBox(20, 5, 10, 9, 1);
    DrawBox(10, 9, 20, 5, 1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Screen, FillPaintAndShade) {
    FillPattern();
    CurColour = 0x2A;
    // Both corners belong to the box: columns 2 to 4 of rows 2 and 3, six cells. Column 5 is the
    // first one outside.
    FillBox(2, 2, 4, 3, '#');
    EXPECT_EQ(TextAt(2, 2, 3), "###");
    EXPECT_EQ(AttrAt(4, 3), 0x2A);
    EXPECT_NE(CharAt(5, 2), '#');
    const uint8_t untouched = CharAt(7, 7);
    PaintBox(7, 7, 8, 8, 0x5D);
    EXPECT_EQ(CharAt(7, 7), untouched);
    EXPECT_EQ(AttrAt(8, 8), 0x5D);
    const auto before = Snapshot();
    FillBox(5, 5, 4, 4, 'x');  // x1 > x2: nothing
    PaintBox(5, 5, 5, 4, 0x11);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Screen, ShadeDimsAttributes) {
    struct Case {
        uint8_t In, Out;
    };
    // The results keep the low three bits and lose background, blink and intensity, so 0x4C
    // becomes 0x04. 0x08 would leave black on black and gives 0x07 instead.
    for (Case c : {Case{0x1F, 0x07}, Case{0x4C, 0x04}, Case{0x08, 0x07}, Case{0x9E, 0x06}}) {
        PutAttr(1, 1, c.In);
        ShadeBox(1, 1, 1, 1);
        EXPECT_EQ(ReadAttr(1, 1), c.Out) << std::hex << int(c.In);
    }
}

TEST_F(Screen, ScrollBoxPassesOneBasedCornersAsZeroBased) {
    WriteAt(1, 1, "row1");
    WriteAt(1, 2, "row2");
    // In a box two rows high, one step up moves row 2 to row 1 and the freed bottom row takes the
    // given attribute.
    ScrollBoxUp(1, 1, 80, 2, 0x1F);
    EXPECT_EQ(TextAt(1, 1, 4), "row2");
    EXPECT_EQ(AttrAt(1, 2), 0x1F);
    ScrollBoxDown(1, 1, 80, 2, 0x2F);
    EXPECT_EQ(TextAt(1, 2, 4), "row2");
    EXPECT_EQ(AttrAt(1, 1), 0x2F);
}

TEST_F(Screen, SaveAndRestoreRegionMovesThePicture) {
    FillPattern();
    const auto before = Snapshot();
    ScreenRegion r;
    // The corners are inclusive, which gives 75 - 30 + 1 = 46 columns and 21 - 5 + 1 = 17 rows.
    SaveRegion(30, 5, 75, 21, r);
    EXPECT_EQ(r.Width, 46);
    EXPECT_EQ(r.Height, 17);
    // The block holds 46 x 17 x 2 = 1564 bytes: its last byte is the last cell's attribute.
    EXPECT_EQ(r.Cells[1563], before[(20 * 80 + 74) * 2 + 1]);
    // With the screen wiped, whatever shows up after the restore can only come from the saved
    // block.
    CurColour = 0x07;
    FillBox(1, 1, 80, 25, ' ');
    RestoreRegion(1, 1, r);
    EXPECT_EQ(CharAt(1, 1), before[(4 * 80 + 29) * 2]);
    // Put back at column 1, row 1, the last saved cell lands on column 46, row 17, and column 47
    // stays blank.
    EXPECT_EQ(AttrAt(46, 17), before[(20 * 80 + 74) * 2 + 1]);
    EXPECT_EQ(CharAt(47, 1), ' ');
    RestoreRegion(30, 5, r);
    EXPECT_EQ(CharAt(30, 5), before[(4 * 80 + 29) * 2]);
    FreeRegion(r);
    EXPECT_EQ(r.Width, 0);
    EXPECT_EQ(r.Cells, nullptr);
}

TEST_F(Screen, RestoreRegionRowCopiesAColumnRange) {
    FillPattern();
    const auto before = Snapshot();
    ScreenRegion r;
    SaveRegion(10, 10, 19, 12, r);
    CurColour = 0x07;
    FillBox(1, 1, 80, 25, ' ');
    // The region is placed with its corner at column 10, row 10. Screen row 11 is then its second
    // row, and columns 12 to 14 are its third to fifth cells.
    RestoreRegionRow(r, 10, 10, 11, 12, 14);
    EXPECT_EQ(CharAt(11, 11), ' ');
    EXPECT_EQ(CharAt(12, 11), before[(10 * 80 + 11) * 2]);
    EXPECT_EQ(CharAt(14, 11), before[(10 * 80 + 13) * 2]);
    EXPECT_EQ(CharAt(15, 11), ' ');
    RestoreRegionRow(r, 10, 10, 11, 14, 13);  // xb < xa: nothing
    EXPECT_EQ(CharAt(13, 10), ' ');
}

TEST_F(Screen, RegionRecordInAFile) {
    FillPattern();
    ScreenRegion r;
    SaveRegion(5, 5, 7, 6, r);
    platform::DosFile f;
    ASSERT_EQ(platform::DosCreate("region.bin", f), platform::DosOk);
    EXPECT_EQ(WriteRegion(f, r), platform::DosOk);
    platform::DosClose(f);
    const auto bytes = ReadFileBytes(Dir / "region.bin");
    // Two size bytes, height before width, are followed by 3 x 2 cells of two bytes: 2 + 12 = 14.
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[2], CharAt(5, 5));
    EXPECT_EQ(bytes[13], AttrAt(7, 6));

    ScreenRegion back;
    ASSERT_EQ(platform::DosOpen("region.bin", platform::OpenMode::ReadOnly, f), platform::DosOk);
    EXPECT_EQ(ReadRegion(f, back), platform::DosOk);
    platform::DosClose(f);
    EXPECT_EQ(back.Height, 2);
    EXPECT_EQ(back.Width, 3);
    EXPECT_EQ(std::vector<uint8_t>(back.Cells.get(), back.Cells.get() + 12),
              std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
}

TEST_F(Screen, ARegionRecordShorterThanItsSizeIsRefused) {
    // Ten rows of five columns would need 100 bytes of cells, but only two follow. The region must
    // then stay empty, not partly filled.
    WriteFileBytes(Dir / "short.bin", {10, 5, 'a', 7});
    platform::DosFile f;
    ASSERT_EQ(platform::DosOpen("short.bin", platform::OpenMode::ReadOnly, f), platform::DosOk);
    ScreenRegion r;
    EXPECT_NE(ReadRegion(f, r), platform::DosOk);
    platform::DosClose(f);
    EXPECT_EQ(r.Height, 0);
    EXPECT_EQ(r.Cells, nullptr);
}

TEST_F(Screen, CursorShapeRoundTripsThroughTheBiosDataArea) {
    SetCursorShape(0x76);
    EXPECT_EQ(GetCursorShape(), 0x76);
    EXPECT_EQ(platform::PeekBiosData(0x0461), 6);
    EXPECT_EQ(platform::PeekBiosData(0x0460), 7);
    SetCursorShape(HiddenCursor);
    EXPECT_EQ(GetCursorShape(), 0x01);
}

TEST_F(Screen, AdapterCursorShapes) {
    EXPECT_EQ(VideoSegment, 0xB800);
    EXPECT_EQ(UnderlineCursor, 0x76);
    EXPECT_EQ(HalfBlockCursor, 0x74);
    EXPECT_EQ(BlockCursor, 0x71);
    UseVideoMode(7);
    // Segment and cursor shapes are chosen during initialisation, so a new video mode takes effect
    // only after this second call.
    InitToolkit();
    EXPECT_EQ(VideoSegment, 0xB000);
    EXPECT_EQ(UnderlineCursor, 0xCB);
    EXPECT_EQ(HalfBlockCursor, 0xC6);
    EXPECT_EQ(BlockCursor, 0xC1);
    EXPECT_EQ(HiddenCursor, 0x01);
    PutChar(1, 1, 'M');  // writes reach the shown monochrome buffer
    EXPECT_EQ(CharAt(1, 1), 'M');
}

TEST_F(Screen, UnsupportedVideoModeEndsAtOnceWithCodeZero) {
    UseVideoMode(0x13);
    EXPECT_EQ(ExitCodeOf([] { InitToolkit(); }), 0);
}

TEST_F(Screen, InitClearsTheBreakFlagAndPendingScan) {
    platform::PokeBiosData(0x0471, 0x80);
    // A scan code left here would be handed out by the next ReadKeyChar as if a key had been
    // pressed.
    PendingScan = 0x3B;
    InitToolkit();
    EXPECT_EQ(platform::PeekBiosData(0x0471), 0);
    EXPECT_EQ(PendingScan, 0);
}

TEST_F(Screen, ExtendedKeyArrivesAsZeroThenItsScanCode) {
    // A key's high byte is its scan code and its low byte its character. 0x3B00 has character 0,
    // so ReadKeyChar returns 0 first and keeps 0x3B for its next call.
    Keys.PushKeys({0x3B00, 0x4800});
    EXPECT_EQ(ReadKeyChar(), 0);
    EXPECT_EQ(ReadKeyCode(), 0x4800);  // does not consume the pending scan code
    EXPECT_EQ(ReadKeyChar(), 0x3B);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

TEST_F(Screen, PlainKeysArriveAsTheirCharacter) {
    Keys.PushText("s");
    Keys.PushKey(0x1C0D);
    EXPECT_EQ(ReadKeyChar(), 's');
    EXPECT_EQ(ReadKeyChar(), 13);
}

TEST_F(Screen, ScreenIsPresentedBeforeWaitingForAKey) {
    int presentsAtWait = -1;
    // The hook notes the present count at the moment of waiting. The key queue is empty, so the
    // wait ends in an exception, and -1 would mean that the hook never ran.
    Keys.OnWaitKey = [&] { presentsAtWait = Keys.Presents; };
    const int before = Keys.Presents;
    EXPECT_THROW(ReadKeyCode(), platform::ScenarioOutOfKeys);
    EXPECT_EQ(presentsAtWait, before + 1);
}

TEST_F(Screen, BeepSoundsTheSpeaker) {
    Beep(500, 50);
    ASSERT_EQ(Keys.Tones.size(), 1u);
    EXPECT_EQ(Keys.Tones[0], std::make_pair(500u, 50u));
}

TEST_F(Screen, ResetTextModeClearsTheScreen) {
    FillPattern();
    ResetTextMode();
    EXPECT_EQ(CharAt(10, 10), ' ');
    EXPECT_EQ(AttrAt(10, 10), 0x07);
}

}  // namespace
