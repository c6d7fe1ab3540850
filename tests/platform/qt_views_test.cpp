// The Qt views and small services as the program uses them: frames with the
// origin at the bottom left, the display lines, the tape, pop-up lists,
// images, the clipboard, the timer, the log and the tool windows.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "platform/qt/backend.h"
#include "platform/qt/color_scheme.h"
#include "tests/platform/qt_interface_fixture.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::Rect;
using namespace platform::qt;

class Recorder final : public platform::ActionTarget {
  public:
    void performAction(platform::Action action, void* sender) override {
        performed.emplace_back(action, sender);
    }
    std::vector<std::pair<platform::Action, void*>> performed;
};

class QtViews : public QtInterfaceTest {};

TEST_F(QtViews, FramesCountFromTheBottomLeftCornerOfTheParent) {
    // The main line is the upper one: its frame's y is the lower line's top.
    const StripLayout layout = stripLayout(QGuiApplication::font());
    const int height = layout.viewHeight;
    const int line = layout.lineHeight;
    const DisplayLine& stack1 = qttest::qtView<DisplayLine>(objects().stack1);
    EXPECT_EQ(stack1.geometry().top(), height - layout.stack2Y - 2 * line);
    DisplayLine& stack2 = qttest::qtView<DisplayLine>(objects().stack2);
    EXPECT_EQ(stack2.geometry().top(), height - layout.stack2Y - line);
    EXPECT_EQ(stack2.geometry().top(), stack1.geometry().bottom() + 1);
    stack2.setFrame(Rect{-10, 0, 142, 15});
    EXPECT_EQ(stack2.geometry().topLeft(), QPoint(-10, height - 15));
    EXPECT_EQ(ui.stack2->frame(), (Rect{-10, 0, 142, 15}));
    EXPECT_EQ(ui.calcView->frame().width, layout.viewWidth);
    EXPECT_EQ(ui.smallView->frame().width, 22);
}

TEST_F(QtViews, SizeToFitGivesTheTextsWidthAndKeepsPositionAndHeight) {
    platform::TextField& line = *ui.stack2;
    line.setFrame(Rect{-5, 0, 142, 15});
    line.setStringValue("1+2");
    line.sizeToFit();
    const double narrow = line.frame().width;
    line.setStringValue("1+2+3+4+5+6+7+8+9+10+11+12+13");
    line.sizeToFit();
    const double wide = line.frame().width;
    const DisplayLine& stack2 = qttest::qtView<DisplayLine>(objects().stack2);
    const int advance =
        stack2.fontMetrics().horizontalAdvance(QStringLiteral("1+2+3+4+5+6+7+8+9+10+11+12+13"));
    EXPECT_EQ(wide, advance + 2 * DisplayLine::kMargin);
    EXPECT_GT(wide, 120); // wide enough for the program to shift it
    EXPECT_LT(narrow, wide);
    EXPECT_EQ(line.frame().x, -5);
    EXPECT_EQ(line.frame().height, 15);
    // The widget is as wide as its text even beyond the frame, so that a
    // shifted line shows its end.
    line.setFrame(Rect{-(wide - 120), 0, 100, 15});
    EXPECT_EQ(stack2.width(), int(wide));
}

TEST_F(QtViews, DisplayLinesKeepTextAndColourAsSet) {
    ui.stack1->setStringValue("*Underflow*");
    ui.stack1->setTextColor(platform::Color{1, 0, 0, 1});
    EXPECT_EQ(ui.stack1->stringValue(), "*Underflow*");
    EXPECT_EQ(ui.stack1->textColor(), (platform::Color{1, 0, 0, 1}));
    // Until the program writes them: the empty display of algebraic mode.
    EXPECT_EQ(ui.stack2->stringValue(), "");
    EXPECT_EQ(ui.stack2->textColor(), (platform::Color{0, 0, 0, 1}));
}

