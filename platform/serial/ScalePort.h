#pragma once
// The scale's serial port, on QtSerialPort, in place of the outside scale
// library: open with the six settings of the settings row, write the request,
// take what arrived, close. The reply text is cleaned and read here too, so
// that every weighing window reads it alike.
//
//   ScalePort port;
//   if (!port.open(settings)) ...           // "No se pudo abrir el Puerto "<p>""
//   port.write(RequestBytes("P", true));    // "P\r\n"
//   ... ticks: reply += port.takeReceived(); ...
//   port.close();
//
// Only serial devices may be named (/dev/ttyS<n>, /dev/ttyUSB<n>,
// /dev/ttyACM<n>): the name comes from a settings file, so it never reaches
// any other file. Pseudo-terminals (/dev/pts/<n>), on which tests put a fake
// scale, pass only while a test holds a PseudoTerminalScales.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QSerialPort;

namespace tallora::serial {

// The port settings as the settings row holds them. The codes (README, "Scale
// settings"): data bits 5 to 8; parity 0 none, 1 odd, 2 even, 3 mark, 4 space;
// stop bits 0 one, 1 one and a half, 2 two; flow 0 none, 1 RTS/CTS, 2 XON/XOFF.
struct PortSettings {
    QString port;
    int baudRate = 9600;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 0;
    int flowControl = 0;
};

// Whether `port` is a device name a scale may be on.
bool IsScalePortName(const QString& port);

// While one lives, /dev/pts/<n> is a scale port too: for the tests' fake
// scale only, never in a program.
class PseudoTerminalScales {
public:
    PseudoTerminalScales();
    ~PseudoTerminalScales();
    PseudoTerminalScales(const PseudoTerminalScales&) = delete;
    PseudoTerminalScales& operator=(const PseudoTerminalScales&) = delete;
};

// "No se pudo abrir el Puerto "<port>"".
QString OpenErrorText(const QString& port);

class ScalePort {
public:
    ScalePort();
    ~ScalePort(); // closes
    ScalePort(const ScalePort&) = delete;
    ScalePort& operator=(const ScalePort&) = delete;

    // Opens the port for reading and writing with these settings; false when
    // the name is not a scale port, a code is unknown or the device cannot be
    // opened (the port is then closed).
    bool open(const PortSettings& settings);
    bool isOpen() const;
    // Writes all of `bytes` and waits for them to leave; false on failure.
    bool write(const QByteArray& bytes);
    // What arrived since the last call (empty when nothing did).
    QByteArray takeReceived();
    void close();

private:
    std::unique_ptr<QSerialPort> port_;
};

// The request as it goes to the scale: the text as 8-bit text, with CR LF
// appended when `crlf` is set.
QByteArray RequestBytes(const QString& request, bool crlf);

// A reply as text: every occurrence of `junk` removed, letter case ignored,
// then spaces and control characters trimmed at both ends.
QString CleanReply(const QByteArray& reply, const QString& junk);

// The number a cleaned reply holds ("12.50" -> 12.5), with "." as the decimal
// separator whatever the machine's locale; nothing when it is not one number.
std::optional<double> ReplyWeight(const QString& cleaned);

// The weight in what the scale sent by itself (component mode): the second
// line of the text (lines end at CR LF, CR or LF), read only when it holds
// "+": the characters "+", "/", "l", "b", "g" removed whatever their case,
// the rest trimmed and read as a number. Nothing otherwise.
std::optional<double> StreamedWeight(const QByteArray& received);

// The serial layer of the program, started with its main window and released
// with it. Starting fails when the machine offers no device folder to find
// ports in.
bool InitializeSerialLayer();
void ReleaseSerialLayer();

} // namespace tallora::serial
