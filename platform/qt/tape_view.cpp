/*
 * A read-only, scrolling view over a UTF-16 string and a sorted index of line-start offsets. Edits
 * go through replaceCharactersInRange, which rebuilds the index from the edited offset, widens or
 * remeasures the widest line, resets the scroll ranges and moves the caret. The selection is the
 * span between anchor_ and caret_. Every caret move goes through moveCaret, which clamps the
 * location, scrolls it into view and repaints. Scrolling the view causes itself is wrapped in
 * adjusting_, so only the user's scrolling clears followCaret_. Painting turns the dirty rectangle
 * into a range of lines through lineAtY and draws only those lines.
 */
#include "platform/qt/tape_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTimerEvent>
#include <QWheelEvent>

#include "platform/text.h"

namespace platform::qt {

namespace {

// The caret's width, as a text edit draws it.
constexpr qreal kCaretWidth = 1;
// A step of the horizontal bar (an arrow, the wheel), in pixels.
constexpr int kHorizontalStep = 20;
// How often a drag beyond an edge scrolls on, in milliseconds.
constexpr int kDragScrollInterval = 50;

// Caps a size for the Qt calls that take an int; for example 3000000000 becomes 2147483647.
int clampedToInt(std::size_t value) {
    return int(std::min<std::size_t>(value, INT_MAX));
}

// The X11 primary selection takes what the user selects, as in any text view.
void offerSelection(const std::u16string& selected) {
    // Does nothing where there is no clipboard or no primary selection; an empty selection leaves
    // the previous primary selection in place.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->supportsSelection() && !selected.empty())
        clipboard->setText(QString::fromStdU16String(selected), QClipboard::Selection);
}

} // namespace

// updateFontMetrics must run before updateScrollBars, because visibleLines divides the viewport
// height by lineHeight_.
TapeView::TapeView(const Rect& frame, QWidget* parent) : ViewWidget(frame, parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1); // the vertical bar counts lines
    horizontalScrollBar()->setSingleStep(kHorizontalStep);
    updateFontMetrics();
    updateScrollBars();
    place();
}

// The text

std::string TapeView::string() const {
    // Converts the whole text on every call, so the cost grows with the text.
    return utf8FromUtf16(text_);
}

// Out-of-range arguments are cut to the text: with 10 code units, location 12 becomes 10 (an
// append), and location 8 with length 5 becomes length 2.
void TapeView::replaceCharactersInRange(std::size_t location, std::size_t length,
                                        const std::string& text) {
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    const std::u16string inserted = utf16FromUtf8(text);
    // Decided before the replace, while text_.size() is still the old end.
    const bool appending = location == text_.size();
    // Taken before the text changes, because the adjustment below works on the old offsets.
    std::size_t insertion = caret_;
    text_.replace(location, length, inserted);
    // Room left by a long text that was cleared (a new session) goes back.
    if (text_.capacity() > 2 * text_.size() + 1024) text_.shrink_to_fit();
    reindexFrom(location);
    if (appending) {
        // Lines only grew or came new: the widest is among them or as before.
        measureWidestFrom(lineOf(location));
    } else {
        // Lines may have been removed or shortened, so the old maximum no longer holds and every
        // line is measured again; the cost grows with the whole text.
        widest_ = 0;
        measureWidestFrom(0);
    }
    // The insertion point follows the text it stood behind.
    if (insertion >= location + length) {
        // For example, a caret at 20 with 3 units at 5 replaced by 10 moves to 27. A pure
        // insertion at the caret's own offset also lands here, so a caret at the end follows
        // appended text.
        insertion = insertion - length + inserted.size();
    } else if (insertion > location) {
        // A caret inside the replaced range goes to the end of the inserted text.
        insertion = location + inserted.size();
    }
    // The ranges must grow before the caret moves, so that ensureCursorVisible can scroll to the
    // new lines.
    updateScrollBars();
    setInsertionPoint(readFromStart_ ? 0 : insertion);
    viewport()->update();
}

