// INTEGRADOR: the launcher of the suite.

#include "common/Program.h"
#include "launcher/DAT_ITG.h"
#include "launcher/ITG_MEN.h"

using namespace tallora::launcher;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_ITG, TITG_Dat>(argc, argv, QStringLiteral("Integrador"));
}
