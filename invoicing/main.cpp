/*
 * Runs the invoicing program from its main window and data module.
 */
#include "common/Program.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"

using namespace tallora::invoicing;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_FCT, TFCT_Dat>(argc, argv, QStringLiteral("Facturacion"));
}