TEST_F(QtViews, TheTapeAppendsCountsInUtf16AndKeepsTheNewestLineInView) {
    platform::TextView& tape = *ui.tapeField;
    // Monospaced: as wide an i as an M (fontconfig does not always flag the
    // font as fixed pitch).
    const QFontMetrics metrics = objects().tapeField->fontMetrics();
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')),
              metrics.horizontalAdvance(QLatin1Char('M')));
    EXPECT_TRUE(objects().tapeField->isReadOnly());
    ui.tapeField->window()->makeKeyAndOrderFront();
    for (int k = 0; k < 200; ++k) {
        tape.replaceCharactersInRange(tape.length(), 0, "π>r     \n");
        tape.moveDown();
        tape.replaceCharactersInRange(tape.length(), 0, "3.141592654e+00\n");
        tape.moveDown();
    }
    EXPECT_EQ(tape.length(), 200u * (9 + 16)); // π is one code unit
    EXPECT_EQ(tape.string().substr(0, 26), "π>r     \n3.141592654e+00\n");
    EXPECT_EQ(objects().tapeField->insertionPoint(), tape.length());
    // Scrolled down so far that the insertion point, on the newest line, shows.
    TapeView& view = *objects().tapeField;
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect()));
    // A replacement reaching past the end is cut short there.
    tape.replaceCharactersInRange(tape.length() - 3, 100, "!");
    EXPECT_EQ(tape.string().substr(tape.string().size() - 14), "3.141592654e+!");
}

TEST_F(QtViews, MoveDownGoesOneLineDownAndToTheEndFromTheLast) {
    TapeView& tape = *objects().tapeField;
    tape.replaceCharactersInRange(0, 0, "abc\nde\nfghij");
    tape.setInsertionPoint(2); // "ab|c"
    tape.moveDown();
    EXPECT_EQ(tape.insertionPoint(), 6u); // end of "de", the shorter line
    tape.moveDown();
    EXPECT_EQ(tape.insertionPoint(), 9u); // "fg|hij": same column
    tape.moveDown();
    EXPECT_EQ(tape.insertionPoint(), 12u); // the last line: to the end
}

TEST_F(QtViews, PopUpListsFollowTheLayersSelectionRules) {
    platform::PopUpButton& list = *ui.unitFrom;
    list.removeAllItems();
    EXPECT_EQ(list.indexOfSelectedItem(), -1);
    EXPECT_EQ(list.titleOfSelectedItem(), "");
    list.addItemWithTitle("N");
    EXPECT_EQ(list.indexOfSelectedItem(), 0);
    list.addItemWithTitle("dyne");
    list.selectItemAtIndex(1);
    EXPECT_EQ(list.titleOfSelectedItem(), "dyne");
    list.selectItemAtIndex(7);
    EXPECT_EQ(list.indexOfSelectedItem(), -1);
    EXPECT_EQ(list.itemTitleAtIndex(-1), "");
    // The hot-key list names the Linux combinations, in the program's order.
    ASSERT_EQ(ui.hotKeyPopUp->numberOfItems(), 7);
    EXPECT_EQ(ui.hotKeyPopUp->itemTitleAtIndex(2), "Ctrl+Super+Escape");
    EXPECT_EQ(ui.hotKeyPopUp->itemTitleAtIndex(6), "Ctrl+Alt+Space");
}

