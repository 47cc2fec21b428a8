/*
 * Edits one line of a sales register through boxes bound to the current RBS2_DTA row. The tax id
 * type follows the number whenever its box gains or loses focus, and again on accepting. Accepting
 * also needs the parent register: its year, read from the current DAT_RBS2 row, bounds the invoice
 * date. Only a line that passes all the checks is posted, after which the window closes.
 */
#include "accounting/CON_MRRBS22.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/tax/TaxIds.h"
#include "ui/Dialogs.h"

#include <QEvent>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_RRBS22::TfrmMan_RRBS22(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().RBS2_DTA, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_RRBS22"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(420, 260);
    data::Dataset& line = dataset();
    // Builds a named box bound to one field of the line; the caller still has to place it on the
    // form.
    auto edit = [&](const char* name, const char* field, int width) {
        auto* box = new ui::LineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->bind(line, QString::fromLatin1(field));
        box->setFixedWidth(width);
        return box;
    };
    txtRNC = edit("txtRNC", "DCL_RBS", 110);
    txtRNC->setEditMask(QStringLiteral("!99999999999;0;_"));
    // Bound to TDC_RBS, so txtRNCChange() only has to write the field. It is read-only and takes
    // no focus because the type is derived.
    txtTipoID = edit("txtTipoID", "TDC_RBS", 40);
    txtTipoID->setReadOnly(true);
    txtTipoID->setFocusPolicy(Qt::NoFocus);
    txtNCF = edit("txtNCF", "NCF1_RBS", 170);
    txtNCFModificado = edit("txtNCFModificado", "NCF2_RBS", 170);
    txtFechaCF = edit("txtFechaCF", "FCF_RBS", 90);
    // The 1 in the mask keeps the slashes in the value, unlike the 0 in the number's mask.
    txtFechaCF->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtITBIS = edit("txtITBIS", "IMP_RBS", 130);
    txtMonto = edit("txtMonto", "MFC_RBS", 130);
    for (ui::LineEdit* amount : {txtITBIS, txtMonto}) {
        amount->setDisplayFormat(data::DisplayFormat::Money);
        amount->setAlignment(Qt::AlignRight);
    }
    fields()->addRow(QStringLiteral("RNC o Cedula::"), txtRNC);
    fields()->addRow(QStringLiteral("Tipo ID.:"), txtTipoID);
    fields()->addRow(QStringLiteral("NCF:"), txtNCF);
    fields()->addRow(QStringLiteral("NCF o Documento Modificado:"), txtNCFModificado);
    fields()->addRow(QStringLiteral("Fecha C.F.:"), txtFechaCF);
    fields()->addRow(QStringLiteral("ITBIS Facturado:"), txtITBIS);
    fields()->addRow(QStringLiteral("Monto Facturado:"), txtMonto);
    // The filter goes in before setFocus(), so the box gaining its first focus is noticed as well.
    txtRNC->installEventFilter(this);
    txtRNC->setFocus();
}

// Recomputes the type on entering and leaving the number. The base filter runs first and its
// answer is returned unchanged, so it still decides whether the event goes on to the box.
bool TfrmMan_RRBS22::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtRNC &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool handled = EditWindow::eventFilter(watched, event);
        txtRNCChange();
        return handled;
    }
    return EditWindow::eventFilter(watched, event);
}

void TfrmMan_RRBS22::txtRNCChange() {
    data::Dataset& line = dataset();
    // A number that is not recognised stores 0, which cmdAceptarClick() refuses.
    if (line.isEditing())
        line.setValue("TDC_RBS", TaxIdType(line.field("DCL_RBS").asString()));
}

void TfrmMan_RRBS22::cmdAceptarClick() {
    data::Dataset& line = dataset();
    // Derives the type again, so the check below does not rest on the last focus change.
    txtRNCChange();
    // The year is stored as text. Text that is not a number gives 0, and then the upper bound
    // below refuses any date from year 1 onwards.
    const int year = main_.data().DAT_RBS2->field("PAN_RBS").asString().trimmed().toInt();
    const QDate date = line.field("FCF_RBS").asDate();
    if (line.field("TDC_RBS").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar un RNC o Cedula Validos"), this);
        return;
    }
    if (line.field("NCF1_RBS").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("No se ha especificado un Numero de Comprobante Fiscal"), this);
        return;
    }
    // The range includes 1 January of the year and excludes 1 January of the next: for 2023,
    // 31/12/2023 passes and 01/01/2024 does not.
    if (!date.isValid() || date < QDate(year, 1, 1) || date >= QDate(year + 1, 1, 1)) {
        ui::error(QStringLiteral("Tiene que especificar una Fecha dentro del Periodo"), this);
        return;
    }
    // Zero and negative amounts are both refused.
    if (!(line.field("MFC_RBS").asMoney() > data::Money())) {
        ui::error(QStringLiteral("No se ha especificado un Monto Facturado"), this);
        return;
    }
    line.post();
    close();
}

} // namespace tallora::accounting
