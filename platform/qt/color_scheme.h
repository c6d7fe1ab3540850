// Light and dark: the colours the strip and the tool windows are painted
// with, and what becomes of the text colours the program sets.
//
// The program chooses its text colours (dark blue, black, blue, red) for a
// light background. On a dark scheme each is shown with the same hue, its
// lightness turned over and raised until it reads against the background
// with at least the contrast WCAG asks of body text (4.5:1). On a light
// scheme every colour is shown as set.
//
// The scheme in force is process-wide: views read it when they paint, and
// applyScheme repaints them all.
#pragma once

#include <cstdint>
#include <optional>

#include <QColor>
#include <QPalette>

#include "platform/geometry.h"

namespace platform::qt {

enum class Scheme { light, dark };

inline constexpr double kMinimumContrast = 4.5;

// WCAG 2: the relative luminance of an sRGB colour (alpha ignored), and the
// contrast ratio of two colours, from 1 to 21.
double relativeLuminance(const Color& color);
double contrastRatio(const Color& first, const Color& second);

// What a scheme paints with.
struct SchemeColors {
    Color stripTop; // the strip's shade, top to bottom
    Color stripBottom;
    Color stripEdge; // the line along its lower edge
    Color window;    // tool windows
    Color base;      // fields, lists, the plot
    Color text;      // captions and the controls' own text
};
const SchemeColors& colorsOf(Scheme scheme);

// The colour shown for text the program set to color, on background.
Color shownTextColor(const Color& color, Scheme scheme, const Color& background);

// The scheme from the desktop's settings: the portal's
// org.freedesktop.appearance color-scheme (1 prefers dark, 2 prefers
// light, 0 or none says nothing) first, else the desktop's palette.
Scheme schemeFor(std::optional<std::uint32_t> portalColorScheme, const QPalette& desktopPalette);
// A palette whose window is darker than its text.
bool isDarkPalette(const QPalette& palette);

// The application palette of the dark scheme.
QPalette darkPalette();

QColor qColorOf(const Color& color);

// The scheme in force; light until applyScheme says otherwise.
Scheme currentScheme();
// Makes scheme the one in force: the application palette (lightPalette on
// the light scheme, the desktop's own), and every widget repainted.
void applyScheme(Scheme scheme, const QPalette& lightPalette);

} // namespace platform::qt
