// The program's icon in the desktop's system tray (QSystemTrayIcon: a
// StatusNotifierItem where a StatusNotifierWatcher runs, KDE Plasma and GNOME
// with the AppIndicator extension, else an XEmbed tray). Qt looks for a tray
// once, at start; without one, showing the icon shows nothing and fails in
// nothing. A left click (the item's Activate) is clicked(); the context menu
// is made afresh by makeMenu each time the icon is shown.
#pragma once

#include <functional>
#include <memory>

#include <QIcon>

class QMenu;
class QSystemTrayIcon;

namespace platform::qt {

class TrayIcon {
  public:
    TrayIcon(QIcon icon, std::function<void()> clicked,
             std::function<std::unique_ptr<QMenu>()> makeMenu);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void setShown(bool shown);
    bool isShown() const;

  private:
    QIcon icon_;
    std::function<void()> clicked_;
    std::function<std::unique_ptr<QMenu>()> makeMenu_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

} // namespace platform::qt
