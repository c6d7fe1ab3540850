#include "platform/qt/status_bar.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/menu.h"
#include "platform/qt/color_scheme.h"
#include "platform/qt/views.h"
#include "platform/qt/x11.h"

namespace platform::qt {

namespace {

// The shortcut as a menu shows it: "k" is Ctrl+K, "K" Ctrl+Shift+K.
QString shortcutText(const std::string& keyEquivalent) {
    if (keyEquivalent.empty()) return {};
    const QString key = QString::fromStdString(keyEquivalent);
    const QChar first = key.at(0);
    if (first.isUpper()) return QStringLiteral("Ctrl+Shift+") + key;
    return QStringLiteral("Ctrl+") + key.toUpper();
}

// From Qt's pixels to the X server's, and back: a screen keeps its top-left
// corner, and its size scales by the device pixel ratio.
int toNative(int logical, int origin, qreal ratio) {
    return origin + int(std::lround((logical - origin) * ratio));
}
int fromNative(int native, int origin, qreal ratio) {
    return origin + int(std::ceil((native - origin) / ratio));
}

} // namespace

QRect nativeRect(const QRect& logical, QPoint origin, qreal ratio) {
    const QPoint topLeft(toNative(logical.left(), origin.x(), ratio),
                         toNative(logical.top(), origin.y(), ratio));
    const QPoint end(toNative(logical.left() + logical.width(), origin.x(), ratio),
                     toNative(logical.top() + logical.height(), origin.y(), ratio));
    return QRect(topLeft, end - QPoint(1, 1));
}

int stripsTop(std::optional<int> known, int areaTop, int screenTop, int reserved) {
    // The free area begins where the strips' reservations end: the strips
    // stay where they were, or at the screen's top edge if that was never
    // known (another copy reserved it before this one started).
    const bool ownReservation = areaTop > screenTop && areaTop <= reserved;
    if (!ownReservation) return areaTop;
    return known ? *known : screenTop;
}

// Strip

Strip::Strip(StatusItem& item)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), item_(item) {
    setWindowTitle(QStringLiteral("Tallywick"));
    setWindowRole(QString::fromLatin1(kRole));
    // The strip paints its own light or dark shade (color_scheme.h), under
    // any style sheet of the desktop's. Its views draw no background of
    // their own.
    setStyleSheet(QStringLiteral("* { background: transparent; }"));
    // Coming on screen must not take the focus from the program in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    winId(); // the native window, for the hints that follow
    x11::skipTaskbar(*this);
    x11::markAsDock(*this);
}

void Strip::reserveTop(const QScreen* screen) {
    const QRect wanted =
        screen ? nativeRect(geometry(), screen->geometry().topLeft(), screen->devicePixelRatio())
               : QRect();
    if (wanted == reserved_) return;
    reserved_ = wanted;
    x11::reserveTop(*this, wanted.isEmpty() ? 0 : wanted.bottom() + 1, wanted.left(),
                    wanted.right());
}

void Strip::paintEvent(QPaintEvent*) {
    const SchemeColors& colors = colorsOf(currentScheme());
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, qColorOf(colors.stripTop));
    shade.setColorAt(1, qColorOf(colors.stripBottom));
    painter.fillRect(rect(), shade);
    painter.setPen(qColorOf(colors.stripEdge));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void Strip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        item_.openMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// StatusItem

StatusItem::StatusItem(StatusBar& bar, float length, int priority)
    : bar_(bar), length_(length), priority_(priority), strip_(std::make_unique<Strip>(*this)) {}

StatusItem::~StatusItem() {
    releaseView();
    delete retired_.data(); // not deleted yet when no event loop ran since
}

void StatusItem::releaseView() {
    if (shown_ && strip_ && shown_->parentWidget() == strip_.get()) {
        shown_->hide();
        shown_->setParent(nullptr);
    }
}

void StatusItem::setLength(float length) {
    length_ = length;
    bar_.layout();
}

void StatusItem::setView(platform::View* view) {
    // The program sets its view again on every key: taking it out of the
    // strip and back in would restyle and repaint it whole each time.
    if (view != nullptr && view == view_ && shown_ && strip_ &&
        shown_->parentWidget() == strip_.get()) {
        if (auto* placed = dynamic_cast<Placed*>(view)) placed->place();
        shown_->show();
        bar_.layout();
        return;
    }
    view_ = view;
    releaseView();
    shown_ = dynamic_cast<QWidget*>(view);
    if (shown_ && strip_) {
        shown_->setParent(strip_.get());
        if (auto* placed = dynamic_cast<Placed*>(view)) placed->place();
        shown_->show();
    }
    bar_.layout();
}

void StatusItem::setMenu(platform::Menu* menu) {
    menu_ = menu;
}

bool StatusItem::takeOffBar() {
    if (!onBar_) return false;
    onBar_ = false;
    releaseView();
    shown_ = nullptr;
    const bool hadFocus = strip_->isActiveWindow();
    strip_->reserveTop(nullptr);
    strip_->hide();
    // Later: the removal may come from an event the strip is handling.
    retired_ = strip_.release();
    retired_->deleteLater();
    return hadFocus;
}

