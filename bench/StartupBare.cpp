// The yardstick of the start-up benchmark (StartupBench.cpp): a bare Qt
// Widgets program that opens one connection as the programs do (the data
// source and configuration file of its folder), shows a window, and once that
// window is drawn and on the screen (the repaint that drew it has returned to
// the event loop, as the programs' probe does) prints the steady clock and ends.
// Its window is 800×600; a program's main window is maximised to the screen
// (800×800 on the offscreen platform), so the programs paint and first touch
// a larger backing store.

#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/DataSources.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <chrono>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(this, &FirstPaint::print, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void print() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("tallora-first-paint %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    using namespace tallora::data;
    QApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    Connection db(DataSources::load(), ConfigFile::read(ConfigFile::pathIn(folder)));
    QMainWindow window;
    auto* text = new QLabel(QStringLiteral("Tallora"), &window);
    window.setCentralWidget(text);
    FirstPaint probe;
    text->installEventFilter(&probe);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
