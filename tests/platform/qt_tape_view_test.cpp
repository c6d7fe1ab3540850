// The tape's own text view, offscreen: where a click lands, selecting with
// the mouse and the keys, what drops a selection, and how it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>

#include "platform/qt/tape_view.h"
#include "platform/text.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::qt::TapeView;

class QtTapeView : public ::testing::Test {
  protected:
    void SetUp() override {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void setText(const std::string& text) {
        view.replaceCharactersInRange(0, view.length(), text);
        view.setInsertionPoint(0);
    }
    std::u16string text() const { return platform::utf16FromUtf8(view.string()); }
    std::string between(std::size_t from, std::size_t to) const {
        return platform::utf8FromUtf16(text().substr(from, to - from));
    }
    // Where the caret of location is drawn: its left edge, half way down.
    QPoint pointOf(std::size_t location) {
        view.setInsertionPoint(location);
        const QRect caret = view.cursorRect();
        return QPoint(caret.x(), caret.center().y());
    }
    QWidget* surface() { return view.viewport(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&view, key, modifiers);
    }

    TapeView view{platform::Rect{0, 0, 320, 240}, nullptr};
};

// The caret positions of one line as Qt's text layout places them: the
// reference the view's hit testing is held against.
std::vector<qreal> layoutPositions(const QString& line, const QFont& font) {
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine shaped = layout.createLine();
    shaped.setLineWidth(100000);
    layout.endLayout();
    std::vector<qreal> positions;
    for (int column = 0; column <= line.size(); ++column)
        positions.push_back(shaped.cursorToX(column));
    return positions;
}

TEST_F(QtTapeView, AClickLandsOnTheCharacterBoundaryNearestToIt) {
    // Digits, letters and characters another font may draw (π, √, °).
    const std::vector<std::string> lines = {"1.25+2.25     ", "6.750000000e+00", "π>r √2 ×3°", "",
                                            "x"};
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    setText(all);
    std::size_t start = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const QString shown = QString::fromStdString(line);
        const std::vector<qreal> positions = layoutPositions(shown, view.font());
        const int y = pointOf(start).y();
        const int right = int(TapeView::kMargin + positions.back()) + 20;
        for (int x = 0; x <= right; ++x) {
            // The nearest boundary by the layout; a pointer half way between
            // two proves nothing.
            const qreal offset = x - TapeView::kMargin;
            std::size_t nearest = 0;
            for (std::size_t column = 1; column < positions.size(); ++column)
                if (std::abs(positions[column] - offset) < std::abs(positions[nearest] - offset))
                    nearest = column;
            bool tie = false;
            for (std::size_t column = 0; column < positions.size(); ++column)
                if (column != nearest && std::abs(std::abs(positions[column] - offset) -
                                                  std::abs(positions[nearest] - offset)) < 1)
                    tie = true;
            if (tie) continue;
            QTest::mouseClick(surface(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            ASSERT_EQ(view.insertionPoint(), start + nearest) << "x = " << x;
        }
        start += std::size_t(shown.size()) + 1;
    }
    // Above the first line and below the last: the first and the last line.
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 1));
    EXPECT_EQ(view.insertionPoint(), text().find(u'\n'));
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(200, surface()->height() - 1));
    EXPECT_EQ(view.insertionPoint(), view.length());
}

