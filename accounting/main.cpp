/*
 * Passes the accounting form and data module to RunProgram and returns its result.
 */
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/Program.h"

using namespace tallora::accounting;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Con, TCon_Dat>(argc, argv, QStringLiteral("Contabilidad"));
}
