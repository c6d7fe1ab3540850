/*
 * Supplies the terminal backend's view behaviour and builds the whole interface from it. The tape
 * keeps its text in UTF-16 so that locations and lengths match the platform's code-unit counts,
 * while its line splitting and scrolling work on the UTF-8 string. Windows cycle focus over their
 * controls, with an extra "none" position when keys go to the calculator. Builder creates every
 * view and window into InterfaceObjects, which owns them. It then attaches controls whose titles
 * and actions come from kConnections, and buildInterface fills the outlets only after every view
 * exists and is named.
 */
#include "platform/tui/views.h"

#include <algorithm>
#include <string>

#include "platform/text.h"

namespace platform::tui {

namespace {

// sizeToFit multiplies this by code points, not bytes: "3.14" is 4 code points, so the width
// becomes 40.
constexpr double kCharacterWidth = 10; // the desktop's pixels per character

} // namespace

void TextField::sizeToFit() {
    frame_.width = kCharacterWidth * static_cast<double>(codePointCount(text_));
}

std::string TextView::string() const {
    return utf8FromUtf16(text_);
}

void TextView::replaceCharactersInRange(std::size_t location, std::size_t length,
                                        const std::string& text) {
    // Both clamps keep the range inside the text: with "abcdef" (size 6), replacing (2, 10) with
    // "XY" cuts length to 4 and leaves "abXY".
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    const std::u16string inserted = utf16FromUtf8(text);
    text_.replace(location, length, inserted);
    // An insertion point at or past the replaced range shifts by the size change. In the example
    // above, 6 becomes 6 - 4 + 2 = 4, and the subtraction cannot wrap because insertion_ >=
    // length. A point inside the range goes to the end of the inserted text, and one at or before
    // location stays.
    if (insertion_ >= location + length) {
        insertion_ = insertion_ - length + inserted.size();
    } else if (insertion_ > location) {
        insertion_ = location + inserted.size();
    }
}

void TextView::moveDown() {
    const std::size_t lineEnd = text_.find(u'\n', insertion_);
    // The point lands just past the next line end, or at the end of the text when there is none:
    // in "a\nb" from 0 it finds 1 and moves to 2.
    insertion_ = lineEnd == std::u16string::npos ? text_.size() : lineEnd + 1;
    // Bringing the insertion point into view: it is on the last lines.
    if (insertion_ >= text_.size() || text_.find(u'\n', insertion_) == std::u16string::npos)
        following_ = true;
}

// Empty text yields no lines, and a trailing '\n' adds no empty line because the loop stops once
// start reaches the size: "a\nb\n" gives "a", "b". Inner blank lines are kept: "a\n\nb" gives "a",
// "", "b".
std::vector<std::string> TextView::lines() const {
    std::vector<std::string> out;
    const std::string text = string();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::size_t TextView::firstVisibleLine(std::size_t visibleLines) const {
    const std::size_t count = lines().size();
    // last is the top line that puts the final line at the bottom: 10 lines in 4 rows give 6.
    // Fewer lines than rows give 0.
    const std::size_t last = count > visibleLines ? count - visibleLines : 0;
    // top_ is clamped here as well, since the text may have shrunk or the panel grown since it was
    // set.
    return following_ ? last : std::min(top_, last);
}

void TextView::scrollBy(long delta, std::size_t visibleLines) {
    const std::size_t count = lines().size();
    const std::size_t last = count > visibleLines ? count - visibleLines : 0;
    // The move starts from the line actually shown, so a following view first resolves to last.
    // For 10 lines in 4 rows, delta -2 gives top 4 and stops following; +5 from there clamps to 6
    // and follows again.
    const long from = static_cast<long>(firstVisibleLine(visibleLines));
    const long to = std::clamp(from + delta, 0L, static_cast<long>(last));
    top_ = static_cast<std::size_t>(to);
    following_ = top_ == last;
}

bool PopUpButton::step(int delta) {
    if (numberOfItems() == 0) return false;
    const int from = indexOfSelectedItem();
    // With no selection (-1), any step selects the first entry. Otherwise the move stops at either
    // end without wrapping: 3 items with 2 selected and delta +1 stays at 2, and the call answers
    // false.
    const int to = std::clamp(from < 0 ? 0 : from + delta, 0, numberOfItems() - 1);
    if (to == from) return false;
    // userDidSelect updates the selection without calling didSelectItem; a true answer tells the
    // caller to send the control's action.
    userDidSelect(to);
    return true;
}

void Window::moveFocus(int delta) {
    // Positions 0 .. count - 1 are the controls; count is "none" where the
    // keys go to the calculator.
    const int count = static_cast<int>(controls_.size());
    const int positions = count + (keysToCalculator_ ? 1 : 0);
    if (positions == 0) {
        focus_ = -1;
        return;
    }
    const int from = focus_ < 0 ? (keysToCalculator_ ? count : 0) : focus_;
    // The double modulo keeps a negative sum in range. With 3 controls and the calculator
    // position, from 0 with delta -1 gives 3, which is "none". Without that position, a window
    // with no focus starts counting from 0.
    const int to = ((from + delta) % positions + positions) % positions;
    focus_ = to == count ? -1 : to;
}

Control* Window::focusedControl() {
    // The pointer refers into controls_ and stays valid only while that vector does not grow.
    if (focus_ < 0 || focus_ >= static_cast<int>(controls_.size())) return nullptr;
    return &controls_[static_cast<std::size_t>(focus_)];
}

// The interface.

class Builder {
  public:
    Builder(InterfaceObjects& objects, platform::Application& application)
        : objects_(objects), application_(application) {}

    // Sets window_ through ViewRecord's friendship and passes ownership to objects_.views. The
    // returned pointer lives as long as the InterfaceObjects does, and a null window marks a
    // status item view.
    template <class T, class... Args> T* make(Window* window, Args&&... args) {
        auto view = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = view.get();
        raw->window_ = window;
        objects_.views.push_back(std::move(view));
        return raw;
    }

    Window* window(const WindowDescription& description, Window::Content content) {
        auto window =
            std::make_unique<Window>(application_, std::string(description.title), content);
        Window* raw = window.get();
        objects_.windows.push_back(std::move(window));
        return raw;
    }

    // A control of window; its action as kConnections gives it.
    void add(Window* window, Control::Kind kind, ViewRecord* view, std::string name,
             std::string label) {
        // Every matching connection is applied, so a later one for the same name overrides an
        // earlier one. sends stays false when no connection names the control.
        view->setName(name);
        Control control{kind, view, std::move(label)};
        for (const Connection& connection : kConnections) {
            if (connection.control == name) {
                control.action = connection.action;
                control.sends = true;
            }
        }
        window->controls().push_back(std::move(control));
    }

    // A check box, labelled with its title in the description.
    void check(Window* window, CheckBox* box, std::string_view name) {
        // The title stays empty when no connection names the box.
        std::string title;
        for (const Connection& connection : kConnections)
            if (connection.control == name) title = std::string(connection.title);
        add(window, Control::Kind::check, box, std::string(name), title);
    }

    Button* button(Window* window, std::string_view name) {
        std::string title;
        // Without a matching connection the button gets an empty title and the convert action. add
        // searches kConnections again to set the control's own action and sends flag.
        platform::Action action = platform::Action::convert;
        for (const Connection& connection : kConnections) {
            if (connection.control == name) {
                title = std::string(connection.title);
                action = connection.action;
            }
        }
        Button* button = make<Button>(window, title, action);
        // The label is empty because the button shows its own title.
        add(window, Control::Kind::button, button, std::string(name), "");
        return button;
    }

  private:
    InterfaceObjects& objects_;
    platform::Application& application_;
};

std::unique_ptr<InterfaceObjects> buildInterface(platform::Application& application) {
    auto objects = std::make_unique<InterfaceObjects>();
    InterfaceObjects& o = *objects;
    Builder build(o, application);
    using Kind = Control::Kind;

    // The status item's views, in no window, sized as the desktop's.
    o.calcView = build.make<View>(nullptr, platform::Rect{0, 0, 160, 22});
    o.stack1 = build.make<TextField>(nullptr, platform::Rect{0, 11, 120, 11});
    o.stack1->setStringValue(std::string(kInitialStack1));
    o.stack1->setTextColor(kInitialStack1Color);
    o.stack2 = build.make<TextField>(nullptr, platform::Rect{0, 0, 120, 11});
    o.stack2->setStringValue(std::string(kInitialStack2));
    o.stack2->setTextColor(kInitialStack2Color);
    o.trigIcon = build.make<ImageView>(nullptr, platform::Rect{122, 11, 11, 11});
    o.modeIcon = build.make<ImageView>(nullptr, platform::Rect{135, 11, 11, 11});
    o.activeIcon = build.make<ImageView>(nullptr, platform::Rect{122, 0, 11, 11});
    o.smallView = build.make<View>(nullptr, platform::Rect{0, 0, 22, 22});
    o.menuOwner = makeMenu();
    // menu points into the same heap object as menuOwner, so it stays valid because objects is
    // returned by unique_ptr and never moved.
    o.menu = &o.menuOwner;

    o.prefsWindow = build.window(kPrefsWindow, Window::Content::form);
    // Controls are added in the order Tab visits them, so this call order is the panel's focus
    // order.
    o.restoreSessionBox = build.make<CheckBox>(o.prefsWindow);
    build.check(o.prefsWindow, o.restoreSessionBox, "restoreSessionBox");
    build.button(o.prefsWindow, "clearSessionButton");
    o.trayIconBox = build.make<CheckBox>(o.prefsWindow);
    build.check(o.prefsWindow, o.trayIconBox, "trayIconBox");
    o.loginStartBox = build.make<CheckBox>(o.prefsWindow);
    build.check(o.prefsWindow, o.loginStartBox, "loginStartBox");
    o.hotKeyPopUp = build.make<PopUpButton>(o.prefsWindow);
    // The items are added before add, and the first one becomes the selection under PopUpButton's
    // rules.
    for (std::string_view title : kHotKeyTitles)
        o.hotKeyPopUp->addItemWithTitle(std::string(title));
    build.add(o.prefsWindow, Kind::popUp, o.hotKeyPopUp, "hotKeyPopUp", "Hot key");
    build.button(o.prefsWindow, "moveLeftButton");
    build.button(o.prefsWindow, "moveRightButton");

    o.unitWindow = build.window(kUnitWindow, Window::Content::form);
    o.unitPopUp = build.make<PopUpButton>(o.unitWindow);
    o.unitFrom = build.make<PopUpButton>(o.unitWindow);
    o.unitTo = build.make<PopUpButton>(o.unitWindow);
    build.add(o.unitWindow, Kind::popUp, o.unitPopUp, "unitPopUp", "Kind");
    build.add(o.unitWindow, Kind::popUp, o.unitFrom, "unitFrom", "From");
    build.add(o.unitWindow, Kind::popUp, o.unitTo, "unitTo", "To");
    build.button(o.unitWindow, "convertButton");

    o.boundsWindow = build.window(kBoundsWindow, Window::Content::form);
    o.xMin = build.make<TextField>(o.boundsWindow);
    o.xMax = build.make<TextField>(o.boundsWindow);
    o.yMin = build.make<TextField>(o.boundsWindow);
    o.yMax = build.make<TextField>(o.boundsWindow);
    build.add(o.boundsWindow, Kind::field, o.xMin, "xMin", "x min");
    build.add(o.boundsWindow, Kind::field, o.xMax, "xMax", "x max");
    build.add(o.boundsWindow, Kind::field, o.yMin, "yMin", "y min");
    build.add(o.boundsWindow, Kind::field, o.yMax, "yMax", "y max");
    build.button(o.boundsWindow, "applyButton");

    o.graphWindow = build.window(kGraphWindow, Window::Content::graph);
    // The graph and the tape are named but not added as controls, so Tab never focuses them.
    o.graphView = build.make<CustomView>(o.graphWindow, platform::Rect{0, 40, 240, 180});
    o.graphView->setName("graph");
    build.button(o.graphWindow, "boundsButton");

    o.tapeWindow = build.window(kTapeWindow, Window::Content::tape);
    o.tapeField = build.make<TextView>(o.tapeWindow, platform::Rect{0, 0, 300, 200});
    o.tapeField->setName("tapeField");

    // Filled last, after every view has been created and named.
    o.outlets = platform::outletsOf(o);
    return objects;
}

} // namespace platform::tui