// Requires that text before location is unchanged. Index 0 always stays, since lineStarts_[0] is 0
// and that is never greater than location. Example: for "ab\ncd" and location 2, the start 3 is
// erased, and the search from 2 finds '\n' at 2 and pushes 3 again.
void TapeView::reindexFrom(std::size_t location) {
    // Lines starting up to location are unchanged; those after it are found anew.
    const auto firstAfter = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), location);
    lineStarts_.erase(firstAfter, lineStarts_.end());
    for (std::size_t at = text_.find(u'\n', location); at != std::u16string::npos;
         at = text_.find(u'\n', at + 1))
        lineStarts_.push_back(at + 1);
    if (lineStarts_.capacity() > 2 * lineStarts_.size() + 64) lineStarts_.shrink_to_fit();
}

// Only raises widest_; callers reset it to 0 first whenever lines may have become narrower.
void TapeView::measureWidestFrom(std::size_t line) {
    const QFontMetricsF metrics(font());
    for (; line < lineCount(); ++line)
        widest_ = std::max(widest_, metrics.horizontalAdvance(lineText(line)));
}

std::size_t TapeView::lineEnd(std::size_t line) const {
    return line + 1 < lineCount() ? lineStarts_[line + 1] - 1 : text_.size();
}

std::size_t TapeView::lineOf(std::size_t location) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), location);
    return std::size_t(after - lineStarts_.begin()) - 1; // lineStarts_[0] is 0: never before it
}

// Makes no copy: QChar and char16_t are both one UTF-16 code unit, so the QString reads text_'s
// storage in place.
QString TapeView::lineText(std::size_t line) const {
    const std::size_t start = lineStart(line);
    return QString::fromRawData(reinterpret_cast<const QChar*>(text_.data() + start),
                                qsizetype(lineEnd(line) - start));
}

qreal TapeView::advance(std::size_t line, std::size_t columns) const {
    if (columns == 0) return 0;
    // Measured within the whole line, so that shaping and fallback fonts (π,
    // √) place it as drawn.
    return QFontMetricsF(font()).horizontalAdvance(lineText(line), clampedToInt(columns));
}

// Advances grow with the column, so a binary search finds the first column at or past offset, and
// then the nearer of it and the one before is kept.
std::size_t TapeView::columnAt(std::size_t line, qreal x) const {
    const qreal offset = x - kMargin;
    const std::size_t length = lineEnd(line) - lineStart(line);
    // A point left of the text, or an empty line, gives column 0.
    if (offset <= 0 || length == 0) return 0;
    // The first column at or right of offset; advances grow with the column.
    std::size_t low = 0, high = length;
    // A point past the line's end gives its length; this also skips the search.
    if (advance(line, length) < offset) return length;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (advance(line, middle) < offset) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    std::size_t column = low;
    // With 8-pixel characters and offset 11, the search ends at 2 (advance 16); 11 - 8 = 3 is less
    // than 16 - 11 = 5, so column 1. A tie goes to the right.
    if (column > 0 && offset - advance(line, column - 1) < advance(line, column) - offset) --column;
    // Never between the halves of a surrogate pair.
    if (column > 0 && column < length && QChar::isLowSurrogate(text_[lineStart(line) + column]))
        --column;
    return column;
}

// Geometry

void TapeView::updateFontMetrics() {
    const QFontMetricsF metrics(font());
    // A text line's height with its leading, in whole pixels as a plain text
    // document stacks its lines: text stays on the pixel grid.
    lineHeight_ =
        std::max<qreal>(std::ceil(metrics.height() + std::max<qreal>(metrics.leading(), 0)), 1);
    // Used as the distance from a line's top to its baseline when painting.
    ascent_ = metrics.ascent();
}

qreal TapeView::topMargin() const {
    // The vertical bar moves by whole lines, so away from the top the first visible line starts at
    // y = 0.
    return verticalScrollBar()->value() == 0 ? kMargin : 0;
}

qreal TapeView::lineTop(std::size_t line) const {
    const qreal first = qreal(verticalScrollBar()->value());
    return topMargin() + (qreal(line) - first) * lineHeight_;
}

std::size_t TapeView::lineAtY(qreal y) const {
    // floor, so a y inside a line maps to that line; a y above the viewport gives a negative
    // count.
    const qreal fromTop = std::floor((y - topMargin()) / lineHeight_);
    const qreal line = qreal(verticalScrollBar()->value()) + fromTop;
    if (!(line > 0)) return 0; // also NaN
    // lineStarts_ is never empty, so lineCount() - 1 cannot wrap around.
    if (line >= qreal(lineCount() - 1)) return lineCount() - 1;
    return std::size_t(line);
}