TEST_F(QtTapeView, DraggingSelectsAcrossLinesInEitherDirectionAndShiftClickExtends) {
    setText("2*(3+4)     \n1.400000000e+01\nπ*2     \n6.283185307e+00\n");
    const std::u16string all = text();
    const std::size_t from = 3;                     // "2*(|3+4)"
    const std::size_t to = all.find(u'*', 20) + 1;  // "π*|2"
    const std::size_t later = all.find(u"307") + 1; // "6.283185|307"
    struct Drag {
        std::size_t press, release;
    };
    for (const Drag drag : {Drag{from, to}, Drag{to, from}}) {
        const QPoint pressAt = pointOf(drag.press), releaseAt = pointOf(drag.release);
        const QPoint halfWay = (pressAt + releaseAt) / 2;
        QTest::mousePress(surface(), Qt::LeftButton, Qt::NoModifier, pressAt);
        QTest::mouseMove(surface(), halfWay);
        QTest::mouseMove(surface(), releaseAt);
        QTest::mouseRelease(surface(), Qt::LeftButton, Qt::NoModifier, releaseAt);
        EXPECT_EQ(view.selectedText(), between(from, to));
        EXPECT_EQ(view.insertionPoint(), drag.release);
    }
    // Shift+click moves the free end; the anchor (the press) stays.
    const QPoint laterAt = pointOf(later);
    QTest::mousePress(surface(), Qt::LeftButton, Qt::NoModifier, pointOf(from));
    QTest::mouseRelease(surface(), Qt::LeftButton, Qt::NoModifier, pointOf(from));
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::ShiftModifier, laterAt);
    EXPECT_EQ(view.selectedText(), between(from, later));
    // A click inside it, without a drag, drops it there.
    const std::size_t inside = (from + later) / 2;
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::NoModifier, pointOf(inside));
    EXPECT_EQ(view.selectedText(), "");
    EXPECT_EQ(view.insertionPoint(), inside);
    // And a plain click elsewhere drops a selection too.
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::ShiftModifier, laterAt);
    ASSERT_NE(view.selectedText(), "");
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::NoModifier, pointOf(0));
    EXPECT_EQ(view.selectedText(), "");
}

TEST_F(QtTapeView, ADragBeyondTheBottomEdgeScrollsAndSelectsOn) {
    std::string many;
    for (int k = 0; k < 100; ++k) many += "line " + std::to_string(k) + "\n";
    setText(many);
    ASSERT_EQ(view.verticalScrollBar()->value(), 0);
    QTest::mousePress(surface(), Qt::LeftButton, Qt::NoModifier, pointOf(0));
    const QPoint below(20, surface()->height() + 30);
    QTest::mouseMove(surface(), below);
    const int scrolled = view.verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    // The pointer stays there: the view scrolls on by itself.
    EXPECT_TRUE(qttest::processUntil([&] { return view.verticalScrollBar()->value() > scrolled; }));
    QTest::mouseRelease(surface(), Qt::LeftButton, Qt::NoModifier, below);
    const int stopped = view.verticalScrollBar()->value();
    qttest::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), stopped);
    const std::string selected = view.selectedText();
    EXPECT_EQ(selected, between(0, view.insertionPoint()));
    EXPECT_GT(std::count(selected.begin(), selected.end(), '\n'),
              view.verticalScrollBar()->pageStep());
}

