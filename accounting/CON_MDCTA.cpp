/*
 * Edits one line of a journal entry directly in the current row of the shared DRO_CTA dataset. The
 * account can be picked by name or looked up by code, and both ways end in COD_CTC. A single
 * amount box serves both sides: it is bound to DR_CTA or CR_CTA according to the chosen action,
 * and changing the side moves the amount. The row must already be in insert or edit state, since
 * these handlers write to it without starting an edit.
 */
#include "accounting/CON_MDCTA.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_DCTC::TfrmMan_DCTC(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DRO_CTA, parent), main_(main), accounts_(main.connection()) {
    setObjectName(QStringLiteral("frmMan_DCTC"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(420, 200);
    data::Dataset& line = dataset();
    // By name every account is offered, inactive ones too; the search by
    // code (cmdBuscarClick) takes active accounts only.
    accounts_.openQuery(QStringLiteral(
        "SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0 ORDER BY IDO_CTC"));

    cbxCuenta = new ui::LookupCombo;
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    cbxCuenta->setList(accounts_, "ID_CTC", "NOM_CTC");
    cbxCuenta->bind(line, "COD_CTC");
    speCodigo = new ui::SpinEdit;
    speCodigo->setObjectName(QStringLiteral("speCodigo"));
    // The upper bound is the largest number of nine digits, in line with the maximum length set
    // next.
    speCodigo->setBounds(1, 999999999);
    speCodigo->setMaxLength(9);
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    cmdBuscar->setToolTip(QStringLiteral("Buscar"));
    auto* code = new QHBoxLayout;
    code->addWidget(speCodigo, 1);
    code->addWidget(cmdBuscar);
    rgpAccion = new ui::RadioGroup(QStringLiteral("Accion"));
    rgpAccion->setObjectName(QStringLiteral("rgpAccion"));
    rgpAccion->setItems({QStringLiteral("Debitar"), QStringLiteral("Acreditar")});
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setAlignment(Qt::AlignRight);

    fields()->addRow(QStringLiteral("Cuenta:"), cbxCuenta);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(rgpAccion);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);

    connect(cbxCuenta, &ui::LookupCombo::keyChosen, this, &TfrmMan_DCTC::cbxCuentaClick);
    // Leaving the code box after typing a code, or "Buscar", looks it up.
    auto* lookup = new ui::CodeLookup(speCodigo, [this] { return cmdBuscarClick(); });
    // The button goes through the same lookup object as leaving the code box, so both routes end
    // in cmdBuscarClick.
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(speCodigo, &ui::SpinEdit::enterPressed, this, [this] { rgpAccion->setFocus(); });
    connect(rgpAccion, &ui::RadioGroup::itemChosen, this, &TfrmMan_DCTC::rgpAccionClick);

    // A line with a credit opens on the credit side.
    const bool credit = !line.field("CR_CTA").asMoney().isZero();
    // A new line has zero on both sides and therefore opens on the debit side. The amount box must
    // be bound to the same side that the radio group shows.
    rgpAccion->setItemIndex(credit ? 1 : 0);
    txtMonto->bind(line, credit ? "CR_CTA" : "DR_CTA");
    showCode();
}

// Copies the account's code from the line into the code box. Without an account the box keeps what
// it holds. The code is read as 64 bits and cut to the box's maximum before narrowing to int, so
// 1234567890 shows as 999999999 instead of overflowing.
void TfrmMan_DCTC::showCode() {
    data::Dataset& line = dataset();
    if (line.field("COD_CTC").asInt() != 0)
        speCodigo->setValue(
            int(std::min<qlonglong>(line.field("IDN_CTA").asLongLong(), speCodigo->maximum())));
}

void TfrmMan_DCTC::cbxCuentaClick() {
    showCode();
}

// Looks up the typed code and puts the account's key in the line. A failed search sets COD_CTC to
// 0, so the line cannot keep the earlier account beside a code that was not found, and
// cmdAceptarClick refuses it. The result tells the lookup object whether the search succeeded.
bool TfrmMan_DCTC::cmdBuscarClick() {
    data::Dataset& line = dataset();
    const QVariant found = main_.connection().scalar(
        QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ? AND EST_CTC = 'AC'"),
        {speCodigo->value()});
    if (!found.isValid()) {
        line.setValue("COD_CTC", 0);
        ui::error(QStringLiteral("No se encontro la Cuenta en el Catalogo"), this);
        return false;
    }
    line.setValue("COD_CTC", found.toInt());
    return true;
}

// Moves the line to the other side. With a debit of 50.00 and no credit, choosing credit gives
// CR_CTA 50.00 and DR_CTA 0. If the credit already held 30.00, it stays 30.00 and the debit is
// dropped. The source side is cleared last, because its amount is read just before.
void TfrmMan_DCTC::rgpAccionClick() {
    data::Dataset& line = dataset();
    const bool credit = rgpAccion->itemIndex() == 1;
    const char* to = credit ? "CR_CTA" : "DR_CTA";
    const char* from = credit ? "DR_CTA" : "CR_CTA";
    // The amount moves to the chosen side unless that side already has one.
    if (line.field(to).asMoney().isZero())
        line.setValue(to, line.field(from).asMoney());
    txtMonto->bind(line, to);
    line.setValue(from, data::Money());
}

void TfrmMan_DCTC::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (line.field("COD_CTC").asInt() == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), this);
        return;
    }
    // Amounts are kept in whole cents (halves to even), so an entry that
    // balances in cents balances exactly.
    const data::Money debit = line.field("DR_CTA").asMoney().roundedToCents();
    // Rounding comes before the test, so 0.004 becomes 0.00 and is refused as no amount. Halves go
    // to the even cent: 10.005 gives 10.00 and 10.015 gives 10.02.
    const data::Money credit = line.field("CR_CTA").asMoney().roundedToCents();
    if (!(debit + credit > data::Money())) {
        ui::error(QStringLiteral("No se ha especificado un Monto"), this);
        return;
    }
    line.setValue("DR_CTA", debit);
    line.setValue("CR_CTA", credit);
    // The row is posted before closing, because closing the dialog cancels a row still being
    // edited.
    line.post();
    close();
}

} // namespace tallora::accounting
