#include "platform/headless/views.h"

#include <algorithm>

#include "platform/headless/canvas.h"
#include "platform/headless/journal.h"
#include "platform/text.h"

namespace platform::headless {

void ViewRecord::placeInWindow(Window* window) {
    window_ = window;
    if (window) window->addView(*this);
    for (ViewRecord* child : subviews_) child->placeInWindow(window);
}

void ViewRecord::addSubview(ViewRecord& child) {
    child.superview_ = this;
    subviews_.push_back(&child);
    child.placeInWindow(window_);
}

void TextField::sizeToFit() {
    frame_.width = kCharacterWidth * static_cast<double>(codePointCount(text_));
}

std::string TextView::string() const {
    return utf8FromUtf16(text_);
}

void TextView::replaceCharactersInRange(std::size_t location, std::size_t length,
                                        const std::string& text) {
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    const std::u16string inserted = utf16FromUtf8(text);
    text_.replace(location, length, inserted);
    // The insertion point follows the text it stood behind.
    if (insertion_ >= location + length) {
        insertion_ = insertion_ - length + inserted.size();
    } else if (insertion_ > location) {
        insertion_ = location + inserted.size();
    }
}

void TextView::moveDown() {
    ++moveDowns_;
    const std::size_t lineStart = text_.rfind(u'\n', insertion_ == 0 ? 0 : insertion_ - 1);
    const std::size_t start =
        (insertion_ == 0 || lineStart == std::u16string::npos) ? 0 : lineStart + 1;
    const std::size_t column = insertion_ - start;
    const std::size_t lineEnd = text_.find(u'\n', insertion_);
    if (lineEnd == std::u16string::npos) { // on the last line: to the end
        insertion_ = text_.size();
        return;
    }
    const std::size_t next = lineEnd + 1;
    const std::size_t nextEnd = std::min(text_.find(u'\n', next), text_.size());
    insertion_ = std::min(next + column, nextEnd);
}

void PopUpButton::removeAllItems() {
    items_.clear();
    selected_ = -1;
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    items_.push_back(title);
    if (items_.size() == 1) selected_ = 0;
}

std::string PopUpButton::itemTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfItems()) return {};
    return items_[static_cast<std::size_t>(index)];
}

void PopUpButton::selectItemAtIndex(int index) {
    selected_ = (index >= 0 && index < numberOfItems()) ? index : -1;
}

int PopUpButton::indexOfItemWithTitle(const std::string& title) const {
    const auto found = std::find(items_.begin(), items_.end(), title);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void ImageView::setImage(Image* image) {
    image_ = image;
    ++setImages_;
    journal_.add(name_ + " setImage " + (image ? image->name() : std::string("none")));
}

void CustomView::display() {
    ++displays_;
    draw();
}

void CustomView::draw() {
    canvas_.begin(name_);
    if (handler_) handler_(Rect{0, 0, frame_.width, frame_.height});
    canvas_.end();
}

} // namespace platform::headless
