// The strip on Qt, offscreen: the display lines as wide as the widest number
// "%.12g" writes in any font, the main line eliding what does not fit and
// never reaching under the icons, the command field's real width in the
// scroll rule, the strip following a dark or light palette of the desktop, the
// strips' top edge beside their own reservations, and tool windows opening
// next to the strip.
//
// With TALLYWICK_SHOTS set to a folder, the rendering tests leave their
// pictures there (strip-light.png, strip-dark.png) to be looked at.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include "app/Application.h"
#include "platform/qt/backend.h"
#include "tests/platform/qt_interface_fixture.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::Rect;
using namespace platform::qt;

std::string g12(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

// The texts "%.12g" writes at its widest: the extremes of double precision,
// 170!, and a number of twelve equal digits with a three-digit exponent of
// either sign, for every digit.
std::vector<QString> widestNumbers() {
    std::vector<QString> texts;
    for (double value :
         {-DBL_MAX, -DBL_MIN, -DBL_TRUE_MIN, 7.257415615307999e306, -1.23456789012e-308})
        texts.push_back(QString::fromStdString(g12(value)));
    for (char digit = '1'; digit <= '9'; ++digit) {
        for (const char* sign : {"+", "-"}) {
            const std::string text = std::string("-") + digit + "." + std::string(11, digit) + "e" +
                                     sign + std::string(3, digit);
            texts.push_back(QString::fromStdString(text));
        }
    }
    return texts;
}

TEST(StripLayout, EveryNumberFitsBesideTheIconsInEveryFontAndSize) {
    ASSERT_EQ(g12(7.257415615307999e306), "7.25741561531e+306"); // 170!
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        for (int pixels : {8, 12, 13, 17, 24, 40}) {
            SCOPED_TRACE(testing::Message() << family << " " << pixels << " px");
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(pixels);
            const QFontMetrics metrics(font);
            const StripLayout layout = stripLayout(font);
            for (const QString& number : widestNumbers()) {
                EXPECT_LE(metrics.horizontalAdvance(number) + 2 * DisplayLine::kMargin,
                          layout.lineWidth)
                    << number.toStdString();
            }
            EXPECT_GE(layout.iconX, layout.lineWidth);
            EXPECT_GE(layout.modeIconX, layout.iconX + kIconSide);
            EXPECT_GE(layout.viewWidth, layout.modeIconX + kIconSide);
            EXPECT_GE(layout.lineHeight, metrics.height());
            EXPECT_GE(layout.lineHeight, kIconSide);
            EXPECT_GE(layout.stack2Y, 0);
            EXPECT_LE(layout.stack2Y + 2 * layout.lineHeight, layout.viewHeight);
            EXPECT_GE(layout.viewHeight, kStripHeight);
        }
    }
}

TEST(StripLayout, GrowsWithTheFont) {
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(12);
    QFont large = small;
    large.setPixelSize(24);
    const StripLayout a = stripLayout(small);
    const StripLayout b = stripLayout(large);
    EXPECT_GT(b.lineWidth, a.lineWidth * 3 / 2);
    EXPECT_GT(b.viewHeight, a.viewHeight);
    EXPECT_GT(b.viewWidth, a.viewWidth);
}

class QtStripViews : public QtInterfaceTest {
  protected:
    DisplayLine& line(platform::TextField* field) { return qttest::qtView<DisplayLine>(field); }
    // calcView as painted, at the screen's pixel ratio 1.
    QImage render() { return objects().calcView->grab().toImage(); }
};

