// What the Qt backend says to the desktop beyond its windows: the portal's
// shortcut triggers, when the portal is the way to a hot key, the start-up
// notification's message, the single-instance names, and all of it without a
// session bus.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "platform/hot_key.h"
#include "platform/qt/instance.h"
#include "platform/qt/portal_hot_keys.h"
#include "platform/qt/x11.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::qt::PortalHotKeys;

// Sets (or, with nullptr, removes) an environment variable for a scope.
class ScopedEnv {
  public:
    // Records whether the variable was set, and its old value, before changing it, so the
    // destructor can tell a variable that was set to empty from one that was unset.
    ScopedEnv(const char* name, const char* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    // Puts back the earlier state; a variable that was absent is removed rather than set to empty.
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // Copying is deleted so that only one object restores the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Modifiers map as command to CTRL, shift to SHIFT, option to ALT and control to LOGO, with CTRL
// first. Key code 0 and an unknown code give no trigger.
TEST(QtPortalHotKeys, EachCombinationHasThePortalsTrigger) {
    namespace key = platform::keyCode;
    namespace mod = platform::hotKeyModifier;
    struct Case {
        std::uint32_t keyCode, modifiers;
        const char* trigger;
    };
    const Case cases[] = {
        {key::escape, mod::command, "CTRL+Escape"},
        {key::escape, mod::command | mod::shift, "CTRL+SHIFT+Escape"},
        {key::escape, mod::command | mod::control, "CTRL+LOGO+Escape"},
        {key::one, mod::command, "CTRL+1"},
        {key::one, mod::command | mod::shift, "CTRL+SHIFT+1"},
        {key::space, mod::command, "CTRL+space"},
        {key::space, mod::command | mod::option, "CTRL+ALT+space"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> trigger = PortalHotKeys::trigger(c.keyCode, c.modifiers);
        ASSERT_TRUE(trigger.has_value()) << c.trigger;
        EXPECT_EQ(trigger->toStdString(), c.trigger);
    }
    EXPECT_FALSE(PortalHotKeys::trigger(0, mod::command).has_value());
    EXPECT_FALSE(PortalHotKeys::trigger(key::escape + 1000, mod::command).has_value());
}

// The portal is chosen when XDG_SESSION_TYPE is exactly "wayland" or WAYLAND_DISPLAY is non-empty.
// An empty display counts as absent, and the session type is compared case-sensitively.
TEST(QtPortalHotKeys, TheSessionTypeOrAWaylandDisplayChoosesThePortal) {
    struct Case {
        const char* sessionType;
        const char* waylandDisplay;
        bool portal;
    };
    const Case cases[] = {
        {"wayland", nullptr, true},  {"x11", "wayland-0", true}, {nullptr, "wayland-1", true},
        {"x11", nullptr, false},     {nullptr, nullptr, false},  {"tty", "", false},
        {"Wayland", nullptr, false}, // the variable's values are lower case
    };
    for (const Case& c : cases) {
        // Both variables are set for each case and restored at the end of the iteration, so no
        // case leaks into the next.
        ScopedEnv type("XDG_SESSION_TYPE", c.sessionType);
        ScopedEnv display("WAYLAND_DISPLAY", c.waylandDisplay);
        EXPECT_EQ(PortalHotKeys::sessionIsWayland(), c.portal)
            << (c.sessionType ? c.sessionType : "(unset)") << " "
            << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
    }
}

// The ID is wrapped in double quotes with each quote and backslash escaped by a backslash, and the
// message ends with a NUL byte.
TEST(QtStartupNotification, TheRemoveMessageQuotesTheId) {
    struct Case {
        QByteArray id, message;
    };
    const Case cases[] = {
        {"launcher-42_TIME1234", QByteArray("remove: ID=\"launcher-42_TIME1234\"") + '\0'},
        {"a b", QByteArray("remove: ID=\"a b\"") + '\0'},
        {"q\"uote\\", QByteArray("remove: ID=\"q\\\"uote\\\\\"") + '\0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::qt::x11::startupRemoveMessage(c.id), c.message) << c.id.constData();
    }
}

// objectPath turns the dots of a bus name into slashes and adds a leading slash. startupToken
// takes XDG_ACTIVATION_TOKEN when it is non-empty, otherwise DESKTOP_STARTUP_ID, and otherwise
// gives an empty string.
TEST(QtInstance, NamesAndTokens) {
    EXPECT_EQ(platform::qt::objectPath(QStringLiteral("org.tallywick.Tallywick")).toStdString(),
              "/org/tallywick/Tallywick");
    EXPECT_EQ(platform::qt::methodName(platform::qt::InstanceRequest::toggle).toStdString(),
              "Toggle");
    struct Case {
        const char* wayland;
        const char* x11;
        const char* token;
    };
    const Case cases[] = {
        {"wl-token", "x-id", "wl-token"},
        {nullptr, "x-id", "x-id"},
        {"", "x-id", "x-id"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv wayland("XDG_ACTIVATION_TOKEN", c.wayland);
        ScopedEnv x11("DESKTOP_STARTUP_ID", c.x11);
        EXPECT_EQ(platform::qt::startupToken().toStdString(), c.token);
    }
}

// Calls that come faster than the program handles them: what reaches the
// program once the event loop runs.
TEST(QtInstance, RequestsThatPileUpAreMerged) {
    struct Case {
        const char* what;
        const char* calls; // S Show, T Toggle, Q Quit
        const char* handled;
    };
    // Pairs of toggles cancel, neighbouring shows merge, a show stops toggles from merging across
    // it, and everything after a quit is dropped.
    const Case cases[] = {
        {"one of each", "T", "T"},
        {"an even number of toggles cancels out", "TTTTTTTTTT", ""},
        {"an odd number leaves one", "TTTTTTTTTTT", "T"},
        {"shows merge", "SSS", "S"},
        {"the order is kept", "TSTS", "TSTS"},
        {"toggles between shows", "STTS", "S"},
        {"nothing after quit", "TQTS", "TQ"},
    };
    for (const Case& c : cases) {
        std::string handled;
        // The handlers are given in the order show, toggle, quit, and each appends its letter.
        platform::qt::InstanceService service({
            [&handled](const QString&) { handled += 'S'; },
            [&handled](const QString&) { handled += 'T'; },
            [&handled] { handled += 'Q'; },
        });
        for (const char* call = c.calls; *call; ++call) {
            if (*call == 'S') service.Show();
            if (*call == 'T') service.Toggle(QStringLiteral("token"));
            if (*call == 'Q') service.Quit();
        }
        // Calls only queue their requests; no handler runs until the event loop turns.
        EXPECT_EQ(handled, "") << c.what << ": handled before the event loop ran";
        QCoreApplication::processEvents();
        EXPECT_EQ(handled, c.handled) << c.what;
        // The next call is handled on its own.
        service.Show(QStringLiteral("later"));
        QCoreApplication::processEvents();
        EXPECT_EQ(handled, std::string(c.handled) + "S") << c.what;
    }
}

// Two shows merge into one, and that one carries the token of the later call.
TEST(QtInstance, TheLatestTokenOfMergedShowsIsKept) {
    QString token;
    platform::qt::InstanceService service({[&token](const QString& t) { token = t; }, {}, {}});
    service.Show(QStringLiteral("first"));
    service.Show(QStringLiteral("second"));
    QCoreApplication::processEvents();
    EXPECT_EQ(token.toStdString(), "second");
}

// Run in a process of its own (ctest runs each test so): the session bus is
// looked up once per process.
TEST(QtWithoutSessionBus, EveryStartRunsAloneAndTheHotKeyIsUnsupported) {
    // The bus address names a socket that does not exist, so every attempt to reach the session
    // bus fails.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallywick-test-bus");
    // Without a bus the hand-off reports noBus instead of finding a running copy, and claiming the
    // name fails.
    EXPECT_EQ(platform::qt::handToRunning(QStringLiteral("org.tallywick.Tallywick"),
                                          platform::qt::InstanceRequest::show, QString()),
              platform::qt::Handoff::noBus);
    platform::qt::InstanceService service({});
    EXPECT_FALSE(service.claim(QStringLiteral("org.tallywick.Tallywick")));

    int presses = 0;
    // Without a bus, registration reports unsupported and leaves the reference null. Unregistering
    // that null reference reports invalidReference, and the callback never runs.
    PortalHotKeys portal([&presses] { ++presses; });
    platform::HotKeyRef ref = nullptr;
    EXPECT_EQ(portal.registerHotKey(platform::keyCode::escape, platform::hotKeyModifier::command, 0,
                                    0, &ref),
              platform::hotKeyStatus::unsupported);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(portal.unregisterHotKey(ref), platform::hotKeyStatus::invalidReference);
    EXPECT_EQ(presses, 0);
}

} // namespace
