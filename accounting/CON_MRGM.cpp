/*
 * Sets up the general register list for minor-expense registers by giving it their dataset,
 * columns, texts, register description and edit window, and adds the printing of the selected
 * register.
 */
#include "accounting/CON_MRGM.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

// The editor factory holds main by reference, so main must outlive this list. The texts are
// matched by position and must keep their order.
TfrmMan_RGM::TfrmMan_RGM(TfrmMen_Con& main, QWidget* parent)
    : RegisterList(
          main, QStringLiteral("Mantenimiento - Registro de Gastos Menores"), *main.data().DAT_RGM,
          {{"ID_RGM", "Codigo", 60},
           {"NCCL_RGM", "Numero de C.F.", 160},
           {"FCH_RGM", "Fecha de Emision", 100},
           {"TOT_RGM", "Total del Dia", 120}},
          MinorExpenseRegister,
          {QStringLiteral("No hay Registros de Gastos Menores para EDITAR"),
           QStringLiteral("No hay Registros de Gastos Menores para ELIMINAR"),
           QStringLiteral("Esta seguro que quiere eleminar este Registros de Gastos Menores?"),
           QStringLiteral("Registro de Gastos Menores - Edicion"),
           QStringLiteral("Buscar - Reg. de Gastos Menores"),
           QStringLiteral("ID. Reg. de Gts. Menores::"),
           QStringLiteral("frmBus_RGM"),
           {QStringLiteral("No hay Registros de Gastos Menores para Ver su Entrada de Diario"),
            QStringLiteral("Este Registro de Gastos Menores no tiene Entrada de Diario"),
            QStringLiteral("Registro de Gastos Menores ID#: ")}},
          [&main] { return new TfrmMan_RGM2(main); }, parent) {
    setObjectName(QStringLiteral("frmMan_RGM"));
}

// An empty list is passed over without a message, as there is no id to print. The preview gets the
// main window as parent, not this list.
void TfrmMan_RGM::cmdImprimirClick() {
    if (dataset().isEmpty())
        return;
    PrintMinorExpenseRegister(main_, dataset().field("ID_RGM").asInt(), &main_);
}

} // namespace tallora::accounting
