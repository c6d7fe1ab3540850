#include "platform/qt/backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QWidget>
#include <QWindow>
#include <unistd.h>

#include "platform/event.h"
#include "platform/qt/keys.h"
#include "platform/text.h"

// Q_INIT_RESOURCE must be used outside any namespace. The resource object
// sits in a static library, whose initialiser the linker would drop unless
// something refers to it.
static void initTallywickResources() {
    Q_INIT_RESOURCE(tallywick_qt);
}

namespace platform::qt {

namespace {

Window& qtWindow(platform::Window& window) {
    return static_cast<Window&>(window); // the only windows this backend makes
}

bool isOwnWindow(x11::WindowId id) {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [id](const QWidget* widget) {
        return widget->internalWinId() && x11::WindowId(widget->internalWinId()) == id;
    });
}

int milliseconds(double seconds) {
    if (!(seconds >= 0.001)) return 1; // also NaN
    const double ms = std::round(seconds * 1000);
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                         : int(ms);
}

// The resource of that file name, or null when there is none. A name the
// program asks for as "NAME.png" is the drawing NAME.svg where there is one.
std::unique_ptr<Image> loadImage(std::string_view name) {
    // Only plain file names: no way up or into other resource folders.
    if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    const QString path =
        QStringLiteral(":/images/") + QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (path.endsWith(QLatin1String(".png"))) {
        const QString drawingPath = path.chopped(4) + QLatin1String(".svg");
        if (QFile::exists(drawingPath)) {
            auto drawing = std::make_shared<QSvgRenderer>(drawingPath);
            if (!drawing->isValid()) return nullptr;
            return std::make_unique<Image>(std::string(name), std::move(drawing));
        }
    }
    if (!QFile::exists(path)) return nullptr;
    QPixmap pixmap(path);
    if (pixmap.isNull()) return nullptr;
    return std::make_unique<Image>(std::string(name), std::move(pixmap));
}

} // namespace

QIcon programIcon() {
    // One drawing per size the desktop asks for, so that none is scaled.
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(QStringLiteral(":/icons/tallywick-%1.png").arg(size), QSize(size, size));
    return icon;
}

bool prepareDisplay() {
    return x11::prepareDisplay();
}

// Backend

Backend::Backend() {
    initTallywickResources();
    if (qApp) {
        qApp->installEventFilter(&filter_);
        QApplication::setWindowIcon(programIcon());
        // The program lives in its status strip; closing the last window must
        // not end it.
        QApplication::setQuitOnLastWindowClosed(false);
        // Activity follows the keyboard focus. Qt's application state
        // follows only its own windows' focus events, and gives up the focus
        // late (Qt waits for a window of its own to take it over): it only
        // says when to look again.
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &context_,
                         [this](Qt::ApplicationState) { followKeyboardSoon(); });
        x11::watchActiveWindow();
        appearance_ = std::make_unique<Appearance>();
    }
}

Backend::~Backend() {
    if (qApp) qApp->removeEventFilter(&filter_);
    // Do not leave a dangling current backend behind.
    platform::Backend* previous = setBackend(nullptr);
    if (previous != this) setBackend(previous);
}

// Backend: the event loop and the keyboard

int Backend::runEventLoop() {
    return QCoreApplication::exec();
}

void Backend::stopEventLoop() {
    QCoreApplication::exit(0); // does nothing before the loop runs: run() checks first
}

void Backend::willActivate(bool) {
    // Followed since the last move of the focus: previousFocus_ is the
    // active window already, if that is another program's.
    if (!keyboardInDoubt_) return;
    const x11::WindowId current = x11::activeWindow();
    if (current && !isOwnWindow(current)) previousFocus_ = current;
}

bool Backend::focusProgram(platform::Window* window) {
    const bool holds = keyboardInDoubt_ ? holdsKeyboard() : keyboardReported_;
    // Active with the keyboard (the window manager gave it to what the user
    // clicked), the program leaves it there.
    if (holds && application().isActive()) return true;
    if (QWidget* target = focusTarget(window)) giveKeyboard(*target);
    return holds;
}

void Backend::passFocus(platform::Window* window) {
    if (QWidget* target = focusTarget(window)) giveKeyboard(*target);
}

void Backend::giveFocusBack() {
    // Without another program: what lies under the pointer. Without a window
    // manager's list: the one that had it, if it is not the program's.
    const std::vector<x11::WindowId> clients = x11::clientsTopFirst();
    x11::WindowId back = clients.empty() && !isOwnWindow(previousFocus_) ? previousFocus_ : 0;
    for (x11::WindowId client : clients) {
        if (isOwnWindow(client)) continue;
        if (client == previousFocus_) {
            back = client;
            break;
        }
        if (back == 0) back = client; // the top-most, unless the one that had it is still there
    }
    x11::activate(back);
    previousFocus_ = 0;
    keyboardInDoubt_ = true; // until the window manager's answer is followed
}

