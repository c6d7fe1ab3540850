#include "platform/qt/interface.h"

#include "platform/qt/status_bar.h"

namespace platform::qt {

namespace {

QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A button's title as the connections give it.
QString buttonTitle(std::string_view name) {
    for (const Connection& connection : kConnections) {
        if (connection.control == name) return qString(connection.title);
    }
    return {};
}

class Builder {
  public:
    explicit Builder(InterfaceObjects& objects) : objects_(objects) {}

    template <class T, class... Args> T* control(std::string_view name, Args&&... args) {
        T* view = new T(std::forward<Args>(args)...); // owned by its parent widget
        objects_.controls.emplace_back(std::string(name), view);
        return view;
    }

    Button* button(std::string_view name, const Rect& frame, QWidget* parent) {
        return control<Button>(name, frame, buttonTitle(name), parent);
    }

    void label(const Rect& frame, const char* text, QWidget* parent) {
        new Label(frame, QString::fromUtf8(text), parent);
    }

  private:
    InterfaceObjects& objects_;
};

void buildStatusViews(InterfaceObjects& o, Builder& build,
                      const std::function<platform::Image*(std::string_view)>& image) {
    o.calcViewOwner = std::make_unique<ContainerView>(Rect{0, 0, kCalcViewWidth, kStripHeight});
    o.calcView = o.calcViewOwner.get();
    QWidget* calc = o.calcView;
    o.stack1 = build.control<DisplayLine>("stack1", Rect{0, 15, 142, 15}, kStack1PixelSize, calc);
    o.stack1->setStringValue(std::string(kInitialStack1));
    o.stack1->setTextColor(kInitialStack1Color);
    o.stack2 = build.control<DisplayLine>("stack2", Rect{0, 0, 142, 15}, kStack2PixelSize, calc);
    o.stack2->setStringValue(std::string(kInitialStack2));
    o.stack2->setTextColor(kInitialStack2Color);
    // The icons come last, so that a long line passes under them.
    o.trigIcon = build.control<ImageWidget>("trigIcon", Rect{145, 15, 14, 14}, calc);
    // Until the first activation the program is inactive: say so at once.
    o.activeIcon =
        build.control<ImageWidget>("activeIcon", Rect{145, 1, 14, 14}, calc, image("inactive.png"));

    o.smallViewOwner = std::make_unique<ContainerView>(Rect{0, 0, kSmallViewWidth, kStripHeight});
    o.smallView = o.smallViewOwner.get();
    o.smallIcon = build.control<ImageWidget>("smallIcon", Rect{4, 8, 14, 14}, o.smallView,
                                             image("inactive.png"));
    ImageWidget* smallIcon = o.smallIcon;
    // Collapsed, the item still tells whether the program is active.
    o.activeIcon->onChange([smallIcon](platform::Image* shown) { smallIcon->setImage(shown); });
    o.menu = makeMenu();
}

void buildWindows(InterfaceObjects& o, Builder& build, WindowList& windows, Drawing& drawing) {
    auto window = [&](const WindowDescription& description, QSize size, bool resizable = false) {
        o.windows.push_back(std::make_unique<Window>(windows, description, size, resizable));
        return o.windows.back().get();
    };

    o.prefsWindow = window(kPrefsWindow, QSize(300, 110));
    QWidget* content = &o.prefsWindow->content();
    build.label(Rect{16, 66, 70, 28}, "Hot key:", content);
    o.hotKeyPopUp = build.control<PopUp>("hotKeyPopUp", Rect{90, 66, 194, 28}, content);
    for (std::string_view title : kHotKeyTitles)
        o.hotKeyPopUp->addItemWithTitle(std::string(title));
    build.label(Rect{16, 20, 80, 30}, "Status item:", content);
    o.moveLeftButton = build.button("moveLeftButton", Rect{100, 20, 88, 30}, content);
    o.moveRightButton = build.button("moveRightButton", Rect{196, 20, 88, 30}, content);

    o.unitWindow = window(kUnitWindow, QSize(300, 160));
    content = &o.unitWindow->content();
    build.label(Rect{16, 118, 64, 28}, "Category", content);
    o.unitPopUp = build.control<PopUp>("unitPopUp", Rect{84, 118, 200, 28}, content);
    build.label(Rect{16, 82, 64, 28}, "From", content);
    o.unitFrom = build.control<PopUp>("unitFrom", Rect{84, 82, 200, 28}, content);
    build.label(Rect{16, 46, 64, 28}, "To", content);
    o.unitTo = build.control<PopUp>("unitTo", Rect{84, 46, 200, 28}, content);
    o.convertButton = build.button("convertButton", Rect{84, 8, 100, 30}, content);

    o.boundsWindow = window(kBoundsWindow, QSize(270, 140));
    content = &o.boundsWindow->content();
    build.label(Rect{16, 96, 44, 26}, "x min", content);
    o.xMin = build.control<EditField>("xMin", Rect{60, 96, 70, 26}, content);
    build.label(Rect{140, 96, 44, 26}, "x max", content);
    o.xMax = build.control<EditField>("xMax", Rect{184, 96, 70, 26}, content);
    build.label(Rect{16, 60, 44, 26}, "y min", content);
    o.yMin = build.control<EditField>("yMin", Rect{60, 60, 70, 26}, content);
    build.label(Rect{140, 60, 44, 26}, "y max", content);
    o.yMax = build.control<EditField>("yMax", Rect{184, 60, 70, 26}, content);
    o.applyButton = build.button("applyButton", Rect{16, 12, 100, 30}, content);

    o.graphWindow = window(kGraphWindow, QSize(240, 222));
    content = &o.graphWindow->content();
    o.graph = build.control<DrawnView>("graph", Rect{0, 42, 240, 180}, drawing, content);
    o.boundsButton = build.button("boundsButton", Rect{6, 6, 100, 30}, content);

    o.tapeWindow = window(kTapeWindow, QSize(320, 240), true);
    content = &o.tapeWindow->content();
    o.tapeField = build.control<TapeView>("tapeField", Rect{0, 0, 320, 240}, content);
    o.tapeField->setFillsParent(true);
}

} // namespace

QWidget* InterfaceObjects::controlNamed(std::string_view name) const {
    for (const auto& [controlName, widget] : controls) {
        if (controlName == name) return widget;
    }
    return nullptr;
}

std::unique_ptr<InterfaceObjects>
buildInterface(WindowList& windows, Drawing& drawing,
               const std::function<platform::Image*(std::string_view)>& image) {
    auto objects = std::make_unique<InterfaceObjects>();
    Builder build(*objects);
    buildStatusViews(*objects, build, image);
    buildWindows(*objects, build, windows, drawing);
    platform::fillOutlets(objects->outlets, *objects);
    return objects;
}

void connectControls(InterfaceObjects& objects,
                     const std::function<void(Action action, void* sender)>& send) {
    for (const Connection& connection : kConnections) {
        QWidget* control = objects.controlNamed(connection.control);
        auto* view = dynamic_cast<platform::View*>(control);
        if (!view) continue;
        const Action action = connection.action;
        auto fire = [send, action, view] { send(action, view); };
        if (auto* button = dynamic_cast<Button*>(control)) {
            button->onAction(fire);
        } else if (auto* popUp = dynamic_cast<PopUp*>(control)) {
            popUp->onAction(fire);
        } else if (auto* field = dynamic_cast<EditField*>(control)) {
            field->onAction(fire);
        }
    }
}

} // namespace platform::qt
