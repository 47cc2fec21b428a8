#pragma once
// Timers are ordinary QTimers. A handler that shows a modal dialog keeps the
// event loop running while it waits; Qt does not deliver the same timer's next
// tick until its handler has returned, so the ticks cannot re-enter it. A form
// may also call the handler itself ("run it once at once") from another
// handler, possibly while the dialog is up: TimerHandler skips such a call.
//
//   tmrMensajeria = new QTimer(this);
//   tmrMensajeria->setInterval(20000);
//   mensajeria = new TimerHandler(tmrMensajeria, [this] { tmrMensajeriaTimer(); });
//   ...
//   tmrMensajeria->start();
//   mensajeria->run();          // once at once, unless it is running already
//
// An exception leaving the handler reaches the default error dialog
// (Application.h) and the timer keeps running.

#include <QObject>
#include <functional>

class QTimer;

namespace tallora::ui {

class TimerHandler : public QObject {
    Q_OBJECT
public:
    // Runs `handler` on each of the timer's ticks; owned by the timer.
    TimerHandler(QTimer* timer, std::function<void()> handler);

    // Runs the handler unless it is running already (then does nothing).
    void run();
    bool isRunning() const { return running_; }

private:
    std::function<void()> handler_;
    bool running_ = false;
};

} // namespace tallora::ui
