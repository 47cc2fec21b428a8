#include "inventory/Weighing.h"

namespace tallora::inventory {

tallora::serial::WeighingSettings WeighingSettingsOf(const QHash<QString, QVariant>& row) {
    tallora::serial::WeighingSettings s;
    s.port.port = row.value(QStringLiteral("PRT1_PMT")).toString();
    s.port.baudRate = row.value(QStringLiteral("BPS1_PMT")).toInt();
    s.port.dataBits = row.value(QStringLiteral("BDD1_PMT")).toInt();
    s.port.parity = row.value(QStringLiteral("PRD1_PMT")).toInt();
    s.port.stopBits = row.value(QStringLiteral("BDP1_PMT")).toInt();
    s.port.flowControl = row.value(QStringLiteral("CTF1_PMT")).toInt();
    s.request = row.value(QStringLiteral("PPB_PMT")).toString();
    s.crlf = row.value(QStringLiteral("CRLF_PMT")).toBool();
    s.junk = row.value(QStringLiteral("PPB2_PMT")).toString();
    return s;
}

} // namespace tallora::inventory
