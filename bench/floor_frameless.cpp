// floor_frameless: the least Qt Widgets program that shows a strip, one
// frameless window at the top of the screen, to measure the desktop
// program's start-up time and memory against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget strip(nullptr, Qt::FramelessWindowHint);
    strip.setGeometry(900, 0, 300, 40);
    strip.show();
    return QApplication::exec();
}
