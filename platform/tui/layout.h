// Where everything goes on a terminal of a given size, and how texts are cut
// to their place. Pure: the screen (screen.cpp) draws what this decides.
//
//   row 0          the main line, and at its right the marks: angle,
//                  activity, mode
//   row 1          the command line (in RPN mode the value below the top)
//   rows 2 ...     the panels of the tool windows, front first, each boxed
//   second to last the program's latest diagnostic lines
//   last           the help line
//
// A terminal too small for all of it keeps the strip first, then the help
// line, then the panels; a panel that does not fit with its smallest
// height is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::tui {

struct Box {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    bool empty() const { return height <= 0 || width <= 0; }
    friend bool operator==(const Box&, const Box&) = default;
};

// What a panel asks for: its height with the frame, and the least it can do
// with.
struct PanelSize {
    int preferred = 0;
    int minimum = 0;
};

struct ScreenLayout {
    Box mainLine;
    Box marks; // inside the main line's row, at its right
    Box commandLine;
    Box messages;
    Box help;
    // One per requested panel, in order; an empty box for one left out.
    std::vector<Box> panels;
};

// marksWidth: the columns the marks take; they share the main line's row
// when it keeps at least as many columns for the number.
ScreenLayout layoutScreen(int rows, int columns, int marksWidth,
                          const std::vector<PanelSize>& panels);

// A platform string (UTF-8) as code points to show: control characters and
// malformed bytes as U+FFFD, and without unicode (a locale that is not
// UTF-8) every character outside ASCII as '?'.
std::u32string displayText(std::string_view utf8, bool unicode);
// The text cut to width columns: its start, ending in an ellipsis ("~"
// without unicode) when it was longer.
std::u32string fitStart(const std::u32string& text, int width, bool unicode);
// The text cut to width columns keeping its end: the command line, whose end
// is where the user types.
std::u32string fitEnd(const std::u32string& text, int width);

} // namespace platform::tui
