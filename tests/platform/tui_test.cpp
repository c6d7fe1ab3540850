// The terminal backend's pure pieces: the braille raster, the key decoding,
// the screen layout and text fitting, and the panels' own state (tape
// scrolling, list stepping).
#include <gtest/gtest.h>

#include <cmath>
#include <curses.h>
#include <limits>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/tui/braille.h"
#include "platform/tui/keys.h"
#include "platform/tui/layout.h"
#include "platform/tui/views.h"

using namespace platform::tui;

namespace {

// The dots of a grid as text rows, '#' for a set dot, to compare pictures.
std::vector<std::string> dots(const DotGrid& grid) {
    // One string per dot row, each one dot column wide per character, all starting as '.'.
    std::vector<std::string> rows(static_cast<std::size_t>(grid.dotHeight()),
                                  std::string(static_cast<std::size_t>(grid.dotWidth()), '.'));
    // bit[row][column] is the Unicode braille bit of a dot in its two-by-four cell: the left
    // column has dots 1, 2, 3 and 7, the right column has 4, 5, 6 and 8.
    static const int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    for (int y = 0; y < grid.dotHeight(); ++y)
        for (int x = 0; x < grid.dotWidth(); ++x)
            if ((grid.braille(x / 2, y / 4) - U'\u2800') & static_cast<char32_t>(bit[y % 4][x % 2]))
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    return rows;
}

} // namespace

// Each case sets one dot in the second cell, x = 2 + c.x, on a fresh grid, so it also checks that
// no bit leaks into the first cell, which must stay blank.
TEST(BrailleRaster, EachDotOfACellHasItsUnicodeBit) {
    // Dots 1-8 in the order Unicode numbers them.
    const struct {
        int x, y;
        char32_t character;
    } cases[] = {{0, 0, U'\u2801'}, {0, 1, U'\u2802'}, {0, 2, U'\u2804'}, {1, 0, U'\u2808'},
                 {1, 1, U'\u2810'}, {1, 2, U'\u2820'}, {0, 3, U'\u2840'}, {1, 3, U'\u2880'}};
    for (const auto& c : cases) {
        DotGrid grid(2, 1);
        grid.set(2 + c.x, c.y, Layer::curve); // the second cell
        EXPECT_EQ(grid.braille(1, 0), c.character) << c.x << "," << c.y;
        EXPECT_EQ(grid.braille(0, 0), U'\u2800');
    }
}

TEST(BrailleRaster, LinesSetEveryDotBetweenTheirEnds) {
    // Each cell is 2 dots wide and 4 tall, so 3 by 2 cells give 6 by 8 dots.
    DotGrid grid(3, 2); // 6 x 8 dots
    grid.line(0, 0, 5, 5, Layer::curve);
    grid.line(0, 7, 5, 7, Layer::axis);
    // The diagonal sets exactly one dot in each of rows 0 to 5, and the axis line fills row 7.
    EXPECT_EQ(dots(grid), (std::vector<std::string>{"#.....", ".#....", "..#...", "...#..",
                                                    "....#.", ".....#", "......", "######"}));
}

// The picture allows only row 1 and dot (0, 0), so the NaN and infinite lines fill no row. The
// sets at x = -1, x = 4 and y = 4 are one past an edge and must be dropped, not wrapped into a
// neighbouring cell.
TEST(BrailleRaster, LinesAreClippedAndHugeOrBrokenEndsStayBounded) {
    DotGrid grid(2, 1);                       // 4 x 4 dots
    grid.line(-100, 1, 100, 1, Layer::curve); // across, far beyond both edges
    // x + y = 0 meets the grid in its corner alone; the steps are bounded by
    // the grid, not by the line's length.
    grid.line(1e300, -1e300, -1e300, 1e300, Layer::curve);
    grid.line(NAN, 0, 3, 3, Layer::curve);
    grid.line(0, 0, INFINITY, 0, Layer::curve);
    grid.line(10, 10, 20, 20, Layer::curve); // wholly outside
    grid.set(-1, 0, Layer::curve);
    grid.set(4, 0, Layer::curve);
    grid.set(0, 4, Layer::curve);
    const std::vector<std::string> picture = dots(grid);
    EXPECT_EQ(picture, (std::vector<std::string>{"#...", "####", "....", "...."}));
}

// Grids of zero or negative size have no cells, so drawing changes nothing and reads at (0, 0)
// return the blank braille pattern and a space.
TEST(BrailleRaster, EmptyAndNegativeGridsDrawNothing) {
    for (auto [columns, rows] : {std::pair{0, 0}, std::pair{-3, 2}, std::pair{2, -1}}) {
        DotGrid grid(columns, rows);
        grid.line(0, 0, 10, 10, Layer::curve);
        grid.set(0, 0, Layer::axis);
        EXPECT_EQ(grid.braille(0, 0), U'\u2800');
        EXPECT_EQ(grid.ascii(0, 0), ' ');
    }
}