TEST_F(QtViews, PopUpListsShowTheSelectionAndTheUsersChoiceSendsTheAction) {
    Recorder recorder;
    backend.loadInterface(recorder, &delegate);
    platform::PopUpButton& list = *ui.unitPopUp;
    const PopUp& shown = *objects().unitPopUp;
    list.removeAllItems();
    EXPECT_EQ(shown.count(), 0);
    for (const char* title : {"Force", "Distance", "Temperature"}) list.addItemWithTitle(title);
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown.itemText(2).toStdString(), "Temperature");
    EXPECT_EQ(shown.currentIndex(), 0);
    list.selectItemAtIndex(2);
    EXPECT_EQ(shown.currentIndex(), 2);
    list.selectItemAtIndex(-4);
    EXPECT_EQ(shown.currentIndex(), -1);
    EXPECT_TRUE(recorder.performed.empty()); // the program's own changes send nothing
    // The user steps to the next entry with the arrow key: that is the
    // selection now, and the list sends its action with itself as sender.
    list.selectItemAtIndex(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(objects().unitPopUp, &down);
    EXPECT_EQ(shown.currentIndex(), 1);
    EXPECT_EQ(list.indexOfSelectedItem(), 1);
    EXPECT_EQ(list.titleOfSelectedItem(), "Distance");
    ASSERT_EQ(recorder.performed.size(), 1u);
    EXPECT_EQ(recorder.performed[0],
              std::make_pair(platform::Action::changeUnitType, static_cast<void*>(ui.unitPopUp)));
}

// The strip's icons, by the names the program asks for.
constexpr const char* kStripImages[] = {"active.png", "inactive.png", "deg.png",
                                        "rad.png",    "alg.png",      "rpn.png"};

TEST_F(QtViews, TheStripsImagesAndTheIconAreResourcesKnownByName) {
    for (const char* name : kStripImages) {
        SCOPED_TRACE(name);
        auto* image = dynamic_cast<Image*>(backend.imageNamed(name));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->name(), name);
        EXPECT_TRUE(image->isVector());
        EXPECT_EQ(image->size(), QSize(14, 14));
        EXPECT_EQ(backend.imageNamed(name), image); // one object per name
    }
    // Each mode and each angle has a picture of its own.
    EXPECT_NE(dynamic_cast<Image*>(backend.imageNamed("alg.png"))->pixmap(2).toImage(),
              dynamic_cast<Image*>(backend.imageNamed("rpn.png"))->pixmap(2).toImage());
    EXPECT_NE(dynamic_cast<Image*>(backend.imageNamed("deg.png"))->pixmap(2).toImage(),
              dynamic_cast<Image*>(backend.imageNamed("rad.png"))->pixmap(2).toImage());
    EXPECT_NE(backend.imageNamed("tallywick.png"), nullptr);
    EXPECT_EQ(backend.imageNamed("missing.png"), nullptr);
    EXPECT_EQ(backend.imageNamed("../images/active.png"), nullptr);
    EXPECT_EQ(backend.imageNamed(""), nullptr);
    // The activity icon says "inactive" before the first activation, in both
    // faces of the status item.
    EXPECT_EQ(ui.activeIcon->image(), backend.imageNamed("inactive.png"));
    EXPECT_EQ(objects().smallIcon->image(), backend.imageNamed("inactive.png"));
    ui.activeIcon->setImage(backend.imageNamed("active.png"));
    EXPECT_EQ(objects().smallIcon->image(), backend.imageNamed("active.png"));
}

// The share of a picture's pixels that are neither clear nor solid: the
// soft edge a bitmap gets when it is enlarged.
double softShare(const QImage& image) {
    int soft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            soft += alpha > 25 && alpha < 230;
        }
    return double(soft) / (image.width() * image.height());
}

TEST_F(QtViews, TheStripsImagesAreDrawnAfreshAtEveryScale) {
    for (const char* name : kStripImages) {
        auto* image = dynamic_cast<Image*>(backend.imageNamed(name));
        ASSERT_NE(image, nullptr) << name;
        const QImage one = image->pixmap(1).toImage();
        for (const qreal ratio : {1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << name << " at " << ratio);
            const QImage drawn = image->pixmap(ratio).toImage();
            const int side = int(std::ceil(14 * ratio));
            EXPECT_EQ(drawn.size(), QSize(side, side));
            // Sharper than the picture of scale 1 enlarged.
            const QImage enlarged =
                one.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(softShare(drawn), softShare(enlarged));
        }
    }
    // The view paints the drawing at the resolution of what it paints on.
    platform::Image* rad = backend.imageNamed("rad.png");
    ui.trigIcon->setImage(rad);
    auto& view = qttest::qtView<ImageView>(ui.trigIcon);
    QImage painted(28, 28, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::transparent);
    view.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage expected = dynamic_cast<Image*>(rad)->pixmap(2).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    EXPECT_EQ(painted, expected);
}