TEST_F(QtStripViews, TheStatusViewsFollowTheLayoutOfTheApplicationsFont) {
    const StripLayout layout = stripLayout(QGuiApplication::font());
    const double width = layout.lineWidth;
    const double height = layout.lineHeight;
    EXPECT_EQ(ui.stack1->frame(), (Rect{0, layout.stack2Y + height, width, height}));
    EXPECT_EQ(ui.stack2->frame(), (Rect{0, double(layout.stack2Y), width, height}));
    EXPECT_EQ(ui.calcView->frame(),
              (Rect{0, 0, double(layout.viewWidth), double(layout.viewHeight)}));
    EXPECT_EQ(ui.smallView->frame().height, layout.viewHeight);
    // The icons stand right of the lines, each on its line.
    for (platform::ImageView* icon : {ui.trigIcon, ui.activeIcon}) {
        EXPECT_EQ(icon->frame().x, layout.iconX);
        EXPECT_LE(icon->frame().x + icon->frame().width, layout.viewWidth);
    }
    EXPECT_GE(ui.trigIcon->frame().y, ui.stack1->frame().y);
    // The mode icon stands on the main line, right of the angle icon.
    EXPECT_EQ(ui.modeIcon->frame(), (Rect{double(layout.modeIconX), ui.trigIcon->frame().y,
                                          double(kIconSide), double(kIconSide)}));
    EXPECT_LE(layout.modeIconX + kIconSide, layout.viewWidth);
    EXPECT_LE(ui.activeIcon->frame().y + kIconSide, ui.stack2->frame().y + height);
    // Both lines draw in the application's font.
    EXPECT_EQ(line(ui.stack1).font(), QGuiApplication::font());
    EXPECT_EQ(line(ui.stack2).font(), QGuiApplication::font());
}

TEST_F(QtStripViews, TheMainLineElidesALongMessageAndKeepsItsText) {
    DisplayLine& stack1 = line(ui.stack1);
    const std::string message =
        "Syntax error: ^X is not a number, an operator or a name in 1+2+3+4+5+6+7+8+9";
    ui.stack1->setStringValue(message);
    EXPECT_EQ(ui.stack1->stringValue(), message); // the field holds it whole
    const QString drawn = stack1.drawnText();
    EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
    EXPECT_TRUE(QString::fromStdString(message).startsWith(drawn.chopped(1)));
    EXPECT_LE(stack1.fontMetrics().horizontalAdvance(drawn), stack1.room());
    EXPECT_EQ(stack1.width(), int(ui.stack1->frame().width)); // never wider than its frame
    // Every number is drawn whole.
    for (const QString& number : widestNumbers()) {
        ui.stack1->setStringValue(number.toStdString());
        EXPECT_EQ(stack1.drawnText(), number);
    }
    // The command line is never elided: it is shifted instead.
    DisplayLine& stack2 = line(ui.stack2);
    ui.stack2->setStringValue(message);
    EXPECT_EQ(stack2.drawnText().toStdString(), message);
    EXPECT_GT(stack2.width(), int(ui.stack2->frame().width));
}

TEST_F(QtStripViews, NothingOfTheMainLineReachesUnderTheIcons) {
    // The icon column of the upper line, as painted.
    const int iconX = int(ui.trigIcon->frame().x);
    const int upper = int(ui.calcView->frame().height - ui.stack1->frame().y);
    auto iconColumn = [&] {
        const QImage image = render();
        return image.copy(iconX, 0, image.width() - iconX, upper);
    };
    ui.stack1->setStringValue("-");
    const QImage alone = iconColumn();
    for (const std::string& text :
         {std::string("7.25741561531e+306"), g12(-DBL_MIN),
          std::string("*Domain error!* *Domain error!* *Domain error!*")}) {
        SCOPED_TRACE(text);
        ui.stack1->setStringValue(text);
        EXPECT_EQ(iconColumn(), alone);
    }
}

// The strip on the offscreen screen with calcView in it, as the program
// shows it.
class QtStripLook : public QtStripViews {
  protected:
    void SetUp() override {
        item = static_cast<StatusItem*>(backend.systemStatusBar().statusItemWithLength(
            float(ui.calcView->frame().width), 49151));
        item->setView(ui.calcView);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    void save(const QImage& image, const char* name) {
        const QString folder = qEnvironmentVariable("TALLYWICK_SHOTS");
        if (!folder.isEmpty()) image.save(folder + QLatin1Char('/') + QLatin1String(name));
    }
    QImage stripImage() {
        qttest::processEvents();
        return item->strip().grab().toImage();
    }
    // The share of the strip's pixels that are light, and the number of
    // the main line's pixels in its blue text: dark blue on the light
    // scheme, a light blue on the dark one.
    static double lightShare(const QImage& image) {
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) light += qGray(image.pixel(x, y)) > 180;
        return double(light) / (image.width() * image.height());
    }
    static int bluePixels(const QImage& image, bool lightText) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                count += lightText ? c.blue() > 200 && c.red() > 110 && c.blue() - c.red() > 40
                                   : c.blue() > 90 && c.red() < 60 && c.green() < 60;
            }
        }
        return count;
    }

    StatusItem* item = nullptr;
};

