#pragma once
// ScaleRequest: one weighing, as every weighing window does it. The button
// that asked is disabled while the wait runs; the port is open from the
// request until the wait ends, and closed on every way out.
//
//   auto* scale = new ScaleRequest(cmdPedirPeso, 500, this);
//   connect(scale, &ScaleRequest::replied, this, [this](const QString& text) {
//       if (auto weight = ScaleRequest::weightOf(text, this)) CNT2_ATR = *weight;
//   });
//   scale->request({settings, "P", true, "kg"});
//
// Request mode: the request is written, then each tick takes what arrived.
// The reply is complete at its line end, or at a tick that brings nothing
// more after some text came (a reply split across ticks is read whole); it
// is cleaned (CleanReply) and handed to `replied`. At the tenth tick the wait
// ends in any case: with no text at all the user is told the scale did not
// answer, and the target keeps its value.
//
// Listen mode (scales that send their weight by themselves): nothing is
// written; the wait ends when two lines have come or at the tenth tick, and
// `streamed` gets StreamedWeight of what came, when it holds one.
//
// Errors are shown through the dialog presenter: "No se pudo abrir el
// Puerto "<p>"" (nothing else happens), the request not written ("ERR0011",
// the port closed, no wait).

#include "serial/ScalePort.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QTimer;
class QWidget;

namespace tallora::serial {

struct WeighingSettings {
    PortSettings port;
    QString request;   // sent to ask for a weight
    bool crlf = false; // CR LF after the request
    QString junk;      // removed from the reply
};

class ScaleRequest : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxTicks = 10;

    // `button` (may be null) is disabled while a wait runs; `intervalMs` is
    // the tick.
    ScaleRequest(QAbstractButton* button, int intervalMs, QObject* parent = nullptr);
    ~ScaleRequest() override;

    // Opens the port, writes the request and starts the wait; false (after
    // the error message) when it could not.
    bool request(const WeighingSettings& settings);
    // Opens the port and waits for what the scale sends by itself.
    bool listen(const WeighingSettings& settings);

    bool isWaiting() const;
    bool isPortOpen() const { return port_.isOpen(); }
    int ticks() const { return ticks_; }

    // The weight in a cleaned reply; nothing, after an error message, when
    // the reply is not a number.
    static std::optional<double> weightOf(const QString& reply, QWidget* parent = nullptr);

signals:
    void replied(const QString& cleanedReply);
    void streamed(double weight);
    // The wait ended (with or without a reading); the port is closed.
    void finished();

private:
    bool begin(const WeighingSettings& settings, bool write);
    void tick();
    void finish();

    ScalePort port_;
    QPointer<QAbstractButton> button_;
    QTimer* timer_;
    WeighingSettings settings_;
    bool listening_ = false;
    QByteArray received_;
    int ticks_ = 0;
};

} // namespace tallora::serial
