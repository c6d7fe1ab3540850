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

} // namespace

// Strip

Strip::Strip(StatusItem& item)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), item_(item) {
    setWindowTitle(QStringLiteral("Tallywick"));
    // Coming on screen must not take the focus from the program in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    winId(); // the native window, for the hints that follow
    x11::skipTaskbar(*this);
}

void Strip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0xfb, 0xfb, 0xfb));
    shade.setColorAt(1, QColor(0xe4, 0xe4, 0xe4));
    painter.fillRect(rect(), shade);
    painter.setPen(QColor(0xa8, 0xa8, 0xa8));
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

void StatusBar::layout() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const std::vector<StatusItem*> onBar = items();
    int left = area.left();
    for (StatusItem* item : onBar) {
        if (item->priority() >= kRightSidePriority || item->width() == 0) continue;
        item->strip().setGeometry(left, area.top(), item->width(), kStripHeight);
        left += item->width();
    }
    int right = area.right() + 1;
    for (auto it = onBar.rbegin(); it != onBar.rend(); ++it) {
        StatusItem* item = *it;
        if (item->priority() < kRightSidePriority || item->width() == 0) continue;
        right -= item->width();
        item->strip().setGeometry(right, area.top(), item->width(), kStripHeight);
    }
    for (StatusItem* item : onBar) {
        Strip& strip = item->strip();
        const bool shown = item->width() > 0;
        if (shown && !strip.isVisible()) strip.show();
        if (!shown && strip.isVisible()) strip.hide();
    }
    if (passFocus_) {
        if (QWidget* strip = focusStrip()) {
            passFocus_ = false;
            strip->activateWindow();
        }
    }
}

} // namespace platform::qt
