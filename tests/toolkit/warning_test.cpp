// The red warning box for failures that must be seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"
#include "toolkit/screen.h"
#include "toolkit/warning.h"

namespace {

// Shows a warning under scripted keys and checks both the box and the clean-up after it. The box
// is gone when ShowWarning returns, so its picture has to be copied by the hook that runs while it
// waits for a key.
class Warning : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        InitToolkit();
    }
};

TEST_F(Warning, ShowsItsLinesOnRedAndPutsTheScreenBack) {
    FillPattern();
    const auto before = Snapshot();
    CurColour = 0x1E;
    SetCursorShape(0x76);
    std::vector<uint8_t> shown;
    Keys.OnWaitKey = [&] { shown = Snapshot(); };
    Keys.PushText(" ");
    ShowWarning("Error writing map!!", "The map was not saved.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurColour, 0x1E);
    EXPECT_EQ(GetCursorShape(), 0x76);
    ASSERT_FALSE(shown.empty());
    // Both helpers turn a 1-based cell into an offset: column 27, row 9 is (8 * 80 + 26) * 2 =
    // 1332.
    auto cell = [&](int c, int r) { return shown[((r - 1) * 80 + c - 1) * 2]; };
    auto attr = [&](int c, int r) { return shown[((r - 1) * 80 + c - 1) * 2 + 1]; };
    // 22 characters wide: the frame runs from column 27 to column 52.
    EXPECT_EQ(cell(27, 9), 0xDA);
    EXPECT_EQ(cell(52, 15), 0xD9);
    EXPECT_EQ(attr(27, 9), 0x4C);
    EXPECT_EQ(cell(29, 11), 'E');
    EXPECT_EQ(attr(29, 11), 0x4F);
    EXPECT_EQ(cell(29, 12), 'T');
}

TEST_F(Warning, AnExtendedKeyClosesItWithNothingLeftPending) {
    Keys.PushKey(0x5000);  // Down: character 0, scan code 50h ("P")
    ShowWarning("Disk full");
    // The key's second half must be consumed too, or the next ReadKeyChar would return 0x50.
    EXPECT_EQ(PendingScan, 0);
    Keys.PushText("y");
    EXPECT_EQ(ReadKeyChar(), 'y');
}

}  // namespace
