#include "platform/qt/appearance.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QStyle>

namespace platform::qt {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// A portal that is being started may take long to answer; the program does
// not wait for it in any case.
constexpr int kReadTimeoutMs = 5000;

} // namespace

std::optional<std::uint32_t> colorSchemeValue(const QVariant& value) {
    QVariant inner = value;
    // Read wraps the value in one more variant than SettingChanged does.
    for (int depth = 0; depth < 4; ++depth) {
        if (inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
            inner = inner.value<QDBusVariant>().variant();
        } else if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = inner.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType) return std::nullopt;
            inner = qdbus_cast<QDBusVariant>(argument).variant();
        } else {
            break;
        }
    }
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
        return inner.toUInt();
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
        return inner.toInt() >= 0 ? std::optional<std::uint32_t>(inner.toUInt()) : std::nullopt;
    default:
        return std::nullopt;
    }
}

Appearance::Appearance() {
    if (!qApp) return;
    desktopPalette_ = QGuiApplication::palette();
    qApp->installEventFilter(this);
    apply();
    askPortal();
}

Appearance::~Appearance() {
    if (qApp) qApp->removeEventFilter(this);
}

void Appearance::askPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The slot's types are found by name, which needs them registered.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // An error (no portal, no such setting) leaves the palette to decide.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        if (portal_) return; // a change came first and is newer
        portal_ = colorSchemeValue(reply.arguments().constFirst());
        apply();
    });
}

void Appearance::settingChanged(const QString& group, const QString& key,
                                const QDBusVariant& value) {
    if (group != kGroup || key != kKey) return;
    portal_ = colorSchemeValue(value.variant());
    apply();
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    // A palette of the desktop's (a new theme) and not one of ours: news of
    // our own comes at once and again from the event queue.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !applying_ &&
        QGuiApplication::palette() != applied_) {
        desktopPalette_ = QGuiApplication::palette();
        apply();
    }
    return QObject::eventFilter(watched, event);
}

void Appearance::apply() {
    const Scheme scheme = schemeFor(portal_, desktopPalette_);
    // Asked for light on a dark desktop: the style's own light palette.
    QPalette light = desktopPalette_;
    if (isDarkPalette(light) && QApplication::style())
        light = QApplication::style()->standardPalette();
    applying_ = true;
    applyScheme(scheme, light);
    applying_ = false;
    applied_ = QGuiApplication::palette();
}

} // namespace platform::qt
