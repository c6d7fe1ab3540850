// The tape: a read-only text view of our own. It keeps the text once, as
// UTF-16 (locations are exact code-unit offsets, line ends are '\n'), with
// the offsets where its lines start, and lays out and paints only the lines
// on screen. Nothing per line outlives a paint or a click, so its memory
// grows with the text and the line index alone, over a day of many
// thousand commands. (A QPlainTextEdit kept a block and a layout for every
// line it had ever shown.)
//
// What the user sees: the frame of a scroll area, the widget's font (the
// system's fixed-width font unless set otherwise), no wrapping (a line of the
// text is a line on screen), scroll bars as needed, the palette's colours
// (followed when the scheme changes). The caret marks the insertion point
// while the view has the keyboard; it does not blink, so an unfocused or
// idle window never wakes the program.
//
// What the user does: select with the mouse (press and drag, with scrolling
// while the pointer is beyond an edge; Shift+click extends; a double click
// takes a word, a third click the line; dragging the selection carries its text to another program;
// Ctrl and the wheel resize the text) and with the keys (arrows, Home/End,
// PageUp/PageDown, Ctrl+Home/End; Shift extends; Ctrl+A takes everything),
// scroll with the wheel and the bars; the right button offers Copy and
// Select All, and a selection also goes to the X11 primary selection. In the program, keys typed in
// the tape window go to the calculator (its Ctrl+c copies selectedText()); the view's own key
// handling serves a view shown without it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/qt/views.h"

namespace platform::qt {

class TapeView final : public ViewWidget<QAbstractScrollArea, platform::TextView> {
  public:
    TapeView(const Rect& frame, QWidget* parent);
    std::string string() const override;
    std::size_t length() const override { return text_.size(); }
    void replaceCharactersInRange(std::size_t location, std::size_t length,
                                  const std::string& text) override;
    void moveDown() override;
    std::string selectedText() const override;

    // The insertion point, in UTF-16 code units; the user may move it.
    std::size_t insertionPoint() const { return caret_; }
    // Moves the insertion point (cut to the text) and drops the selection.
    void setInsertionPoint(std::size_t location);
    // A text read from its start (help): every change puts the insertion
    // point back there, so the text shows from its first line.
    void setReadFromStart(bool fromStart) { readFromStart_ = fromStart; }

    // The user cannot change the text.
    bool isReadOnly() const { return true; }
    // The selection as offsets, start <= end; equal when nothing is selected.
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    void selectAll();
    // Scrolls so that the insertion point shows.
    void ensureCursorVisible();
    // The caret's rectangle, in the viewport's coordinates.
    QRect cursorRect() const;
    // The location nearest to point (viewport coordinates): on the line
    // under it (the first or last line above or below the text), between the
    // two characters closest to it.
    std::size_t locationAt(QPointF point) const;

    // Space between the frame and the text, as a text document leaves.
    static constexpr int kMargin = 4;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    std::size_t lineCount() const { return lineStarts_.size(); }
    std::size_t lineStart(std::size_t line) const { return lineStarts_[line]; }
    // The end of line, before its '\n'.
    std::size_t lineEnd(std::size_t line) const;
    // The line holding location (the later one at a line start).
    std::size_t lineOf(std::size_t location) const;
    // Line as a QString over text_, valid until text_ changes.
    QString lineText(std::size_t line) const;
    // The width of line's first `columns` code units.
    qreal advance(std::size_t line, std::size_t columns) const;
    // The column of line nearest to x (content coordinates, margin included).
    std::size_t columnAt(std::size_t line, qreal x) const;
    // Space above the first line on screen: the margin at the very top only.
    qreal topMargin() const;
    // Where line's top lies in the viewport.
    qreal lineTop(std::size_t line) const;
    // Line under y (viewport), cut to the text's lines.
    std::size_t lineAtY(qreal y) const;
    // Lines a page holds, at least one.
    int visibleLines() const;

    // After the text or the font changed: line index, widest line.
    void reindexFrom(std::size_t location);
    void measureWidestFrom(std::size_t line);
    void updateScrollBars();
    // Moves the insertion point; keepAnchor extends the selection instead of
    // dropping it. Scrolls it into view.
    void moveCaret(std::size_t location, bool keepAnchor);
    void selectWordAt(std::size_t location, qreal x);
    void dragTo(QPointF point);
    void updateFontMetrics();

    std::u16string text_;
    // Where each line starts; the first is 0, and a text ending in '\n' has
    // an empty last line (where the insertion point stands after an append).
    std::vector<std::size_t> lineStarts_{0};
    qreal widest_ = 0; // the widest line's advance
    qreal lineHeight_ = 1;
    qreal ascent_ = 0;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    qreal goalX_ = -1; // for Up/Down/PageUp/PageDown: the column kept, in pixels; -1 none
    bool readFromStart_ = false;
    bool selecting_ = false;     // the left button is down after a press in the view
    bool mightDragText_ = false; // pressed inside the selection, not moved yet
    // The last double click, for a third click that takes the whole line.
    bool doubleClicked_ = false;
    ulong doubleClickTime_ = 0;
    QPointF doubleClickPoint_;
    // Scrolling we cause ourselves does not stop the view from following
    // the insertion point; the user's scrolling does.
    bool adjusting_ = false;
    bool followCaret_ = true;
    QPointF dragPoint_;      // the pointer while selecting, in viewport coordinates
    QBasicTimer dragScroll_; // runs only while a drag is beyond an edge
};

} // namespace platform::qt