QWidget* Backend::focusTarget(platform::Window* window) const {
    return window ? &qtWindow(*window).widget() : statusBar_.focusStrip();
}

void Backend::giveKeyboard(QWidget& widget) {
    keyboardInDoubt_ = true; // until the window manager's answer is followed
    widget.raise();
    // Asked of the window manager as the user's request, which it is (the
    // hot key, a click, a key that closed a window): window managers weigh
    // an application's own requests against stealing the focus.
    if (x11::available() && widget.internalWinId()) {
        x11::activate(x11::WindowId(widget.internalWinId()));
    } else {
        widget.activateWindow();
    }
}

bool Backend::holdsKeyboard() const {
    if (!x11::available()) return QGuiApplication::applicationState() == Qt::ApplicationActive;
    const x11::WindowId focus = x11::inputFocus();
    return focus > x11::kPointerRoot && isOwnWindow(focus);
}

void Backend::followKeyboardBefore(bool key) {
    // A key comes to the window that has the keyboard: told so already, and
    // with no move of the focus since, the program would learn nothing from
    // asking the X server again (two round trips before the key is handled).
    if (key && keyboardReported_ && !keyboardInDoubt_) return;
    followKeyboard();
}

void Backend::followKeyboard() {
    followPending_ = false;
    keyboardInDoubt_ = false;
    const x11::WindowId active = x11::activeWindow();
    if (active != 0 && !isOwnWindow(active)) previousFocus_ = active;
    const bool holds = holdsKeyboard();
    // Only a change is news: after hide() the keyboard stays a moment until
    // the other program has it, and that must not undo the hiding.
    if (holds == keyboardReported_) return;
    keyboardReported_ = holds;
    Event event = Event::applicationActivated(holds);
    application().deliver(event);
}

void Backend::followKeyboardSoon() {
    keyboardInDoubt_ = true;
    if (followPending_) return;
    followPending_ = true;
    QTimer::singleShot(0, &context_, [this] {
        if (!followPending_) return; // followed already
        followPending_ = false;
        // Losing the keyboard is news once it lasts: passing from one of the
        // program's windows to another (a window closing) it is nowhere for
        // a moment. A press that comes meanwhile asks at once.
        constexpr int kSettleMilliseconds = 150;
        if (keyboardReported_ && !holdsKeyboard()) {
            QTimer::singleShot(kSettleMilliseconds, &context_, [this] { followKeyboard(); });
        } else {
            followKeyboard();
        }
    });
}

// Backend: windows

void Backend::showWindow(platform::Window& window, bool) {
    Window& shown = qtWindow(window);
    placement_.place(shown);
    QWidget& widget = shown.widget();
    widget.show();
    widget.raise();
    widget.activateWindow();
}

void Backend::hideWindow(platform::Window& window) {
    qtWindow(window).widget().hide();
}

void Backend::revealWindows(const std::vector<platform::Window*>& frontToBack) {
    // Back to front, so that the front window ends on top.
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it) {
        QWidget& widget = qtWindow(**it).widget();
        // Qt's platforms read this property of a native window that exists
        // (the widget's attribute counts only when Qt makes the window).
        QWindow* handle = widget.windowHandle();
        if (handle) handle->setProperty("_q_showWithoutActivating", true);
        widget.show();
        if (handle) handle->setProperty("_q_showWithoutActivating", QVariant());
        widget.raise();
    }
}

void Backend::closeWindow(platform::Window& window) {
    qtWindow(window).widget().close();
}

bool Backend::windowHasFocus(const platform::Window& window) const {
    const QWidget& widget = static_cast<const Window&>(window).widget();
    if (!x11::available()) return widget.isActiveWindow();
    return widget.internalWinId() && x11::inputFocus() == x11::WindowId(widget.internalWinId());
}

// Backend: interface, services, feedback

const platform::Interface& Backend::loadInterface(ActionTarget& target, void* windowDelegate) {
    if (!objects_) {
        objects_ = buildInterface(application(), drawing_,
                                  [this](std::string_view name) { return imageNamed(name); });
        connectControls(*objects_,
                        [this](Action action, void* sender) { perform(action, sender); });
        outlets_ = outletsOf(*objects_);
    }
    target_ = &target;
    setWindowDelegates(*objects_, windowDelegate);
    return outlets_;
}

platform::Timer* Backend::scheduledTimer(double interval, std::function<void()> function) {
    timers_.push_back(std::make_unique<Timer>(interval, std::move(function)));
    return timers_.back().get();
}

platform::Image* Backend::imageNamed(std::string_view name) {
    auto found = images_.find(name);
    if (found == images_.end()) {
        std::unique_ptr<Image> image = loadImage(name);
        if (!image) return nullptr;
        found = images_.emplace(std::string(name), std::move(image)).first;
    }
    return found->second.get();
}

