#pragma once
// InventoryContext: what an inventory form needs of its program (the
// connection, the data module TInv_Dat, the rights read again at the action,
// the report helper, the session's user): the main window TfrmMen_Inv
// provides it, and a test may give a context of its own.

#include "common/ProgramContext.h"
#include "inventory/InventoryRights.h"

namespace tallora::inventory {

class TInv_Dat;

class InventoryContext : public ProgramContextFor<TInv_Dat> {
public:
    using ProgramContextFor::mayDo;
    using ProgramContextFor::ProgramContextFor;
    // Whether the session's user may run `action`, read now.
    bool mayDo(InventoryAction action) const { return mayDo(RightsFor(action)); }
};

} // namespace tallora::inventory
