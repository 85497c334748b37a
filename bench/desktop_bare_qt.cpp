// The desktop benchmarks' baseline: a bare Qt Widgets program that shows one QMainWindow, titled
// by its argument, at start and then waits for events until it is ended. With --frames it
// shows no main window: each line on its standard input creates and shows a frameless top-most
// 120 by 100 window as the minipop's, or destroys the one shown.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QSocketNotifier>

#include <unistd.h>

#include <memory>

namespace {

std::unique_ptr<QFrame> NewFrame() {
    auto frame = std::make_unique<QFrame>(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                                       Qt::WindowStaysOnTopHint |
                                                       Qt::WindowDoesNotAcceptFocus);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setFixedSize(120, 100);
    frame->setCursor(Qt::PointingHandCursor);
    frame->setAutoFillBackground(true);
    frame->move(1280 - 150, 1024 - 150);
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argument == QStringLiteral("--frames")) {
        std::unique_ptr<QFrame> frame;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
            char chunk[256];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                QApplication::quit();
                return;
            }
            for (ssize_t index = 0; index < got; ++index) {
                if (chunk[index] != '\n') {
                    continue;
                }
                if (frame) {
                    frame.reset();
                } else {
                    frame = NewFrame();
                    frame->show();
                    frame->raise();
                }
            }
        });
        return QApplication::exec();
    }
    QMainWindow window;
    window.setWindowTitle(argument.isEmpty() ? QStringLiteral("Bare Qt Window") : argument);
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt Widgets program")));
    window.show();
    return QApplication::exec();
}
