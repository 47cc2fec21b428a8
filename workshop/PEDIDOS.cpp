/*
 * Hands RunProgram the main window type, data module type and title, and returns its exit code.
 */
#include "common/Program.h"
#include "workshop/ADJ_MEN.h"
#include "workshop/DAT_ADJ.h"

using namespace tallora::workshop;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_ADJ, TADJ_Dat>(argc, argv,
                                             QStringLiteral("Administracion de Ajusteros"));
}