int TapeView::visibleLines() const {
    const qreal room = viewport()->height() - 2 * kMargin;
    // A viewport 200 high leaves 192, which holds 12 lines of height 16.
    return std::max(int(room / lineHeight_), 1);
}

QRect TapeView::cursorRect() const {
    const std::size_t line = lineOf(caret_);
    const qreal x =
        kMargin + advance(line, caret_ - lineStart(line)) - horizontalScrollBar()->value();
    return QRect(int(std::floor(x)), int(std::floor(lineTop(line))), int(kCaretWidth),
                 int(std::ceil(lineHeight_)));
}

std::size_t TapeView::locationAt(QPointF point) const {
    const std::size_t line = lineAtY(point.y());
    // Adds the horizontal scroll, because columnAt takes content coordinates.
    return lineStart(line) + columnAt(line, point.x() + horizontalScrollBar()->value());
}

void TapeView::updateScrollBars() {
    // The previous value is restored afterwards, so nested calls keep the outer caller's setting.
    const bool adjusting = adjusting_;
    adjusting_ = true; // a range that cuts the value short is no scrolling of the user's
    QScrollBar& vertical = *verticalScrollBar();
    const int lines = visibleLines();
    // The vertical range counts lines: 100 lines with 12 per page give 0 to 88. The horizontal
    // range counts pixels of the widest line plus margins and caret.
    vertical.setRange(0, std::max(clampedToInt(lineCount()) - lines, 0));
    vertical.setPageStep(lines);
    QScrollBar& horizontal = *horizontalScrollBar();
    const int width = viewport()->width();
    const int content = int(std::ceil(widest_ + 2 * kMargin + kCaretWidth));
    horizontal.setRange(0, std::max(content - width, 0));
    horizontal.setPageStep(std::max(width, 1));
    adjusting_ = adjusting;
}

// Scrolls by lines vertically and by pixels horizontally, then sets followCaret_ so that later
// resizes keep the caret in view.
void TapeView::ensureCursorVisible() {
    const bool adjusting = adjusting_;
    adjusting_ = true;
    const std::size_t line = lineOf(caret_);
    QScrollBar& vertical = *verticalScrollBar();
    const std::size_t first = std::size_t(std::max(vertical.value(), 0));
    // Lines that show whole from first on: the top margin shows only above
    // the first line.
    const qreal height = viewport()->height();
    auto whole = [&](std::size_t from) {
        const qreal room = height - (from == 0 ? kMargin : 0);
        return std::size_t(std::max(int(room / lineHeight_), 1));
    };
    if (line < first) {
        // A caret line above the view becomes the first line shown.
        vertical.setValue(clampedToInt(line));
    } else if (line >= first + whole(first)) {
        // The least scrolling that shows it at the bottom.
        const std::size_t below = whole(1);
        vertical.setValue(clampedToInt(line < below ? 1 : line - below + 1));
    }
    QScrollBar& horizontal = *horizontalScrollBar();
    const qreal x = kMargin + advance(line, caret_ - lineStart(line));
    const qreal left = horizontal.value();
    const qreal width = viewport()->width();
    if (x < left + kMargin) {
        // Leaves the margin visible to the left of the caret.
        horizontal.setValue(int(std::floor(std::max<qreal>(x - kMargin, 0))));
    } else if (x + kCaretWidth > left + width) {
        // A caret x of 500 in a 400-wide viewport gives 500 + 1 + 4 - 400 = 105.
        horizontal.setValue(int(std::ceil(x + kCaretWidth + kMargin - width)));
    }
    followCaret_ = true;
    adjusting_ = adjusting;
}

// The insertion point and the selection

void TapeView::moveCaret(std::size_t location, bool keepAnchor) {
    // Locations past the end are cut to the end of the text.
    caret_ = std::min(location, text_.size());
    if (!keepAnchor) anchor_ = caret_;
    ensureCursorVisible();
    viewport()->update();
}

void TapeView::setInsertionPoint(std::size_t location) {
    // Cleared so that the next Up or Down measures from the new column.
    goalX_ = -1;
    moveCaret(location, false);
}

// Keeps the column in code units, cut to the next line's length: from column 7 onto a 3-unit line,
// the caret goes to that line's end.
void TapeView::moveDown() {
    const std::size_t line = lineOf(caret_);
    if (line + 1 >= lineCount()) {
        setInsertionPoint(text_.size()); // on the last line: to the end
    } else {
        const std::size_t column = caret_ - lineStart(line);
        setInsertionPoint(std::min(lineStart(line + 1) + column, lineEnd(line + 1)));
    }
}

