/*
 * Implements headless views, windows, drawing, and the builder of the whole interface. Views form
 * a tree through addSubview. Placing a view in a window registers it and its subviews there, so
 * Window::didAppear can make custom views draw. TextView keeps UTF-16 text with an anchor and an
 * insertion point, and edits move both. buildInterface creates each view through Builder, which
 * hands ownership to InterfaceObjects, and names the outlets before taking their list.
 */
#include "platform/headless/views.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/headless/backend.h"
#include "platform/text.h"

namespace platform::headless {

// Views.

void ViewRecord::placeInWindow(Window* window) {
    window_ = window;
    // Each view of the subtree is added to the window's list, which didAppear walks.
    if (window) window->addView(*this);
    for (ViewRecord* child : subviews_) child->placeInWindow(window);
}

void ViewRecord::addSubview(ViewRecord& child) {
    child.superview_ = this;
    subviews_.push_back(&child);
    // The child takes the parent's current window, or none if the parent has none. A later
    // placeInWindow on the parent reaches the child through subviews_.
    child.placeInWindow(window_);
}

void TextField::sizeToFit() {
    // Counts code points, not bytes: "héllo" is 5 code points, so the field becomes 50 pixels
    // wide.
    frame_.width = kCharacterWidth * static_cast<double>(codePointCount(text_));
}

std::string TextView::string() const {
    return utf8FromUtf16(text_);
}

void TextView::replaceCharactersInRange(std::size_t location, std::size_t length,
                                        const std::string& text) {
    // Clamping turns an out-of-range request into an edit at the end: for 5 units of text,
    // location 7 with length 3 becomes location 5 with length 0, an append.
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    const std::u16string inserted = utf16FromUtf8(text);
    text_.replace(location, length, inserted);
    // The insertion point follows the text it stood behind.
    if (insertion_ >= location + length) {
        // For "abcdef" with the insertion point at 4, replacing (1, 2) with "XYZ" moves it to 4 -
        // 2 + 3 = 5. Sizes are UTF-16 units.
        insertion_ = insertion_ - length + inserted.size();
    } else if (insertion_ > location) {
        // An insertion point inside the replaced range goes to the end of the inserted text. One
        // at or before location stays put.
        insertion_ = location + inserted.size();
    }
    // Any selection collapses to the new insertion point.
    anchor_ = insertion_;
}

std::string TextView::selectedText() const {
    const std::size_t start = std::min(anchor_, insertion_);
    return utf8FromUtf16(
        std::u16string_view(text_).substr(start, std::max(anchor_, insertion_) - start));
}

void TextView::setSelectedRange(std::size_t location, std::size_t length) {
    anchor_ = std::min(location, text_.size());
    insertion_ = anchor_ + std::min(length, text_.size() - anchor_);
}

void TextView::moveDown() {
    ++moveDowns_;
    // The search starts one unit before the insertion point, so a newline just behind it marks the
    // start of the current line. At 0, the start is forced to 0 so that a leading newline is not
    // taken as behind it.
    const std::size_t lineStart = text_.rfind(u'\n', insertion_ == 0 ? 0 : insertion_ - 1);
    const std::size_t start =
        (insertion_ == 0 || lineStart == std::u16string::npos) ? 0 : lineStart + 1;
    const std::size_t column = insertion_ - start;
    const std::size_t lineEnd = text_.find(u'\n', insertion_);
    if (lineEnd == std::u16string::npos) { // on the last line: to the end
        setInsertionPoint(text_.size());
        return;
    }
    const std::size_t next = lineEnd + 1;
    const std::size_t nextEnd = std::min(text_.find(u'\n', next), text_.size());
    // For "ab\ncdef\ng" at 1: the column is 1, lineEnd is 2, and next is 3, so the point lands at
    // 4. A shorter next line clamps to its end.
    setInsertionPoint(std::min(next + column, nextEnd));
}

void ImageView::setImage(Image* image) {
    image_ = image;
    ++setImages_;
    journal_.add(name_ + " setImage " + (image ? image->name() : std::string("none")));
}

void CustomView::display() {
    // Unlike ViewOf::display, which only counts, this also draws.
    ++displays_;
    draw();
}

void CustomView::draw() {
    canvas_.begin(name_);
    // The handler gets the view's own bounds at the origin. Without a handler, an empty drawing is
    // still recorded and counted.
    if (handler_) handler_(Rect{0, 0, frame_.width, frame_.height});
    canvas_.end();
}

// Drawing.

void Canvas::begin(const std::string& viewName) {
    drawing_ = true;
    view_ = viewName;
    // Strokes of a drawing that was begun but never ended are dropped.
    current_.clear();
}

void Canvas::end() {
    drawing_ = false;
    last_ = std::move(current_);
    // The moved-from vector is cleared so the next drawing starts from an empty, known state.
    current_.clear();
    lastView_ = view_;
    ++draws_;
}

void Canvas::stroke(const BezierPath& path) {
    if (drawing_) {
        current_.push_back(path);
    } else {
        ++stray_;
    }
}

// Windows.

void Window::didAppear() {
    for (ViewRecord* view : views_) view->windowDidAppear();
}

// The interface.

namespace {

// Calls visit(name, view) for every outlet that is a view (not the windows
// and the menu).
template <class Visit> void forEachOutletView(const InterfaceObjects& objects, Visit visit) {
    platform::forEachOutlet(objects, [&](std::string_view name, auto* control) {
        using Control = std::remove_pointer_t<decltype(control)>;
        // Decided at compile time for each outlet type, so windows and the menu are skipped
        // without a cast.
        if constexpr (std::is_base_of_v<ViewRecord, Control>) visit(name, *control);
    });
}

class Builder {
  public:
    Builder(InterfaceObjects& objects, platform::Application& application)
        : objects_(objects), application_(application) {}

