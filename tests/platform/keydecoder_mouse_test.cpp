// Mouse reports among the keys: whole ones become MouseKey with their event,
// broken ones are dropped without a single byte of them typed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/keydecoder.h"
#include "platform/mouse.h"

namespace {

using platform::DecodeInput;
using platform::KeyDecoder;
using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;
using platform::MouseKey;

// Action and the modifiers keep their defaults, so the tests rely on a new MouseEvent being a
// press without modifiers.
MouseEvent Press(MouseButton button, int column, int row) {
    MouseEvent event;
    event.Button = button;
    event.Column = column;
    event.Row = row;
    return event;
}

// Button keeps its default, as a wheel step names none.
MouseEvent Wheel(MouseAction action, int column, int row) {
    MouseEvent event;
    event.Action = action;
    event.Column = column;
    event.Row = row;
    return event;
}

// Works on its own copy of the event and returns that, so it can wrap Press or Wheel in a table
// row.
MouseEvent WithModifiers(MouseEvent event, bool shift, bool alt, bool ctrl) {
    event.Shift = shift;
    event.Alt = alt;
    event.Ctrl = ctrl;
    return event;
}

// Keys holds all decoded keys in order, with a MouseKey in the place of each mouse report that
// counts. Mice holds the events for those MouseKeys in the same order.
struct MouseCase {
    const char* Name;
    std::string Bytes;
    std::vector<uint16_t> Keys;
    std::vector<MouseEvent> Mice;
};

// Decodes each input in one piece and compares both lists, so a report that should vanish must
// leave neither a key nor an event behind.
void ExpectDecoded(const std::vector<MouseCase>& cases) {
    for (const MouseCase& c : cases) {
        const auto decoded = DecodeInput(c.Bytes);
        EXPECT_EQ(decoded.Keys, c.Keys) << c.Name;
        EXPECT_EQ(decoded.Mice, c.Mice) << c.Name;
    }
}

constexpr uint16_t KeyA = 0x1E61;

// An SGR report is ESC [ < code ; column ; row, ended by M for a press or m for a release. The low
// two bits of the code give the button; 4 adds Shift, 8 Alt, 16 Ctrl, 32 movement and 64 the
// wheel, so 65 = 64 + 1 is wheel down. Columns and rows count from 1 and are passed on even beyond
// the screen.
TEST(MouseDecoding, WholeSgrReports) {
    ExpectDecoded({
        {"left press", "\x1b[<0;12;5M", {MouseKey}, {Press(MouseButton::Left, 12, 5)}},
        {"middle press", "\x1b[<1;1;1M", {MouseKey}, {Press(MouseButton::Middle, 1, 1)}},
        {"right press", "\x1b[<2;80;25M", {MouseKey}, {Press(MouseButton::Right, 80, 25)}},
        {"wheel up", "\x1b[<64;3;4M", {MouseKey}, {Wheel(MouseAction::WheelUp, 3, 4)}},
        {"wheel down", "\x1b[<65;3;4M", {MouseKey}, {Wheel(MouseAction::WheelDown, 3, 4)}},
        {"Shift+click", "\x1b[<4;2;2M", {MouseKey},
         {WithModifiers(Press(MouseButton::Left, 2, 2), true, false, false)}},
        {"Alt+click", "\x1b[<8;2;2M", {MouseKey},
         {WithModifiers(Press(MouseButton::Left, 2, 2), false, true, false)}},
        {"Ctrl+click", "\x1b[<16;2;2M", {MouseKey},
         {WithModifiers(Press(MouseButton::Left, 2, 2), false, false, true)}},
        {"beyond the screen: reported, the loops judge", "\x1b[<0;200;60M", {MouseKey},
         {Press(MouseButton::Left, 200, 60)}},
        {"press, release, key", "\x1b[<0;7;9M\x1b[<0;7;9ma", {MouseKey, KeyA}, {Press(MouseButton::Left, 7, 9)}},
        {"two clicks", "\x1b[<0;1;2M\x1b[<0;3;4M", {MouseKey, MouseKey},
         {Press(MouseButton::Left, 1, 2), Press(MouseButton::Left, 3, 4)}},
    });
}

// These reports are well formed but must leave nothing. 35 is 32 + 3, movement with no button, and
// 66 is 64 + 2, a sideways wheel step.
TEST(MouseDecoding, EventsThatAreNoKeys) {
    ExpectDecoded({
        {"release", "\x1b[<0;5;5m", {}, {}},
        {"movement with a button held", "\x1b[<32;5;5M", {}, {}},
        {"movement without a button", "\x1b[<35;5;5M", {}, {}},
        {"wheel sideways", "\x1b[<66;5;5M", {}, {}},
        {"extra button", "\x1b[<128;5;5M", {}, {}},
    });
}

// The a after a broken report shows where typing resumes: right behind the final byte, even if
// that is the wrong letter. Enter also ends an unfinished report, but it is a key in its own right
// and is kept as 0x1C0D.
TEST(MouseDecoding, BrokenSgrReportsAreDroppedWhole) {
    ExpectDecoded({
        {"a field missing", "\x1b[<0;5Ma", {KeyA}, {}},
        {"an empty field", "\x1b[<0;;5Ma", {KeyA}, {}},
        {"an empty first field", "\x1b[<;5;5Ma", {KeyA}, {}},
        {"four fields", "\x1b[<0;5;5;5Ma", {KeyA}, {}},
        {"column 0", "\x1b[<0;0;5Ma", {KeyA}, {}},
        {"row 0", "\x1b[<0;5;0Ma", {KeyA}, {}},
        {"wrong final", "\x1b[<0;5;5Za", {KeyA}, {}},
        {"a second <", "\x1b[<0;<5;5Ma", {KeyA}, {}},
        {"a number too large", "\x1b[<0;999999;5Ma", {KeyA}, {}},
        {"cut off at the end of input", "\x1b[<0;12;", {}, {}},
        {"cut off after <", "\x1b[<", {}, {}},
        {"cut off by Enter", "\x1b[<0;12\r", {0x1C0D}, {}},
        {"overlong", "\x1b[<0;" + std::string(40, '1') + ";5Ma", {KeyA}, {}},
    });
}

// The older form is ESC [ M and three bytes, each with 32 added: code, column, row. In " +%" the
// space is 0, the left button, '+' is 43 - 32 = 11 and '%' is 37 - 32 = 5. '#' gives 3, a release.
// A space as position gives 0, which is no column, so that report is dropped.
TEST(MouseDecoding, OlderReports) {
    ExpectDecoded({
        {"left press", "\x1b[M +%", {MouseKey}, {Press(MouseButton::Left, 11, 5)}},
        {"right press", std::string("\x1b[M\x22\x21\x21"), {MouseKey}, {Press(MouseButton::Right, 1, 1)}},
        {"wheel down", "\x1b[Ma!!", {MouseKey}, {Wheel(MouseAction::WheelDown, 1, 1)}},
        {"release", "\x1b[M#!!a", {KeyA}, {}},
        {"position 0", std::string("\x1b[M  !a"), {KeyA}, {}},
        {"cut off at the end of input", "\x1b[M !", {}, {}},
        {"cut off by Enter", "\x1b[M \r", {0x1C0D}, {}},
    });
}

TEST(MouseDecoding, TerminalAnswersAreNotTyped) {
    ExpectDecoded({
        {"cursor style answer", "\x1bP1$r2 q\x1b\\a", {KeyA}, {}},
        {"refused question", "\x1bP0$r\x1b\\a", {KeyA}, {}},
        {"device attributes", "\x1b[?64;1;2ca", {KeyA}, {}},
        {"answer cut off", "\x1bP1$r2 q", {}, {}},
        {"Alt+P is still a key", "\x1bPa", {0x1900, KeyA}, {}},
    });
}

// A report split between reads waits for its end; one cut off by the quiet
// time takes its late rest with it.
TEST(MouseDecoder, ReportAcrossReads) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[<0;1");
    // The report has no final byte yet, so there is no key. The column is cut in the middle too:
    // "1" and "2" must join to 12.
    EXPECT_FALSE(decoder.Next());
    decoder.Feed("2;5M");
    EXPECT_EQ(decoder.Next(), MouseKey);
    // The event is fetched after Next has given its MouseKey, and it is handed out once: the
    // second call finds nothing.
    EXPECT_EQ(decoder.TakeMouseEvent(), Press(MouseButton::Left, 12, 5));
    EXPECT_FALSE(decoder.TakeMouseEvent());
}

// Whatever read boundary falls inside an answer or a report, with no quiet
// time between the reads, the keys are those of the input read whole.
TEST(MouseDecoder, InputCutAtAnyPointBetweenReadsDecodesAsWhole) {
    const std::vector<std::string> inputs = {
        "\x1bP1$r2 q\x1b\\a",  // an answer, cut after its introducer among others
        "\x1bP0$r\x1b\\a",
        "\x1bPa",              // Alt+P, then a
        "\x1b[<0;12;5Ma",
        "\x1b[M +%a",
        "\x1b[?64;1;2ca",
        "\x1bP1$r" + std::string(70, 'x') + "ab",  // an answer that never ends, keys after it
        "\x1bP1$r" + std::string(70, 'x') + "\x1b\\ab",
    };
    for (const std::string& input : inputs) {
        // The expected keys come from the decoder itself, so this test proves that cuts make no
        // difference; the tables above check the keys themselves.
        const std::vector<uint16_t> whole = platform::DecodeKeys(input);
        // The cut runs from 1 to size - 1, so neither piece is empty.
        for (size_t cut = 1; cut < input.size(); ++cut) {
            KeyDecoder decoder;
            std::vector<uint16_t> keys;
            for (const std::string_view piece : {std::string_view(input).substr(0, cut), std::string_view(input).substr(cut)}) {
                // Expire is not called between the pieces, as that would stand for a quiet time.
                decoder.Feed(piece);
                while (auto key = decoder.Next()) keys.push_back(*key);
            }
            // The input is over, so what is still held back is settled here. One Expire may give a
            // key, or none, and still leave bytes waiting, hence the loop.
            while (decoder.HasPartial()) {
                if (auto key = decoder.Expire()) keys.push_back(*key);
            }
            EXPECT_EQ(keys, whole) << "cut after byte " << cut << " of " << testing::PrintToString(input);
        }
    }
}

// Alt+P on its own comes when the input goes quiet, as a lone Esc does.
TEST(MouseDecoder, AltPAloneWaitsForTheQuietTime) {
    KeyDecoder decoder;
    decoder.Feed("\x1bP");
    // ESC P may still become a terminal answer, so Next holds it back until Expire settles it as
    // Alt+P.
    EXPECT_FALSE(decoder.Next());
    EXPECT_EQ(decoder.Expire(), 0x1900);
    EXPECT_FALSE(decoder.HasPartial());
}

TEST(MouseDecoder, LateRestOfACutOffReportIsNotTyped) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[<0;1");
    EXPECT_FALSE(decoder.Next());
    // Expire gives up the report without a key, but the decoder remembers that it was inside one.
    // The late "2;5M" is therefore swallowed up to its M, and the a behind it is typed.
    EXPECT_FALSE(decoder.Expire());
    decoder.Feed("2;5Ma");
    EXPECT_EQ(decoder.Next(), KeyA);
    EXPECT_FALSE(decoder.HasPartial());
}

TEST(MouseDecoder, ClearForgetsEventsNotTaken) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[<0;1;1M");
    EXPECT_EQ(decoder.Next(), MouseKey);
    // The MouseKey has already been handed out here, but its event has not. An event left behind
    // would be taken for that of a later click.
    decoder.Clear();
    EXPECT_FALSE(decoder.TakeMouseEvent());
}

}  // namespace