std::string TapeView::selectedText() const {
    return utf8FromUtf16(
        std::u16string_view(text_).substr(selectionStart(), selectionEnd() - selectionStart()));
}

// The caret goes to the end, so the view scrolls there.
void TapeView::selectAll() {
    anchor_ = 0;
    moveCaret(text_.size(), true);
    offerSelection(text_);
}

// x is in content coordinates. Word boundaries come from QTextBoundaryFinder within this line
// only.
void TapeView::selectWordAt(std::size_t location, qreal x) {
    const std::size_t line = lineOf(location);
    const std::size_t start = lineStart(line);
    const std::size_t length = lineEnd(line) - start;
    std::size_t column = location - start;
    if (length == 0) {
        moveCaret(location, false);
        return;
    }
    // The character under the pointer: left of the nearest boundary when
    // the pointer is left of it.
    if (column > 0 && (column == length || advance(line, column) + kMargin > x)) --column;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, lineText(line));
    words.setPosition(int(column));
    // A column already on a boundary starts the word there; otherwise the previous boundary does.
    // A failed search returns -1, which is clamped below.
    qsizetype from = words.isAtBoundary() ? qsizetype(column) : words.toPreviousBoundary();
    words.setPosition(int(column));
    qsizetype to = words.toNextBoundary();
    if (from < 0) from = 0;
    if (to < 0 || std::size_t(to) > length) to = qsizetype(length);
    // The anchor sits at the word's start and the caret at its end, so Shift and the arrows extend
    // from the end.
    anchor_ = start + std::size_t(from);
    moveCaret(start + std::size_t(to), true);
    offerSelection(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

// The timer calls this with the same viewport point. Each call scrolls through moveCaret, so the
// fixed point keeps mapping to a location further on.
void TapeView::dragTo(QPointF point) {
    moveCaret(locationAt(point), true);
}

// Painting

void TapeView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette& colors = palette();
    // Only lines that meet this rectangle are drawn.
    const QRect dirty = event->rect();
    const qreal left = kMargin - horizontalScrollBar()->value();
    const std::size_t selectionFrom = selectionStart(), selectionTo = selectionEnd();
    // The width of a space stands for a selected line break.
    const qreal lineBreakWidth = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    const std::size_t last = lineAtY(dirty.bottom());
    for (std::size_t line = lineAtY(dirty.top()); line <= last; ++line) {
        const qreal top = lineTop(line);
        const QString shown = lineText(line);
        const QPointF baseline(left, top + ascent_);
        painter.setPen(colors.color(QPalette::Text));
        painter.drawText(baseline, shown);
        const std::size_t start = lineStart(line), end = lineEnd(line);
        // selectionFrom == end still passes when the selection runs on into the next line, so a
        // band only as wide as the line break is drawn.
        if (selectionFrom == selectionTo || selectionFrom > end || selectionTo <= start) continue;
        qreal from = left + advance(line, std::max(selectionFrom, start) - start);
        qreal to = left + advance(line, std::min(selectionTo, end) - start);
        if (selectionTo > end) to += lineBreakWidth; // the line break is selected too
        const QRectF band(from, top, to - from, lineHeight_);
        painter.fillRect(band, colors.color(QPalette::Highlight));
        // The text is drawn again in the highlight colour, clipped to the band, so a glyph that
        // crosses the band's edge changes colour exactly at it; save and restore keep the clip off
        // the following lines.
        painter.save();
        painter.setClipRect(band);
        painter.setPen(colors.color(QPalette::HighlightedText));
        painter.drawText(baseline, shown);
        painter.restore();
    }
    // No timer redraws the caret: it is painted only when a paint happens while the view has
    // focus.
    if (hasFocus()) {
        const QRect caret = cursorRect();
        if (caret.intersects(dirty)) {
            const qreal x = caret.x();
            painter.fillRect(QRectF(x, lineTop(lineOf(caret_)), kCaretWidth, lineHeight_),
                             colors.color(QPalette::Text));
        }
    }
}

// Events

void TapeView::resizeEvent(QResizeEvent* event) {
    ViewWidget::resizeEvent(event);
    // The ranges depend on the viewport's size; the caret is followed only if the user has not
    // scrolled away.
    updateScrollBars();
    if (followCaret_) ensureCursorVisible();
}

