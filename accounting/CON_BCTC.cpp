#include "accounting/CON_BCTC.h"

#include "data/Dataset.h"

TfrmBus_CTC::TfrmBus_CTC(tallora::data::Dataset& accounts, QWidget* parent)
    : SearchWindow(QStringLiteral("Buscar - Catalogo de Cuentas"), QStringLiteral("Cod. Cuenta:"),
                   parent),
      accounts_(accounts) {
    setObjectName(QStringLiteral("frmBus_CTC"));
}

void TfrmBus_CTC::cmdBuscarClick() {
    // While the chart is being edited the cursor stays where it is.
    if (accounts_.isEditing() || txtValor->text().isEmpty())
        return;
    accounts_.locate(QStringLiteral("IDN_CTC"), txtValor->text().toLongLong());
}
