#include "CON_MEN.h"
#include "DAT_CON.h"
#include "Program.h"

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Con, TCon_Dat>(argc, argv, QStringLiteral("Contabilidad"));
}