void TapeView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollBars();
    ensureCursorVisible(); // lines added while the window was away
}

void TapeView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes every width and the line height, so all lines are measured again.
    if (event->type() == QEvent::FontChange) {
        updateFontMetrics();
        widest_ = 0;
        measureWidestFrom(0);
        updateScrollBars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        // The colours are read from the palette on every paint, so a repaint is enough.
        viewport()->update();
    }
}

void TapeView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the caret shows
}

void TapeView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // A drag ends with the keyboard gone (another window, a menu).
    selecting_ = false;
    mightDragText_ = false;
    dragScroll_.stop();
    viewport()->update();
}

// Without a release, a selecting_ still set could extend the selection when a later move comes
// with the button down.
void TapeView::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    selecting_ = false;
    dragScroll_.stop();
}

// Positions come from the bars' values at paint time, so a repaint replaces scrolling the pixels.
// The flag tells the view's own scrolling from the user's.
void TapeView::scrollContentsBy(int, int) {
    if (!adjusting_) followCaret_ = false; // the user looks elsewhere
    viewport()->update();
}

// Keys the view does not handle are ignored, so they pass on to the parent.
void TapeView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        // With nothing selected, the clipboard keeps what it had.
        if (selectionStart() != selectionEnd())
            QGuiApplication::clipboard()->setText(QString::fromStdString(selectedText()));
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    const std::size_t line = lineOf(caret_);
    // Up and Down keep the column in pixels over shorter lines.
    auto vertically = [&](long lines) {
        if (goalX_ < 0) goalX_ = kMargin + advance(line, caret_ - lineStart(line));
        const qreal goal = goalX_;
        if (lines < 0 && line == 0) return std::size_t(0);
        if (lines > 0 && line + 1 >= lineCount()) return text_.size();
        const std::size_t target = lines < 0 ? line - std::min(line, std::size_t(-lines))
                                             : std::min(line + std::size_t(lines), lineCount() - 1);
        return lineStart(target) + columnAt(target, goal);
    };
    std::size_t location = caret_;
    bool keepGoal = false;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift, an existing selection collapses to its start instead of moving.
        if (!extend && anchor_ != caret_) {
            location = selectionStart();
        } else if (caret_ > 0) {
            location = caret_ - 1;
            // Landing on a low surrogate means the pair's high half is one unit back.
            if (location > 0 && QChar::isLowSurrogate(text_[location])) --location;
        }
        break;
    case Qt::Key_Right:
        if (!extend && anchor_ != caret_) {
            location = selectionEnd();
        } else if (caret_ < text_.size()) {
            location = caret_ + 1;
            // Steps past the low surrogate, so the caret never stands inside a pair.
            if (location < text_.size() && QChar::isLowSurrogate(text_[location])) ++location;
        }
        break;
    case Qt::Key_Up:
        location = vertically(-1);
        keepGoal = true;
        break;
    case Qt::Key_Down:
        location = vertically(1);
        keepGoal = true;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = visibleLines();
        const bool down = event->key() == Qt::Key_PageDown;
        location = vertically(down ? page : -page);
        keepGoal = true;
        // The page turns with the insertion point.
        const bool adjusting = adjusting_;
        adjusting_ = true;
        // The bar moves under adjusting_, so followCaret_ stays set; setValue clamps at either
        // end.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (down ? page : -page));
        adjusting_ = adjusting;
        break;
    }
    case Qt::Key_Home:
        location = whole ? 0 : lineStart(line);
        break;
    case Qt::Key_End:
        location = whole ? text_.size() : lineEnd(line);
        break;
    default:
        event->ignore(); // not the view's: typing goes to whoever handles it
        return;
    }
    // Horizontal keys clear the goal, so the next Up or Down measures from the new column.
    const qreal goal = goalX_;
    moveCaret(location, extend);
    goalX_ = keepGoal ? goal : -1;
    if (extend) offerSelection(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
    event->accept();
}

