// Start-up, the title screen, the welcome box and the exit routine.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/video.h"
#include "shell/startup.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

class Startup : public testing_support::Scenario {};

// The image is a header of three little-endian words followed by two bytes a cell, character
// first. That makes 6 + 80 * 50 * 2 = 8006 bytes, and the third word counts the 8000 bytes of
// cells.
TEST_F(Startup, TitleImageHasItsHeaderAndArtOnlyInTheLeftColumns) {
    EXPECT_EQ(TitleImage.size(), 8006u);
    EXPECT_EQ(TitleImage[0] | TitleImage[1] << 8, 80);
    EXPECT_EQ(TitleImage[2] | TitleImage[3] << 8, 50);
    EXPECT_EQ(TitleImage[4] | TitleImage[5] << 8, 8000);
    int artCells = 0;
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 80; ++col) {
            // Row and column count from 0 here but from 1 in the messages; row 1, column 2 lies at
            // 6 + 82 * 2 = 170.
            const uint8_t ch = TitleImage[6 + (row * 80 + col) * 2];
            const bool blank = ch == ' ';
            if (row >= 25 || col >= 21) {
                EXPECT_TRUE(blank) << "row " << row + 1 << " column " << col + 1;
                continue;
            }
            if (!blank) {
                ++artCells;
                // In code page 437 these are the three shades, the full block and the lower, right
                // and upper half blocks.
                const bool allowed = (ch >= 176 && ch <= 178) || ch == 219 || ch == 220 ||
                                     ch == 222 || ch == 223;
                EXPECT_TRUE(allowed) << int(ch);
            }
        }
    }
    // An image of nothing but blanks would pass the checks in the loop, so a least amount of art
    // is asked for too.
    EXPECT_GT(artCells, 200);
}

TEST_F(Startup, TitleScreenCopiesTheFirst25Rows) {
    StartUp();
    ShowTitleScreen();
    // Even offsets hold characters and odd ones attributes. 41 is the attribute of column 21, the
    // last one with art, and 3999 is the last byte of 25 rows of 160 bytes.
    for (int i : {0, 1, 41, 1999, 3998, 3999}) {
        EXPECT_EQ(platform::ActiveVideo()[i], TitleImage[6 + i]) << i;
    }
}

TEST_F(Startup, TitleScreenOnMonochromeGoesToTheMonochromeBuffer) {
    UseVideoMode(7);
    StartUp();
    ShowTitleScreen();
    // Offset 646 is the character in row 5, column 4.
    EXPECT_EQ(platform::ActiveVideo()[4 * 160 + 6], TitleImage[6 + 4 * 160 + 6]);
}

TEST_F(Startup, StartUpHidesTheCursorAndRemembersTheOldShape) {
    // The shape is set before StartUp, which has to save it before it hides the cursor.
    SetCursorShape(0x76);
    StartUp();
    EXPECT_EQ(StartCursorShape, 0x76);
    EXPECT_EQ(GetCursorShape(), HiddenCursor);
    EXPECT_TRUE(platform::BiosBlinkEnabled());
    EXPECT_TRUE(RedrawTitle);
    EXPECT_TRUE(WelcomePending);
    EXPECT_EQ(platform::ExitProc, &ExitRoutine);
}

TEST_F(Startup, WelcomeBoxShowsItsTextsAndRestoresTheScreenOnAnyKey) {
    StartUp();
    ShowTitleScreen();
    const auto before = Snapshot();
    std::vector<uint8_t> shown;
    // The box is gone again when ShowWelcome returns, so its picture is taken while it waits for
    // the key.
    Keys.OnWaitKey = [&] { shown = Snapshot(); };
    Keys.PushText("q");
    ShowWelcome();
    EXPECT_EQ(Snapshot(), before);
    ASSERT_FALSE(shown.empty());
    // Column and row count from 1: (30, 5) is at (4 * 80 + 29) * 2 = 698, with its attribute one
    // byte later.
    auto cell = [&](int c, int r) { return shown[((r - 1) * 80 + c - 1) * 2]; };
    auto attr = [&](int c, int r) { return shown[((r - 1) * 80 + c - 1) * 2 + 1]; };
    auto text = [&](int c, int r, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += static_cast<char>(cell(c + static_cast<int>(i), r));
        return s;
    };
    EXPECT_EQ(cell(30, 5), 0xDA);
    EXPECT_EQ(cell(75, 21), 0xD9);
    EXPECT_EQ(attr(30, 5), 0x19);
    EXPECT_EQ(text(42, 7, 20), "Welcome to Tessamir!");
    EXPECT_EQ(attr(42, 7), 0x1F);
    EXPECT_EQ(text(40, 8, 23), std::string(23, '\xC4'));
    EXPECT_EQ(attr(40, 8), 0x18);
    EXPECT_EQ(text(33, 10, 39), "Tessamir helps you create and edit Vorn");
    EXPECT_EQ(attr(33, 11), 0x1B);
    EXPECT_EQ(text(33, 14, 26), "anywhere by hitting (TAB).");
    EXPECT_EQ(attr(33, 13), 0x1E);
    EXPECT_EQ(text(33, 16, 39), "Please see TESSAMIR.DOC for extra help,");
    EXPECT_EQ(attr(33, 17), 0x1C);
    EXPECT_EQ(text(60, 19, 11), "Hit Any Key");
    EXPECT_EQ(attr(60, 19), 0x1A);
    EXPECT_EQ(cell(31, 6), ' ');
    EXPECT_EQ(attr(74, 20), 0x19);
}

