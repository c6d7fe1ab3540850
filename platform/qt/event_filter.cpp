/*
 * Catches key presses and left mouse presses aimed at the program's native windows and turns them
 * into the layer's events. Qt continues with such an event only when the application's deliver
 * reports that the default dispatch is wanted.
 */
#include "platform/qt/event_filter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "platform/event.h"
#include "platform/qt/application.h"
#include "platform/qt/keys.h"

namespace platform::qt {

bool EventFilter::eventFilter(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    const auto* window = qobject_cast<const QWindow*>(receiver);
    if (!window) return false; // the same press on its way to a widget
    // No value means the window is not the program's, while a null Window stands for a status
    // strip, whose presses still go through.
    const std::optional<platform::Window*> ours = classify_(window);
    if (!ours) return false;

    if (type == QEvent::KeyPress) {
        const std::optional<KeyPress> key = translateKey(*static_cast<QKeyEvent*>(event));
        if (!key) return false; // a modifier alone: nothing for the program
        Event press = Event::keyDown(key->characters, key->modifierFlags, key->isARepeat, *ours);
        return !application_.deliver(press, event);
    }
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    Event click = Event::leftMouseDown(*ours);
    return !application_.deliver(click, event);
}

} // namespace platform::qt
