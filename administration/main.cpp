/*
 * Starts the security program and returns the result of RunProgram as exit code.
 */
#include "administration/DAT_SEG.h"
#include "administration/SEG_MEN.h"
#include "common/Program.h"

using namespace tallora::administration;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Seg, TSeg_Dat>(argc, argv, QStringLiteral("Seguridad"));
}
