/*
 * Keeps one running instance per application id on the D-Bus session bus. A starting process calls
 * handToRunning to pass Show, Toggle or Quit to whoever owns the id. The owner, once claim
 * succeeds, receives these calls as exported slots. The slots enqueue them, and the batch is
 * handled on a later turn of the event loop through handlers_.
 */
#include "platform/qt/instance.h"

#include <utility>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QMetaObject>

namespace platform::qt {

namespace {

constexpr const char* kInterface = "org.tallywick.Tallywick";
// Long enough for a busy program, short enough for a key binding.
constexpr int kCallTimeoutMs = 5000;

} // namespace

QString methodName(InstanceRequest request) {
    switch (request) {
    case InstanceRequest::show:
        return QStringLiteral("Show");
    case InstanceRequest::toggle:
        return QStringLiteral("Toggle");
    case InstanceRequest::quit:
        return QStringLiteral("Quit");
    }
    return {};
}

// Replaces the dots of the id with slashes under a leading slash, so a.b.c becomes /a/b/c.
QString objectPath(const QString& appId) {
    return QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

QString startupToken() {
    // XDG_ACTIVATION_TOKEN is tried before DESKTOP_STARTUP_ID, and the result is empty when both
    // are unset or empty.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

Handoff handToRunning(const QString& appId, InstanceRequest request, const QString& token) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Handoff::noBus;
    QDBusConnectionInterface* daemon = bus.interface();
    // Checking the name first tells a missing owner apart from an owner that fails to answer.
    if (!daemon || !daemon->isServiceRegistered(appId).value()) return Handoff::noInstance;
    QDBusMessage call =
        QDBusMessage::createMethodCall(appId, objectPath(appId), kInterface, methodName(request));
    // Quit is sent without a token, matching the Quit slot, which takes no argument.
    if (request != InstanceRequest::quit) call << token;
    // Blocks for up to kCallTimeoutMs, and a timeout or any other error ends as noAnswer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return Handoff::done;
    // The owner ended between the two calls.
    if (reply.errorName() == QDBusError::errorString(QDBusError::ServiceUnknown))
        return Handoff::noInstance;
    return Handoff::noAnswer;
}

bool InstanceService::claim(const QString& appId) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The object is exported before the name is taken, so a caller that finds the name also finds
    // the object. With DontQueueService, a name that is already owned is not granted, and the
    // object is then withdrawn.
    if (!bus.registerObject(objectPath(appId), this, QDBusConnection::ExportAllSlots)) return false;
    QDBusConnectionInterface* daemon = bus.interface();
    const bool owned =
        daemon && daemon->registerService(appId, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement)
                          .value() == QDBusConnectionInterface::ServiceRegistered;
    if (!owned) bus.unregisterObject(objectPath(appId));
    return owned;
}

void InstanceService::Show() {
    Show(QString());
}

void InstanceService::Show(const QString& token) {
    enqueue(InstanceRequest::show, token);
}

void InstanceService::Toggle() {
    Toggle(QString());
}

void InstanceService::Toggle(const QString& token) {
    enqueue(InstanceRequest::toggle, token);
}

void InstanceService::Quit() {
    enqueue(InstanceRequest::quit, QString());
}

void InstanceService::enqueue(InstanceRequest kind, const QString& token) {
    // Only one handlePending is queued per batch, however many calls arrive before it runs.
    if (!scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &InstanceService::handlePending, Qt::QueuedConnection);
    }
    // Consecutive toggles cancel in pairs, so two leave nothing and three leave one. Consecutive
    // shows merge into one that carries the newest token. Quits are never merged.
    if (!pending_.empty() && pending_.back().kind == kind && kind != InstanceRequest::quit) {
        // A flood of calls costs one pass at most.
        if (kind == InstanceRequest::toggle) {
            pending_.pop_back();
        } else {
            pending_.back().token = token;
        }
        return;
    }
    pending_.push_back({kind, token});
}

void InstanceService::handlePending() {
    // The flag is cleared and the queue swapped out first, so requests made by the handlers start
    // a new batch and a new pass.
    scheduled_ = false;
    std::deque<Request> requests;
    requests.swap(pending_);
    for (const Request& request : requests) {
        switch (request.kind) {
        case InstanceRequest::show:
            if (handlers_.show) handlers_.show(request.token);
            break;
        case InstanceRequest::toggle:
            if (handlers_.toggle) handlers_.toggle(request.token);
            break;
        case InstanceRequest::quit:
            if (handlers_.quit) handlers_.quit();
            // Any requests after Quit in this batch are dropped.
            return; // nothing after the end
        }
    }
}

} // namespace platform::qt
