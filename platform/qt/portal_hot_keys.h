// The global hot key on Wayland: the desktop portal's GlobalShortcuts
// interface (org.freedesktop.portal.GlobalShortcuts) over the session bus.
// Wayland gives a program no key grabs of its own, also not to one drawing
// through XWayland; the compositor binds the key, perhaps after asking the
// user, and tells the program when it is pressed.
//
// A registration is a portal session with one shortcut, "toggle", whose
// preferred trigger is the combination in the portal's terms (trigger()).
// registerHotKey answers at once unsupported when the bus has no portal with
// GlobalShortcuts, else pending; the answer follows from the event loop
// (onLateAnswer): ok when the portal bound "toggle", taken when it refused,
// failed or bound something else. A registration ended before its answer
// gets none, and its session is closed.
//
// Where the portal has org.freedesktop.host.portal.Registry, the application
// id is registered first (newer portals refuse a session without one).
//
// An Activated signal for the registration's session and "toggle" is a press
// of the hot key; signals for other sessions or shortcuts, and malformed ones,
// are ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include "platform/hot_key.h"

namespace platform::qt {

class PortalHotKeys final : public QObject, public HotKeyService {
    Q_OBJECT

  public:
    // pressed: called, from the event loop, for each press.
    explicit PortalHotKeys(std::function<void()> pressed);
    ~PortalHotKeys() override;

    // Whether the session is a Wayland one (XDG_SESSION_TYPE=wayland, or
    // WAYLAND_DISPLAY set), where only the portal offers a global key.
    static bool sessionIsWayland();
    // The combination as the portal's preferred_trigger ("CTRL+SHIFT+Escape");
    // nothing for a key code the service does not know.
    static std::optional<QString> trigger(std::uint32_t keyCode, std::uint32_t modifiers);

    // The application id registered with the portal's registry before the
    // first session.
    void setApplicationId(const QString& appId) { appId_ = appId; }

    std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                std::uint32_t signature, std::uint32_t id,
                                HotKeyRef* outRef) override;
    std::int32_t unregisterHotKey(HotKeyRef ref) override;

  private Q_SLOTS:
    void response(const QDBusMessage& message);
    void activated(const QDBusMessage& message);

  private:
    struct Registration;
    // What a successful Response on the awaited request leads to.
    enum class Step { none, sessionCreated, shortcutsBound };
    struct Registration final : HotKeyHandle {
        QString trigger;
        QString requestPath; // the request whose Response is awaited
        QString session;     // the session's handle, once created
        Step next = Step::none;
        bool registered = true;
        bool answered = false;
        bool bound = false;
    };

    bool portalOffersShortcuts();
    void registerApplication(Registration& registration);
    void createSession(Registration& registration);
    void sessionCreated(Registration& registration, const QVariantMap& results);
    void shortcutsBound(Registration& registration, const QVariantMap& results);
    // Calls a portal method whose answer comes as a Response signal on a
    // request object; next handles a successful Response.
    void request(Registration& registration, const QString& method, QList<QVariant> arguments,
                 Step next);
    void answer(Registration& registration, std::int32_t status);
    void closeSession(const QString& session);
    Registration* find(HotKeyRef ref) const;
    Registration* awaiting(const QString& requestPath) const;

    std::function<void()> pressed_;
    QString appId_;
    bool appRegistered_ = false;
    bool listening_ = false;
    unsigned tokens_ = 0;
    std::vector<std::unique_ptr<Registration>> registrations_;
};

} // namespace platform::qt
