// Light and dark schemes: the WCAG contrast of every text colour the program
// sets, as the dark scheme shows it, against every background it stands on;
// hues kept; the light scheme leaving colours alone; which scheme the
// portal's value and the desktop's palette choose; reading the portal's
// value out of its variants.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <QDBusVariant>
#include <QPalette>
#include <QVariant>

#include "platform/interface.h"
#include "platform/qt/appearance.h"
#include "platform/qt/color_scheme.h"

namespace {

using platform::Color;
using namespace platform::qt;

// Pairs a label with a colour so that SCOPED_TRACE and failure messages name the program colour
// that failed.
struct NamedColor {
    const char* name;
    Color color;
};

// Every colour the controller gives a display line, and the lines' first
// colours.
const NamedColor kProgramColors[] = {
    {"dark blue (algebraic main line)", {0, 0, 0.5, 1}},
    {"black (command line, RPN main line)", {0, 0, 0, 1}},
    {"blue (RPN second line)", {0, 0, 1, 1}},
    {"red (errors)", {1, 0, 0, 1}},
    {"initial main line", platform::kInitialStack1Color},
    {"initial second line", platform::kInitialStack2Color},
};

// Holds a pointer to a member of SchemeColors, so one table serves both the dark and the light
// scheme: each test applies it with .* to the SchemeColors it fetched.
struct NamedBackground {
    const char* name;
    Color SchemeColors::*color;
};
const NamedBackground kBackgrounds[] = {
    {"strip top", &SchemeColors::stripTop},
    {"strip bottom", &SchemeColors::stripBottom},
    {"window", &SchemeColors::window},
    {"base", &SchemeColors::base},
};

// QColor's HSL hue is a fraction of the colour wheel, and it is -1 for an achromatic colour. So
// black and grey text must come out achromatic too, or the hue check fails.
double hueOf(const Color& color) {
    return qColorOf(color).hslHueF();
}

// WCAG's ratio is (lighter + 0.05) / (darker + 0.05) of relative luminances. For white (1) on
// black (0) that is 1.05 / 0.05 = 21, in either argument order, and any colour against itself
// gives 1.
TEST(Contrast, FollowsTheWcagDefinition) {
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_DOUBLE_EQ(contrastRatio(black, white), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(white, black), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(white, white), 1);
    // The greys on either side of 4.5:1 against white, as WCAG's
    // understanding documents give them: #767676 passes, #777777 does not.
    EXPECT_GE(contrastRatio(Color{0x76 / 255.0, 0x76 / 255.0, 0x76 / 255.0, 1}, white), 4.5);
    // The two greys are one step of 255 apart, so a small slip in the sRGB-to-linear conversion
    // moves one of them across 4.5 and fails here.
    EXPECT_LT(contrastRatio(Color{0x77 / 255.0, 0x77 / 255.0, 0x77 / 255.0, 1}, white), 4.5);
}

// Six program colours on four backgrounds make 24 pairs. Each pair must reach kMinimumContrast
// against the very background handed to shownTextColor, and must keep its hue and alpha.
TEST(DarkScheme, EveryTextColourReadsAgainstEveryBackgroundInItsOwnHue) {
    const SchemeColors& dark = colorsOf(Scheme::dark);
    for (const NamedColor& text : kProgramColors) {
        for (const NamedBackground& background : kBackgrounds) {
            SCOPED_TRACE(testing::Message() << text.name << " on " << background.name);
            // The background is passed in, so the colour shown may differ from one background to
            // another; the ratio is then measured against that same background.
            const Color shown = shownTextColor(text.color, Scheme::dark, dark.*background.color);
            const double ratio = contrastRatio(shown, dark.*background.color);
            EXPECT_GE(ratio, kMinimumContrast) << ratio;
            // The same hue: errors stay red, each mode keeps its colour.
            EXPECT_NEAR(hueOf(shown), hueOf(text.color), 0.01);
            // Alpha passes through unchanged; only the colour components may be adjusted.
            EXPECT_EQ(shown.alpha, text.color.alpha);
        }
    }
    // The dark backgrounds are dark: light text on them, not the reverse.
    for (const NamedBackground& background : kBackgrounds)
        EXPECT_LT(relativeLuminance(dark.*background.color), 0.05) << background.name;
}

// These are the role pairs a widget draws text with. They are checked in the Active group only.
TEST(DarkScheme, ThePalettesOwnTextReadsOnItsBackgrounds) {
    const QPalette palette = darkPalette();
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},  {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},  {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::Text, QPalette::AlternateBase}, {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    auto color = [&](QPalette::ColorRole role) {
        const QColor c = palette.color(QPalette::Active, role);
        // Alpha is forced to 1, so the ratio is measured on opaque colours whatever alpha the
        // palette holds.
        return Color{c.redF(), c.greenF(), c.blueF(), 1};
    };
    for (const auto& [text, background] : pairs) {
        SCOPED_TRACE(testing::Message() << text << " on " << background);
        EXPECT_GE(contrastRatio(color(text), color(background)), kMinimumContrast);
    }
    // The program's own dark palette must be recognised as dark, since the same test decides the
    // scheme when the portal gives no preference.
    EXPECT_TRUE(isDarkPalette(palette));
}

// Out-of-range, infinite and NaN components must still give a readable colour. Any NaN that
// reached the ratio would fail EXPECT_GE, because every comparison with NaN is false.
TEST(DarkScheme, AColourThatIsNotANumberStillReads) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Color background = colorsOf(Scheme::dark).stripTop;
    for (const Color& odd : {Color{nan, nan, nan, 1}, Color{-3, 7, nan, 1},
                             Color{std::numeric_limits<double>::infinity(), 0, 0, 1}}) {
        const Color shown = shownTextColor(odd, Scheme::dark, background);
        EXPECT_GE(contrastRatio(shown, background), kMinimumContrast);
    }
}

