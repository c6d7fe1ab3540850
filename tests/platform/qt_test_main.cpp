// The main of the Qt backend's tests: one QApplication for the process, on
// the offscreen platform unless the environment asks for another, and a
// settings folder of its own, so that no test reads or writes the user's.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tallywick-qt-test-XXXXXX"));
    if (!settings.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    const QString runtime = settings.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // Nothing keeps a session here unless a test asks; should one, it stays
    // out of the user's own state folder.
    qputenv("XDG_STATE_HOME", (settings.path() + QStringLiteral("/state")).toUtf8());
    // Never the session of whoever runs the tests: no bus to reach it by (no
    // portal dialog, no running program to hand over to) unless the test runs
    // on a private bus of its own, and an X11 session.
    if (qEnvironmentVariableIsEmpty("TALLYWICK_PRIVATE_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallywick-qt-test-bus");
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");

    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C"); // as the desktop program does
    return RUN_ALL_TESTS();
}
