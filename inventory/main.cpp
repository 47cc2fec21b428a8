#include "common/Program.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"

using namespace tallora::inventory;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Inv, TInv_Dat>(argc, argv, QStringLiteral("Inventario"));
}
