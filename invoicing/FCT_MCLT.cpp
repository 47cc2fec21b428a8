/*
 * Shows the customers as a list and passes each action on: new and current rows go to
 * TfrmMan_CLT32, deletion to the customers service, searching to a child window. List and form
 * work on the same DAT_CLT, so the row started or selected here is the one the form binds to.
 */
#include "invoicing/FCT_MCLT.h"

#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_BCLT.h"
#include "invoicing/FCT_MCLT2.h"
#include "services/customers/CustomerDelete.h"
#include "ui/Dialogs.h"

namespace tallora::invoicing {

using namespace tallora;

// The base is built from the parameter `main`, since main_ is initialised after it. Each column
// gives its field, caption and width.
TfrmMan_CLT31::TfrmMan_CLT31(InvoicingContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Clientes"), *main.data().DAT_CLT,
                 {{"ID_CLT", "ID#", 50},
                  {"NOM_CLT", "Nombre", 200},
                  {"DCL_CLT", "RNC o Cedula", 95},
                  {"TIP_CLT", "Tipo", 120},
                  {"PRC_CLT", "Pre. Cliente", 70},
                  {"DIR_CLT", "Direccion", 200},
                  {"TL1_CLT", "Telefono1", 100},
                  {"TL2_CLT", "Telefono2", 100},
                  {"FAX_CLT", "Fax", 100},
                  {"EML_CLT", "E-Mail", 150},
                  {"IMP_CLT", "Pag. ITBIS", 60},
                  {"OBS_CLT", "Observaciones", 200}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CLT31"));
    setClientSize(720, 400);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// With `insured` false SEG_CLT is left unwritten, and the form then shows its box unticked because
// an unset value does not read as 1. COD_PRC starts at 1, which checkRecord() refuses to a user
// who is not an administrator, so he must pick another level before saving.
void StartCustomerRow(data::Dataset& clt, bool insured) {
    clt.setValue("IDC_DOC", 0);
    clt.setValue("NOM_CLT", QString());
    clt.setValue("DCL_CLT", QString());
    clt.setValue("NCTP_CLT", 1);
    clt.setValue("COD_PRC", 1);
    clt.setValue("LDC_CLT", 0);
    clt.setValue("RNG_CLT", 0);
    for (const char* text : {"DIR_CLT", "TL1_CLT", "TL2_CLT", "FAX_CLT", "EML_CLT", "OBS_CLT"})
        clt.setValue(QString::fromLatin1(text), QString());
    clt.setValue("IMP_CLT", 1);
    if (insured)
        clt.setValue("SEG_CLT", 1);
    clt.setValue("COD_EDM", 0);
}

// The form reads SEG_CLT in its constructor, so the row has to be filled before the last function
// creates the form.
TfrmMan_CLT32* TfrmMan_CLT31::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Clientes - Creacion"),
        [](data::Dataset& clt) { StartCustomerRow(clt, true); },
        [this] { return new TfrmMan_CLT32(main_); });
}

// An empty list has no current row to edit, so it is refused before editCurrentRow().
TfrmMan_CLT32* TfrmMan_CLT31::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Clientes para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Clientes - Edicion"),
                          [this] { return new TfrmMan_CLT32(main_); });
}

void TfrmMan_CLT31::cmdEliminarClick() {
    customers::DeleteCurrentCustomer(*this);
}

TfrmBus_CLT3* TfrmMan_CLT31::BuscarClick() {
    auto* search = new TfrmBus_CLT3(*this);
    openChild(search);
    return search;
}

} // namespace tallora::invoicing
