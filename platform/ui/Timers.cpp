/*
 * Ties a handler to a timer's ticks and skips calls made while it is still running.
 */
#include "Timers.h"

#include <QTimer>

namespace tallora::ui {

TimerHandler::TimerHandler(QTimer* timer, std::function<void()> handler)
    : QObject(timer), handler_(std::move(handler)) {
    connect(timer, &QTimer::timeout, this, &TimerHandler::run);
}

void TimerHandler::run() {
    if (running_)
        return;
    running_ = true;
    // Clears the flag even when the handler throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    handler_();
}

} // namespace tallora::ui
