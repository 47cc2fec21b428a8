#pragma once
// The inventory program as a test starts it (see RunningProgram.h).

#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "testing/RunningProgram.h"

using InventoryProgram = tallora::testing::RunningProgram<TfrmMen_Inv, TInv_Dat>;

inline InventoryProgram StartInventory() {
    return InventoryProgram::start({QStringLiteral("INVENTARIO")});
}