// In the light scheme shownTextColor hands back exactly the colour it was given, and every light
// background has a relative luminance above 0.7.
TEST(LightScheme, ShowsEveryColourAsSetAndItsBackgroundsAreLight) {
    const SchemeColors& light = colorsOf(Scheme::light);
    for (const NamedColor& text : kProgramColors) {
        EXPECT_EQ(shownTextColor(text.color, Scheme::light, light.stripTop), text.color)
            << text.name;
    }
    for (const NamedBackground& background : kBackgrounds)
        EXPECT_GT(relativeLuminance(light.*background.color), 0.7) << background.name;
}

// Only Window and WindowText are set; every other role keeps the default QPalette's colour.
QPalette paletteOf(QColor window, QColor text) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// A portal value of 1 gives dark and 2 gives light, whatever the desktop palette says. 0, no value
// at all, or an unknown value such as 7 leaves the choice to the palette.
TEST(SchemeChoice, ThePortalDecidesUnlessItHasNoPreference) {
    const QPalette lightDesktop = paletteOf(QColor(0xef, 0xef, 0xef), Qt::black);
    const QPalette darkDesktop = paletteOf(QColor(0x20, 0x21, 0x24), QColor(0xe8, 0xea, 0xed));
    struct Case {
        std::optional<std::uint32_t> portal;
        const QPalette* desktop;
        Scheme expected;
    };
    const Case cases[] = {
        {1u, &lightDesktop, Scheme::dark},
        {2u, &darkDesktop, Scheme::light},
        {0u, &lightDesktop, Scheme::light},
        {0u, &darkDesktop, Scheme::dark},
        {std::nullopt, &lightDesktop, Scheme::light},
        {std::nullopt, &darkDesktop, Scheme::dark},
        {7u, &lightDesktop, Scheme::light},
        {7u, &darkDesktop, Scheme::dark},
    };
    for (const Case& c : cases) {
        // The trace prints -1 when there is no portal value.
        SCOPED_TRACE(testing::Message() << (c.portal ? int(*c.portal) : -1) << " "
                                        << (c.desktop == &darkDesktop ? "dark" : "light"));
        EXPECT_EQ(schemeFor(c.portal, *c.desktop), c.expected);
    }
}

// The portal's value can arrive wrapped in QDBusVariant zero, one or two levels deep. An unsigned
// 1 and an int 2 are both read, while a string, a negative number or an empty variant give no
// value.
TEST(PortalValue, IsTheNumberInsideItsVariants) {
    auto wrapped = [](QVariant value, int levels) {
        // Each pass wraps the previous variant once more, so levels 2 gives a QDBusVariant holding
        // a QDBusVariant.
        for (int i = 0; i < levels; ++i) value = QVariant::fromValue(QDBusVariant(value));
        return value;
    };
    for (int levels : {0, 1, 2}) {
        SCOPED_TRACE(levels);
        EXPECT_EQ(colorSchemeValue(wrapped(QVariant(1u), levels)), 1u);
        EXPECT_EQ(colorSchemeValue(wrapped(QVariant(2), levels)), 2u);
        EXPECT_EQ(colorSchemeValue(wrapped(QVariant(QStringLiteral("dark")), levels)),
                  std::nullopt);
        EXPECT_EQ(colorSchemeValue(wrapped(QVariant(-1), levels)), std::nullopt);
        EXPECT_EQ(colorSchemeValue(wrapped(QVariant(), levels)), std::nullopt);
    }
    // Wrapped beyond any reason: not read.
    EXPECT_EQ(colorSchemeValue(wrapped(QVariant(1u), 9)), std::nullopt);
}

} // namespace