void TapeView::mousePressEvent(QMouseEvent* event) {
    // The right button reaches contextMenuEvent on its own path.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    goalX_ = -1;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const std::size_t location = locationAt(event->position());
    // Kept for the drag-distance test and for drag scrolling.
    dragPoint_ = event->position();
    // A third click soon after a double click, where it was, takes the line
    // with its line break.
    const bool third = doubleClicked_ &&
                       event->timestamp() - doubleClickTime_ <
                           ulong(std::max(QApplication::doubleClickInterval(), 0)) &&
                       (event->position() - doubleClickPoint_).manhattanLength() <
                           QApplication::startDragDistance();
    // Cleared so that a fourth click starts afresh.
    doubleClicked_ = false;
    if (third && !extend) {
        const std::size_t line = lineOf(location);
        anchor_ = lineStart(line);
        // The selection ends at the next line's start, which takes in the break; the last line has
        // none, so it ends at the line's end.
        moveCaret(line + 1 < lineCount() ? lineStart(line + 1) : lineEnd(line), true);
        offerSelection(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
        return;
    }
    // A press inside the selection may start dragging its text out; a
    // release without that drops the selection there.
    if (!extend && location > selectionStart() && location < selectionEnd()) {
        mightDragText_ = true;
        return;
    }
    moveCaret(location, extend);
    selecting_ = true;
}

void TapeView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (mightDragText_) {
        if ((event->position() - dragPoint_).manhattanLength() < QApplication::startDragDistance())
            return;
        mightDragText_ = false;
        // drag.exec blocks until the drop ends. Only CopyAction is offered, so the text stays in
        // the view.
        auto* data = new QMimeData;
        data->setText(QString::fromStdString(selectedText()));
        QDrag drag(this);
        drag.setMimeData(data); // the drag owns it
        drag.exec(Qt::CopyAction);
        return;
    }
    if (!selecting_) return;
    dragPoint_ = event->position();
    dragTo(dragPoint_);
    // Beyond an edge the view scrolls on while the pointer stays there.
    const bool beyond = !QRectF(viewport()->rect()).contains(dragPoint_);
    if (beyond && !dragScroll_.isActive()) dragScroll_.start(kDragScrollInterval, this);
    if (!beyond) dragScroll_.stop();
}

void TapeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (mightDragText_) {
        mightDragText_ = false;
        // A press inside the selection with no drag puts the caret where the button was released.
        moveCaret(locationAt(event->position()), false);
    }
    if (selecting_)
        offerSelection(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
    selecting_ = false;
    dragScroll_.stop();
}

void TapeView::wheelEvent(QWheelEvent* event) {
    // Ctrl and the wheel make the text larger or smaller, as in a read-only
    // text edit.
    if (event->modifiers() & Qt::ControlModifier) {
        QFont larger = font();
        // A wheel notch is 120 units of angleDelta, so 10 pt becomes 11 pt per notch up.
        // pointSizeF() is -1 for a font set in pixels, which the check skips.
        const qreal size = larger.pointSizeF() + event->angleDelta().y() / 120.0;
        if (size > 0 && larger.pointSizeF() > 0) {
            larger.setPointSizeF(size);
            // This raises FontChange, and changeEvent remeasures everything.
            setFont(larger);
        }
        event->accept();
        return;
    }
    // Plain wheel scrolling moves the bars, so scrollContentsBy stops the view from following the
    // caret.
    QAbstractScrollArea::wheelEvent(event);
}

void TapeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    goalX_ = -1;
    const QPointF point = event->position();
    // The preceding press has already placed the caret; the word selection replaces it. x is
    // converted to content coordinates.
    selectWordAt(locationAt(point), point.x() + horizontalScrollBar()->value());
    selecting_ = false; // a drag after it does not reselect by letters
    doubleClicked_ = true;
    doubleClickTime_ = event->timestamp();
    doubleClickPoint_ = point;
}

void TapeView::timerEvent(QTimerEvent* event) {
    // Timers the view does not own go to the base class.
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (!selecting_) {
        dragScroll_.stop();
        return;
    }
    // The point beyond the edge now lies over the next line or column.
    dragTo(dragPoint_);
}

// QMenu shows the text after the tab as the shortcut. exec blocks and returns null when the menu
// is dismissed, which matches neither action.
void TapeView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy =
        menu.addAction(tr("&Copy") + QLatin1Char('\t') +
                       QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copy->setEnabled(selectionStart() != selectionEnd());
    QAction* all =
        menu.addAction(tr("Select All") + QLatin1Char('\t') +
                       QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setEnabled(!text_.empty());
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(selectedText()));
    } else if (chosen == all) {
        selectAll();
    }
}

} // namespace platform::qt