TEST_F(Startup, WelcomeBoxLeavesTheColourOfItsLastText) {
    StartUp();
    Keys.PushText("q");
    ShowWelcome();
    // The screen is put back but the current colour is not: it stays that of "Hit Any Key".
    EXPECT_EQ(CurColour, 0x1A);
}

// An extended key arrives as a 0 and then its scan code. If the box took only the 0, the next
// ReadKeyChar would return 'H' instead of 'x'.
TEST_F(Startup, AnExtendedKeyClosesTheWelcomeBoxWithNothingLeftPending) {
    StartUp();
    Keys.PushKey(0x4800);  // Up: character 0, scan code 48h ("H")
    ShowWelcome();
    EXPECT_EQ(PendingScan, 0);
    Keys.PushText("x");
    EXPECT_EQ(ReadKeyChar(), 'x');
}

TEST_F(Startup, RunShowsTheWelcomeOnceAndEndsWithTheBanner) {
    Keys.PushText(" ");
    Keys.PushKey(0x011B);  // leaves the world selection
    SetCursorShape(0x76);
    EXPECT_EQ(ExitCodeOf([] { RunProgram(); }), 0);
    EXPECT_EQ(RowText(1), "");
    EXPECT_EQ(RowText(2), ProgramBanner);
    EXPECT_EQ(RowText(3), "Creator/Editor of worlds for the +VORN+ door engine.");
    EXPECT_EQ(RowText(4), "");
    EXPECT_EQ(RowText(5), std::string("Updates:  ") + UpdatesAddress);
    EXPECT_EQ(AttrAt(1, 2), 0x07);
    EXPECT_EQ(GetCursorShape(), 0x76);  // the start-up cursor is back
    EXPECT_EQ(platform::ExitProc, nullptr);
}

TEST_F(Startup, BannerNamesTheProgramAndItsVersion) {
    EXPECT_NE(std::string(ProgramBanner).find("Tessamir"), std::string::npos);
    EXPECT_NE(std::string(ProgramBanner).find(TESSAMIR_VERSION), std::string::npos);
}

TEST_F(Startup, FatalFaultShowsItsNumberAboveTheBanner) {
    StartUp();
    // A colour other than 0x07 shows that the exit text does not simply take over the current one.
    CurColour = 0x4F;
    EXPECT_EQ(ExitCodeOf([] { platform::RunError(platform::FaultInternalError); }), 217);
    EXPECT_EQ(RowText(1), "");
    EXPECT_EQ(RowText(2), "Error (217)");
    EXPECT_EQ(RowText(3), "");
    // The error number and a blank row push the banner from row 2 to row 4, and the address from
    // row 5 to row 7.
    EXPECT_EQ(RowText(4), ProgramBanner);
    EXPECT_EQ(RowText(7), std::string("Updates:  ") + UpdatesAddress);
    EXPECT_EQ(AttrAt(1, 2), 0x07);
}

TEST_F(Startup, ExhaustedMemoryEndsThroughTheExitRoutineWithError203) {
    StartUp();
    // StartUp installs the handler; calling it directly gives the same end as a failed allocation
    // without using up the memory.
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(ExitCodeOf([&] { handler(); }), 203);
    EXPECT_EQ(RowText(2), "Error (203)");
}

TEST_F(Startup, ExitRoutineHandsOverToThePreviousOne) {
    // ExitProc takes a plain function, so the lambda cannot capture and counts in a static. The
    // reset below matters when the test runs more than once in a process.
    static int previousRan = 0;
    previousRan = 0;
    // This has to be in place before StartUp, which replaces ExitProc with its own routine and
    // must remember the old one.
    platform::ExitProc = [](int) { ++previousRan; };
    StartUp();
    EXPECT_EQ(ExitCodeOf([] { platform::Halt(0); }), 0);
    EXPECT_EQ(previousRan, 1);
}

TEST_F(Startup, ExitClearsAnOutputWindowFirst) {
    StartUp();
    platform::ConWindow(2, 8, 79, 15);
    EXPECT_EQ(ExitCodeOf([] { platform::Halt(0); }), 0);
    // Row 2 lies above the window, so a banner there shows that output is no longer confined to
    // rows 8 to 15.
    EXPECT_EQ(RowText(2), ProgramBanner);
}

}  // namespace
