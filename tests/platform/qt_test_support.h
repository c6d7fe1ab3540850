// Helpers shared by the Qt backend's tests (run offscreen by qt_test_main).
#pragma once

#include <string>
#include <typeinfo>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>

namespace qttest {

// A key press as the xcb platform reports it.
inline QKeyEvent keyPress(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                          quint32 keysym = 0, bool autoRepeat = false) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, 0, keysym, 0, text, autoRepeat);
}

// Runs the event loop until condition holds or a second has passed; answers
// the condition.
template <class Condition> bool processUntil(Condition condition, int milliseconds = 1000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The Qt view behind an outlet that the layer types by its interface (the
// text fields come in two Qt kinds); throws std::bad_cast for another kind.
template <class View, class Outlet> View& qtView(Outlet* outlet) {
    return dynamic_cast<View&>(*outlet);
}

inline void processEvents() {
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
}

} // namespace qttest
