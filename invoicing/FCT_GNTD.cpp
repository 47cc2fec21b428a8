/*
 * Creates a debit note from the invoice chosen in a list and opens it in its editor.
 * cmdSeleccionarClick() appends the row to the data module's DAT_NTD, has StartNote() fill it from
 * the invoice and only then builds the editor, whose temporary key the copied lines are stored
 * under. The lines go directly from table to table in the database, so the line dataset must be
 * queried again before the totals are worked out.
 */
#include "invoicing/FCT_GNTD.h"

#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MNTD2.h"
#include "ui/Dialogs.h"

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

// The LEFT JOINs keep an invoice in the list even if its customer, salesperson or terms are
// missing. EPP_FAC is selected as NULL, so its column exists but stays blank.
TfrmGen_NTD::TfrmGen_NTD(InvoicingContext main, QWidget* parent)
    : ListChoice(main.connection(),
                 {.objectName = QStringLiteral("frmGen_NTD"),
                  .caption = QStringLiteral("Seleccionar Factura"),
                  .sql = QStringLiteral(
                      "SELECT f.*, c.NOM_CLT AS CLT_FAC, v.NOM_VND AS VND_FAC, d.DSC_CND AS "
                      "CND_FAC, NULL AS EPP_FAC FROM DAT_FAC f LEFT JOIN DAT_CLT c ON c.ID_CLT = "
                      "f.COD_CLT LEFT JOIN DAT_VND v ON v.ID_VND = f.COD_VND LEFT JOIN DAT_CND d "
                      "ON d.ID_CND = f.COD_CND WHERE f.EST_FAC <> 'AN' ORDER BY f.ID_FAC"),
                  // Paged and located by the key: the newest invoices, at the end,
                  // are as near as the oldest.
                  .query = {.orderedBy = QStringLiteral("ID_FAC")},
                  .columns = {{"ID_FAC", "Codigo", 60},
                              {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                              {"CLT_FAC", "Cliente", 160},
                              {"COD_CLT", "ID. Cliente", 60},
                              {"VND_FAC", "Vendedor", 120},
                              {"ENA_FAC", "Entregado a", 120},
                              {"CND_FAC", "Condiciones", 90},
                              {"EPP_FAC", "Entrega Prometida Para", 90},
                              {"STOT_FAC", "Sub-Total", 90, data::DisplayFormat::Money},
                              {"DES_FAC", "Desc. %", 50},
                              {"IMP2_FAC", "ITBIS", 80, data::DisplayFormat::Money},
                              {"TOT_FAC", "Total", 90, data::DisplayFormat::Money}},
                  .gridName = QStringLiteral("grdFacturas")},
                 parent),
      grdFacturas(grdDatos), main_(main) {}

// Only sets fields: `note` must already be on a new row and `invoice` on the chosen one. Nothing
// is posted here.
void TfrmGen_NTD::StartNote(data::Dataset& note, data::Dataset& invoice, Money linesSum) {
    const Money discount =
        invoice.field("DES2_FAC").asMoney() + invoice.field("DES22_FAC").asMoney();
    note.setValue("IDC_DOC", 0);
    note.setValue("FCH_NTD", QDate::currentDate());
    note.setValue("COD_DRO", 0);
    note.setValue("COD_FAC", invoice.field("ID_FAC").asInt());
    note.setValue("COD_CLT", invoice.field("COD_CLT").asInt());
    note.setValue("COD_VND", 0);
    note.setValue("ENA_NTD", invoice.field("ENA_FAC").asString());
    note.setValue("COD_NCCL", 0);
    // Two discounts of 150 and 50 on lines adding up to 2000 give 200 * 100 / 2000 = 10 percent. A
    // sum of zero or less gives 0 percent, which also avoids dividing by zero.
    note.setValue("DES_NTD",
                  linesSum > Money() ? discount.toDouble() * 100.0 / linesSum.toDouble() : 0.0);
    // The note carries the invoice's ITBIS rate: none when the invoice had none.
    note.setValue("IMP_NTD", invoice.field("IMP2_FAC").asMoney().isZero()
                                 ? 0
                                 : invoice.field("IMP_FAC").asInt());
    // The currency is copied together with the invoice's own exchange rates, so the note is valued
    // at those and not at today's, although its date is today.
    note.setValue("COD_MND", invoice.field("COD_MND").asInt());
    note.setValue("TDC_NTD", invoice.field("TDC_FAC").asDouble());
    note.setValue("TDC2_NTD", invoice.field("TDC2_FAC").asDouble());
    note.setValue("NOT_NTD", invoice.field("NOT_FAC").asString());
    note.setValue("EST_NTD", QStringLiteral("PR"));
    note.setValue("COD_EDM", 0);
}

// Returns null without a message if the user lacks the right to generate or the list is empty; in
// both cases no note row has been appended.
TfrmMan_NTD2* TfrmGen_NTD::cmdSeleccionarClick() {
    if (!main_.mayDo(InvoicingRights().rightsFor(InvoicingMenu::Generar)))
        return nullptr;
    if (invoices().isEmpty())
        return nullptr;
    data::Connection& db = main_.connection();
    data::Dataset& invoice = invoices();
    const int id = invoice.field("ID_FAC").asInt();
    // Added up from the same FAC_DTA lines that are copied below, so the discount percentage fits
    // the note's own lines. COALESCE turns the NULL sum of an invoice without lines into 0.
    const Money linesSum = Money::parse(
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(VAL_FAC), 0) FROM FAC_DTA WHERE COD_FAC = ?"),
                  {id})
            .toString());
    TFCT_Dat& data = main_.data();
    data::Dataset& note = *data.DAT_NTD;
    note.append();
    StartNote(note, invoice, linesSum);
    auto* editor = new TfrmMan_NTD2(main_);
    // Checked before any lines are copied, so a refused editor leaves none behind under its
    // temporary key. deleteLater() puts off the deletion until control is back in the event loop.
    // The invoice list stays open.
    if (editor->openRefused) {
        editor->close();
        editor->deleteLater();
        return nullptr;
    }
    editor->setWindowTitle(QStringLiteral("Generar - Nota de Debito"));
    // The check holds its own copy of `main`, because the editor outlives this window.
    editor->requireRights(
        [main = main_] { return main.mayDo(InvoicingRights().rightsFor(InvoicingMenu::Generar)); });
    // One statement copies all the lines, with their quantities, prices and values unchanged. They
    // hang on the editor's temporary key, as the note has not been saved yet.
    db.exec(QStringLiteral("INSERT INTO NTD_DTA (COD_NTD, CTD_NTD, COD_ATR, DSC_ATR, PRE_NTD, "
                           "VAL_NTD, COD_EDM) SELECT ?, CTD_FAC, COD_ATR, DSC_ATR, PRE_FAC, "
                           "VAL_FAC, 0 FROM FAC_DTA WHERE COD_FAC = ?"),
            {editor->temporaryKey(), id});
    // The INSERT bypassed this dataset, so it has to be read again before totales(); otherwise the
    // totals would miss the copied lines.
    data.NTD_DTA->requery();
    editor->totales();
    GEN_NTD = true;
    close();
    main_.showChild(editor);
    return editor;
}

} // namespace tallora::invoicing