    // A view inside parent; parent null: in no view.
    template <class T, class... Args> T* make(ViewRecord* parent, Args&&... args) {
        // The view goes into objects_.views before it is linked to its parent. The returned raw
        // pointer stays valid because the unique_ptr's target never moves.
        auto view = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = view.get();
        objects_.views.push_back(std::move(view));
        if (parent) parent->addSubview(*raw);
        return raw;
    }

    // A window and the view that holds its controls.
    Window* window(const WindowDescription& description, Rect content) {
        auto window = std::make_unique<Window>(application_, std::string(description.title));
        Window* raw = window.get();
        objects_.windows.push_back(std::move(window));
        // The content view has no superview. Placing it in the window registers it, and later
        // through addSubview every control added to it.
        View* contentView = make<View>(nullptr, content);
        contentView->setName(std::string(description.title) + " content");
        contentView->placeInWindow(raw);
        raw->setContentView(*contentView);
        return raw;
    }

    Button* button(Window* window, std::string_view name, Rect frame) {
        std::string title;
        for (const Connection& connection : kConnections) {
            // The title comes from the connection naming this control. If several match, the last
            // wins; if none match, the title is empty.
            if (connection.control == name) title = std::string(connection.title);
        }
        Button* button = make<Button>(window->contentView(), frame, std::move(title));
        button->setName(std::string(name));
        return button;
    }

