#pragma once
// A scale on a pseudo-terminal pair: the program opens the terminal's name as
// its port; the test reads what was asked and answers, at chosen times after
// the request, through the other end.

#include "serial/ScalePort.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class FakeScale {
public:
    FakeScale() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            name_ = QString::fromLatin1(ptsname(master_));
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] { readRequest(); });
    }
    ~FakeScale() {
        delete notifier_;
        if (master_ >= 0)
            ::close(master_);
    }
    FakeScale(const FakeScale&) = delete;
    FakeScale& operator=(const FakeScale&) = delete;

    bool ok() const { return !name_.isEmpty(); }
    QString port() const { return name_; }
    // Answers each part `ms` after the request arrives.
    void answer(QList<QPair<int, QByteArray>> parts) { parts_ = std::move(parts); }
    // Sends at once, unasked.
    void send(const QByteArray& bytes) const {
        [[maybe_unused]] auto n = ::write(master_, bytes.constData(), size_t(bytes.size()));
    }
    QByteArray requests() const { return requests_; }

private:
    void readRequest() {
        char buffer[256];
        const auto n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        requests_.append(buffer, n);
        for (const auto& [ms, bytes] : parts_)
            QTimer::singleShot(ms, [this, bytes = bytes] { send(bytes); });
        parts_.clear();
    }

    tallora::serial::PseudoTerminalScales allowed_; // the program may open it
    int master_ = -1;
    QString name_;
    QSocketNotifier* notifier_ = nullptr;
    QList<QPair<int, QByteArray>> parts_;
    QByteArray requests_;
};

// Runs the event loop until `done` or `ms` have passed.
template <typename Done> bool WaitFor(Done done, int ms = 8000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
