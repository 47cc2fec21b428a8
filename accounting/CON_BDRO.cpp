#include "accounting/CON_BDRO.h"

#include "data/Dataset.h"

TfrmBus_DRO::TfrmBus_DRO(tallora::data::Dataset& entries, QWidget* parent)
    : SearchWindow(QStringLiteral("Buscar - Diario"), QStringLiteral("ID. Diario:"), parent),
      entries_(entries) {
    setObjectName(QStringLiteral("frmBus_DRO"));
}

void TfrmBus_DRO::cmdBuscarClick() {
    // While an entry is being edited the cursor stays where it is.
    if (entries_.isEditing() || txtValor->text().isEmpty())
        return;
    bool isNumber = false;
    const int id = txtValor->text().toInt(&isNumber);
    if (isNumber)
        entries_.locate(QStringLiteral("ID_DRO"), id);
}
