/*
 * Lists the invoices of the data module's DAT_FAC and starts what can be done with the current
 * one: editing, printing, searching and viewing its journal entry. The window keeps no invoice of
 * its own: each handler acts on the current row of that shared set, which the editor works on too,
 * so one edit at a time is possible. Editing passes a series of refusals and a lock test before an
 * editor is made. The main window's FLAG_MANT ties the list to the history query: while it is 1,
 * closing the editor also closes the list, so every path that opens no editor has to set it back
 * to 0.
 */
#include "invoicing/FCT_MFAC.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_BFAC.h"
#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MFAC2.h"
#include "invoicing/FCT_MFAC5.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::invoicing {

using namespace tallora;

// The state is tested first, so a paid invoice costs no query. Otherwise one statement answers
// both questions, with the invoice bound once for each placeholder. An invoice with no such
// receipt, whose receivable has just its COD_DRO -1 row, gives 0 and stays open; one more
// application with COD_DRO 15 gives 1 and locks it.
bool InvoiceTermsLocked(data::Connection& db, int invoice, const QString& state) {
    if (state == QLatin1String("PG"))
        return true;
    return db.scalar(
                 QStringLiteral("SELECT EXISTS (SELECT 1 FROM DAT_REC WHERE TIP_REC IN (2, 3) AND "
                                "COD_DOC = ?) OR EXISTS (SELECT 1 FROM CXC_ABN a JOIN FAC_CXC x ON "
                                "x.ID_CXC = a.COD_CXC WHERE x.COD_FAC = ? AND a.COD_DRO <> -1)"),
                 {invoice, invoice})
               .toInt() != 0;
}

TfrmMan_FAC::TfrmMan_FAC(TfrmMen_FCT& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Facturas"), *main.data().DAT_FAC,
                 {{"ID_FAC", "Codigo", 60},
                  {"IDN_FAC", "Codigo B", 60},
                  {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                  {"CLT_FAC", "Facturado a", 160},
                  {"VHC_FAC", "Vehiculo", 160},
                  {"CLT2_FAC", "Propietario", 160},
                  {"CND_FAC", "Condiciones", 100},
                  {"TPA_FAC", "Total de Piezas a Trabajar", 80},
                  {"NCCL_FAC", "Numero de C.F.", 130},
                  {"STOT1_FAC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                  {"STOT2_FAC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                  {"DES_FAC", "Desc. %", 50},
                  {"DES2_FAC", "Descuento", 80, data::DisplayFormat::Money},
                  {"DES21_FAC", "Desc. %", 50},
                  {"DES22_FAC", "Descuento", 80, data::DisplayFormat::Money},
                  {"IMP_FAC", "ITBIS %", 50},
                  {"IMP2_FAC", "ITBIS", 80, data::DisplayFormat::Money},
                  {"MND_FAC", "Moneda", 60},
                  {"TOT_FAC", "Total", 90, data::DisplayFormat::Money},
                  {"DDC_FAC", "Deducible", 80, data::DisplayFormat::Money},
                  {"NOT_FAC", "Notas", 200},
                  {"EST_FAC", "Estado", 50}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_FAC"));
    setClientSize(760, 400);
    grdDatos->setObjectName(QStringLiteral("grdFacturas"));
    // The index 1 is the place of IDN_FAC in the column list above, so a column inserted before it
    // would be hidden in its stead.
    grdDatos->setColumnHidden(1, main.bookNumber() == 1);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    // Choosing a row goes through the same handler as the button, so it meets the same refusals.
    connect(grdDatos, &ui::Grid::rowChosen, this, [this] { cmdEditarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    // "&Imprimir" 170 and "&Editar" 89 pixels from the right.
    useBottomButtonsRule();
}

TfrmMan_FAC2* TfrmMan_FAC::cmdEditarClick() {
    data::Dataset& fac = dataset();
    // A refusal opens no editor whose close would clear the history's mark,
    // so it is cleared here: else the next editor's close would take the list.
    const auto refuse = [this](const QString& message) -> TfrmMan_FAC2* {
        main_.FLAG_MANT = 0;
        ui::error(message, this);
        return nullptr;
    };
    // The empty set is ruled out first because the later tests read the current row.
    if (fac.isEmpty())
        return refuse(QStringLiteral("No hay Facturas para EDITAR"));
    // The editor works on this same set, so a second one would take over the row still being
    // edited.
    if (fac.isEditing())
        return refuse(QStringLiteral(
            "No puede Abrir en modo de EDICION una FACTURA con otra siendo Trabajada"));
    if (fac.field("EST_FAC").asString() == QLatin1String("AN"))
        return refuse(QStringLiteral("No puede EDITAR una Factura Anulada"));
    // Both values are read before the row goes into edit, and the result is captured by value for
    // the factory below.
    const bool locked = InvoiceTermsLocked(main_.connection(), fac.field("ID_FAC").asInt(),
                                           fac.field("EST_FAC").asString());
    TfrmMan_FAC2* editor = editCurrentRow(QStringLiteral("Facturas - Edicion"), [this, locked] {
        auto* editor = new TfrmMan_FAC2(main_);
        PrepareInvoiceEditor(main_, *editor);
        // Set after PrepareInvoiceEditor, so that the lock has the last word on the terms combo.
        editor->cbxCondiciones->setEnabled(!locked);
        return editor;
    });
    // The row could not be opened, so no close will come to clear the mark.
    if (!editor) {
        main_.FLAG_MANT = 0;
        return nullptr;
    }
    // Opened by the invoice history to edit one invoice, the list goes with
    // the editor.
    connect(editor, &ui::ChildWindow::closed, this, [this] {
        if (main_.FLAG_MANT != 1)
            return;
        main_.FLAG_MANT = 0;
        close();
    });
    return editor;
}

TfrmMan_FAC5* TfrmMan_FAC::cmdImprimirClick() {
    data::Dataset& fac = dataset();
    if (fac.isEmpty()) {
        ui::error(QStringLiteral("No hay Facturas para IMPRIMIRR"), this);
        return nullptr;
    }
    // The key is taken now, so the print stays with this invoice even if the list moves on while
    // the reprint window is open.
    const int id = fac.field("ID_FAC").asInt();
    if (main_.userGroup() == 1) {
        PrintInvoice(main_, id, InvoiceFiscalType::FromSeries, this);
        return nullptr;
    }
    auto* reprint = new TfrmMan_FAC5(main_, id, 1);
    reprint->setOpener(this, main_.data().FAC_RPI.get());
    main_.showChild(reprint);
    return reprint;
}

TfrmBus_FAC* TfrmMan_FAC::BuscarClick() {
    auto* search = new TfrmBus_FAC(main_, dataset());
    search->setOpenedBy(Buscar1);
    openChild(search);
    return search;
}

TfrmCon_DROG* TfrmMan_FAC::EntradadeDiario1Click() {
    // The shared viewer is told the key field and three texts: for an empty list, for an invoice
    // without an entry, and the words before the invoice number.
    return OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_FAC"), EntradadeDiario1,
                                {QStringLiteral("No hay Facturas para Ver su Entrada de Diario"),
                                 QStringLiteral("Esta Factura no tiene Entrada de Diario"),
                                 QStringLiteral("Factura No.: ")},
                                main_.programFolder());
}

} // namespace tallora::invoicing
