#include "platform/qt/views.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/qt/drawing.h"
#include "platform/qt/images.h"
#include "platform/qt/window.h"
#include "platform/text.h"

namespace platform::qt {

namespace {

QColor qColor(const Color& color) {
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)),
                            float(unit(color.blue)), float(unit(color.alpha)));
}

} // namespace

platform::Window* windowOf(const QWidget& widget) {
    const auto* top = dynamic_cast<const WindowWidget*>(widget.QWidget::window());
    return top ? &top->owner() : nullptr;
}

void placeChildren(QWidget& widget) {
    for (QObject* child : widget.children()) {
        if (auto* placed = dynamic_cast<Placed*>(child)) placed->place();
    }
}

// DisplayLine

DisplayLine::DisplayLine(const Rect& frame, int pixelSize, QWidget* parent)
    : ViewWidget(frame, parent) {
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to the strip
    place();
}

void DisplayLine::setStringValue(const std::string& text) {
    text_ = text;
    shown_ = QString::fromStdString(text);
    place(); // a longer text may draw wider
    update();
}

void DisplayLine::setTextColor(const Color& color) {
    color_ = color;
    update();
}

void DisplayLine::sizeToFit() {
    frame_.width = textWidth();
    place();
}

int DisplayLine::textWidth() const {
    return fontMetrics().horizontalAdvance(shown_) + 2 * kMargin;
}

int DisplayLine::drawnWidth() const {
    return std::max(ViewWidget::drawnWidth(), textWidth());
}

void DisplayLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(qColor(color_));
    painter.drawText(rect().adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown_);
}

// EditField

EditField::EditField(const Rect& frame, QWidget* parent) : ViewWidget(frame, parent) {
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
        if (action_) action_();
    });
}

void EditField::setTextColor(const Color& color) {
    color_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, qColor(color));
    setPalette(palette);
}

void EditField::sizeToFit() {
    const QMargins margins = textMargins();
    constexpr int kFrameAndPadding = 10; // the line edit's own frame and inner padding
    frame_.width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() +
                   kFrameAndPadding;
    place();
}

// TapeView

TapeView::TapeView(const Rect& frame, QWidget* parent) : ViewWidget(frame, parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Keep the caret visible in a read-only view: it marks the insertion point.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    place();
}

std::string TapeView::string() const {
    return utf8FromUtf16(text_);
}

std::size_t TapeView::insertionPoint() const {
    return std::min(std::size_t(std::max(textCursor().position(), 0)), text_.size());
}

void TapeView::setInsertionPoint(std::size_t location) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(std::min(location, text_.size())));
    setTextCursor(cursor);
}

void TapeView::replaceCharactersInRange(std::size_t location, std::size_t length,
                                        const std::string& text) {
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    const std::u16string inserted = utf16FromUtf8(text);
    std::size_t insertion = insertionPoint();
    text_.replace(location, length, inserted);

    QTextCursor edit(document());
    edit.setPosition(int(location));
    edit.setPosition(int(location + length), QTextCursor::KeepAnchor);
    edit.insertText(QString::fromStdU16String(inserted));
    if (std::size_t(document()->characterCount() - 1) != text_.size()) {
        // The document counted some character differently: start it afresh.
        setPlainText(QString::fromStdU16String(text_));
    }
    // The insertion point follows the text it stood behind.
    if (insertion >= location + length) {
        insertion = insertion - length + inserted.size();
    } else if (insertion > location) {
        insertion = location + inserted.size();
    }
    setInsertionPoint(insertion);
}

void TapeView::moveDown() {
    const std::size_t point = insertionPoint();
    const std::size_t lineEnd = text_.find(u'\n', point);
    if (lineEnd == std::u16string::npos) {
        setInsertionPoint(text_.size()); // on the last line: to the end
    } else {
        const std::size_t previousBreak =
            point == 0 ? std::u16string::npos : text_.rfind(u'\n', point - 1);
        const std::size_t lineStart = previousBreak == std::u16string::npos ? 0 : previousBreak + 1;
        const std::size_t next = lineEnd + 1;
        const std::size_t nextEnd = std::min(text_.find(u'\n', next), text_.size());
        setInsertionPoint(std::min(next + (point - lineStart), nextEnd));
    }
    ensureCursorVisible();
}

void TapeView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    ensureCursorVisible(); // lines added while the window was away
}

// PopUp

PopUp::PopUp(const Rect& frame, QWidget* parent) : ViewWidget(frame, parent) {
    QObject::connect(this, &QComboBox::activated, this, [this](int) {
        if (action_) action_();
    });
}

void PopUp::addItemWithTitle(const std::string& title) {
    addItem(QString::fromStdString(title));
    if (count() == 1) setCurrentIndex(0);
}

std::string PopUp::itemTitleAtIndex(int index) const {
    if (index < 0 || index >= count()) return {};
    return itemText(index).toStdString();
}

void PopUp::selectItemAtIndex(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

// ImageWidget

ImageWidget::ImageWidget(const Rect& frame, QWidget* parent, platform::Image* image)
    : ViewWidget(frame, parent), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageWidget::setImage(platform::Image* image) {
    image_ = image;
    update();
    if (changed_) changed_(image);
}

void ImageWidget::paintEvent(QPaintEvent*) {
    const auto* image = dynamic_cast<const Image*>(image_);
    if (!image || image->pixmap().isNull()) return;
    QPixmap pixmap = image->pixmap();
    if (pixmap.width() > width() || pixmap.height() > height()) {
        pixmap = pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPainter painter(this);
    painter.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
}

// DrawnView

DrawnView::DrawnView(const Rect& frame, Drawing& drawing, QWidget* parent)
    : ViewWidget(frame, parent), drawing_(drawing) {}

void DrawnView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    // The program's coordinates: origin at the bottom-left corner, y upwards.
    painter.translate(0, height());
    painter.scale(1, -1);
    if (!handler_) return;
    const QRect dirty = event->rect();
    Drawing::Scope scope(drawing_, painter);
    handler_(Rect{double(dirty.x()), double(height() - dirty.y() - dirty.height()),
                  double(dirty.width()), double(dirty.height())});
}

// Button and Label

Button::Button(const Rect& frame, const QString& title, QWidget* parent)
    : ViewWidget(frame, parent) {
    setText(title);
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });
}

Label::Label(const Rect& frame, const QString& text, QWidget* parent) : ViewWidget(frame, parent) {
    setText(text);
}

} // namespace platform::qt
