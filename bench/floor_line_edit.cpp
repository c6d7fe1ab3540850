// floor_line_edit: the least Qt Widgets program that takes typed text, one
// QLineEdit in a window, to measure the strip's key-to-pixel time against.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit field;
    field.resize(300, 40);
    field.show();
    return QApplication::exec();
}
