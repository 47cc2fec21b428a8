/*
 * Starts the customers program with its main window and data module.
 */
#include "common/Program.h"
#include "receivables/CPC_MEN.h"
#include "receivables/DAT_CPC.h"

using namespace tallora::receivables;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_CPC, TCPC_Dat>(argc, argv, QStringLiteral("Clientes"));
}