TEST_F(QtStripLook, TheStripFollowsTheDesktopsPaletteAndItsTextStaysReadable) {
    ui.stack1->setStringValue("7.25741561531e+306");
    ui.stack1->setTextColor(platform::Color{0, 0, 0.5, 1});
    const QImage light = stripImage();
    save(light, "strip-light.png");
    EXPECT_EQ(currentScheme(), Scheme::light);
    EXPECT_GT(lightShare(light), 0.6);
    EXPECT_GT(bluePixels(light, false), 20);

    // The desktop turns dark: its palette and a style sheet of its own.
    QPalette dark;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x20, 0x21, 0x24));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xe8, 0xea, 0xed));
    QApplication::setPalette(dark);
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #202124; color: #e8eaed; }"));
    const QImage darkImage = stripImage();
    save(darkImage, "strip-dark.png");
    EXPECT_EQ(currentScheme(), Scheme::dark);
    EXPECT_LT(lightShare(darkImage), 0.2);
    EXPECT_GT(bluePixels(darkImage, true), 20);
    EXPECT_EQ(bluePixels(darkImage, false), 0);
    // The tool windows take the dark palette.
    EXPECT_TRUE(isDarkPalette(QApplication::palette()));

    // And light again.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
    const QImage lightAgain = stripImage();
    EXPECT_EQ(currentScheme(), Scheme::light);
    EXPECT_FALSE(isDarkPalette(QApplication::palette()));
    EXPECT_EQ(lightAgain, light);
}

TEST_F(QtStripLook, TheStripIsAsHighAsItsViewAndAtLeastTheLeastHeight) {
    EXPECT_EQ(item->strip().height(), std::max(int(ui.calcView->frame().height), kStripHeight));
    ContainerView tall(Rect{0, 0, 50, 47});
    item->setView(&tall);
    EXPECT_EQ(item->strip().height(), 47);
    ContainerView flat(Rect{0, 0, 50, 12});
    item->setView(&flat);
    EXPECT_EQ(item->strip().height(), kStripHeight);
    item->setView(ui.calcView);
}

TEST(StripReservation, NativePixelsScaleFromTheScreensCorner) {
    struct Case {
        QRect logical;
        QPoint origin;
        double ratio;
        QRect native;
    } const cases[] = {
        {QRect(858, 0, 166, 30), QPoint(0, 0), 1, QRect(858, 0, 166, 30)},
        {QRect(0, 0, 166, 30), QPoint(0, 0), 2, QRect(0, 0, 332, 60)},
        {QRect(346, 0, 166, 30), QPoint(0, 0), 2, QRect(692, 0, 332, 60)},
        // A screen right of another: its corner stays, the rest scales.
        {QRect(1024 + 346, 0, 166, 30), QPoint(1024, 0), 2, QRect(1024 + 692, 0, 332, 60)},
        {QRect(10, 0, 166, 30), QPoint(0, 0), 1.5, QRect(15, 0, 249, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio);
        EXPECT_EQ(nativeRect(c.logical, c.origin, c.ratio), c.native);
    }
}

TEST(StripReservation, TheStripsDoNotFollowTheFreeAreaDownBecauseOfTheirOwnReservations) {
    struct Case {
        const char* what;
        std::optional<int> known;
        int areaTop;
        int reserved; // 0: none
        int top;
    } const cases[] = {
        {"a free screen", std::nullopt, 0, 0, 0},
        {"a panel of 24 above, no strip yet", std::nullopt, 24, 0, 24},
        {"the strips' own reservation in force", 0, 30, 30, 0},
        {"below a panel, with their own reservation", 24, 54, 54, 24},
        {"another copy's strip already there", std::nullopt, 30, 30, 0},
        {"a panel reaching below the strips", 0, 40, 30, 40},
        {"the panel gone, no reservation in force", 24, 0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stripsTop(c.known, c.areaTop, 0, c.reserved), c.top);
    }
}

// The whole program, offscreen.
class QtStripProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        program.start();
        testing::internal::GetCapturedStdout();
        ui = backend.interfaceObjects();
    }

    StatusItem& item() { return *backend.systemStatusBar().items().at(0); }
    void press(int key, const QString& text) {
        QKeyEvent event = qttest::keyPress(key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(item().strip().windowHandle(), &event);
    }
    void type(const std::string& text) {
        for (char c : text) {
            const QChar ch = QLatin1Char(c);
            press(ch.toUpper().unicode(), QString(ch));
        }
    }
    void enter() { press(Qt::Key_Return, QStringLiteral("\r")); }
    QRect frameOf(platform::Window* window) {
        return dynamic_cast<Window&>(*window).widget().frameGeometry();
    }

    Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    InterfaceObjects* ui = nullptr;
};

