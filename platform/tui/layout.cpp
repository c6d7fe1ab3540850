/*
 * Computes where each part of the screen goes for a given terminal size, and turns UTF-8 into code
 * points cut to a width. layoutScreen fills the two top rows first, then the help and message rows
 * from the bottom, and gives the rows between to the panels in order. displayText, fitStart and
 * fitEnd prepare each text before the screen draws it.
 */
#include "platform/tui/layout.h"

#include <algorithm>

namespace platform::tui {

ScreenLayout layoutScreen(int rows, int columns, int marksWidth,
                          const std::vector<PanelSize>& panels) {
    ScreenLayout layout;
    layout.panels.assign(panels.size(), Box{});
    // Negative sizes count as zero, and a zero-sized terminal gets only empty boxes, one per
    // requested panel.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (rows == 0 || columns == 0) return layout;

    // The marks need room beside a number of at least their own width.
    const bool marksFit = marksWidth > 0 && columns >= 2 * marksWidth + 1;
    // One blank column separates the number from the marks: at 80 columns with marksWidth 9, the
    // number takes columns 0 to 69 and the marks 71 to 79.
    const int mainWidth = marksFit ? columns - marksWidth - 1 : columns;
    layout.mainLine = {0, 0, 1, mainWidth};
    if (marksFit) layout.marks = {0, columns - marksWidth, 1, marksWidth};
    if (rows >= 2) layout.commandLine = {1, 0, 1, columns};

    int bottom = rows; // first row below the free area
    if (rows >= 4) {
        layout.help = {rows - 1, 0, 1, columns};
        bottom = rows - 1;
    }
    if (rows >= 6) {
        layout.messages = {rows - 2, 0, 1, columns};
        bottom = rows - 2;
    }

    // On 24 rows the panels share rows 2 to 21, so a tape asking 10 gets 10 and a graph asking 18
    // then gets the remaining 10. A skipped panel does not stop a later one with a smaller minimum
    // from being placed.
    int top = 2;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const int room = bottom - top;
        const int minimum = std::max(panels[i].minimum, 3);
        if (room < minimum || columns < 4) continue;
        const int height = std::clamp(panels[i].preferred, minimum, room);
        layout.panels[i] = {top, 0, height, columns};
        top += height;
    }
    return layout;
}

std::u32string displayText(std::string_view utf8, bool unicode) {
    std::u32string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xF4) {
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t value = lead & (lead < 0xE0 ? 0x1F : lead < 0xF0 ? 0x0F : 0x07);
            bool ok = i + length <= size;
            for (std::size_t k = 1; ok && k < length; ++k) {
                if ((bytes[i + k] & 0xC0) != 0x80) ok = false;
                value = (value << 6) | (bytes[i + k] & 0x3F);
            }
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // A truncated, overlong, surrogate or out-of-range sequence consumes only its lead
            // byte, and each continuation byte left over then becomes U+FFFD too: E0 80 80 gives
            // three.
            if (ok && value >= least && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                code = value;
            else
                length = 1;
        }
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) code = 0xFFFD;
        if (!unicode && code >= 0x80) code = '?';
        out.push_back(code);
        i += length;
    }
    return out;
}

std::u32string fitStart(const std::u32string& text, int width, bool unicode) {
    if (width <= 0) return {};
    const auto limit = static_cast<std::size_t>(width);
    if (text.size() <= limit) return text;
    // The ellipsis takes the last column: at width 5, "123456" becomes "1234" plus the ellipsis.
    std::u32string out = text.substr(0, limit - 1);
    out.push_back(unicode ? U'\u2026' : U'~');
    return out;
}

std::u32string fitEnd(const std::u32string& text, int width) {
    if (width <= 0) return {};
    const auto limit = static_cast<std::size_t>(width);
    return text.size() <= limit ? text : text.substr(text.size() - limit);
}

} // namespace platform::tui