void Backend::beep() {
    QApplication::beep();
}

void Backend::log(std::string_view message) {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    std::string line = stamp.toStdString() + " tallywick[" + std::to_string(getpid()) + "] ";
    line += message;
    if (line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::optional<platform::Window*> Backend::classify(const QWindow* handle) const {
    if (handle && objects_) {
        for (const auto& window : objects_->windows) {
            if (window->widget().windowHandle() == handle) return window.get();
        }
    }
    if (statusBar_.isStrip(handle)) return nullptr;
    return std::nullopt;
}

void Backend::perform(Action action, void* sender) {
    if (target_) target_->performAction(action, sender);
}

HotKeyService& Backend::hotKeyService() {
    if (usePortal_) return portalHotKeys_;
    return hotKeys_;
}

void Backend::showTrayIcon(bool shown) {
    if (!tray_) {
        if (!shown) return;
        tray_ = std::make_unique<TrayIcon>(
            QIcon(QStringLiteral(":/images/tallywick.png")), [this] { toggleRequested(); },
            [this]() -> std::unique_ptr<QMenu> {
                for (StatusItem* item : statusBar_.items()) {
                    if (item->menu()) return item->makeQtMenu();
                }
                return nullptr;
            });
    }
    tray_->setShown(shown);
}

void Backend::toggleRequested(const QString& token) {
    acceptStartupToken(token);
    deliverHotKey();
}

void Backend::showRequested(const QString& token) {
    acceptStartupToken(token);
    followKeyboard();
    if (!application().isActive()) deliverHotKey();
}

void Backend::quitRequested() {
    if (target_) {
        perform(Action::terminate, nullptr);
    } else {
        application().terminate();
    }
}

void Backend::acceptStartupToken(const QString& token) {
    // The program asks for the keyboard as a pager does, which window
    // managers grant without a token; the launcher still waits for its
    // start-up to end.
    if (!token.isEmpty()) x11::endStartup(token.toUtf8());
}

void Backend::deliverHotKey() {
    // Whether it hides or activates depends on where the keyboard is.
    if (keyboardInDoubt_) followKeyboard();
    Event event = Event::hotKeyPressed();
    application().deliver(event);
}

// EventFilter

bool EventFilter::eventFilter(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    const auto* window = qobject_cast<const QWindow*>(receiver);
    if (!window) return false; // the same press on its way to a widget
    const std::optional<platform::Window*> ours = classify_(window);
    if (!ours) return false;

    if (type == QEvent::KeyPress) {
        const std::optional<KeyPress> key = translateKey(*static_cast<QKeyEvent*>(event));
        if (!key) return false; // a modifier alone: nothing for the program
        beforeInput_(true);
        Event press = Event::keyDown(key->characters, key->modifierFlags, key->isARepeat, *ours);
        press.setNative(event);
        return !application_.deliver(press);
    }
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    beforeInput_(false);
    Event click = Event::leftMouseDown(*ours);
    click.setNative(event);
    return !application_.deliver(click);
}

// FocusEvents

FocusEvents::FocusEvents(std::function<void()> changed) : changed_(std::move(changed)) {
    if (auto* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

FocusEvents::~FocusEvents() {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool FocusEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    x11::noteServerEvent(eventType, message);
    if (x11::isFocusChange(eventType, message)) changed_();
    return false; // Qt keeps its own account of the focus
}

// Timer

Timer::Timer(double interval, std::function<void()> function)
    : interval_(interval), function_(std::move(function)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(milliseconds(interval));
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { fire(); });
    timer_.start();
}

void Timer::fire() {
    if (!valid_) return;
    if (function_) function_();
}

void Timer::invalidate() {
    valid_ = false;
    timer_.stop();
}

// Pasteboard

long Pasteboard::declareTypes(const std::vector<std::string>& types, void*) {
    types_ = types;
    data_.clear();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    return ++changeCount_;
}

bool Pasteboard::setData(std::string_view bytes, std::string_view type) {
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) return false;
    data_[std::string(type)] = std::string(bytes);
    publish();
    return true;
}

std::string Pasteboard::stringForType(std::string_view type) const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (type != kStringPboardType || !clipboard) return {};
    return clipboard->text().toStdString();
}

void Pasteboard::publish() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    auto* mime = new QMimeData; // the clipboard takes it
    for (const auto& [type, bytes] : data_) {
        if (type == kStringPboardType) {
            mime->setText(QString::fromStdString(stringWithMacRoman(bytes)));
        } else {
            mime->setData(QString::fromStdString(type),
                          QByteArray(bytes.data(), qsizetype(bytes.size())));
        }
    }
    clipboard->setMimeData(mime);
}

} // namespace platform::qt