TEST_F(QtStripProgram, OneHundredSeventyFactorialShowsWhole) {
    type("170!");
    enter();
    EXPECT_EQ(ui->stack1->stringValue(), "7.25741561531e+306");
    EXPECT_EQ(qttest::qtView<DisplayLine>(ui->stack1).drawnText(),
              QStringLiteral("7.25741561531e+306"));
    EXPECT_EQ(item().strip().width(), int(ui->calcView->frame().width));
}

TEST_F(QtStripProgram, TheCommandLineScrollsByItsFieldsRealWidth) {
    const double field = ui->stack2->frame().width;
    const DisplayLine& stack2 = qttest::qtView<DisplayLine>(ui->stack2);
    auto fitted = [&stack2](const std::string& text) {
        return stack2.fontMetrics().horizontalAdvance(QString::fromStdString(text)) +
               2 * DisplayLine::kMargin;
    };
    // Digits until the line is just as wide as its field, then one more.
    std::string line;
    while (fitted(line + "8") <= field) line += "8";
    type(line);
    EXPECT_EQ(ui->stack2->frame().x, 0);
    type("8");
    EXPECT_EQ(ui->stack2->frame().x, -(fitted(line + "8") - field));
    EXPECT_EQ(ui->stack2->frame().width, field);
}

TEST_F(QtStripProgram, ToolWindowsOpenBelowTheStripOnItsSideAndFollowItToTheOtherCorner) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect strip = item().strip().geometry();
    ASSERT_EQ(strip.right(), area.right()); // the right corner
    platform::Window* units = ui->unitWindow;
    platform::Window* tape = ui->tapeField->window();
    units->makeKeyAndOrderFront();
    tape->makeKeyAndOrderFront();
    for (platform::Window* window : {units, tape}) {
        const QRect frame = frameOf(window);
        EXPECT_GT(frame.top(), strip.bottom());
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_GE(frame.center().x(), area.center().x()); // the right half
    }
    EXPECT_GE(frameOf(units).right(), strip.left()); // under the strip
    // Closed and opened again, a window keeps its place.
    const QRect before = frameOf(units);
    units->performClose();
    units->makeKeyAndOrderFront();
    EXPECT_EQ(frameOf(units), before);

    units->performClose();
    tape->performClose();
    program.controller.performAction(platform::Action::moveLeft, nullptr);
    const QRect moved = item().strip().geometry();
    ASSERT_EQ(moved.left(), area.left());
    units->makeKeyAndOrderFront();
    tape->makeKeyAndOrderFront();
    for (platform::Window* window : {units, tape}) {
        const QRect frame = frameOf(window);
        EXPECT_GT(frame.top(), moved.bottom());
        EXPECT_TRUE(area.contains(frame));
        EXPECT_LT(frame.center().x(), area.center().x()); // the left half
    }
    EXPECT_LE(frameOf(units).left(), moved.right()); // under the strip
}

} // namespace
