/*
 * Edits one line of the 606 purchase register through boxes bound to the current RBS_DTA row. The
 * type of the tax id is never typed: txtRNCChange derives it from the number, stores it in the row
 * and shows it. Accepting derives it once more, checks the required fields one after another, and
 * posts and closes only if none is missing. The row must already be in insert or edit state,
 * otherwise both methods do nothing.
 */
#include "accounting/CON_MRRBS2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/tax/TaxIds.h"
#include "data/Formats.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora::accounting {

using namespace tallora;
using data::Money;

namespace {

// Returns the box without a parent; adding it to the form's layout gives it one.
ui::LineEdit* moneyBox(data::Dataset& line, const char* field) {
    auto* box = new ui::LineEdit;
    box->setDisplayFormat(data::DisplayFormat::Money);
    box->bind(line, QString::fromLatin1(field));
    box->setFixedWidth(150);
    return box;
}

// A day of the period: the read-only period, then the day (0 none).
QHBoxLayout* dayRow(const QString& period, ui::SpinEdit* day) {
    // A plain box bound to no field: the period is shown for reference and is the same in both day
    // rows.
    auto* shown = new QLineEdit(period);
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
    shown->setFixedWidth(70);
    day->setBounds(0, 31);
    day->setFixedWidth(60);
    auto* row = new QHBoxLayout;
    row->addWidget(shown);
    row->addWidget(day);
    row->addStretch();
    return row;
}

} // namespace

TfrmMan_RRBS2::TfrmMan_RRBS2(TfrmMen_Con& main, const QString& period, QWidget* parent)
    : EditWindow(*main.data().RBS_DTA, parent) {
    setObjectName(QStringLiteral("frmMan_RRBS2"));
    setWindowTitle(QStringLiteral("Cuentas - Añadir"));
    setFixedClientSize(640, 370);
    data::Dataset& line = dataset();

    txtRNC = new ui::LineEdit;
    // The mask offers eleven digit places, all optional, so shorter numbers fit too.
    txtRNC->setEditMask(QStringLiteral("!99999999999;0;_"));
    txtRNC->bind(line, QStringLiteral("DCL_RBS"));
    txtRNC->setFixedWidth(120);
    // Not bound to TDC_RBS, so its text changes only when txtRNCChange() sets it.
    txtTipoID = new QLineEdit;
    txtTipoID->setReadOnly(true);
    txtTipoID->setFocusPolicy(Qt::NoFocus);
    txtTipoID->setFixedWidth(40);
    cbxClase = new ui::LookupCombo;
    cbxClase->setList(*main.data().DAT_CGC, "ID_CGC", "DSC_CGC");
    cbxClase->bind(line, QStringLiteral("COD_CGC"));
    txtNCF1 = new ui::LineEdit;
    txtNCF1->bind(line, QStringLiteral("NCF1_RBS"));
    txtNCF2 = new ui::LineEdit;
    txtNCF2->bind(line, QStringLiteral("NCF2_RBS"));
    for (QLineEdit* ncf : {txtNCF1, txtNCF2})
        ncf->setFixedWidth(200);
    txtFCF = new ui::SpinEdit;
    txtFCF->bind(line, QStringLiteral("FCF_RBS"));
    txtFPG = new ui::SpinEdit;
    txtFPG->bind(line, QStringLiteral("FPG_RBS"));
    txtIMP1 = moneyBox(line, "IMP1_RBS");
    txtIMP2 = moneyBox(line, "IMP2_RBS");
    txtMFC = moneyBox(line, "MFC_RBS");

    fields()->addRow(QStringLiteral("RNC o Cedula::"), txtRNC);
    fields()->addRow(QStringLiteral("Tipo ID.:"), txtTipoID);
    fields()->addRow(QStringLiteral("Tipo de Bienes y Servicios Comprados:"), cbxClase);
    fields()->addRow(QStringLiteral("NCF:"), txtNCF1);
    fields()->addRow(QStringLiteral("NCF o Documento Modificado:"), txtNCF2);
    fields()->addRow(QStringLiteral("Fecha C.F.:"), dayRow(period, txtFCF));
    fields()->addRow(QStringLiteral("Fecha Pag.:"), dayRow(period, txtFPG));
    fields()->addRow(QStringLiteral("ITBIS Facturado:"), txtIMP1);
    fields()->addRow(QStringLiteral("ITBIS Retenido:"), txtIMP2);
    fields()->addRow(QStringLiteral("Monto Facturado:"), txtMFC);

    // txtRNCChange() reads the DCL_RBS field, not the text in the box, so it runs both while the
    // text changes and when editing ends.
    connect(txtRNC, &QLineEdit::textChanged, this, &TfrmMan_RRBS2::txtRNCChange);
    connect(txtRNC, &QLineEdit::editingFinished, this, &TfrmMan_RRBS2::txtRNCChange);
    // Shows the type of a stored line at once, before the user touches the number.
    txtRNCChange();
}

// Keeps TDC_RBS and the type box in step with DCL_RBS. Outside insert or edit state it leaves both
// as they are, since the row cannot be written.
void TfrmMan_RRBS2::txtRNCChange() {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    const int type = TaxIdType(line.field("DCL_RBS").asString());
    // Writes only a type that differs, so an unchanged number does not touch the row.
    if (line.field("TDC_RBS").asInt() != type)
        line.setValue("TDC_RBS", type);
    txtTipoID->setText(QString::number(type));
}

void TfrmMan_RRBS2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    // Brings the type up to date with the number before it is tested.
    txtRNCChange();
    const char* refusal = nullptr;
    // The first failing check decides the message, so the user sees one at a time. Type 0 means
    // the number was not recognised. Blanks alone do not count as a fiscal number, and a billed
    // amount of 0.00 or less is refused while 0.01 passes.
    if (line.field("TDC_RBS").asInt() == 0)
        refusal = "Tiene que especificar un RNC o Cedula Validos";
    else if (line.field("COD_CGC").asInt() == 0)
        refusal = "No se ha especificado un Tipo de Bienes y Servicios Comprados";
    else if (line.field("NCF1_RBS").asString().trimmed().isEmpty())
        refusal = "No se ha especificado un Numero de Comprobante Fiscal";
    else if (line.field("MFC_RBS").asMoney() <= Money())
        refusal = "No se ha especificado un Monto Facturado";
    // On a refusal the window stays open and the row stays unposted, so the entries can be
    // corrected.
    if (refusal) {
        ui::error(QString::fromUtf8(refusal), this);
        return;
    }
    line.post();
    close();
}

} // namespace tallora::accounting
