/*
 * Entry point of the program; RunProgram's result becomes the process exit code.
 */
#include "common/Program.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"

using namespace tallora::payables;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_CPP, TCPP_Dat>(argc, argv, QStringLiteral("Proveedores"));
}
