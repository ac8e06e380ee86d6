// The emulated adapter: video memory by segment, scrolling, cursor data and the equipment word.
#include <gtest/gtest.h>

#include "platform/video.h"
#include "support/scenario.h"

namespace {

class Video : public testing_support::Scenario {};

TEST_F(Video, OnlyTheActiveAdaptersSegmentIsShown) {
    EXPECT_EQ(platform::VideoMemory(platform::ColourSegment), platform::ActiveVideo());
    EXPECT_NE(platform::VideoMemory(platform::MonoSegment), platform::ActiveVideo());
    UseVideoMode(7);
    EXPECT_EQ(platform::VideoMemory(platform::MonoSegment), platform::ActiveVideo());
}

TEST_F(Video, EquipmentWordTellsMonochromeFromColour) {
    // Bits 4 and 5 hold the initial video mode: 0x20 is 80-column colour and 0x30 is monochrome.
    EXPECT_EQ(platform::EquipmentWord() & 0x30, 0x20);
    UseVideoMode(7);
    EXPECT_EQ(platform::EquipmentWord() & 0x30, 0x30);
}

TEST_F(Video, SetModeClearsTheScreenToGreyOnBlack) {
    // Filled first, so that the blanks checked below can only come from setting the mode.
    FillPattern();
    platform::BiosSetVideoMode(3);
    EXPECT_EQ(CharAt(40, 12), ' ');
    EXPECT_EQ(AttrAt(40, 12), 0x07);
}

TEST_F(Video, ScrollRectangleUpAndDownByOneLine) {
    FillPattern();
    const auto before = Snapshot();
    // Columns and rows count from 1 and a cell is two bytes, character first: cell(10, 6) reads
    // byte (5 * 80 + 9) * 2 = 818.
    auto cell = [&](int c, int r) { return before[((r - 1) * 80 + c - 1) * 2]; };
    // The corners count from 0 and are inclusive, and the last argument is the attribute of the
    // line that comes free.
    platform::BiosScrollUp(9, 4, 19, 9, 0x1F);  // columns 10-20, rows 5-10
    EXPECT_EQ(CharAt(10, 5), cell(10, 6));
    EXPECT_EQ(CharAt(20, 9), cell(20, 10));
    EXPECT_EQ(CharAt(15, 10), ' ');
    EXPECT_EQ(AttrAt(15, 10), 0x1F);
    EXPECT_EQ(CharAt(9, 5), cell(9, 5));   // left of the rectangle
    EXPECT_EQ(CharAt(21, 5), cell(21, 5));  // right of it
    // Scrolling back returns the old row 6 from row 5 to row 6. The old row 5 is lost, and its
    // place is blank in the new attribute.
    platform::BiosScrollDown(9, 4, 19, 9, 0x2E);
    EXPECT_EQ(CharAt(10, 6), cell(10, 6));
    EXPECT_EQ(AttrAt(10, 5), 0x2E);
}

TEST_F(Video, ScrollCornersBeyondTheScreenAreClipped) {
    // The far corner is cut back to column 80, row 25, so the freed line ends in the screen's last
    // cell.
    platform::BiosScrollUp(70, 20, 200, 200, 0x1F);
    EXPECT_EQ(AttrAt(80, 25), 0x1F);
}

TEST_F(Video, BiosDataAreaOutsideItsRangeReadsZeroAndIgnoresWrites) {
    platform::PokeBiosData(0x0300, 5);
    EXPECT_EQ(platform::PeekBiosData(0x0300), 0);
    platform::PokeBiosData(platform::CtrlBreakFlagAddress, 0x80);
    EXPECT_EQ(platform::PeekBiosData(platform::CtrlBreakFlagAddress), 0x80);
}

}  // namespace
