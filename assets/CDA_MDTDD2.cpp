/*
 * Edits one age bracket of a class's depreciation table, bound to the current TDD_DTA row. The
 * months entered here become the bounds, and the percent the rate, that RunCharges applies to what
 * is left of an asset, so checkRecord turns away rows that could not give a usable charge.
 */
#include "assets/CDA_MDTDD2.h"

#include "assets/DAT_CDA.h"
#include "ui/Dialogs.h"

namespace tallora::assets {

using namespace tallora;

TfrmMan_DTDD2::TfrmMan_DTDD2(AssetsContext main, QWidget* parent)
    : EditWindow(*main.data().TDD_DTA, parent) {
    setObjectName(QStringLiteral("frmMan_DTDD2"));
    setWindowTitle(QStringLiteral("Depreciaciones"));
    setFixedClientSize(360, 220);
    data::Dataset& bracket = dataset();
    auto box = [&](const char* name, const char* field) {
        auto* b = new ui::LineEdit;
        b->setObjectName(QString::fromLatin1(name));
        b->setAlignment(Qt::AlignRight);
        b->bind(bracket, QString::fromLatin1(field));
        b->setFixedWidth(90);
        return b;
    };
    txtDesde = box("txtDesde", "DDE_TDD");
    txtHasta = box("txtHasta", "HTA_TDD");
    txtDepresiacion = box("txtDepresiacion", "PDD_TDD");
    memDescripcion = new ui::Memo;
    memDescripcion->setObjectName(QStringLiteral("memDescripcion"));
    memDescripcion->bind(bracket, "DSC_TDD");
    fields()->addRow(QStringLiteral("Desde (Meses)"), txtDesde);
    fields()->addRow(QStringLiteral("Hasta (Meses)"), txtHasta);
    fields()->addRow(QStringLiteral("%Depresiacion"), txtDepresiacion);
    fields()->addRow(QStringLiteral("Descripcion"), memDescripcion);
}

bool TfrmMan_DTDD2::checkRecord() {
    data::Dataset& bracket = dataset();
    const int from = bracket.field("DDE_TDD").asInt();
    const int to = bracket.field("HTA_TDD").asInt();
    // RunCharges matches ages above the lower bound up to and including the upper one, so equal
    // bounds would match nothing: 0 to 12 passes, 12 to 12 does not.
    if (from < 0 || to <= 0 || from >= to) {
        ui::error(QStringLiteral("No ha especificado un Periodo de Tiempo Correcto"), this);
        return false;
    }
    const double percent = bracket.field("PDD_TDD").asDouble();
    // Negated instead of percent <= 0, so that a value that is not a number is refused as well.
    if (!(percent > 0)) {
        ui::error(QStringLiteral("No ha especificado un por ciento de Depreciacion"), this);
        return false;
    }
    // A run charges the percent of what is left of the asset: more than all of it is no charge.
    if (percent > 100) {
        ui::error(QStringLiteral("El por ciento de Depreciacion no puede ser mayor de 100"), this);
        return false;
    }
    return true;
}

} // namespace tallora::assets