// The axis in dot row 5 lies in cell row 1 (5 / 4), and the axis in dot column 2 lies in cell
// column 1 (2 / 2). Their shared cell (1, 1) shows '+', and the lone curve dot (5, 1) falls in
// cell (2, 0).
TEST(BrailleRaster, AsciiTellsTheCurveFromTheAxes) {
    DotGrid grid(3, 3);                  // 6 x 12 dots
    grid.line(0, 5, 5, 5, Layer::axis);  // horizontal axis in row 1
    grid.line(2, 0, 2, 11, Layer::axis); // vertical axis in column 1
    grid.set(5, 1, Layer::curve);        // the curve in cell (2, 0)
    EXPECT_EQ(grid.ascii(0, 1), '-');
    EXPECT_EQ(grid.ascii(1, 0), '|');
    EXPECT_EQ(grid.ascii(1, 1), '+');
    EXPECT_EQ(grid.ascii(2, 0), '*');
    EXPECT_EQ(grid.ascii(0, 0), ' ');
}

// Every case must decode to a press of one UTF-16 character with the given modifiers. A control
// code maps to Command with the letter 0x60 above it, so 0x11 plus 0x60 is 0x71, 'q'. With Alt,
// only p and v become special keys; other letters stay letters with Option. Characters past ASCII
// pass through.
TEST(KeyDecoding, KeysBecomeThePressesTheDesktopMakes) {
    namespace key = platform::key;
    namespace modifier = platform::modifier;
    const struct {
        bool isKeyCode;
        std::uint32_t code;
        bool alt;
        char16_t character;
        std::uint32_t modifiers;
    } cases[] = {
        {false, '7', false, u'7', 0},
        {false, '\r', false, key::returnKey, 0},
        {false, '\n', false, key::returnKey, 0},
        {true, KEY_ENTER, false, key::enter, 0},
        {false, 0x7F, false, key::deleteKey, 0},
        {false, 0x08, false, key::deleteKey, 0}, // Ctrl+h is Backspace in a terminal
        {true, KEY_BACKSPACE, false, key::deleteKey, 0},
        {true, KEY_B2, false, key::clear, 0},
        {true, kClearKey, false, key::clear, 0},
        {false, 0x1B, false, key::escape, 0},
        {false, 'p', true, key::pi, modifier::option},
        {false, 'v', true, key::squareRoot, modifier::option},
        {false, 'x', true, u'x', modifier::option},
        {false, '`', false, u'`', 0},
        {false, 0x11, false, u'q', modifier::command}, // Ctrl+q, flow control off
        {false, 0x13, false, u's', modifier::command},
        {false, 0x03, false, u'c', modifier::command},
        {false, 0x07, false, u'g', modifier::command},
        {true, KEY_F(2), false, u';', modifier::command}, // Preferences
        {true, KEY_F(3), false, u'b', modifier::command}, // for Ctrl+b
        {true, KEY_SIC, false, key::insert, modifier::shift},
        {false, 0xE9, false, u'\u00E9', 0},
        {false, 0x3C0, false, u'\u03C0', 0},
    };
    for (const auto& c : cases) {
        const KeyInput input = decodeKey(c.isKeyCode, c.code, c.alt);
        // ASSERT ends the test at the first case that isn't a press, since its characters and
        // flags would mean nothing.
        ASSERT_EQ(input.kind, KeyInput::Kind::press) << c.code;
        EXPECT_EQ(input.characters, std::u16string(1, c.character)) << c.code;
        EXPECT_EQ(input.modifierFlags, c.modifiers) << c.code;
    }
}

