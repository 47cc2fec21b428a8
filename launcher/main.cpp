// INTEGRADOR: the launcher of the suite.

#include "DAT_ITG.h"
#include "ITG_MEN.h"
#include "Program.h"

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_ITG, TITG_Dat>(argc, argv, QStringLiteral("Integrador"));
}
