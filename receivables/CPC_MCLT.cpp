/*
 * Shows the customers of the shared DAT_CLT dataset and starts work on them. Add and edit open
 * TfrmMan_CLT2 on a row of that same dataset, with a new row given its starting values here first;
 * deletion is left to the customers service. The search window also works on this dataset.
 */
#include "receivables/CPC_MCLT.h"

#include "receivables/CPC_BCLT.h"
#include "receivables/CPC_MCLT2.h"
#include "receivables/DAT_CPC.h"
#include "services/customers/CustomerDelete.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;

// The TIP_CLT and PRC_CLT columns are for reading only: the editor stores the choices behind them
// in NCTP_CLT and COD_PRC.
TfrmMan_CLT::TfrmMan_CLT(ReceivablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Clientes"), *main.data().DAT_CLT,
                 {{"ID_CLT", "ID#", 50},
                  {"NOM_CLT", "Nombre", 220},
                  {"DCL_CLT", "RNC o Cedula", 95},
                  {"TIP_CLT", "Tipo", 120},
                  {"PRC_CLT", "Pre. Cliente", 70},
                  {"DIR_CLT", "Direccion", 200},
                  {"TL1_CLT", "Telefono1", 110},
                  {"TL2_CLT", "Telefono2", 110},
                  {"FAX_CLT", "Fax", 110},
                  {"EML_CLT", "E-Mail", 150},
                  {"IMP_CLT", "Pag. ITBIS", 60},
                  {"OBS_CLT", "Observaciones", 200}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CLT"));
    setClientSize(720, 400);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    useBottomButtonsRule();
}

TfrmMan_CLT2* TfrmMan_CLT::cmdAgregarClick() {
    // The salesman and the terms stay unset until chosen; the range and the
    // insurer mark are the invoicing program's and keep their defaults.
    return editNewRow(
        QStringLiteral("Clientes - Creacion"),
        [](data::Dataset& clt) {
            clt.setValue("IDC_DOC", 0);
            // The empty name is deliberate: the editor's check refuses to save until one is typed.
            clt.setValue("NOM_CLT", QString());
            clt.setValue("DCL_CLT", QString());
            // This and COD_PRC are keys into the editor's lists, so a new customer opens with the
            // type and the price class whose id is 1 already chosen.
            clt.setValue("NCTP_CLT", 1);
            clt.setValue("COD_PRC", 1);
            clt.setValue("LDC_CLT", data::Money());
            for (const char* empty :
                 {"DIR_CLT", "TL1_CLT", "TL2_CLT", "FAX_CLT", "EML_CLT", "OBS_CLT"})
                clt.setValue(QString::fromLatin1(empty), QString());
            // The editor reads this field just once, in its constructor, to set its check box; the
            // value has to be on the row by then. A new customer therefore starts with the box
            // ticked.
            clt.setValue("IMP_CLT", 1);
            clt.setValue("COD_EDM", 0);
        },
        [this] { return new TfrmMan_CLT2(main_); });
}

TfrmMan_CLT2* TfrmMan_CLT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Clientes para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Clientes - Edicion"),
                          [this] { return new TfrmMan_CLT2(main_); });
}

void TfrmMan_CLT::cmdEliminarClick() {
    // The service takes the window rather than an id, so what it deletes is the customer the list
    // stands on.
    customers::DeleteCurrentCustomer(*this);
}

TfrmBus_CLT* TfrmMan_CLT::Buscar1Click() {
    auto* search = new TfrmBus_CLT(*this, dataset());
    openChild(search);
    return search;
}

} // namespace tallora::receivables
