// The scale's serial layer against a scale on a pseudo-terminal: what is
// written, how a reply is read whole, cleaned and converted, and that the
// port is closed on every way the wait ends.

#include "FakeScale.h"
#include "serial/ScalePort.h"
#include "serial/ScaleRequest.h"
#include "ui/ScriptedDialogs.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::serial;

namespace {

// Only the port name is set; speed and the other codes keep the PortSettings defaults.
WeighingSettings Settings(const QString& port, bool crlf = true, const QString& junk = "kg") {
    WeighingSettings s;
    s.port.port = port;
    s.request = QStringLiteral("P1");
    s.crlf = crlf;
    s.junk = junk;
    return s;
}

// One weighing against the fake scale, with what it gave.
struct Weighing {
    // The button is declared before the ScaleRequest that points to it, so it is destroyed after
    // it.
    QPushButton button;
    ScaleRequest scale;
    QStringList replies;
    QList<double> streamed;
    bool finished = false;
    // At the default 100 ms, a silent scale uses up its ten ticks in about one second, well within
    // the 8000 ms that WaitFor allows.
    explicit Weighing(int tickMs = 100) : scale(&button, tickMs) {
        QObject::connect(&scale, &ScaleRequest::replied,
                         [this](const QString& r) { replies << r; });
        QObject::connect(&scale, &ScaleRequest::streamed, [this](double w) { streamed << w; });
        QObject::connect(&scale, &ScaleRequest::finished, [this] { finished = true; });
    }
    // The result of WaitFor is dropped, so a wait that never ends shows up in the checks that
    // follow, not here.
    void waitEnd() {
        WaitFor([this] { return finished; });
    }
};

TEST(ScalePortTest, PortNamesOutsideTheSerialDevicesAreRefused) {
    for (const char* name : {"/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyACM0"})
        EXPECT_TRUE(IsScalePortName(QString::fromLatin1(name))) << name;
    // "/dev/pts/3" belongs in this list only while no PseudoTerminalScales is alive, so no
    // FakeScale may exist in this test. The name with a trailing space fails because the digits
    // must end it.
    for (const char* name : {"", "COM2", "/dev/sda", "/etc/passwd", "/dev/ttyS0/../../etc/passwd",
                             "/dev/pts/../sda", "ttyUSB0", "/dev/ttyUSB0 ", "/dev/pts/3"})
        EXPECT_FALSE(IsScalePortName(QString::fromLatin1(name))) << name;
}

TEST(ScalePortTest, PseudoTerminalsOnlyWhileATestAsks) {
    // Only the name is judged, so this terminal need not exist on the machine.
    const QString terminal = QStringLiteral("/dev/pts/3");
    EXPECT_FALSE(IsScalePortName(terminal));
    {
        // The FakeScale holds a PseudoTerminalScales as a member, so leaving this block takes the
        // count back to zero and the name is refused again.
        FakeScale scale;
        ASSERT_TRUE(scale.ok());
        EXPECT_TRUE(IsScalePortName(scale.port()));
        EXPECT_TRUE(IsScalePortName(terminal));
        EXPECT_FALSE(IsScalePortName(QStringLiteral("/dev/pts/../sda")));
    }
    EXPECT_FALSE(IsScalePortName(terminal));
}

TEST(ScalePortTest, RepliesAreCleanedAndReadAsNumbers) {
    // The third case shows that junk is removed wherever it stands: "kg 3kg.25" loses both and
    // leaves 3.25. With empty junk nothing is removed, so "12.50 lb" keeps its unit and is not a
    // number.
    struct Case {
        QByteArray reply;
        QString junk;
        QString cleaned;
        std::optional<double> weight;
    } cases[] = {
        {"  12.50kg\r\n", "kg", "12.50", 12.5},
        {"  12.50KG\r\n", "kg", "12.50", 12.5},
        {"kg 3kg.25\r\n", "kg", "3.25", 3.25},
        {"12.5x\r\n", "kg", "12.5x", std::nullopt},
        {"12.50 lb", "", "12.50 lb", std::nullopt},
        {"7.5\0garbage", "", "7.5", 7.5},
        {"\r\n", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // The cleaned text is passed on to ReplyWeight, the same two steps a reply takes through
        // ScaleRequest and weightOf.
        const QString cleaned = CleanReply(c.reply, c.junk);
        EXPECT_EQ(cleaned, c.cleaned) << c.reply.constData();
        EXPECT_EQ(ReplyWeight(cleaned), c.weight) << c.reply.constData();
    }
}

TEST(ScalePortTest, TheStreamedWeightIsTheSecondLineWithAPlus) {
    // In the first case both lines hold a "+" and a number, so 12.5 rather than 12.4 proves that
    // the second line is the one read. The third has bare LF ends and a unit in mixed case.
    struct Case {
        QByteArray received;
        std::optional<double> weight;
    } cases[] = {
        {"+   12.40 lb\r\n+   12.50 lb\r\n", 12.5},
        {"0 lb\r\n+   12.50 LB\r\n", 12.5},
        {"0 lb\n+ 3.5 G/lb\n", 3.5},
        {"+   12.40 lb\r\n    12.50 lb\r\n", std::nullopt}, // no "+"
        {"+   12.50 lb\r\n", std::nullopt},                 // one line only
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamedWeight(c.received), c.weight) << c.received.constData();
}

TEST(ScaleRequestTest, TheRequestIsTwoOrFourBytes) {
    for (bool crlf : {false, true}) {
        FakeScale scale;
        ASSERT_TRUE(scale.ok());
        // The answer's line end, due before the first tick at 100 ms, ends the wait early. Without
        // it the wait would run out and raise the no-answer message, for which this test sets up
        // no dialogs.
        scale.answer({{50, "  1.00\r\n"}});
        Weighing w;
        ASSERT_TRUE(w.scale.request(Settings(scale.port(), crlf)));
        w.waitEnd();
        // Read after the wait because the fake scale collects the request from the event loop,
        // which runs only inside waitEnd.
        EXPECT_EQ(scale.requests(), crlf ? QByteArray("P1\r\n") : QByteArray("P1"));
    }
}

TEST(ScaleRequestTest, AReplyIsReadWholeAndThePortClosedAfter) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    // Split across two ticks of 500 ms: the first part comes before the first
    // tick, the rest before the second.
    scale.answer({{300, "  12."}, {800, "50kg\r\n"}});
    // The first tick finds "  12.", which has no line end but is new text, so the wait goes on.
    // The second adds "50kg\r\n" and completes it, hence the two ticks expected below.
    Weighing w(500);
    ui::ScriptedDialogs dialogs;
    ASSERT_TRUE(w.scale.request(Settings(scale.port())));
    EXPECT_FALSE(w.button.isEnabled());
    EXPECT_TRUE(w.scale.isPortOpen());
    // A second press while the wait runs does nothing.
    EXPECT_FALSE(w.scale.request(Settings(scale.port())));
    w.waitEnd();
    EXPECT_EQ(w.replies, QStringList{"12.50"});
    EXPECT_EQ(w.scale.ticks(), 2);
    EXPECT_FALSE(w.scale.isPortOpen());
    EXPECT_TRUE(w.button.isEnabled());
}

TEST(ScaleRequestTest, SilenceEndsTheWaitAtTheTenthTickWithAMessage) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    Weighing w;
    ui::ScriptedDialogs dialogs;
    // The expectation is set before the request because the message appears inside waitEnd, at the
    // last tick.
    dialogs.expectInfo("La Balanza no respondio.");
    ASSERT_TRUE(w.scale.request(Settings(scale.port())));
    w.waitEnd();
    EXPECT_EQ(w.scale.ticks(), ScaleRequest::MaxTicks);
    EXPECT_TRUE(w.replies.isEmpty());
    EXPECT_FALSE(w.scale.isPortOpen());
    EXPECT_TRUE(w.button.isEnabled());
}

