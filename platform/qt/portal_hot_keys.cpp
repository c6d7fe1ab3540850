/*
 * Registers a global hot key through the desktop portal's GlobalShortcuts interface on the session
 * bus. registerHotKey turns the key into a trigger text, checks that the portal offers the
 * interface, and starts an asynchronous chain: Register with the host registry the first time when
 * an app id is set, then CreateSession, then BindShortcuts. Each portal request replies with a
 * Response signal on a request path that request subscribes to before calling, and response
 * dispatches on the registration's next Step. Each Registration's address is its HotKeyRef, and
 * its final status is given once through answerLate. Activated signals for a bound session call
 * pressed_ from the event loop.
 */
#include "platform/qt/portal_hot_keys.h"

#include <utility>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QVariant>

namespace {

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    // Matched against kShortcutId both in BindShortcuts' results and in Activated signals.
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

// Written as a D-Bus structure (sa{sv}), which a list turns into the a(sa{sv}) BindShortcuts
// expects.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Lets a QVariant hold a PortalShortcut, which is needed to pass the shortcut list as a call
// argument.
Q_DECLARE_METATYPE(PortalShortcut)

namespace platform::qt {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The one shortcut id every session binds.
const QString kShortcutId = QStringLiteral("toggle");
// Long enough for a portal starting on demand.
constexpr int kProbeTimeoutMs = 3000;

QDBusConnection bus() {
    return QDBusConnection::sessionBus();
}

QDBusMessage portalCall(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(kPortal, kPortalPath, interface, method);
}

// An object path the portal may send as a string (1.16) or as a path.
QString pathText(const QVariant& value) {
    // Any other type gives an empty text, which callers treat as no session.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.userType() == QMetaType::QString) return value.toString();
    return {};
}

} // namespace

PortalHotKeys::PortalHotKeys(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    // These are registered before any call so that the shortcut list can be marshalled as a call
    // argument.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
}

PortalHotKeys::~PortalHotKeys() {
    // Only sessions still registered are closed here; unregisterHotKey closed the others.
    for (const auto& registration : registrations_) {
        if (registration->registered && !registration->session.isEmpty())
            closeSession(registration->session);
    }
}

bool PortalHotKeys::sessionIsWayland() {
    // Either the session type or the presence of a Wayland display counts.
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Only three keys are supported; any other key gives nothing and so the status unsupported. For
// example, command and shift with space give "CTRL+SHIFT+space".
std::optional<QString> PortalHotKeys::trigger(std::uint32_t keyCode, std::uint32_t modifiers) {
    QString key;
    switch (keyCode) {
    case keyCode::escape:
        key = QStringLiteral("Escape");
        break;
    case keyCode::one:
        key = QStringLiteral("1");
        break;
    case keyCode::space:
        key = QStringLiteral("space");
        break;
    default:
        return std::nullopt;
    }
    QString text;
    if (modifiers & hotKeyModifier::command) text += QStringLiteral("CTRL+");
    if (modifiers & hotKeyModifier::option) text += QStringLiteral("ALT+");
    if (modifiers & hotKeyModifier::shift) text += QStringLiteral("SHIFT+");
    if (modifiers & hotKeyModifier::control) text += QStringLiteral("LOGO+");
    return text + key;
}

std::int32_t PortalHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                           std::uint32_t /*signature*/, std::uint32_t /*id*/,
                                           HotKeyRef* outRef) {
    const std::optional<QString> wanted = trigger(keyCode, modifiers);
    // The portal probe blocks for up to 3 seconds.
    if (!wanted || !portalOffersShortcuts()) return hotKeyStatus::unsupported;
    if (!listening_) {
        // The Activated connection is made once and shared by every registration.
        listening_ = bus().connect(kPortal, kPortalPath, kShortcuts, QStringLiteral("Activated"),
                                   this, SLOT(activated(QDBusMessage)));
    }
    // Each registration lives on the heap, so its address, which serves as the HotKeyRef, stays
    // the same when the vector grows.
    auto registration = std::make_unique<Registration>();
    registration->trigger = *wanted;
    Registration& made = *registration;
    registrations_.push_back(std::move(registration));
    if (outRef) *outRef = &made;
    // The registry is asked only once and only when an app id is set; after that every
    // registration goes straight to a session.
    if (!appRegistered_ && !appId_.isEmpty()) {
        registerApplication(made);
    } else {
        createSession(made);
    }
    // The real status arrives later through answerLate.
    return hotKeyStatus::pending;
}

std::int32_t PortalHotKeys::unregisterHotKey(HotKeyRef ref) {
    Registration* registration = find(ref);
    // A second unregister of the same reference gives invalidReference.
    if (!registration || !registration->registered) return hotKeyStatus::invalidReference;
    registration->registered = false;
    // A session still being made is closed when it arrives.
    if (!registration->session.isEmpty()) closeSession(registration->session);
    return hotKeyStatus::ok;
}

bool PortalHotKeys::portalOffersShortcuts() {
    if (!bus().isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kShortcuts << QStringLiteral("version");
    // Any reply that is not an error counts as support; an error or a timeout means unsupported.
    return bus().call(get, QDBus::Block, kProbeTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

void PortalHotKeys::registerApplication(Registration& registration) {
    QDBusMessage call = portalCall(QStringLiteral("org.freedesktop.host.portal.Registry"),
                                   QStringLiteral("Register"));
    call << appId_ << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, &registration](QDBusPendingCallWatcher* finished) {
                // deleteLater is used because the watcher is still emitting finished.
                finished->deleteLater();
                // Portals before the registry refuse the call: they take the
                // program as it is.
                appRegistered_ = true;
                // A registration that ended before the reply gets no session.
                if (registration.registered) createSession(registration);
            });
}

void PortalHotKeys::createSession(Registration& registration) {
    // The counter makes each session token different.
    const QVariantMap options{{QStringLiteral("session_handle_token"),
                               QStringLiteral("tallywick_session_%1").arg(++tokens_)}};
    request(registration, QStringLiteral("CreateSession"), {options}, Step::sessionCreated);
}

void PortalHotKeys::sessionCreated(Registration& registration, const QVariantMap& results) {
    registration.session = pathText(results.value(QStringLiteral("session_handle")));
    // A reply without a session handle counts as the key being taken.
    if (registration.session.isEmpty()) return answer(registration, hotKeyStatus::taken);
    if (!registration.registered) return closeSession(registration.session);
    // The trigger is only a preference; the portal may bind another key.
    const PortalShortcuts shortcuts{
        {kShortcutId,
         {{QStringLiteral("description"), QStringLiteral("Show or hide Tallywick")},
          {QStringLiteral("preferred_trigger"), registration.trigger}}}};
    request(registration, QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(registration.session)),
             QVariant::fromValue(shortcuts), QString()},
            Step::shortcutsBound);
}

