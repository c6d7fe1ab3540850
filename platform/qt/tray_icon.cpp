/*
 * Shows the program's icon in the system tray, building the Qt tray icon on the first show and
 * keeping it after that. Each show rebuilds the context menu through the factory, and a left click
 * calls the click callback.
 */
#include "platform/qt/tray_icon.h"

#include <utility>

#include <QMenu>
#include <QSystemTrayIcon>

namespace platform::qt {

TrayIcon::TrayIcon(QIcon icon, std::function<void()> clicked,
                   std::function<std::unique_ptr<QMenu>()> makeMenu)
    : icon_(std::move(icon)), clicked_(std::move(clicked)), makeMenu_(std::move(makeMenu)) {}

TrayIcon::~TrayIcon() {
    // The icon goes before the menu it shows.
    tray_.reset();
}

void TrayIcon::setShown(bool shown) {
    if (!shown) {
        if (tray_) tray_->hide();
        return;
    }
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>(icon_);
        tray_->setToolTip(QStringLiteral("Tallywick"));
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Double, middle and context clicks are ignored.
                             if (reason == QSystemTrayIcon::Trigger && clicked_) clicked_();
                         });
    }
    std::unique_ptr<QMenu> menu = makeMenu_ ? makeMenu_() : nullptr;
    // The tray gets the new menu before the old menu_ is destroyed, so it never points at a
    // deleted menu.
    tray_->setContextMenu(menu.get());
    menu_ = std::move(menu);
    tray_->show();
}

bool TrayIcon::isShown() const {
    // False before the first show.
    return tray_ && tray_->isVisible();
}

} // namespace platform::qt
