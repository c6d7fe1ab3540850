/*
 * Repaints the whole curses screen from a ScreenState on each call. paintScreen sets the colour
 * pairs once and erases the screen. It turns the windows on screen into panel sizes for
 * layoutScreen, then draws the strip rows, each panel's frame and its content by kind, the open
 * menu over the panels, and the message and help rows, before one refresh. Every text goes through
 * displayText, then fitStart or fitEnd to its width, then put.
 */
#include "platform/tui/screen.h"

#include <algorithm>
#include <string>

#include <curses.h>

#include "platform/menu.h"
#include "platform/tui/layout.h"

namespace platform::tui {

const char* const kHelpLine =
    "`:mode ^G:graph ^K:units ^R:tape ^T:deg F2:prefs F6:panel F10:menu ^Q:quit";

namespace {

// Numbering starts at 1 because curses reserves pair 0 for the terminal's default colours.
enum Pair : short { kStrip = 1, kDarkBlue, kBlue, kRed, kTitle, kAxis, kCurve };

// Matches what marks() returns: three columns for the angle, one for the activity, three for the
// mode, and two spaces.
constexpr int kMarksWidth = 9; // "DEG ● RPN"

// The static flag makes the setup happen once, and without colours nothing is set. With 256 or
// more colours palette indices are used, otherwise the basic eight; -1 is the terminal's own
// colour, which use_default_colors at start-up allows.
void initColors() {
    static bool done = false;
    if (done || !has_colors()) return;
    done = true;
    const bool many = COLORS >= 256;
    const short paper = many ? 255 : COLOR_WHITE;
    init_pair(kStrip, COLOR_BLACK, paper);
    init_pair(kDarkBlue, many ? 18 : COLOR_BLUE, paper);
    init_pair(kBlue, many ? 21 : COLOR_BLUE, paper);
    init_pair(kRed, many ? 160 : COLOR_RED, paper);
    init_pair(kTitle, -1, -1);
    init_pair(kAxis, many ? 244 : COLOR_WHITE, -1);
    init_pair(kCurve, many ? 33 : COLOR_CYAN, -1);
}

// The colour pair nearest a program colour on the strip's paper.
attr_t stripAttributes(const platform::Color& color) {
    // Without colours only a reddish text stands out, and blue is not looked at.
    if (!has_colors()) {
        return color.red > 0.5 && color.green < 0.5 ? (A_REVERSE | A_BOLD) : A_REVERSE;
    }
    // A strong blue is tested before a weak one: (0, 0, 0.9) gets kBlue, (0, 0, 0.5) gets
    // kDarkBlue, and a colour neither red nor blue enough gets the plain strip pair.
    if (color.red > 0.5 && color.green < 0.5 && color.blue < 0.5) return COLOR_PAIR(kRed) | A_BOLD;
    if (color.blue > 0.75 && color.red < 0.5) return COLOR_PAIR(kBlue);
    if (color.blue > 0.25 && color.red < 0.5) return COLOR_PAIR(kDarkBlue);
    return COLOR_PAIR(kStrip);
}

void put(int row, int column, const std::u32string& text, bool unicode) {
    // Both paths write one character per code point, the narrow one writing '?' outside ASCII, so
    // the counts fitStart and fitEnd measured still hold.
    if (unicode) {
        const std::wstring wide(text.begin(), text.end());
        mvaddnwstr(row, column, wide.c_str(), static_cast<int>(wide.size()));
    } else {
        std::string narrow;
        for (char32_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        mvaddnstr(row, column, narrow.c_str(), static_cast<int>(narrow.size()));
    }
}

void fill(const Box& box, attr_t attributes) {
    attrset(attributes);
    for (int r = 0; r < box.height; ++r) mvhline(box.top + r, box.left, ' ', box.width);
}

void frame(const Box& box, const std::string& title, bool withKeyboard, bool unicode) {
    // A bold frame marks the panel with the keyboard; callers pass boxes of at least 3 rows and 4
    // columns.
    attrset(withKeyboard ? A_BOLD : A_NORMAL);
    mvhline(box.top, box.left + 1, ACS_HLINE, box.width - 2);
    mvhline(box.top + box.height - 1, box.left + 1, ACS_HLINE, box.width - 2);
    mvvline(box.top + 1, box.left, ACS_VLINE, box.height - 2);
    mvvline(box.top + 1, box.left + box.width - 1, ACS_VLINE, box.height - 2);
    mvaddch(box.top, box.left, ACS_ULCORNER);
    mvaddch(box.top, box.left + box.width - 1, ACS_URCORNER);
    mvaddch(box.top + box.height - 1, box.left, ACS_LLCORNER);
    mvaddch(box.top + box.height - 1, box.left + box.width - 1, ACS_LRCORNER);
    // The title is cut to width - 4 so that a line segment stays on each side of it: a 10-wide box
    // shows " Tape " whole in columns 2 to 7.
    const std::u32string label = displayText(" " + title + " ", unicode);
    put(box.top, box.left + 2, fitStart(label, box.width - 4, unicode), unicode);
    attrset(A_NORMAL);
}

std::string controlText(const Control& control) {
    // The view is cast to the type its kind names, so kind and view must agree; a pop-up reads
    // "label: < item >" and a field reads "label: [text]".
    switch (control.kind) {
    case Control::Kind::popUp: {
        const auto* list = static_cast<const PopUpButton*>(control.view);
        return control.label + ": < " + list->titleOfSelectedItem() + " >";
    }
    case Control::Kind::field: {
        const auto* field = static_cast<const TextField*>(control.view);
        return control.label + ": [" + field->stringValue() + "]";
    }
    case Control::Kind::button:
        return "[ " + static_cast<const Button*>(control.view)->title() + " ]";
    case Control::Kind::check:
        return std::string(static_cast<const CheckBox*>(control.view)->state() ? "[x] " : "[ ] ") +
               control.label;
    }
    return {};
}

void paintForm(const Window& window, const Box& inner, bool focused, bool unicode) {
    const auto& controls = window.controls();
    // Each control gets one row, and controls past the inner height are dropped. The current
    // control is reversed while the panel has the keyboard and underlined otherwise, so it stays
    // visible without focus.
    for (int i = 0; i < inner.height && i < static_cast<int>(controls.size()); ++i) {
        const bool current = i == window.focus();
        attrset(current ? (focused ? A_REVERSE : A_UNDERLINE) : A_NORMAL);
        const std::u32string text =
            displayText(controlText(controls[static_cast<std::size_t>(i)]), unicode);
        put(inner.top + i, inner.left, fitStart(text, inner.width, unicode), unicode);
    }
    attrset(A_NORMAL);
}

void paintTape(const TextView& tape, const Box& inner, bool unicode) {
    const std::vector<std::string> lines = tape.lines();
    const auto visible = static_cast<std::size_t>(inner.height);
    // The tape picks its first line for this many rows; each line is cut at its end so that its
    // start remains.
    const std::size_t first = tape.firstVisibleLine(visible);
    for (std::size_t i = 0; i < visible && first + i < lines.size(); ++i) {
        put(inner.top + static_cast<int>(i), inner.left,
            fitStart(displayText(lines[first + i], unicode), inner.width, unicode), unicode);
    }
}

void paintGraph(const ScreenState& state, const Window& window, const Box& inner, bool focused) {
    const InterfaceObjects& o = *state.objects;
    const bool unicode = state.unicode;
    // Bottom rows: the x bounds, then the Bounds button.
    const int plotRows = inner.height - 2;
    const std::u32string yMax = displayText(o.yMax->stringValue(), unicode);
    const std::u32string yMin = displayText(o.yMin->stringValue(), unicode);
    // The labels are as wide as the longer y bound, at most 12 columns, and one blank column
    // follows them.
    const int labelWidth =
        static_cast<int>(std::min<std::size_t>(std::max(yMax.size(), yMin.size()), 12));
    // Cells are about twice as high as wide: keep the plot near the
    // desktop's 4:3.
    const int plotColumns = std::min(inner.width - labelWidth - 1, std::max(8, plotRows * 8 / 3));
    if (plotRows >= 1 && plotColumns >= 2) {
        DotGrid grid(plotColumns, plotRows);
        if (state.rasterise) state.rasterise(grid);
        const int left = inner.left + labelWidth + 1;
        for (int r = 0; r < plotRows; ++r) {
            for (int c = 0; c < plotColumns; ++c) {
                // Empty cells stay blank; where both layers are set, the curve colour wins.
                const bool curve = grid.has(c, r, Layer::curve);
                const bool axis = grid.has(c, r, Layer::axis);
                if (!curve && !axis) continue;
                if (has_colors()) attrset(COLOR_PAIR(curve ? kCurve : kAxis));
                if (unicode) {
                    const wchar_t cell[2] = {static_cast<wchar_t>(grid.braille(c, r)), 0};
                    mvaddnwstr(inner.top + r, left + c, cell, 1);
                } else {
                    mvaddch(inner.top + r, left + c, static_cast<chtype>(grid.ascii(c, r)));
                }
            }
        }
        attrset(A_NORMAL);
        // The y bounds keep their end digits: the top one goes on the first plot row, the bottom
        // one on the last unless the plot is one row high.
        put(inner.top, inner.left, fitEnd(yMax, labelWidth), unicode);
        if (plotRows > 1)
            put(inner.top + plotRows - 1, inner.left, fitEnd(yMin, labelWidth), unicode);
        const std::u32string xMin = displayText(o.xMin->stringValue(), unicode);
        const std::u32string xMax = displayText(o.xMax->stringValue(), unicode);
        // Each x bound gets at most half the plot width, the lower starting at the plot's left and
        // the upper ending at its right, so they cannot overlap.
        put(inner.top + plotRows, left, fitStart(xMin, plotColumns / 2, unicode), unicode);
        const std::u32string right = fitEnd(xMax, plotColumns / 2);
        put(inner.top + plotRows, left + plotColumns - static_cast<int>(right.size()), right,
            unicode);
    }
    // The buttons take the last inner row, where only the first control fits.
    Box buttons = inner;
    buttons.top = inner.top + inner.height - 1;
    buttons.height = 1;
    paintForm(window, buttons, focused, unicode);
}

std::u32string marks(const ScreenState& state) {
    const InterfaceObjects& o = *state.objects;
    // An unknown icon gives three spaces, which keeps the width fixed; any mode but rpn.png reads
    // ALG.
    const std::string angle = o.trigIcon->imageName() == "deg.png"   ? "DEG"
                              : o.trigIcon->imageName() == "rad.png" ? "RAD"
                                                                     : "   ";
    const bool active = o.activeIcon->imageName() == "active.png";
    const std::string activity =
        state.unicode ? (active ? "\u25CF" : "\u25CB") : (active ? "*" : "o");
    const std::string mode = o.modeIcon->imageName() == "rpn.png" ? "RPN" : "ALG";
    return displayText(angle + " " + activity + " " + mode, state.unicode);
}

// A key equivalent as it is typed here: Ctrl+; is F2.
std::string shortcut(const std::string& key) {
    // An empty key gives no key column in the menu; otherwise ASCII letters are upper-cased after
    // a caret, so "g" becomes "^G".
    if (key.empty()) return {};
    if (key == ";") return "F2";
    std::string text = "^";
    for (char c : key) text += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

void paintMenu(const platform::Menu& menu, int selection, int rows, int columns, bool unicode) {
    int width = 0;
    for (int i = 0; i < menu.numberOfItems(); ++i) {
        const platform::MenuItem& item = menu.itemAtIndex(i);
        width = std::max(width, static_cast<int>(displayText(item.title, unicode).size()) + 6);
    }
    // The box is the longest title plus 6 columns for the key, plus the frame. It starts at row 2
    // and is clipped to the terminal; a box too small to frame is not drawn.
    const Box box{2, 0, std::min(menu.numberOfItems() + 2, rows - 2), std::min(width + 2, columns)};
    if (box.height < 3 || box.width < 4) return;
    fill(box, A_NORMAL);
    frame(box, "Menu", true, unicode);
    const int inner = box.width - 2;
    for (int i = 0; i < menu.numberOfItems() && i < box.height - 2; ++i) {
        const platform::MenuItem& item = menu.itemAtIndex(i);
        attrset(i == selection ? A_REVERSE : A_NORMAL);
        // The row is cleared across the interior so the selection shows as a full bar; the key is
        // then drawn over the end of the title.
        mvhline(box.top + 1 + i, 1, ' ', inner);
        put(box.top + 1 + i, 1, fitStart(displayText(item.title, unicode), inner, unicode),
            unicode);
        const std::u32string key = displayText(shortcut(item.keyEquivalent), unicode);
        // The key is drawn only when it leaves at least two columns: an 18-column interior puts
        // "F2" in columns 17 and 18.
        if (static_cast<int>(key.size()) + 1 < inner)
            put(box.top + 1 + i, 1 + inner - static_cast<int>(key.size()), key, unicode);
    }
    attrset(A_NORMAL);
}

} // namespace

int preferredPanelHeight(const Window& window) {
    switch (window.content()) {
    case Window::Content::tape:
        return 10;
    case Window::Content::graph:
        return 18;
    case Window::Content::form:
        break;
    }
    // A form asks for one row per control plus the frame, so three controls ask for 5 rows.
    return static_cast<int>(window.controls().size()) + 2;
}

void paintScreen(const ScreenState& state) {
    initColors();
    erase();
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    const InterfaceObjects& o = *state.objects;
    const bool unicode = state.unicode;

    std::vector<PanelSize> sizes;
    // Windows of another type get a 3-row panel that is left blank when painting; a graph needs at
    // least 6 rows.
    for (const platform::Window* window : state.windows) {
        const auto* own = dynamic_cast<const Window*>(window);
        const int preferred = own ? preferredPanelHeight(*own) : 3;
        sizes.push_back({preferred, own && own->content() == Window::Content::graph ? 6 : 3});
    }
    const ScreenLayout layout = layoutScreen(rows, columns, kMarksWidth, sizes);

    // The strip.
    const attr_t paper = has_colors() ? COLOR_PAIR(kStrip) : A_REVERSE;
    // The whole width of both rows is the strip's paper.
    fill(Box{0, 0, std::min(rows, 2), columns}, paper);
    if (state.stripView == o.smallView) {
        attrset(paper | A_BOLD);
        put(0, 0,
            fitStart(displayText("Tallywick (hidden: any key)", unicode), layout.mainLine.width,
                     unicode),
            unicode);
    } else {
        // Each stack line takes the colour nearest its own. The top value is cut to the main line
        // so it stays clear of the marks; the second keeps its end.
        attrset(stripAttributes(o.stack1->textColor()));
        put(0, 0,
            fitStart(displayText(o.stack1->stringValue(), unicode), layout.mainLine.width, unicode),
            unicode);
        if (!layout.commandLine.empty()) {
            attrset(stripAttributes(o.stack2->textColor()));
            put(1, 0,
                fitEnd(displayText(o.stack2->stringValue(), unicode), layout.commandLine.width),
                unicode);
        }
        if (!layout.marks.empty()) {
            attrset(paper);
            put(0, layout.marks.left, fitStart(marks(state), layout.marks.width, unicode), unicode);
        }
    }
    attrset(A_NORMAL);

    // The panels.
    for (std::size_t i = 0; i < state.windows.size(); ++i) {
        const Box& box = layout.panels[i];
        const auto* window = dynamic_cast<const Window*>(state.windows[i]);
        if (box.empty() || window == nullptr) continue;
        const bool focused = state.keyboardWindow == window;
        frame(box, window->title(), focused, unicode);
        const Box inner{box.top + 1, box.left + 1, box.height - 2, box.width - 2};
        if (inner.empty()) continue;
        switch (window->content()) {
        case Window::Content::tape:
            paintTape(*o.tapeField, inner, unicode);
            break;
        case Window::Content::graph:
            paintGraph(state, *window, inner, focused);
            break;
        case Window::Content::form:
            paintForm(*window, inner, focused, unicode);
            break;
        }
    }

    if (state.menu != nullptr) paintMenu(*state.menu, state.menuSelection, rows, columns, unicode);

    if (!layout.messages.empty()) {
        std::string joined;
        // Messages are oldest first, so fitEnd keeps the newest ones when the row is too narrow.
        for (const std::string& line : state.messages) {
            if (!joined.empty()) joined += " | ";
            joined += line;
        }
        attrset(A_DIM);
        put(layout.messages.top, 0, fitEnd(displayText(joined, unicode), layout.messages.width),
            unicode);
    }
    if (!layout.help.empty()) {
        attrset(A_REVERSE);
        mvhline(layout.help.top, 0, ' ', layout.help.width);
        put(layout.help.top, 0,
            fitStart(displayText(kHelpLine, unicode), layout.help.width, unicode), unicode);
    }
    attrset(A_NORMAL);
    // erase() cleared everything, so each call repaints it all; refresh sends only the cells that
    // differ.
    refresh();
}

} // namespace platform::tui
