/*
 * Runs the bank program on its main window and datasets.
 */
#include "bank/BAN_MEN.h"
#include "bank/DAT_BAN.h"
#include "common/Program.h"

using namespace tallora::bank;

int main(int argc, char** argv) {
    return RunProgram<TfrmMen_Ban, TBan_Dat>(argc, argv, QStringLiteral("Banco"));
}
