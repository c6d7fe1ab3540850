// floor_frameless: the least Qt Widgets program that shows a strip, one
// frameless window at the top of the screen, to measure the desktop
// program's start-up time and memory against. With --timer it also runs a
// repeating 0.5-second timer that does nothing, as the program's display
// timer does while no message is shown: the floor of its idle cost.
#include <cstring>

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget strip(nullptr, Qt::FramelessWindowHint);
    strip.setGeometry(900, 0, 300, 40);
    strip.show();
    QTimer tick;
    if (argc > 1 && std::strcmp(argv[1], "--timer") == 0) {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(500);
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start();
    }
    return QApplication::exec();
}