TEST(ScaleRequestTest, ANonNumberIsAMessageAndNoReading) {
    // weightOf is static and works on text alone, so no port, timer or fake scale is needed.
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("La Balanza no envio un peso: \"12.5x\"");
    EXPECT_EQ(ScaleRequest::weightOf("12.5x"), std::nullopt);
    EXPECT_EQ(ScaleRequest::weightOf("12.50"), 12.5);
}

TEST(ScaleRequestTest, APortThatCannotBeOpenedIsNamedAndNothingWaits) {
    // The two names fail at different points with the same message: the first has a valid form and
    // fails when the device is opened, provided the machine has no such device; the second is
    // stopped by the name check and never opened.
    for (const char* port : {"/dev/ttyUSB97", "/etc/passwd"}) {
        Weighing w;
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(
            QStringLiteral("No se pudo abrir el Puerto \"%1\"").arg(QLatin1String(port)));
        EXPECT_FALSE(w.scale.request(Settings(QString::fromLatin1(port))));
        // begin returns before it disables the button or starts the timer, so there is nothing to
        // undo.
        EXPECT_FALSE(w.scale.isWaiting());
        EXPECT_TRUE(w.button.isEnabled());
    }
}

TEST(ScaleRequestTest, ListeningReadsTheSecondLineAndWritesNothing) {
    // Both inputs hold two line ends, so either wait ends without running to the tenth tick. The
    // second has no "+", so finished is emitted but streamed is not.
    struct Case {
        QByteArray sent;
        QList<double> streamed;
    } cases[] = {
        {"+   12.40 lb\r\n+   12.50 lb\r\n", {12.5}},
        {"    12.40 lb\r\n    12.50 lb\r\n", {}},
    };
    for (const auto& c : cases) {
        FakeScale scale;
        ASSERT_TRUE(scale.ok());
        Weighing w;
        ASSERT_TRUE(w.scale.listen(Settings(scale.port())));
        // Sent after listen because opening the port clears its buffers; bytes sent earlier could
        // be lost.
        scale.send(c.sent);
        w.waitEnd();
        EXPECT_EQ(w.streamed, c.streamed) << c.sent.constData();
        EXPECT_TRUE(scale.requests().isEmpty());
        EXPECT_FALSE(w.scale.isPortOpen());
    }
}

} // namespace
