/*
 * Builds the Qt widgets of the interface and ties them to the program's actions. buildInterface
 * first makes the status strip's two container views, sized by stripLayout from the application's
 * font, and then each window with its controls, storing every pointer in one InterfaceObjects. The
 * status views are held by unique_ptr owners; each other widget is owned by the window content it
 * is parented to. controlNamed finds a control by name, looking through the outlets and then the
 * seven extra controls, and connectControls uses it to attach a callback to each control listed in
 * kConnections, so it must run on an already built InterfaceObjects.
 */
#include "platform/qt/interface.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include <QFontMetrics>
#include <QGuiApplication>

#include "platform/qt/status_bar.h"

namespace platform::qt {

namespace {

// The length is passed explicitly, so the view need not end in a null byte and embedded zero bytes
// are kept.
QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A button's title as the connections give it.
QString buttonTitle(std::string_view name) {
    // This is a linear scan where the first entry whose control matches wins. A name missing from
    // kConnections gives an empty title, so the button shows no text.
    for (const Connection& connection : kConnections) {
        if (connection.control == name) return qString(connection.title);
    }
    return {};
}

// The widget of an outlet that is a control (a view); null for the others.
template <class T> QWidget* controlWidget(T* outlet) {
    // The branch is chosen at compile time per outlet type. Widgets are returned as they are,
    // platform views go through dynamic_cast (null when the view is not a widget), and every other
    // outlet kind, such as windows or the menu, gives null so that controlNamed skips it.
    if constexpr (std::is_base_of_v<QWidget, T>) {
        return outlet;
    } else if constexpr (std::is_base_of_v<platform::View, T>) {
        return dynamic_cast<QWidget*>(outlet);
    } else {
        return nullptr;
    }
}

// Made with new: each view is owned by its parent widget.
Button* button(std::string_view name, const Rect& frame, QWidget* parent) {
    // The parent owns the new widget through Qt's parent-child tree, so the returned pointer lives
    // as long as that parent.
    return new Button(frame, buttonTitle(name), parent);
}

CheckBox* checkBox(std::string_view name, const Rect& frame, QWidget* parent) {
    return new CheckBox(frame, buttonTitle(name), parent);
}

// Nothing is returned because a label is never looked up again; its parent keeps it.
void label(const Rect& frame, const char* text, QWidget* parent) {
    new Label(frame, QString::fromUtf8(text), parent);
}

void buildStatusViews(InterfaceObjects& o,
                      const std::function<platform::Image*(std::string_view)>& image) {
    // Every size below comes from the application's font at build time; a later font change needs
    // a rebuild.
    const StripLayout layout = stripLayout(QGuiApplication::font());
    const double lineWidth = layout.lineWidth;
    const double lineHeight = layout.lineHeight;
    // The origin is bottom-left, so a larger y is higher and stack1 sits right on top of stack2:
    // with stack2Y 0 and lineHeight 15, stack1Y is 15.
    const double stack1Y = layout.stack2Y + lineHeight;
    // For example, lineHeight 15 gives (15 - 14) / 2 = 0.5, half a pixel above and below the icon.
    const double iconInset = (lineHeight - kIconSide) / 2; // centres an icon on its line
    // calcView has no parent widget; calcViewOwner keeps it alive and calcView is the non-owning
    // pointer the rest of the code uses.
    o.calcViewOwner = std::make_unique<ContainerView>(
        Rect{0, 0, double(layout.viewWidth), double(layout.viewHeight)});
    o.calcView = o.calcViewOwner.get();
    QWidget* calc = o.calcView;
    auto* stack1 = new DisplayLine(Rect{0, stack1Y, lineWidth, lineHeight},
                                   DisplayLine::Overflow::elide, calc);
    stack1->setObjectName(QStringLiteral("stack1"));
    stack1->setStringValue(std::string(kInitialStack1));
    stack1->setTextColor(kInitialStack1Color);
    auto* stack2 = new DisplayLine(Rect{0, double(layout.stack2Y), lineWidth, lineHeight},
                                   DisplayLine::Overflow::scroll, calc);
    stack2->setObjectName(QStringLiteral("stack2"));
    stack2->setStringValue(std::string(kInitialStack2));
    stack2->setTextColor(kInitialStack2Color);
    o.stack1 = stack1;
    o.stack2 = stack2;
    // The icons come last, so that a shifted command line passes under them.
    const double iconX = layout.iconX;
    // trigIcon and modeIcon start without an image; only activeIcon gets one at once.
    o.trigIcon = new ImageView(Rect{iconX, stack1Y + iconInset, kIconSide, kIconSide}, calc);
    o.modeIcon = new ImageView(
        Rect{double(layout.modeIconX), stack1Y + iconInset, kIconSide, kIconSide}, calc);
    // Until the first activation the program is inactive: say so at once.
    o.activeIcon = new ImageView(Rect{iconX, layout.stack2Y + iconInset, kIconSide, kIconSide},
                                 calc, image("inactive.png"));

    o.smallViewOwner =
        std::make_unique<ContainerView>(Rect{0, 0, kSmallViewWidth, double(layout.viewHeight)});
    o.smallView = o.smallViewOwner.get();
    // The icon is centred in smallView: across, (22 - 14) / 2 = 4; up, with viewHeight 30, (30 -
    // 14) / 2.0 = 8.
    o.smallIcon = new ImageView(Rect{(kSmallViewWidth - kIconSide) / 2,
                                     (layout.viewHeight - kIconSide) / 2.0, kIconSide, kIconSide},
                                o.smallView, image("inactive.png"));
    ImageView* smallIcon = o.smallIcon;
    // Collapsed, the item still tells whether the program is active.
    o.activeIcon->onChange([smallIcon](platform::Image* shown) { smallIcon->setImage(shown); });
    o.menuOwner = makeMenu();
    // menuOwner is held by value inside an object that lives in a unique_ptr, so this address
    // stays valid.
    o.menu = &o.menuOwner;
}

void buildWindows(InterfaceObjects& o, platform::Application& application, Drawing& drawing) {
    // The helper appends each window to o.windows, which owns it. Because each window is held by a
    // unique_ptr, the returned pointer survives the vector's growth.
    auto window = [&](const WindowDescription& description, QSize size, bool resizable = false) {
        o.windows.push_back(std::make_unique<Window>(application, description, size, resizable));
        return o.windows.back().get();
    };

    // Controls listed top to bottom go down in y, because the origin is bottom-left: the session
    // box at 202 is the highest.
    o.prefsWindow = window(kPrefsWindow, QSize(300, 240));
    QWidget* content = &o.prefsWindow->content();
    o.restoreSessionBox = checkBox("restoreSessionBox", Rect{16, 202, 268, 26}, content);
    o.clearSessionButton = button("clearSessionButton", Rect{36, 168, 150, 30}, content);
    o.trayIconBox = checkBox("trayIconBox", Rect{16, 134, 268, 26}, content);
    o.loginStartBox = checkBox("loginStartBox", Rect{16, 104, 268, 26}, content);
    label(Rect{16, 66, 70, 28}, "Hot key:", content);
    o.hotKeyPopUp = new PopUp(Rect{90, 66, 194, 28}, content);
    // Entries are added in kHotKeyTitles order, so an entry's index is its position in that list.
    for (std::string_view title : kHotKeyTitles)
        o.hotKeyPopUp->addItemWithTitle(std::string(title));
    label(Rect{16, 20, 80, 30}, "Status item:", content);
    o.moveLeftButton = button("moveLeftButton", Rect{100, 20, 88, 30}, content);
    o.moveRightButton = button("moveRightButton", Rect{196, 20, 88, 30}, content);

    o.unitWindow = window(kUnitWindow, QSize(300, 160));
    content = &o.unitWindow->content();
    label(Rect{16, 118, 64, 28}, "Category", content);
    o.unitPopUp = new PopUp(Rect{84, 118, 200, 28}, content);
    label(Rect{16, 82, 64, 28}, "From", content);
    o.unitFrom = new PopUp(Rect{84, 82, 200, 28}, content);
    label(Rect{16, 46, 64, 28}, "To", content);
    o.unitTo = new PopUp(Rect{84, 46, 200, 28}, content);
    o.convertButton = button("convertButton", Rect{84, 8, 100, 30}, content);

    o.boundsWindow = window(kBoundsWindow, QSize(270, 140));
    content = &o.boundsWindow->content();
    label(Rect{16, 96, 44, 26}, "x min", content);
    o.xMin = new EditField(Rect{60, 96, 70, 26}, content);
    label(Rect{140, 96, 44, 26}, "x max", content);
    o.xMax = new EditField(Rect{184, 96, 70, 26}, content);
    label(Rect{16, 60, 44, 26}, "y min", content);
    o.yMin = new EditField(Rect{60, 60, 70, 26}, content);
    label(Rect{140, 60, 44, 26}, "y max", content);
    o.yMax = new EditField(Rect{184, 60, 70, 26}, content);
    o.applyButton = button("applyButton", Rect{16, 12, 100, 30}, content);

    o.graphWindow = window(kGraphWindow, QSize(240, 222));
    content = &o.graphWindow->content();
    o.graphView = new DrawnView(Rect{0, 42, 240, 180}, drawing, content);
    o.boundsButton = button("boundsButton", Rect{6, 6, 100, 30}, content);

    // Only the tape window is made resizable, and setFillsParent keeps the tape at the window's
    // size.
    o.tapeWindow = window(kTapeWindow, QSize(320, 240), true);
    content = &o.tapeWindow->content();
    o.tapeField = new TapeView(Rect{0, 0, 320, 240}, content);
    o.tapeField->setFillsParent(true);
}

} // namespace

StripLayout stripLayout(const QFont& font) {
    const QFontMetrics metrics(font);
    // The widest text "%.12g" writes: a minus, twelve digits with a point,
    // an exponent of three digits with its sign ("+" is the wider one in
    // most fonts). Measured with the font's widest digit and sign in every
    // place, and as the real extremes (kerning may differ).
    QChar widest = QLatin1Char('0');
    // The comparison is strictly greater, so among digits of equal width the first one kept from
    // '0' upward wins.
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    // When both signs are equally wide, '+' is used.
    const QChar sign =
        metrics.horizontalAdvance(QLatin1Char('+')) >= metrics.horizontalAdvance(QLatin1Char('-'))
            ? QLatin1Char('+')
            : QLatin1Char('-');
    // The string has 19 characters, for example "-0.00000000000e+000" when '0' and '+' are widest:
    // a minus, a digit, a point, 11 digits, 'e', the sign and 3 digits.
    const QString widestNumber = QLatin1Char('-') + widest + QLatin1Char('.') +
                                 QString(11, widest) + QLatin1Char('e') + sign + QString(3, widest);
    int text = metrics.horizontalAdvance(widestNumber);
    for (const char* extreme :
         {"-1.79769313486e+308", "-2.22507385851e-308", "-4.94065645841e-324"})
        text = std::max(text, metrics.horizontalAdvance(QLatin1String(extreme)));
    constexpr int kIconGap = 3;    // between the lines and the icons
    constexpr int kRightInset = 1; // right of the icons
    StripLayout layout;
    // The margin is added once on each side of the widest text.
    layout.lineWidth = text + 2 * DisplayLine::kMargin;
    // The line is at least kIconSide + 1 = 15 pixels high, so an icon always fits on its line.
    layout.lineHeight = std::max(metrics.height() + 1, kIconSide + 1);
    layout.viewHeight = std::max(2 * layout.lineHeight, kStripHeight);
    // Any extra height is split around the two lines, rounding down: a viewHeight of 33 with
    // lineHeight 15 gives stack2Y 1, leaving 2 pixels above.
    layout.stack2Y = (layout.viewHeight - 2 * layout.lineHeight) / 2;
    // With a line width L, iconX is L + 3, modeIconX is L + 20, and viewWidth is L + 35.
    layout.iconX = layout.lineWidth + kIconGap;
    layout.modeIconX = layout.iconX + kIconSide + kIconGap;
    layout.viewWidth = layout.modeIconX + kIconSide + kRightInset;
    return layout;
}

// These are the named controls that forEachOutlet does not visit; their count must match the
// array's size of 7.
std::array<std::pair<std::string_view, QWidget*>, 7> InterfaceObjects::extraControls() const {
    return {{{"smallIcon", smallIcon},
             {"moveLeftButton", moveLeftButton},
             {"moveRightButton", moveRightButton},
             {"clearSessionButton", clearSessionButton},
             {"convertButton", convertButton},
             {"applyButton", applyButton},
             {"boundsButton", boundsButton}}};
}

// The first match wins, with outlets searched before the extras. An unknown name, or an outlet
// that is not a widget, gives null.
QWidget* InterfaceObjects::controlNamed(std::string_view name) const {
    QWidget* found = nullptr;
    forEachOutlet(*this, [&](std::string_view outlet, auto* control) {
        if (!found && outlet == name) found = controlWidget(control);
    });
    for (const auto& [extra, widget] : extraControls()) {
        if (!found && extra == name) found = widget;
    }
    return found;
}

std::unique_ptr<InterfaceObjects>
buildInterface(platform::Application& application, Drawing& drawing,
               const std::function<platform::Image*(std::string_view)>& image) {
    auto objects = std::make_unique<InterfaceObjects>();
    buildStatusViews(*objects, image);
    buildWindows(*objects, application, drawing);
    return objects;
}

void connectControls(const InterfaceObjects& objects,
                     const std::function<void(Action action, void* sender)>& send) {
    for (const Connection& connection : kConnections) {
        QWidget* control = objects.controlNamed(connection.control);
        // A null control (an unknown name) or a widget that is not a platform::View is skipped
        // without notice.
        auto* view = dynamic_cast<platform::View*>(control);
        if (!view) continue;
        const Action action = connection.action;
        // send is copied into each callback, so the caller's function object need not outlive this
        // call.
        auto fire = [send, action, view] { send(action, view); };
        // Only these four control types get a callback; any other view named in kConnections stays
        // unconnected.
        if (auto* button = dynamic_cast<Button*>(control)) {
            button->onAction(fire);
        } else if (auto* box = dynamic_cast<CheckBox*>(control)) {
            box->onAction(fire);
        } else if (auto* popUp = dynamic_cast<PopUp*>(control)) {
            popUp->onAction(fire);
        } else if (auto* field = dynamic_cast<EditField*>(control)) {
            field->onAction(fire);
        }
    }
}

} // namespace platform::qt