TEST_F(QtTapeView, ADoubleClickSelectsTheWordUnderThePointer) {
    setText("1.25+2.25     \nsqrt(π)\n");
    const std::u16string all = text();
    struct Case {
        std::size_t inside; // a character of the word
        const char* word;
    };
    const Case cases[] = {
        {0, "1.25"}, {6, "2.25"}, {all.find(u"sqrt") + 2, "sqrt"}, {all.find(u'π'), "π"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The middle of the character.
        const QPoint left = pointOf(c.inside), right = pointOf(c.inside + 1);
        QTest::mouseDClick(surface(), Qt::LeftButton, Qt::NoModifier, (left + right) / 2);
        EXPECT_EQ(view.selectedText(), c.word);
    }
    // A third click soon after, at the same place, takes the line with its
    // line break; a click long after is a click.
    const QPoint onSecondLine = pointOf(all.find(u"qrt"));
    const ulong start = 1000000;
    auto send = [&](QEvent::Type type, ulong timestamp) {
        QMouseEvent event(type, onSecondLine, surface()->mapToGlobal(onSecondLine), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(surface(), &event);
    };
    for (const bool soon : {true, false}) {
        SCOPED_TRACE(soon ? "soon" : "late");
        send(QEvent::MouseButtonDblClick, start);
        send(QEvent::MouseButtonRelease, start + 10);
        ASSERT_EQ(view.selectedText(), "sqrt");
        const ulong later = start + (soon ? 20 : 10 + ulong(QApplication::doubleClickInterval()));
        send(QEvent::MouseButtonPress, later);
        send(QEvent::MouseButtonRelease, later + 10);
        EXPECT_EQ(view.selectedText(), soon ? "sqrt(π)\n" : "");
    }
}

TEST_F(QtTapeView, KeysMoveTheInsertionPointAndWithShiftExtendTheSelection) {
    setText("abc\nde\nfghij");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        std::size_t from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t anchor, point; // afterwards
    };
    const Case cases[] = {
        {2, Qt::Key_Right, shift, 2, 3},             // "c"
        {2, Qt::Key_Left, shift, 2, 1},              // "b"
        {2, Qt::Key_Right, Qt::NoModifier, 3, 3},    //
        {0, Qt::Key_Left, shift, 0, 0},              // nothing before the start
        {2, Qt::Key_Down, shift, 2, 6},              // to the end of the shorter "de"
        {9, Qt::Key_Up, shift, 9, 6},                // "fg|hij" up: "de|"
        {1, Qt::Key_Up, shift, 1, 0},                // the first line: to the start
        {10, Qt::Key_Down, shift, 10, 12},           // the last line: to the end
        {5, Qt::Key_Home, shift, 5, 4},              // "d"
        {0, Qt::Key_End, shift, 0, 3},               // "abc"
        {5, Qt::Key_End, Qt::NoModifier, 6, 6},      //
        {1, Qt::Key_End, ctrlShift, 1, 12},          // to the end of the text
        {9, Qt::Key_Home, ctrlShift, 9, 0},          // to its start
        {9, Qt::Key_Home, Qt::ControlModifier, 0, 0} //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
        view.setInsertionPoint(c.from);
        key(c.key, c.modifiers);
        EXPECT_EQ(view.insertionPoint(), c.point);
        EXPECT_EQ(view.selectedText(),
                  between(std::min(c.anchor, c.point), std::max(c.anchor, c.point)));
    }
    // Two steps keep the anchor; the column survives a shorter line.
    view.setInsertionPoint(2);
    key(Qt::Key_Down, shift);
    key(Qt::Key_Down, shift);
    EXPECT_EQ(view.selectedText(), between(2, 9));
    // Without Shift an arrow ends a selection at its side.
    key(Qt::Key_Left);
    EXPECT_EQ(view.insertionPoint(), 2u);
    EXPECT_EQ(view.selectedText(), "");
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.selectedText(), view.string());
    key(Qt::Key_Right);
    EXPECT_EQ(view.insertionPoint(), view.length());
    EXPECT_EQ(view.selectedText(), "");
}

TEST_F(QtTapeView, PageKeysTurnAPageAndTheViewFollows) {
    std::string many;
    for (int k = 0; k < 100; ++k) many += std::to_string(k) + "\n";
    setText(many);
    const int page = view.verticalScrollBar()->pageStep();
    ASSERT_GT(page, 1);
    const std::u16string all = text();
    auto lineOf = [&](std::size_t location) {
        return std::count(all.begin(), all.begin() + std::ptrdiff_t(location), u'\n');
    };
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(lineOf(view.insertionPoint()), 2 * page);
    EXPECT_EQ(view.selectedText(), between(0, view.insertionPoint()));
    EXPECT_TRUE(surface()->rect().contains(view.cursorRect()));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    key(Qt::Key_PageUp);
    EXPECT_EQ(lineOf(view.insertionPoint()), page);
    EXPECT_EQ(view.selectedText(), "");
    EXPECT_TRUE(surface()->rect().contains(view.cursorRect()));
}

TEST_F(QtTapeView, AChangeOfTheTextOrOfTheInsertionPointDropsTheSelection) {
    setText("1+1     \n2.000000000e+00\n");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"append", [&] { view.replaceCharactersInRange(view.length(), 0, "2+2     \n"); }},
        {"replace before", [&] { view.replaceCharactersInRange(0, 1, "3"); }},
        {"set the insertion point", [&] { view.setInsertionPoint(3); }},
        {"moveDown", [&] { view.moveDown(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(view.selectedText(), view.string());
        change();
        EXPECT_EQ(view.selectedText(), "");
    }
    // Clearing the text leaves an empty line to stand on.
    key(Qt::Key_A, Qt::ControlModifier);
    view.replaceCharactersInRange(0, view.length(), "");
    EXPECT_EQ(view.insertionPoint(), 0u);
    EXPECT_EQ(view.selectedText(), "");
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.insertionPoint(), 0u);
}

