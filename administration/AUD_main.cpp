/*
 * Starts the audit program with TfrmMen_Aud as main window and TAud_Dat as data module.
 */
#include "administration/AUD_MEN.h"
#include "administration/DAT_AUD.h"
#include "common/Program.h"

using namespace tallora::administration;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Aud, TAud_Dat>(argc, argv, QStringLiteral("Auditoria"));
}