void PortalHotKeys::shortcutsBound(Registration& registration, const QVariantMap& results) {
    bool bound = true; // a portal that does not list what it bound bound what was asked
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    // When the reply lists what was bound, the key counts as bound only if the list has our id; a
    // list of another signature counts as not bound.
    if (listed.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = listed.value<QDBusArgument>();
        bound = false;
        if (argument.currentSignature() == QLatin1String("a(sa{sv})")) {
            PortalShortcuts shortcuts;
            argument >> shortcuts;
            for (const PortalShortcut& shortcut : shortcuts)
                bound = bound || shortcut.id == kShortcutId;
        }
    }
    registration.bound = bound;
    answer(registration, bound ? hotKeyStatus::ok : hotKeyStatus::taken);
}

void PortalHotKeys::request(Registration& registration, const QString& method,
                            QList<QVariant> arguments, Step next) {
    // The counter gives each request its own token and so its own request path.
    const QString token = QStringLiteral("tallywick_%1").arg(++tokens_);
    // The portal names the request after the caller and the token: listen
    // there before asking, or a quick Response is lost.
    QString sender = bus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    registration.requestPath =
        kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    registration.next = next;
    bus().connect(kPortal, registration.requestPath,
                  QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                  this, SLOT(response(QDBusMessage)));

    QVariantMap options;
    // A caller's options map given last is taken out so handle_token joins it, and it goes back as
    // the last argument.
    if (!arguments.isEmpty() && arguments.back().userType() == QMetaType::QVariantMap) {
        options = arguments.takeLast().toMap();
    }
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage call = portalCall(kShortcuts, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    const QString path = registration.requestPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, &registration, path](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // Successes are left to the Response signal, and errors for a request already
                // replaced are ignored.
                if (!finished->isError() || registration.requestPath != path) return;
                registration.requestPath.clear();
                bus().disconnect(kPortal, path, QStringLiteral("org.freedesktop.portal.Request"),
                                 QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
                // A failed call counts as the key being taken.
                answer(registration, hotKeyStatus::taken);
            });
}

