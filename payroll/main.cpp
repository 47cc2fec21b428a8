/*
 * Starts the Nomina program with its main window and data module.
 */
#include "common/Program.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MEN.h"

using namespace tallora::payroll;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Nom, TNom_Dat>(argc, argv, QStringLiteral("Nomina"));
}