TEST_F(QtViews, AFieldsTextColourFollowsTheDesktopBetweenLightAndDark) {
    const platform::Color darkBlue{0, 0, 0.5, 1};
    ui.xMin->setTextColor(darkBlue);
    auto& field = qttest::qtView<EditField>(ui.xMin);
    auto textOf = [&] {
        const QColor c = field.palette().color(QPalette::Text);
        return platform::Color{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    };
    EXPECT_EQ(field.palette().color(QPalette::Text), qColorOf(darkBlue));

    QPalette darkDesktop;
    darkDesktop.setColor(QPalette::Window, QColor(0x20, 0x21, 0x24));
    darkDesktop.setColor(QPalette::WindowText, QColor(0xe8, 0xea, 0xed));
    QApplication::setPalette(darkDesktop);
    qttest::processEvents();
    ASSERT_EQ(currentScheme(), Scheme::dark);
    EXPECT_GE(contrastRatio(textOf(), colorsOf(Scheme::dark).base), kMinimumContrast);
    EXPECT_NEAR(QColor(field.palette().color(QPalette::Text)).hslHueF(),
                qColorOf(darkBlue).hslHueF(), 0.01);
    EXPECT_EQ(ui.xMin->textColor(), darkBlue); // the program's colour, as it set it

    QApplication::setPalette(QPalette());
    qttest::processEvents();
    ASSERT_EQ(currentScheme(), Scheme::light);
    EXPECT_EQ(field.palette().color(QPalette::Text), qColorOf(darkBlue));
}

TEST_F(QtViews, TheClipboardGetsTheMainLineAsUnicodeText) {
    platform::Pasteboard& pasteboard = backend.generalPasteboard();
    const std::string type(platform::kStringPboardType);
    pasteboard.declareTypes({type}, this);
    EXPECT_TRUE(pasteboard.setData("14", type));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "14");
    pasteboard.declareTypes({type}, this);
    EXPECT_TRUE(pasteboard.setData("\xb9*2", type)); // Mac OS Roman pi
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "π*2");
    EXPECT_FALSE(pasteboard.setData("x", "image/png")); // not declared
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "π*2");
}

TEST_F(QtViews, TheTimerIsPreciseRepeatsAndStopsForGood) {
    int calls = 0;
    auto* timer = static_cast<Timer*>(backend.scheduledTimer(0.5, [&calls] { ++calls; }));
    EXPECT_EQ(timer->qtTimer().interval(), 500);
    EXPECT_EQ(timer->qtTimer().timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->qtTimer().isActive());
    EXPECT_FALSE(timer->qtTimer().isSingleShot());
    timer->fire();
    EXPECT_EQ(calls, 1);
    timer->invalidate();
    timer->fire();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(timer->qtTimer().isActive());
    // A short timer runs from the event loop.
    int ticks = 0;
    backend.scheduledTimer(0.001, [&ticks] { ++ticks; });
    EXPECT_TRUE(qttest::processUntil([&ticks] { return ticks >= 3; }));
}

TEST_F(QtViews, LogLinesGoToStandardErrorWithTimeAndProcess) {
    testing::internal::CaptureStderr();
    backend.log("Force\n");
    backend.log("no line end");
    const std::string logged = testing::internal::GetCapturedStderr();
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} tallywick\[\d+\] )";
    const std::regex whole(stamp + "Force\n" + stamp + "no line end\n");
    EXPECT_TRUE(std::regex_match(logged, whole)) << logged;
}

