/*
 * Runs one weighing at a time off a timer: begin opens the port and starts the ticks, tick gathers
 * bytes and decides when the wait is over, and finish returns everything to idle before results
 * are announced. The active timer is itself the mark of a running wait, so no separate flag has to
 * be kept in step with it.
 */
#include "serial/ScaleRequest.h"

#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QTimer>

namespace tallora::serial {

ScaleRequest::ScaleRequest(QAbstractButton* button, int intervalMs, QObject* parent)
    : QObject(parent), button_(button), timer_(new QTimer(this)) {
    timer_->setInterval(intervalMs);
    connect(timer_, &QTimer::timeout, this, &ScaleRequest::tick);
}

ScaleRequest::~ScaleRequest() {
    port_.close();
}

bool ScaleRequest::request(const WeighingSettings& settings) {
    return begin(settings, true);
}

bool ScaleRequest::listen(const WeighingSettings& settings) {
    return begin(settings, false);
}

bool ScaleRequest::isWaiting() const {
    return timer_->isActive();
}

bool ScaleRequest::begin(const WeighingSettings& settings, bool write) {
    // Tested before settings_ is replaced, so a second call cannot change the junk text or the
    // mode of the wait in progress.
    if (isWaiting())
        return false;
    settings_ = settings;
    listening_ = !write;
    if (!port_.open(settings.port)) {
        ui::error(OpenErrorText(settings.port.port));
        return false;
    }
    if (write && !port_.write(RequestBytes(settings.request, settings.crlf))) {
        port_.close();
        ui::error(QStringLiteral("Ha ocurrido un error mientras se pedia el peso.\n\rERR0011: "
                                 "Peso no Pedido"));
        return false;
    }
    received_.clear();
    ticks_ = 0;
    if (button_)
        button_->setEnabled(false);
    timer_->start();
    return true;
}

void ScaleRequest::tick() {
    const QByteArray arrived = port_.takeReceived();
    received_ += arrived;
    ++ticks_;
    const bool last = ticks_ >= MaxTicks;
    if (listening_) {
        // Each CR LF is counted once by both searches, so pairs are subtracted: two CR LF lines
        // give 2 + 2 - 2 = 2.
        const bool twoLines =
            received_.count('\n') + received_.count('\r') - received_.count("\r\n") >= 2;
        if (!twoLines && !last)
            return;
        // Finishing first means that slots find the port closed and the button enabled, and that
        // no tick can come while they run.
        finish();
        if (const auto weight = StreamedWeight(received_))
            emit streamed(*weight);
        emit finished();
        return;
    }
    const bool lineEnded = received_.contains('\n') || received_.contains('\r');
    // Silence counts as an end only after some text: "12.50" without a line end at tick 1 is
    // complete at tick 2 if that tick brings nothing.
    const bool quiet = !received_.isEmpty() && arrived.isEmpty();
    if (!lineEnded && !quiet && !last)
        return;
    finish();
    if (received_.isEmpty())
        ui::info(QStringLiteral("La Balanza no respondio."));
    else
        emit replied(CleanReply(received_, settings_.junk));
    emit finished();
}

void ScaleRequest::finish() {
    timer_->stop();
    port_.close();
    if (button_)
        button_->setEnabled(true);
}

std::optional<double> ScaleRequest::weightOf(const QString& reply, QWidget* parent) {
    const auto weight = ReplyWeight(reply);
    if (!weight)
        ui::error(QStringLiteral("La Balanza no envio un peso: \"%1\"").arg(reply), parent);
    return weight;
}

} // namespace tallora::serial
