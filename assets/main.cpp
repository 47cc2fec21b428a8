/*
 * Hands control to RunProgram, whose result becomes the process's exit code.
 */
#include "assets/CDA_MEN.h"
#include "assets/DAT_CDA.h"
#include "common/Program.h"

using namespace tallora::assets;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_CDA, TCDA_Dat>(argc, argv, QStringLiteral("Control de Activos"));
}