TEST_F(QtViews, WindowsComeForwardAsKeyAndCloseToTheNextOne) {
    platform::Window& units = *ui.unitWindow;
    platform::Window& graph = *ui.graphView->window();
    platform::Window& tape = *ui.tapeField->window();
    EXPECT_FALSE(units.isVisible());
    units.makeKeyAndOrderFront();
    graph.makeKeyAndOrderFront();
    tape.makeKeyAndOrderFront();
    EXPECT_TRUE(units.isVisible() && graph.isVisible() && tape.isVisible());
    EXPECT_TRUE(tape.isKeyWindow());
    EXPECT_EQ(backend.application().keyWindow(), &tape);
    tape.performClose();
    EXPECT_FALSE(tape.isVisible());
    EXPECT_TRUE(graph.isKeyWindow()); // the front-most left
    units.makeKeyAndOrderFront();
    EXPECT_TRUE(units.isKeyWindow());
    EXPECT_FALSE(graph.isKeyWindow());
    units.performClose();
    graph.performClose();
    EXPECT_EQ(backend.application().keyWindow(), nullptr);
    // Closing a window that is not on screen changes nothing.
    graph.performClose();
    EXPECT_FALSE(graph.isVisible());
}

TEST_F(QtViews, HidingPutsEveryWindowAwayAndActivationBringsThemBack) {
    platform::Window& units = *ui.unitWindow;
    platform::Window& graph = *ui.graphView->window();
    units.makeKeyAndOrderFront();
    graph.makeKeyAndOrderFront();
    backend.application().hide();
    EXPECT_FALSE(units.isVisible());
    EXPECT_FALSE(graph.isVisible());
    EXPECT_EQ(backend.application().keyWindow(), nullptr);
    backend.application().activateIgnoringOtherApps(true);
    EXPECT_TRUE(units.isVisible());
    EXPECT_TRUE(graph.isVisible());
    EXPECT_EQ(backend.application().keyWindow(), &graph);
}

TEST_F(QtViews, WindowsLineUpBelowTheStripsOnTheirFirstShowing) {
    // No strip is shown here: the windows line up below where it comes, at
    // the right corner, leftwards as far as the middle of the screen (800
    // pixels wide offscreen: one window a row).
    platform::Window& graph = *ui.graphView->window();
    platform::Window& tape = *ui.tapeField->window();
    graph.makeKeyAndOrderFront();
    tape.makeKeyAndOrderFront();
    const QWidget& graphWidget = objects().graphWindow->widget();
    const QWidget& tapeWidget = objects().tapeWindow->widget();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(graphWidget.frameGeometry().top(), kStripHeight);
    EXPECT_GT(graphWidget.frameGeometry().center().x(), area.center().x());
    ASSERT_EQ(area.width(), 800);
    EXPECT_GT(tapeWidget.frameGeometry().top(), graphWidget.frameGeometry().bottom());
    EXPECT_EQ(tapeWidget.frameGeometry().right(), graphWidget.frameGeometry().right());
    // Shown again, a window keeps its place.
    const QPoint before = tapeWidget.pos();
    tape.performClose();
    tape.makeKeyAndOrderFront();
    EXPECT_EQ(tapeWidget.pos(), before);
}

TEST_F(QtViews, WindowsHaveTheirTitlesAndTheControllerDelegatesThreeOfThem) {
    EXPECT_EQ(ui.prefsWindow->title(), "Preferences");
    EXPECT_EQ(ui.unitWindow->delegate(), &delegate);
    EXPECT_EQ(ui.graphView->window()->delegate(), &delegate);
    EXPECT_EQ(ui.tapeField->window()->delegate(), &delegate);
    EXPECT_EQ(ui.prefsWindow->delegate(), nullptr);
    EXPECT_EQ(ui.boundsWindow->delegate(), nullptr);
    // The status item's views belong to no window.
    EXPECT_EQ(ui.stack1->window(), nullptr);
    EXPECT_EQ(ui.calcView->window(), nullptr);
}

} // namespace
