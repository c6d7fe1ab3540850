/*
 * Builds the headless interface. buildInterface creates every view and window through a local
 * Builder, which stores each object in the InterfaceObjects being filled, so the returned object
 * owns all of them. The raw pointers in its fields stay valid exactly as long as that object
 * lives. Controls are attached to their parent as they are made, and each window gets a content
 * view that holds its controls. The outlets the program receives are filled last from those
 * fields, and viewNamed and windowTitled look objects up again by name or title.
 */
#include "platform/headless/interface.h"

#include <string>
#include <tuple>
#include <utility>

#include "platform/interface.h"

namespace platform::headless {

namespace {

// Holds references only: each object it makes goes into the InterfaceObjects it was given, never
// into the Builder itself.
class Builder {
  public:
    Builder(InterfaceObjects& objects, Desktop& desktop, Canvas& canvas, Journal& journal)
        : objects_(objects), desktop_(desktop), canvas_(canvas), journal_(journal) {}

    // Constructs a T from args, hands ownership to objects_.views and returns the raw pointer; the
    // view is not attached to any parent here.
    template <class T, class... Args> T* make(Args&&... args) {
        auto view = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = view.get();
        objects_.views.push_back(std::move(view));
        return raw;
    }

    // A window and the view that holds its controls.
    std::pair<Window*, View*> window(const WindowDescription& description, Rect content) {
        auto window = std::make_unique<Window>(desktop_, std::string(description.title));
        Window* raw = window.get();
        objects_.windows.push_back(std::move(window));
        // The content view is named after the window title plus " content", so viewNamed can find
        // it; its frame is the content rect given.
        View* contentView = make<View>(std::string(description.title) + " content", content);
        contentView->placeInWindow(raw);
        return {raw, contentView};
    }

    Button* button(View* parent, std::string_view name, Rect frame) {
        std::string title;
        // Takes the title from the kConnections entry whose control matches the name. With several
        // matches the last one wins; with none the button keeps an empty title.
        for (const Connection& connection : kConnections) {
            if (connection.control == name) title = std::string(connection.title);
        }
        Button* button = make<Button>(std::string(name), frame, std::move(title));
        parent->addSubview(*button);
        return button;
    }

    // Shared path for controls built from just a name and a frame; types that need more
    // constructor arguments go through make and addSubview by hand.
    template <class T> T* control(View* parent, std::string name, Rect frame) {
        T* view = make<T>(std::move(name), frame);
        parent->addSubview(*view);
        return view;
    }

  private:
    InterfaceObjects& objects_;
    Desktop& desktop_;
    Canvas& canvas_;
    Journal& journal_;
};

} // namespace

// Linear search in creation order, so the first view with that name wins. Buttons and window
// content views are found as well as outlets.
ViewRecord* InterfaceObjects::viewNamed(std::string_view name) const {
    for (const auto& view : views) {
        if (view->name() == name) return view.get();
    }
    return nullptr;
}

Window* InterfaceObjects::windowTitled(std::string_view title) const {
    for (const auto& window : windows) {
        if (window->title() == title) return window.get();
    }
    return nullptr;
}

std::unique_ptr<InterfaceObjects>
buildInterface(Desktop& desktop, Canvas& canvas, Journal& journal,
               const std::function<Image*(std::string_view)>& image) {
    auto objects = std::make_unique<InterfaceObjects>();
    InterfaceObjects& o = *objects;
    Builder build(o, desktop, canvas, journal);

    // Status item views: in no window.
    o.calcView = build.make<View>("calcView", Rect{0, 0, kCalcViewWidth, 22});
    o.stack1 = build.control<TextField>(o.calcView, "stack1", Rect{0, 11, 120, 11});
    o.stack1->setStringValue(std::string(kInitialStack1));
    o.stack1->setTextColor(kInitialStack1Color);
    o.stack2 = build.control<TextField>(o.calcView, "stack2", Rect{0, 0, 120, 11});
    o.stack2->setStringValue(std::string(kInitialStack2));
    o.stack2->setTextColor(kInitialStack2Color);
    o.trigIcon = build.make<ImageView>("trigIcon", Rect{124, 4, 14, 14}, journal);
    o.calcView->addSubview(*o.trigIcon);
    o.activeIcon = build.make<ImageView>("activeIcon", Rect{142, 4, 14, 14}, journal);
    o.calcView->addSubview(*o.activeIcon);
    o.smallView = build.make<View>("smallView", Rect{0, 0, 22, 22});
    // The collapsed item's icon is the only view whose image is fetched through the image callback
    // while building.
    o.smallIcon =
        build.make<ImageView>("smallIcon", Rect{3, 3, 16, 16}, journal, image("tallywick.png"));
    o.smallView->addSubview(*o.smallIcon);
    o.menu = makeMenu();

    View* content;
    // std::tie reassigns content for each window in turn, so every control below belongs to the
    // content view of the window built just before it.
    std::tie(o.prefsWindow, content) = build.window(kPrefsWindow, Rect{0, 0, 240, 100});
    o.hotKeyPopUp = build.control<PopUpButton>(content, "hotKeyPopUp", Rect{20, 60, 200, 26});
    // Items are added in kHotKeyTitles order, so item indexes follow that list.
    for (std::string_view title : kHotKeyTitles)
        o.hotKeyPopUp->addItemWithTitle(std::string(title));
    o.moveLeftButton = build.button(content, "moveLeftButton", Rect{20, 20, 90, 30});
    o.moveRightButton = build.button(content, "moveRightButton", Rect{130, 20, 90, 30});

    std::tie(o.unitWindow, content) = build.window(kUnitWindow, Rect{0, 0, 240, 145});
    o.unitPopUp = build.control<PopUpButton>(content, "unitPopUp", Rect{20, 110, 200, 26});
    o.unitFrom = build.control<PopUpButton>(content, "unitFrom", Rect{20, 75, 200, 26});
    o.unitTo = build.control<PopUpButton>(content, "unitTo", Rect{20, 40, 200, 26});
    o.convertButton = build.button(content, "convertButton", Rect{20, 5, 100, 30});

    std::tie(o.boundsWindow, content) = build.window(kBoundsWindow, Rect{0, 0, 250, 140});
    o.xMin = build.control<TextField>(content, "xMin", Rect{20, 110, 100, 22});
    o.xMax = build.control<TextField>(content, "xMax", Rect{130, 110, 100, 22});
    o.yMin = build.control<TextField>(content, "yMin", Rect{20, 80, 100, 22});
    o.yMax = build.control<TextField>(content, "yMax", Rect{130, 80, 100, 22});
    o.applyButton = build.button(content, "applyButton", Rect{20, 40, 100, 30});

    std::tie(o.graphWindow, content) = build.window(kGraphWindow, Rect{0, 0, 240, 220});
    // Made and attached by hand because its constructor also needs the canvas.
    o.graph = build.make<CustomView>("graph", Rect{0, 40, 240, 180}, canvas);
    content->addSubview(*o.graph);
    o.boundsButton = build.button(content, "boundsButton", Rect{0, 5, 100, 30});

    std::tie(o.tapeWindow, content) = build.window(kTapeWindow, Rect{0, 0, 300, 200});
    o.tapeField = build.control<TextView>(content, "tapeField", Rect{0, 0, 300, 200});

    // Called last, once every field of o is set.
    platform::fillOutlets(o.outlets, o);
    return objects;
}

} // namespace platform::headless