int StatusItem::width() const {
    if (!onBar_ || !std::isfinite(length_) || length_ < 1) return 0;
    constexpr float kWidest = 1 << 16; // no wider than any screen
    return int(std::lround(std::min(length_, kWidest)));
}

int StatusItem::height() const {
    const double viewHeight = view_ ? view_->frame().height : 0;
    if (!std::isfinite(viewHeight) || viewHeight <= kStripHeight) return kStripHeight;
    constexpr double kHighest = 1 << 12; // no higher than any screen
    return int(std::lround(std::min(viewHeight, kHighest)));
}

std::unique_ptr<QMenu> StatusItem::makeQtMenu() const {
    if (!menu_) return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (int k = 0; k < menu_->numberOfItems(); ++k) {
        platform::MenuItem* item = &menu_->itemAtIndex(k);
        QString text = QString::fromStdString(item->title);
        const QString shortcut = shortcutText(item->keyEquivalent);
        if (!shortcut.isEmpty()) text += QLatin1Char('\t') + shortcut; // shown, not bound
        QAction* action = menu->addAction(text);
        StatusBar* bar = &bar_;
        QObject::connect(action, &QAction::triggered, action,
                         [bar, item] { bar->perform(item->action, item); });
    }
    return menu;
}

void StatusItem::openMenu(const QPoint& globalPosition) {
    openMenu_ = makeQtMenu();
    if (openMenu_) openMenu_->popup(globalPosition);
}

// StatusBar

StatusBar::StatusBar(Perform perform) : perform_(std::move(perform)) {
    if (!qGuiApp) return;
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &context_,
                     [this](QScreen* screen) {
                         followScreen(screen);
                         layout();
                     });
    followScreen(QGuiApplication::primaryScreen());
}

void StatusBar::followScreen(QScreen* screen) {
    QObject::disconnect(screenConnection_); // the screen followed until now
    if (screen) {
        screenConnection_ = QObject::connect(screen, &QScreen::availableGeometryChanged, &context_,
                                             [this] { layout(); });
    }
}

platform::StatusItem* StatusBar::statusItemWithLength(float length, int priority) {
    items_.push_back(std::make_unique<StatusItem>(*this, length, priority));
    layout();
    return items_.back().get();
}

void StatusBar::removeStatusItem(platform::StatusItem* item) {
    for (const auto& own : items_) {
        if (own.get() == item && own->takeOffBar()) passFocus_ = true;
    }
    layout();
}

std::vector<StatusItem*> StatusBar::items() const {
    std::vector<StatusItem*> onBar;
    for (const auto& item : items_) {
        if (item->isOnBar()) onBar.push_back(item.get());
    }
    orderByPriority(onBar);
    return onBar;
}

bool StatusBar::isStrip(const QWindow* handle) const {
    if (!handle) return false;
    const std::vector<StatusItem*> onBar = items();
    return std::any_of(onBar.begin(), onBar.end(), [handle](const StatusItem* item) {
        return item->strip().windowHandle() == handle;
    });
}

QWidget* StatusBar::focusStrip() const {
    for (StatusItem* item : items()) {
        if (item->strip().isVisible()) return &item->strip();
    }
    return nullptr;
}

int StatusBar::topEdge(const QScreen& screen) {
    const int areaTop = screen.availableGeometry().top();
    if (top_ && areaTop == areaTop_) return *top_; // nothing new to decide
    areaTop_ = areaTop;
    // This bar's own reservations as it made them (the window manager may
    // apply one before it lists the window), and those of other copies.
    int native = x11::topReservedByRole(QByteArray(Strip::kRole));
    for (const StatusItem* item : items())
        native = std::max(native, item->strip().reservedBottom());
    const int screenTop = screen.geometry().top();
    const int reserved =
        native > 0 ? fromNative(native, screenTop, screen.devicePixelRatio()) : screenTop;
    top_ = stripsTop(top_, areaTop, screenTop, reserved);
    return *top_;
}

void StatusBar::layout() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int top = topEdge(*screen);
    const std::vector<StatusItem*> onBar = items();
    int left = area.left();
    for (StatusItem* item : onBar) {
        if (item->priority() >= kRightSidePriority || item->width() == 0) continue;
        item->strip().setGeometry(left, top, item->width(), item->height());
        left += item->width();
    }
    int right = area.right() + 1;
    for (auto it = onBar.rbegin(); it != onBar.rend(); ++it) {
        StatusItem* item = *it;
        if (item->priority() < kRightSidePriority || item->width() == 0) continue;
        right -= item->width();
        item->strip().setGeometry(right, top, item->width(), item->height());
    }
    for (StatusItem* item : onBar) {
        Strip& strip = item->strip();
        const bool shown = item->width() > 0;
        if (shown && !strip.isVisible()) strip.show();
        if (!shown && strip.isVisible()) strip.hide();
        strip.reserveTop(shown ? screen : nullptr);
    }
    if (passFocus_) {
        if (QWidget* strip = focusStrip()) {
            passFocus_ = false;
            strip->activateWindow();
        }
    }
}

} // namespace platform::qt
