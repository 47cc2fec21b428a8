#pragma once
// The four small masters of the inventory (units, warehouses, families,
// packagings), listed, edited and searched by the common master windows
// (common/Masters.h) from the main window's "&Mantenimiento" menu.

#include "common/Masters.h"

namespace tallora::inventory {

extern const MasterTable Units, Warehouses, Families, Packagings;

} // namespace tallora::inventory
