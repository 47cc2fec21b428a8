/*
 * Turns a row of integer port codes into an open serial device, moves bytes through it while
 * blocking the caller, and reads a weight out of the text that comes back. For an asked weight the
 * path runs from open and write through takeReceived to CleanReply and ReplyWeight; a weight sent
 * unasked goes to StreamedWeight instead. The name check depends on a process-wide count of live
 * PseudoTerminalScales objects. Failures come back as false, an empty array or nullopt.
 */
#include "serial/ScalePort.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QSerialPort>

#include <atomic>

namespace tallora::serial {

namespace {

// A count rather than a flag, so holders may overlap: with two alive, destroying one leaves 1 and
// pseudo-terminal names still pass.
std::atomic<int> pseudoTerminalHolders{0};

} // namespace

PseudoTerminalScales::PseudoTerminalScales() {
    ++pseudoTerminalHolders;
}

PseudoTerminalScales::~PseudoTerminalScales() {
    --pseudoTerminalHolders;
}

bool IsScalePortName(const QString& port) {
    // One to three digits must close the name, so /dev/ttyUSB12 passes while /dev/ttyS0/../x and
    // /dev/ttyUSB1234 do not.
    static const QRegularExpression serial(QStringLiteral("^/dev/(ttyS|ttyUSB|ttyACM)[0-9]{1,3}$"));
    static const QRegularExpression pseudoTerminal(QStringLiteral("^/dev/pts/[0-9]{1,3}$"));
    return serial.match(port).hasMatch() ||
           (pseudoTerminalHolders > 0 && pseudoTerminal.match(port).hasMatch());
}

QString OpenErrorText(const QString& port) {
    return QStringLiteral("No se pudo abrir el Puerto \"%1\"").arg(port);
}

namespace {

std::optional<QSerialPort::DataBits> dataBits(int code) {
    switch (code) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    case 8:
        return QSerialPort::Data8;
    default:
        return std::nullopt;
    }
}

// Qt numbers its parities differently, so the code must be mapped and not cast: code 3 means mark
// here, but 3 is OddParity in Qt.
std::optional<QSerialPort::Parity> parity(int code) {
    switch (code) {
    case 0:
        return QSerialPort::NoParity;
    case 1:
        return QSerialPort::OddParity;
    case 2:
        return QSerialPort::EvenParity;
    case 3:
        return QSerialPort::MarkParity;
    case 4:
        return QSerialPort::SpaceParity;
    default:
        return std::nullopt;
    }
}

// Qt's values differ here too: code 1 is one and a half stop bits, while Qt's value 1 is OneStop.
std::optional<QSerialPort::StopBits> stopBits(int code) {
    switch (code) {
    case 0:
        return QSerialPort::OneStop;
    case 1:
        return QSerialPort::OneAndHalfStop;
    case 2:
        return QSerialPort::TwoStop;
    default:
        return std::nullopt;
    }
}

std::optional<QSerialPort::FlowControl> flowControl(int code) {
    switch (code) {
    case 0:
        return QSerialPort::NoFlowControl;
    case 1:
        return QSerialPort::HardwareControl;
    case 2:
        return QSerialPort::SoftwareControl;
    default:
        return std::nullopt;
    }
}

} // namespace

ScalePort::ScalePort() = default;

ScalePort::~ScalePort() {
    close();
}

bool ScalePort::open(const PortSettings& s) {
    // The old port goes first, so a false result leaves this object closed even if it was open
    // before the call.
    close();
    const auto bits = dataBits(s.dataBits);
    const auto par = parity(s.parity);
    const auto stop = stopBits(s.stopBits);
    const auto flow = flowControl(s.flowControl);
    // Everything is checked before the device is touched. Any positive baud rate passes here;
    // whether the device takes it shows in setBaudRate below.
    if (!IsScalePortName(s.port) || s.baudRate <= 0 || !bits || !par || !stop || !flow)
        return false;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(s.port);
    if (!port_->open(QIODevice::ReadWrite)) {
        port_.reset();
        return false;
    }
    // One and a half stop bits is not offered by every device: a setting the
    // device refuses is a port that cannot be opened as asked.
    const bool set = port_->setBaudRate(s.baudRate) && port_->setDataBits(*bits) &&
                     port_->setParity(*par) && port_->setStopBits(*stop) &&
                     port_->setFlowControl(*flow);
    if (!set) {
        close();
        return false;
    }
    // Drops bytes already waiting in the buffers, which would otherwise be read as the start of
    // the first reply. It needs the port open, so it comes last.
    port_->clear();
    return true;
}

bool ScalePort::isOpen() const {
    return port_ && port_->isOpen();
}

bool ScalePort::write(const QByteArray& bytes) {
    if (!isOpen())
        return false;
    if (port_->write(bytes) != bytes.size())
        return false;
    // QSerialPort only queues the bytes in write, so this loop blocks until they have gone. The
    // 1000 ms limit applies to each pass, not to the whole write.
    while (port_->bytesToWrite() > 0)
        if (!port_->waitForBytesWritten(1000))
            return false;
    return true;
}

QByteArray ScalePort::takeReceived() {
    if (!isOpen())
        return {};
    // Bytes that came since the event loop last looked are read too.
    port_->waitForReadyRead(0);
    return port_->readAll();
}

void ScalePort::close() {
    if (port_) {
        if (port_->isOpen())
            port_->close();
        port_.reset();
    }
}

QByteArray RequestBytes(const QString& request, bool crlf) {
    QByteArray bytes = request.toLatin1();
    if (crlf)
        bytes += "\r\n";
    return bytes;
}

namespace {

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Control characters are tested separately because isSpace does not cover them all: a leading
    // 0x02 byte would otherwise stay and make the number unreadable.
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// Trimming comes last because removing the junk can bare more blanks: "12.50 kg\r\n" becomes
// "12.50 \r\n", then "12.50".
QString CleanReply(const QByteArray& reply, const QString& junk) {
    // The buffer is read as zero-terminated text.
    QString text = QString::fromLatin1(
        reply.left(reply.indexOf('\0') < 0 ? reply.size() : reply.indexOf('\0')));
    if (!junk.isEmpty())
        text.remove(junk, Qt::CaseInsensitive);
    return trimmed(text);
}

std::optional<double> ReplyWeight(const QString& cleaned) {
    bool ok = false;
    const double value = QLocale::c().toDouble(cleaned, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> StreamedWeight(const QByteArray& received) {
    // CR LF stands first so that it counts as one break. Split at CR and LF separately, "a\r\nb"
    // would have an empty second line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = QString::fromLatin1(received).split(lineEnd);
    // A single terminated line still gives two pieces, the second one empty; it is turned away by
    // the "+" test below.
    if (lines.size() < 2)
        return std::nullopt;
    QString line = lines.at(1);
    if (!line.contains(QLatin1Char('+')))
        return std::nullopt;
    // Single characters are removed, not unit words: "+ 3.5 G/lb" leaves 3.5, but "+ 3.5 kg"
    // leaves a "k" and so gives no weight.
    static const QRegularExpression unit(QStringLiteral("[+/lbg]"),
                                         QRegularExpression::CaseInsensitiveOption);
    line.remove(unit);
    return ReplyWeight(trimmed(line));
}

bool InitializeSerialLayer() {
    return QDir(QStringLiteral("/dev")).exists();
}

void ReleaseSerialLayer() {}

} // namespace tallora::serial