// Codes that are not presses have kinds of their own: focus and paste reports, resize, navigation
// (arrows, page keys, Tab, back-tab), F6 for the next panel and F10 for the menu.
TEST(KeyDecoding, TerminalReportsAndPanelKeys) {
    using Kind = KeyInput::Kind;
    const struct {
        bool isKeyCode;
        std::uint32_t code;
        Kind kind;
    } cases[] = {
        {true, kFocusInKey, Kind::focusIn},
        {true, kFocusOutKey, Kind::focusOut},
        {true, kPasteBeginKey, Kind::pasteBegin},
        {true, kPasteEndKey, Kind::pasteEnd},
        {true, KEY_RESIZE, Kind::resize},
        {true, KEY_UP, Kind::navigate},
        {true, KEY_NPAGE, Kind::navigate},
        {false, '\t', Kind::navigate},
        {true, KEY_BTAB, Kind::navigate},
        {true, KEY_F(6), Kind::nextPanel},
        {true, KEY_F(10), Kind::menu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeKey(c.isKeyCode, c.code, false).kind, c.kind) << c.code;
}

TEST(KeyDecoding, EveryOtherCodeIsIgnoredOrAPressOfOneCharacter) {
    // No code, whatever its value, makes a press of no character or of a
    // character outside the 16 bits the program reads.
    for (std::uint32_t code = 0; code < 0x11000; ++code) {
        for (bool isKeyCode : {false, true}) {
            for (bool alt : {false, true}) {
                const KeyInput input = decodeKey(isKeyCode, code, alt);
                if (input.kind == KeyInput::Kind::press) {
                    ASSERT_EQ(input.characters.size(), 1u) << code;
                    // The one unit must not be a surrogate half, D800 to DFFF, which on its own
                    // would not be a whole character.
                    ASSERT_FALSE(input.characters[0] >= 0xD800 && input.characters[0] <= 0xDFFF);
                }
            }
        }
    }
    // Given as characters, NUL, the control codes 0x1C and 0x1F, 0x85, a surrogate value, a value
    // past 16 bits and the largest 32-bit value all decode to ignore.
    for (std::uint32_t code : {0u, 0x1Cu, 0x1Fu, 0x85u, 0xD800u, 0x10000u, 0xFFFFFFFFu})
        EXPECT_EQ(decodeKey(false, code, false).kind, KeyInput::Kind::ignore) << code;
}

TEST(ScreenLayout, EveryPartStaysOnScreenAtAnySize) {
    const std::vector<PanelSize> panels = {{10, 3}, {18, 6}, {7, 3}, {6, 3}, {5, 3}};
    const std::pair<int, int> sizes[] = {{1, 1},     {5, 20}, {2, 80}, {24, 80},
                                         {120, 400}, {0, 0},  {3, 3},  {7, 4}};
    for (auto [rows, columns] : sizes) {
        // Sizes are given rows first, and 0 by 0 and 1 by 1 are included. Each panel's non-empty
        // box is later checked against its minimum height.
        const ScreenLayout layout = layoutScreen(rows, columns, 9, panels);
        std::vector<std::vector<int>> owner(static_cast<std::size_t>(rows),
                                            std::vector<int>(static_cast<std::size_t>(columns), 0));
        int id = 0;
        // Paints each non-empty box into the owner grid with a fresh id. The ASSERTs end only this
        // lambda call, so a box found off screen is not painted and the checks go on.
        auto claim = [&](const Box& box) {
            // The id is counted before the empty check, so each part keeps the same number whether
            // or not it got room.
            ++id;
            if (box.empty()) return;
            ASSERT_GE(box.top, 0);
            ASSERT_GE(box.left, 0);
            ASSERT_LE(box.top + box.height, rows) << rows << "x" << columns;
            ASSERT_LE(box.left + box.width, columns) << rows << "x" << columns;
            for (int r = box.top; r < box.top + box.height; ++r)
                for (int c = box.left; c < box.left + box.width; ++c) {
                    int& cell = owner[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                    ASSERT_EQ(cell, 0)
                        << "overlap at " << r << "," << c << " on " << rows << "x" << columns;
                    cell = id;
                }
        };
        claim(layout.mainLine);
        claim(layout.marks);
        claim(layout.commandLine);
        claim(layout.messages);
        claim(layout.help);
        ASSERT_EQ(layout.panels.size(), panels.size());
        for (std::size_t i = 0; i < panels.size(); ++i) {
            claim(layout.panels[i]);
            if (!layout.panels[i].empty()) {
                EXPECT_GE(layout.panels[i].height, panels[i].minimum);
            }
        }
    }
}

TEST(ScreenLayout, TheStripComesFirstAndTheFrontPanelBeforeTheRest) {
    // At one row by one column, only the main line gets the single cell.
    const ScreenLayout tiny = layoutScreen(1, 1, 9, {{10, 3}});
    EXPECT_EQ(tiny.mainLine, (Box{0, 0, 1, 1}));
    EXPECT_TRUE(tiny.marks.empty()); // no room beside the number
    EXPECT_TRUE(tiny.panels[0].empty());

    const ScreenLayout usual = layoutScreen(24, 80, 9, {{10, 3}, {18, 6}, {6, 3}});
    // 71 is 80 minus the width 9 passed to layoutScreen, so the marks take the rightmost 9 columns
    // of the top row, and help takes the last row.
    EXPECT_EQ(usual.marks, (Box{0, 71, 1, 9}));
    EXPECT_EQ(usual.help, (Box{23, 0, 1, 80}));
    EXPECT_EQ(usual.panels[0], (Box{2, 0, 10, 80}));
    // The second panel's first value is 18, but only the 10 rows from 12 to 21 remain, which is
    // still above its minimum of 6. The third panel, minimum 3, gets nothing.
    EXPECT_EQ(usual.panels[1], (Box{12, 0, 10, 80})); // what is left, above its minimum
    EXPECT_TRUE(usual.panels[2].empty());             // no room left
}

TEST(TextFitting, TextsAreCutToTheirPlaceAndShownSafely) {
    // The cut text keeps 7 characters plus one marker to fill width 8: an ellipsis when the flag
    // is true, '~' when it is false. Width 0 gives nothing.
    EXPECT_EQ(fitStart(U"-1.79769313486e+308", 8, true), U"-1.7976\u2026");
    EXPECT_EQ(fitStart(U"-1.79769313486e+308", 8, false), U"-1.7976~");
    EXPECT_EQ(fitStart(U"14", 8, true), U"14");
    EXPECT_EQ(fitStart(U"14", 0, true), U"");
    // fitEnd keeps the last characters instead, and a negative width gives nothing.
    EXPECT_EQ(fitEnd(U"1234567890123", 5), U"90123");
    EXPECT_EQ(fitEnd(U"12", -1), U"");
    EXPECT_EQ(displayText("sqrt(2)\u00D7\u03C0", true), U"sqrt(2)\u00D7\u03C0");
    // With the flag false, each character past ASCII shows as '?'.
    EXPECT_EQ(displayText("\u03C0r\u00B2", false), U"?r?");
    // Control characters and broken UTF-8 never reach the terminal raw.
    EXPECT_EQ(displayText("a\x1b[2Jb", true), U"a\uFFFD[2Jb");
    EXPECT_EQ(displayText("\xC3", true), U"\uFFFD");
    // Each byte of a malformed sequence gets its own replacement, and with the flag false that
    // replacement is '?'.
    EXPECT_EQ(displayText("\xED\xA0\x80", true), U"\uFFFD\uFFFD\uFFFD"); // a UTF-16 half
    EXPECT_EQ(displayText("\xF0\x9F\x98", false), U"???");
}

TEST(TapePanel, FollowsTheNewestLineUntilScrolledUp) {
    TextView tape;
    for (int i = 1; i <= 20; ++i) {
        tape.replaceCharactersInRange(tape.length(), 0, "line " + std::to_string(i) + "\n");
        tape.moveDown();
    }
    EXPECT_EQ(tape.lines().size(), 20u);
    // firstVisibleLine takes the view height: 20 lines in 8 rows start at 20 - 8 = 12.
    EXPECT_EQ(tape.firstVisibleLine(8), 12u); // lines 13..20 in view
    tape.scrollBy(-5, 8);
    EXPECT_EQ(tape.firstVisibleLine(8), 7u);
    tape.replaceCharactersInRange(tape.length(), 0, "line 21\n");
    EXPECT_EQ(tape.firstVisibleLine(8), 7u); // stays where the user looks
    tape.scrollBy(-100, 8);
    EXPECT_EQ(tape.firstVisibleLine(8), 0u);
    tape.scrollBy(100, 8);
    // Scrolling down 100 clamps to the last page: 21 lines minus 8 rows gives 13.
    EXPECT_EQ(tape.firstVisibleLine(8), 13u);
    tape.replaceCharactersInRange(tape.length(), 0, "line 22\n");
    tape.moveDown();
    EXPECT_EQ(tape.firstVisibleLine(8), 14u); // at the end again: follows
    EXPECT_EQ(tape.firstVisibleLine(100), 0u);
}

TEST(PanelControls, ListsStepWithinTheirEntries) {
    PopUpButton list;
    for (const char* title : {"Length", "Mass", "Time"}) list.addItemWithTitle(title);
    EXPECT_EQ(list.indexOfSelectedItem(), 0);
    // step moves the selection by the given amount, clamped to the entries, and returns whether it
    // changed: +10 from Mass stops at Time, and -99 goes back to Length.
    EXPECT_TRUE(list.step(1));
    EXPECT_EQ(list.titleOfSelectedItem(), "Mass");
    EXPECT_TRUE(list.step(10));
    EXPECT_EQ(list.titleOfSelectedItem(), "Time");
    EXPECT_FALSE(list.step(1)); // at the end: nothing changes, no action
    EXPECT_TRUE(list.step(-99));
    EXPECT_EQ(list.titleOfSelectedItem(), "Length");
    PopUpButton empty;
    EXPECT_FALSE(empty.step(1));
    // An empty list has no selection, -1, and stepping it reports no change.
    EXPECT_EQ(empty.indexOfSelectedItem(), -1);
}
