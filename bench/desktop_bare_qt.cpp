// The desktop benchmarks' baseline: a bare Qt Widgets program that shows one QMainWindow, titled
// by its argument, at start and then waits for events until it is ended.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral("Bare Qt Window"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt Widgets program")));
    window.show();
    return QApplication::exec();
}
