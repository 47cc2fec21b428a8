/*
 * Hands RunProgram the main window, the TADT_Dat module and the title, returning its exit code.
 */
#include "common/Program.h"
#include "workshop/ADT_MEN.h"
#include "workshop/DAT_ADT.h"

using namespace tallora::workshop;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_ADT, TADT_Dat>(argc, argv,
                                             QStringLiteral("Administracion de Taller"));
}
