/*
 * Starts the program, giving RunProgram the data module type that TfrmMen_RHM::data() casts to.
 */
#include "common/Program.h"
#include "hr/DAT_RHM.h"
#include "hr/RHM_MEN.h"

using namespace tallora::hr;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_RHM, TRHM_Dat>(argc, argv, QStringLiteral("Recursos Humanos"));
}