  private:
    InterfaceObjects& objects_;
    platform::Application& application_;
};

} // namespace

std::array<ViewRecord*, 7> InterfaceObjects::extraControls() const {
    return {smallIcon,     moveLeftButton, moveRightButton, clearSessionButton,
            convertButton, applyButton,    boundsButton};
}

ViewRecord* InterfaceObjects::viewNamed(std::string_view name) const {
    // Lookup order decides ties: outlets first, then the extra controls, then the windows' content
    // views. The !found checks keep the first match.
    ViewRecord* found = nullptr;
    forEachOutletView(*this, [&](std::string_view outlet, ViewRecord& view) {
        if (!found && outlet == name) found = &view;
    });
    for (ViewRecord* extra : extraControls()) {
        if (!found && extra && extra->name() == name) found = extra;
    }
    for (const auto& window : windows) {
        if (!found && window->contentView()->name() == name) found = window->contentView();
    }
    return found;
}

std::unique_ptr<InterfaceObjects>
buildInterface(platform::Application& application, Canvas& canvas, Journal& journal,
               const std::function<Image*(std::string_view)>& image) {
    auto objects = std::make_unique<InterfaceObjects>();
    InterfaceObjects& o = *objects;
    Builder build(o, application);

    // Status item views: in no window.
    o.calcView = build.make<View>(nullptr, Rect{0, 0, kCalcViewWidth, 22});
    o.stack1 = build.make<TextField>(o.calcView, Rect{0, 11, 120, 11});
    o.stack1->setStringValue(std::string(kInitialStack1));
    o.stack1->setTextColor(kInitialStack1Color);
    o.stack2 = build.make<TextField>(o.calcView, Rect{0, 0, 120, 11});
    o.stack2->setStringValue(std::string(kInitialStack2));
    o.stack2->setTextColor(kInitialStack2Color);
    o.trigIcon = build.make<ImageView>(o.calcView, Rect{122, 11, 11, 11}, journal);
    o.modeIcon = build.make<ImageView>(o.calcView, Rect{135, 11, 11, 11}, journal);
    o.activeIcon = build.make<ImageView>(o.calcView, Rect{122, 0, 11, 11}, journal);
    o.smallView = build.make<View>(nullptr, Rect{0, 0, 22, 22});
    o.smallIcon =
        build.make<ImageView>(o.smallView, Rect{3, 3, 16, 16}, journal, image("tallywick.png"));
    o.smallIcon->setName("smallIcon");
    o.menuOwner = makeMenu();
    // menu points into the same heap object that owns menuOwner, so it stays valid for as long as
    // objects lives.
    o.menu = &o.menuOwner;

    o.prefsWindow = build.window(kPrefsWindow, Rect{0, 0, 240, 220});
    View* content = o.prefsWindow->contentView();
    o.restoreSessionBox = build.make<CheckBox>(content, Rect{20, 180, 200, 22});
    o.clearSessionButton =
        build.button(o.prefsWindow, "clearSessionButton", Rect{20, 150, 140, 26});
    o.trayIconBox = build.make<CheckBox>(content, Rect{20, 120, 200, 22});
    o.loginStartBox = build.make<CheckBox>(content, Rect{20, 95, 200, 22});
    o.hotKeyPopUp = build.make<PopUpButton>(content, Rect{20, 60, 200, 26});
    for (std::string_view title : kHotKeyTitles)
        o.hotKeyPopUp->addItemWithTitle(std::string(title));
    o.moveLeftButton = build.button(o.prefsWindow, "moveLeftButton", Rect{20, 20, 90, 30});
    o.moveRightButton = build.button(o.prefsWindow, "moveRightButton", Rect{130, 20, 90, 30});

    o.unitWindow = build.window(kUnitWindow, Rect{0, 0, 240, 145});
    content = o.unitWindow->contentView();
    o.unitPopUp = build.make<PopUpButton>(content, Rect{20, 110, 200, 26});
    o.unitFrom = build.make<PopUpButton>(content, Rect{20, 75, 200, 26});
    o.unitTo = build.make<PopUpButton>(content, Rect{20, 40, 200, 26});
    o.convertButton = build.button(o.unitWindow, "convertButton", Rect{20, 5, 100, 30});

    o.boundsWindow = build.window(kBoundsWindow, Rect{0, 0, 250, 140});
    content = o.boundsWindow->contentView();
    o.xMin = build.make<TextField>(content, Rect{20, 110, 100, 22});
    o.xMax = build.make<TextField>(content, Rect{130, 110, 100, 22});
    o.yMin = build.make<TextField>(content, Rect{20, 80, 100, 22});
    o.yMax = build.make<TextField>(content, Rect{130, 80, 100, 22});
    o.applyButton = build.button(o.boundsWindow, "applyButton", Rect{20, 40, 100, 30});

    o.graphWindow = build.window(kGraphWindow, Rect{0, 0, 240, 220});
    o.graphView =
        build.make<CustomView>(o.graphWindow->contentView(), Rect{0, 40, 240, 180}, canvas);
    o.boundsButton = build.button(o.graphWindow, "boundsButton", Rect{0, 5, 100, 30});

    o.tapeWindow = build.window(kTapeWindow, Rect{0, 0, 300, 200});
    o.tapeField = build.make<TextView>(o.tapeWindow->contentView(), Rect{0, 0, 300, 200});

    // The outlets carry the names of the list.
    forEachOutletView(
        o, [](std::string_view name, ViewRecord& view) { view.setName(std::string(name)); });
    // The list is taken last, once every outlet is built and named.
    o.outlets = platform::outletsOf(o);
    return objects;
}

} // namespace platform::headless
