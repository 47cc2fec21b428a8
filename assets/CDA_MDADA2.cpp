/*
 * Edits one line of a depreciation run: an asset chosen from the shared asset list and the amount
 * charged to it. Both controls are bound to the current ADA_DTA row, and checkRecord reads that
 * row, not the controls, before the line may be posted.
 */
#include "assets/CDA_MDADA2.h"

#include "assets/DAT_CDA.h"
#include "ui/Dialogs.h"

namespace tallora::assets {

using namespace tallora;

TfrmMan_DADA2::TfrmMan_DADA2(AssetsContext main, QWidget* parent)
    : EditWindow(*main.data().ADA_DTA, parent) {
    setObjectName(QStringLiteral("frmMan_DADA2"));
    setWindowTitle(QStringLiteral("Activos"));
    setFixedClientSize(420, 120);
    data::Dataset& line = dataset();
    cbxActivo = new ui::LookupCombo;
    cbxActivo->setObjectName(QStringLiteral("cbxActivo"));
    cbxActivo->setList(*main.data().DAT_ACT, "ID_ACT", "DSC_ACT");
    cbxActivo->bind(line, "COD_ACT");
    txtValor = new ui::LineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->setAlignment(Qt::AlignRight);
    txtValor->bind(line, "VAL_ADA");
    fields()->addRow(QStringLiteral("Activo:"), cbxActivo);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);
}

bool TfrmMan_DADA2::checkRecord() {
    data::Dataset& line = dataset();
    if (line.field("COD_ACT").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar el Activo"), this);
        return false;
    }
    // Negated "greater than", so zero is refused along with negative amounts: 0 and -5 fail, 5
    // passes.
    if (!(line.field("VAL_ADA").asMoney() > data::Money())) {
        ui::error(QStringLiteral("Tiene que especificar un Valor"), this);
        return false;
    }
    return true;
}

} // namespace tallora::assets