void PortalHotKeys::response(const QDBusMessage& message) {
    // A Response for a path no registration awaits is ignored.
    Registration* registration = awaiting(message.path());
    if (!registration) return;
    registration->requestPath.clear();
    bus().disconnect(kPortal, message.path(), QStringLiteral("org.freedesktop.portal.Request"),
                     QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
    const QList<QVariant> arguments = message.arguments();
    // The Response carries a uint code and the results map, which arrives as a QDBusArgument.
    const bool wellFormed = arguments.size() == 2 && arguments[0].userType() == QMetaType::UInt &&
                            arguments[1].userType() == qMetaTypeId<QDBusArgument>();
    QVariantMap results;
    if (wellFormed) {
        const QDBusArgument argument = arguments[1].value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a{sv}")) argument >> results;
    }
    // A session made for a registration ended meanwhile is closed at once.
    if (!registration->registered) {
        const QString session = pathText(results.value(QStringLiteral("session_handle")));
        if (!session.isEmpty()) closeSession(session);
        return;
    }
    // A malformed Response or a nonzero code counts as the key being taken.
    if (!wellFormed || arguments[0].toUInt() != 0)
        return answer(*registration, hotKeyStatus::taken);
    switch (registration->next) {
    case Step::sessionCreated:
        return sessionCreated(*registration, results);
    case Step::shortcutsBound:
        return shortcutsBound(*registration, results);
    case Step::none:
        return;
    }
}

void PortalHotKeys::activated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // Only the session and the shortcut id are read; any further arguments are ignored.
    if (arguments.size() < 2 || arguments[1].userType() != QMetaType::QString) return;
    const QString session = pathText(arguments[0]);
    if (session.isEmpty() || arguments[1].toString() != kShortcutId) return;
    for (const auto& registration : registrations_) {
        if (registration->registered && registration->bound && registration->session == session) {
            // Queued, so pressed_ runs from the event loop after this slot returns.
            QMetaObject::invokeMethod(this, pressed_, Qt::QueuedConnection);
            return;
        }
    }
}

void PortalHotKeys::answer(Registration& registration, std::int32_t status) {
    // A registration is answered at most once, and never after it was unregistered.
    if (registration.answered || !registration.registered) return;
    registration.answered = true;
    answerLate(status);
}

void PortalHotKeys::closeSession(const QString& session) {
    // No reply is awaited.
    bus().asyncCall(QDBusMessage::createMethodCall(kPortal, session,
                                                   QStringLiteral("org.freedesktop.portal.Session"),
                                                   QStringLiteral("Close")));
}

PortalHotKeys::Registration* PortalHotKeys::find(HotKeyRef ref) const {
    // Known by identity only: a stale or foreign reference is never read.
    for (const auto& registration : registrations_) {
        // References are compared as pointers only and are never dereferenced first.
        if (static_cast<HotKeyHandle*>(registration.get()) == ref) return registration.get();
    }
    return nullptr;
}

PortalHotKeys::Registration* PortalHotKeys::awaiting(const QString& requestPath) const {
    for (const auto& registration : registrations_) {
        // Registrations with no request path are skipped, so an empty path never matches.
        if (!registration->requestPath.isEmpty() && registration->requestPath == requestPath)
            return registration.get();
    }
    return nullptr;
}

} // namespace platform::qt
