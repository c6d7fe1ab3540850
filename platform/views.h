// The views the program shows and reads: every operation a backend's views
// must supply. Views are made by the backend when it builds the interface
// (interface.h) and live as long as the backend; the program holds plain
// pointers to them. Strings are platform strings (UTF-8, see text.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/text.h"

namespace platform {

class Window;

class View {
  public:
    virtual ~View() = default;

    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // Redraw now, not at the next pass of the event loop.
    virtual void display() = 0;
    // The window showing this view; null for the views of the status item,
    // which belong to no window of the program.
    virtual Window* window() const = 0;
};

// A one-line text.
class TextField : public View {
  public:
    virtual std::string stringValue() const = 0;
    virtual void setStringValue(const std::string& text) = 0;
    virtual Color textColor() const = 0;
    virtual void setTextColor(const Color& color) = 0;
    // Resize the width to the text; the origin and the height stay.
    virtual void sizeToFit() = 0;

    // The numeric face of the text, the same on every backend (text.h).
    double doubleValue() const { return doubleValueOfString(stringValue()); }
    void setDoubleValue(double value) { setStringValue(stringWithDouble(value)); }
};

// A multi-line text with an insertion point: the tape. Locations and lengths
// count UTF-16 code units (text.h); a range reaching past the end is cut
// short at the end.
class TextView : public View {
  public:
    virtual std::string string() const = 0;
    virtual std::size_t length() const = 0;
    virtual void replaceCharactersInRange(std::size_t location, std::size_t length,
                                          const std::string& text) = 0;
    // Move the insertion point one line down (to the end from the last line),
    // scrolling it into view.
    virtual void moveDown() = 0;
    // The text the user selected; "" when nothing is. A change of the text
    // and every move of the insertion point drop the selection.
    virtual std::string selectedText() const = 0;
};

// A pop-up list of titles. Its items and selection are kept here, under the
// rules every desktop shares: adding the first item to an empty list selects
// it; removing all items leaves no selection; selecting an index outside the
// list leaves no selection. Without a selection the index is -1 and the
// title "". A backend shows the list through the did… hooks and reports the
// user's choice with userDidSelect.
class PopUpButton : public View {
  public:
    void removeAllItems();
    void addItemWithTitle(const std::string& title);
    int numberOfItems() const { return static_cast<int>(items_.size()); }
    // "" for an index outside the list.
    std::string itemTitleAtIndex(int index) const;
    int indexOfSelectedItem() const { return selected_; }
    void selectItemAtIndex(int index);
    // Index of the first item with that title, -1 when there is none.
    int indexOfItemWithTitle(const std::string& title) const;

    std::string titleOfSelectedItem() const { return itemTitleAtIndex(indexOfSelectedItem()); }

  protected:
    // The user chose index on screen (the backend then sends the action).
    void userDidSelect(int index) {
        selected_ = index >= 0 && index < numberOfItems() ? index : -1;
    }
    // Hooks: show the change.
    virtual void didRemoveAllItems() = 0;
    virtual void didAddItem(const std::string& title) = 0;
    virtual void didSelectItem(int index) = 0;

  private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

// An on/off choice with its title beside it. A click of the user flips it
// and then sends its action (interface.h: kConnections); setState does not.
class CheckBox : public View {
  public:
    virtual bool state() const = 0;
    virtual void setState(bool on) = 0;
};

// An image resource, known by its file name ("active.png"). Backends hand out
// one Image per name (imageNamed in backend.h) and keep it alive.
class Image {
  public:
    explicit Image(std::string name) : name_(std::move(name)) {}
    virtual ~Image() = default;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

class ImageView : public View {
  public:
    virtual Image* image() const = 0;
    virtual void setImage(Image* image) = 0;
};

// A view that the program draws itself. The backend calls the handler
// whenever the view must be drawn (display, and whenever the desktop needs
// it), with a current drawing context for BezierPath::stroke (drawing.h). The
// rectangle is the part to redraw.
class CustomView : public View {
  public:
    using DrawRect = std::function<void(const Rect& dirtyRect)>;
    virtual void setDrawRect(DrawRect handler) = 0;
};

} // namespace platform
