#pragma once
// The weighing settings of the scale-settings row DAT_LPM (column -> value),
// as every weighing window of the program hands them to the serial layer.

#include "serial/ScaleRequest.h"

#include <QHash>
#include <QVariant>

namespace tallora::inventory {

tallora::serial::WeighingSettings WeighingSettingsOf(const QHash<QString, QVariant>& row);

// The product dialogs wait 500 ms a tick, the settings test 100 ms.
constexpr int ProductWeighingTick = 500;
constexpr int SettingsWeighingTick = 100;

} // namespace tallora::inventory
