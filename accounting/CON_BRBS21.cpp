/*
 * Gives the inherited code search window its captions, the caller's dataset and the integer key
 * column ID_RBS; the search behaviour stays entirely in the base class.
 */
#include "accounting/CON_BRBS21.h"

namespace tallora::accounting {

using namespace tallora;

TfrmBus_RBS21::TfrmBus_RBS21(tallora::data::Dataset& registers, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Reg. de Venta de Bienes y Servicios"),
                       QStringLiteral("ID. Reg. de Venta de B y S:"), registers,
                       QStringLiteral("ID_RBS"), CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_RBS21"));
}

} // namespace tallora::accounting