TEST_F(QtTapeView, ALongLineScrollsSidewaysAndTheWheelScrollsDown) {
    std::string many;
    for (int k = 0; k < 60; ++k) many += "1+" + std::to_string(k) + "\n";
    const std::string wide(200, '9');
    setText(many + wide);
    // No wrapping: the wide line is one line, reached by the horizontal bar.
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    view.setInsertionPoint(view.length());
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(surface()->rect().contains(view.cursorRect()));
    view.setInsertionPoint(0);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    QWheelEvent wheel(QPointF(50, 50), QPointF(surface()->mapToGlobal(QPoint(50, 50))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface(), &wheel);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    // With Ctrl the wheel makes the text larger: taller lines, a wider line.
    const int height = view.cursorRect().height();
    const int wideAt = view.horizontalScrollBar()->maximum();
    QWheelEvent zoom(QPointF(50, 50), QPointF(surface()->mapToGlobal(QPoint(50, 50))), QPoint(),
                     QPoint(0, 3 * 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(surface(), &zoom);
    EXPECT_GT(view.cursorRect().height(), height);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), wideAt);
    EXPECT_EQ(surface()->cursor().shape(), Qt::IBeamCursor);
}

// The selection in the palette's highlight colours, the rest on its base,
// whatever the scheme (a dark palette here).
TEST_F(QtTapeView, TheSelectionAndTheTextAreDrawnInThePalettesColours) {
    QPalette colors = view.palette();
    colors.setColor(QPalette::Base, QColor(20, 22, 26));
    colors.setColor(QPalette::Text, QColor(230, 230, 230));
    colors.setColor(QPalette::Highlight, QColor(40, 110, 180));
    colors.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    view.setPalette(colors);
    setText("MMMMMMMM\nMMMMMMMM\n");
    view.setInsertionPoint(2);
    for (int k = 0; k < 9; ++k) key(Qt::Key_Right, Qt::ShiftModifier); // "MMMMMM\nMM"
    const QImage shown = surface()->grab().toImage();
    // A row just inside the top of each line's box, above the letters' ink.
    auto topOf = [&](std::size_t location) {
        view.setInsertionPoint(location);
        return view.cursorRect().top() + 1;
    };
    const int firstTop = topOf(0), secondTop = topOf(9);
    const int inFirst = (pointOf(4).x() + pointOf(5).x()) / 2;
    const int beforeIt = (pointOf(0).x() + pointOf(1).x()) / 2;
    const int afterIt = (pointOf(13).x() + pointOf(14).x()) / 2;
    EXPECT_EQ(shown.pixelColor(inFirst, firstTop), colors.color(QPalette::Highlight));
    EXPECT_EQ(shown.pixelColor(beforeIt, firstTop), colors.color(QPalette::Base));
    EXPECT_EQ(shown.pixelColor(beforeIt, secondTop), colors.color(QPalette::Highlight));
    EXPECT_EQ(shown.pixelColor(afterIt, secondTop), colors.color(QPalette::Base));
    // Letters in the text colour outside the selection, in the highlighted
    // text colour inside it.
    auto hasColour = [&](int left, int right, int top, const QColor& colour) {
        for (int x = left; x < right; ++x)
            for (int y = top; y < top + view.cursorRect().height() - 2; ++y)
                if (shown.pixelColor(x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(hasColour(pointOf(0).x(), pointOf(2).x(), firstTop, colors.color(QPalette::Text)));
    EXPECT_TRUE(hasColour(pointOf(3).x(), pointOf(7).x(), firstTop,
                          colors.color(QPalette::HighlightedText)));
    EXPECT_FALSE(hasColour(pointOf(3).x(), pointOf(7).x(), firstTop, colors.color(QPalette::Text)));
}

} // namespace
