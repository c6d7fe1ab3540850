// One program per session: the first start owns the application's name on
// the D-Bus session bus and answers there; later starts hand their request to
// it and end.
//
// The name is the application id (org.tallywick.Tallywick); the object is
// /org/tallywick/Tallywick with the interface of the same name as the id:
//
//   Show()  Show(s token)    bring the program forward (nothing when it is)
//   Toggle() Toggle(s token) what the hot key does: forward, or away when in front
//   Quit()                   end the program as its Quit command does
//
// token is the start-up token the caller's session gave it (DESKTOP_STARTUP_ID
// on X11, XDG_ACTIVATION_TOKEN on Wayland), empty for none. Any other method or
// argument type gets D-Bus's usual error reply and changes nothing.
//
// Without a session bus there is no single instance: every start runs alone.
#pragma once

#include <deque>
#include <functional>

#include <QObject>
#include <QString>

namespace platform::qt {

enum class InstanceRequest { show, toggle, quit };

// What became of a request handed to a running instance.
enum class Handoff {
    done,       // the running program took it
    noInstance, // nobody owns the name: this start is the program
    noBus,      // no session bus: this start is the program, alone
    noAnswer,   // an owner that does not answer (or answers with an error)
};

// The D-Bus method of a request: "Show", "Toggle", "Quit".
QString methodName(InstanceRequest request);

// The start-up token of this process's environment, empty for none.
QString startupToken();

// Needs a QCoreApplication. Blocks at most a few seconds.
Handoff handToRunning(const QString& appId, InstanceRequest request, const QString& token);

// The object the running program exports. Each handler runs from the event
// loop after the caller has its answer, so Quit can end the process. Requests
// that arrive faster than the program handles them are merged: two Toggles
// in a row cancel out, a Show after a Show is one Show.
class InstanceService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tallywick.Tallywick")

  public:
    struct Handlers {
        std::function<void(const QString& token)> show;
        std::function<void(const QString& token)> toggle;
        std::function<void()> quit;
    };

    explicit InstanceService(Handlers handlers) : handlers_(std::move(handlers)) {}

    // Exports the object and takes the name; false when the bus is missing
    // or another process took the name first (handToRunning then reaches it).
    bool claim(const QString& appId);

  public Q_SLOTS:
    void Show();
    void Show(const QString& token);
    void Toggle();
    void Toggle(const QString& token);
    void Quit();

  private:
    struct Request {
        InstanceRequest kind;
        QString token;
    };
    void enqueue(InstanceRequest kind, const QString& token);
    void handlePending();

    Handlers handlers_;
    std::deque<Request> pending_;
    bool scheduled_ = false;
};

// The object path of the application id: "/" and its dots as slashes.
QString objectPath(const QString& appId);

} // namespace platform::qt
