/*
 * Edits the single row of general invoicing parameters. The constructor rereads DAT_FPMT and puts
 * its first row in edit, so the bound fields write straight into it. On save, checkRecord tests
 * the user's group again and compares the counter with the invoices stored, and logRow supplies
 * the text for the user log.
 */
#include "invoicing/FCT_MFPMT.h"

#include "common/ActionRights.h"
#include "data/Connection.h"
#include "invoicing/DAT_FCT.h"
#include "ui/Dialogs.h"

namespace tallora::invoicing {

using namespace tallora;

const QString ParametersRefusal =
    QStringLiteral("Solo un Administrador puede Modificar los Parametros");

bool IsAdministrator(data::Connection& db, int user) {
    const QVariant group =
        ReadUserRights(db, user, {QStringLiteral("COD_USG")}).value(QStringLiteral("COD_USG"));
    // A group that was not read gives an invalid value and counts as not administrator; NULL reads
    // as 0, with the same result.
    return group.isValid() && group.toInt() == 1;
}

TfrmMan_FPMT::TfrmMan_FPMT(InvoicingContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_FPMT, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_FPMT"));
    setWindowTitle(QStringLiteral("Mantenimiento - Parametros"));
    setFixedClientSize(420, 130);
    data::Dataset& fpmt = dataset();
    // The invoice save moves the counter: start from the row as stored now.
    fpmt.requery();
    fpmt.first();
    fpmt.edit(); // appends the first row when the table has none
    setOpener(nullptr, &fpmt);

    txtCodFacturas = new ui::LineEdit;
    txtCodFacturas->setObjectName(QStringLiteral("txtCodFacturas"));
    txtCodFacturas->bind(fpmt, QStringLiteral("IDN_FAC"));
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(*main.data().DAT_ATR, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(fpmt, QStringLiteral("COD_ATR"));
    fields()->addRow(QStringLiteral("Cod. Facturas:"), txtCodFacturas);
    fields()->addRow(QStringLiteral("Producto (Deducible):"), cbxProducto);
}

bool TfrmMan_FPMT::checkRecord() {
    // Checked at the save as well, since the group can change while the window is open.
    if (!IsAdministrator(connection(), main_.userId())) {
        ui::error(ParametersRefusal, this);
        return false;
    }
    // A counter below a number already given would hand that "Codigo B" out again.
    const QVariant counter = dataset().value(QStringLiteral("IDN_FAC"));
    // COALESCE makes the floor 0 while no invoice has a number.
    const int given = connection()
                          .scalar(QStringLiteral("SELECT COALESCE(MAX(IDN_FAC), 0) FROM DAT_FAC"))
                          .toInt();
    // With 120 the highest given, 119 is refused and 120 passes; an emptied field is refused too.
    // 64 bits keep a large typed number from being cut to int.
    if (counter.isNull() || counter.toLongLong() < given) {
        ui::error(QStringLiteral("Cod. Facturas: no puede ser menor que el ultimo Codigo B "
                                 "dado a una Factura: %1")
                      .arg(given),
                  this);
        return false;
    }
    return true;
}

std::optional<EditWindow::UserLogRow> TfrmMan_FPMT::logRow(int, data::DatasetState) const {
    return UserLogRow{main_.userId(), QStringLiteral("Modificacion de los Parametros Generales.")};
}

} // namespace tallora::invoicing
