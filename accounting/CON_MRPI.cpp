/*
 * Sets up the list window of informal-supplier registers; the one thing it does itself is pass
 * settings to RegisterList, which supplies the behaviour. The constructor hands over the DAT_RPI
 * dataset, the grid columns, the register description defined in CON_MRPI2.cpp, the user messages
 * and a factory for the editor window.
 */
#include "accounting/CON_MRPI.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRPI2.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

// PVD_RPI and NCCL_RPI are lookup fields that AddRegisterFields adds to DAT_RPI, so the data
// module's tables have to be open first. The texts are matched by position, not by name, so their
// order matters. The factory keeps a reference to main, which must outlive this window.
TfrmMan_RPI::TfrmMan_RPI(TfrmMen_Con& main, QWidget* parent)
    : RegisterList(
          main, QStringLiteral("Mantenimiento - Registro Proveedores Informales"),
          *main.data().DAT_RPI,
          {{"ID_RPI", "Codigo", 60},
           {"FCH_RPI", "Fecha de Emision", 100},
           {"PVD_RPI", "Proveedor", 220},
           {"NCCL_RPI", "Numero de C.F.", 160}},
          InformalSupplierRegister,
          {QStringLiteral("No hay Registros de Proveedores Informales para EDITAR"),
           QStringLiteral("No hay Registros de Proveedores Informales para ELIMINAR"),
           QStringLiteral("Esta seguro que quiere eleminar este Registro de Proveedores "
                          "Informales?"),
           QStringLiteral("Registro Proveedores Informales - Edicion"),
           QStringLiteral("Buscar - Reg. de Proveedores Informales"),
           QStringLiteral("ID. Reg. Prov. Informales:"),
           QStringLiteral("frmBus_RPI"),
           {QStringLiteral("No hay Registros de Proveedores Informales para Ver su Entrada de "
                           "Diario"),
            QStringLiteral("Este Registro de Proveedores Informales no tiene Entrada de Diario"),
            QStringLiteral("Registro de Proveedores Informales ID#: ")}},
          [&main] { return new TfrmMan_RPI2(main); }, parent) {
    setObjectName(QStringLiteral("frmMan_RPI"));
}

} // namespace tallora::accounting
