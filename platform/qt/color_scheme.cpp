/*
 * Maps the program's colours for a light background to what each scheme shows, and keeps the
 * scheme in force for the whole process. Luminance and contrast follow the WCAG 2 formulas, and
 * shownTextColor uses them to lighten text on the dark scheme until it reads against its
 * background. schemeFor picks a scheme from the portal value or else from the desktop palette.
 * applyScheme records that scheme, installs the matching application palette and repaints every
 * widget, and views read currentScheme when they paint.
 */
#include "platform/qt/color_scheme.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QWidget>

namespace platform::qt {

namespace {

// The scheme in force: written only by applyScheme and read by currentScheme.
Scheme current = Scheme::light;

// Forces a channel into the range 0 to 1, and NaN or an infinity counts as 0.
double unit(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// Undoes the sRGB gamma for one channel: values up to 0.04045 follow the straight part and the
// rest follow the power curve, so 0.5 gives about 0.214.
double linear(double channel) {
    const double c = unit(channel);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Color fromQColor(const QColor& color) {
    return Color{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

constexpr Color rgb(int red, int green, int blue) {
    return Color{red / 255.0, green / 255.0, blue / 255.0, 1};
}

// Lightness is raised in these steps: at most 1 / kStep of them.
constexpr double kStep = 0.005;

} // namespace

double relativeLuminance(const Color& color) {
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

// Putting the larger luminance on top keeps the ratio at 1 or more: black against white gives (1 +
// 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
double contrastRatio(const Color& first, const Color& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

const SchemeColors& colorsOf(Scheme scheme) {
    static const SchemeColors light{rgb(0xfb, 0xfb, 0xfb), rgb(0xe4, 0xe4, 0xe4),
                                    rgb(0xa8, 0xa8, 0xa8), rgb(0xef, 0xef, 0xef),
                                    rgb(0xff, 0xff, 0xff), rgb(0x00, 0x00, 0x00)};
    static const SchemeColors dark{rgb(0x35, 0x37, 0x3c), rgb(0x24, 0x26, 0x2a),
                                   rgb(0x12, 0x13, 0x15), rgb(0x2b, 0x2d, 0x31),
                                   rgb(0x1e, 0x1f, 0x22), rgb(0xe8, 0xea, 0xed)};
    // Any scheme but dark gets the light set, and both sets are built on the first call.
    return scheme == Scheme::dark ? dark : light;
}

Color shownTextColor(const Color& color, Scheme scheme, const Color& background) {
    if (scheme == Scheme::light) return color;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    qColorOf(color).getHslF(&hue, &saturation, &lightness, &alpha);
    // Dark text becomes light text; what is light already stays light.
    double turned = std::max(1.0 - double(lightness), double(lightness));
    // Rebuilds the colour at lightness l with its hue, saturation and alpha kept, capping l at 1.
    auto at = [&](double l) {
        return fromQColor(QColor::fromHslF(hue, saturation, float(std::min(l, 1.0)), alpha));
    };
    Color shown = at(turned);
    // Raises the lightness one kStep at a time until the contrast reaches kMinimumContrast, and
    // stops at lightness 1 even when the contrast is still short. For example, text of lightness
    // 0.3 starts at 0.7 and takes at most 60 steps.
    while (contrastRatio(shown, background) < kMinimumContrast && turned < 1.0) {
        turned += kStep;
        shown = at(turned);
    }
    return shown;
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

Scheme schemeFor(std::optional<std::uint32_t> portalColorScheme, const QPalette& desktopPalette) {
    // Portal values 1 and 2 decide the scheme outright, while 0, any other value or no value falls
    // through to the palette.
    if (portalColorScheme == 1u) return Scheme::dark;
    if (portalColorScheme == 2u) return Scheme::light;
    return isDarkPalette(desktopPalette) ? Scheme::dark : Scheme::light;
}

QPalette darkPalette() {
    const SchemeColors& c = colorsOf(Scheme::dark);
    const QColor text = qColorOf(c.text);
    const QColor muted(0x9a, 0x9d, 0xa3);
    QPalette palette;
    palette.setColor(QPalette::Window, qColorOf(c.window));
    palette.setColor(QPalette::Base, qColorOf(c.base));
    palette.setColor(QPalette::AlternateBase, qColorOf(c.window));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x42));
    palette.setColor(QPalette::ToolTipBase, qColorOf(c.window));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::ToolTipText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb4));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4d, 0x52));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x43, 0x48));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x32, 0x36));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
    palette.setColor(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0b));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

QColor qColorOf(const Color& color) {
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)),
                            float(unit(color.blue)), float(unit(color.alpha)));
}

Scheme currentScheme() {
    return current;
}

void applyScheme(Scheme scheme, const QPalette& lightPalette) {
    // This is recorded before the qApp check, so currentScheme changes even when no application
    // object exists yet.
    current = scheme;
    if (!qApp) return;
    const QPalette palette = scheme == Scheme::dark ? darkPalette() : lightPalette;
    // A palette set once no longer follows the desktop's theme by itself:
    // set none while the desktop's own is in force.
    if (QGuiApplication::palette() != palette) QApplication::setPalette(palette);
    // The strip and the display lines paint from the scheme, not the palette.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) widget->update();
}

} // namespace platform::qt
