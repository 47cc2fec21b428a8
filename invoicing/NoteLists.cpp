/*
 * Serves the debit note list and the order note list from one class; the NoteKind given at
 * construction chooses dataset, columns, captions and table suffix. Edit, delete and print act on
 * the current row of the data module's shared dataset, so whatever moves that row changes the note
 * they apply to, and each refuses first when the list is empty. The search runs its own query in a
 * separate window and then only moves the list to the note picked there.
 */
#include "invoicing/NoteLists.h"

#include "common/DocumentDelete.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/DebitNotes.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MNTD2.h"
#include "invoicing/FCT_MNTP2.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

namespace tallora::invoicing {

using namespace tallora;

namespace {

// The field names must match those of the dataset that Notes returns for the same kind. Orders
// have two columns more than debit notes, the conditions and the promised delivery date.
QList<data::GridColumn> Columns(NoteKind kind) {
    if (kind == NoteKind::Debit)
        return {{"ID_NTD", "Codigo", 60},
                {"FCH_NTD", "Fecha", 80, data::DisplayFormat::Date},
                {"CLT_NTD", "Cliente", 160},
                {"COD_CLT", "ID. Cliente", 60},
                {"VND_NTD", "Vendedora", 120},
                {"ENA_NTD", "Entregado a", 120},
                {"STOT_NTD", "Sub-Total", 90, data::DisplayFormat::Money},
                {"DES_NTD", "Desc. %", 50},
                {"IMP_NTD", "ITBIS %", 50},
                {"TOT_NTD", "Total", 90, data::DisplayFormat::Money}};
    return {{"ID_NTP", "Codigo", 60},
            {"FCH_NTP", "Fecha", 80, data::DisplayFormat::Date},
            {"CLT_NTP", "Cliente", 160},
            {"COD_CLT", "ID. Cliente", 60},
            {"VND_NTP", "Vendedora", 120},
            {"ENA_NTP", "Entregado a", 120},
            {"CND_NTP", "Condiciones", 90},
            {"EPP_NTP", "Entrega Prometida Para", 90, data::DisplayFormat::Date},
            {"STOT_NTP", "Sub-Total", 90, data::DisplayFormat::Money},
            {"DES_NTP", "Desc. %", 50},
            {"IMP_NTP", "ITBIS %", 50},
            {"TOT_NTP", "Total", 90, data::DisplayFormat::Money}};
}

// Returns the data module's own dataset, not a copy. The line forms take the same one as their
// header, so the row current here is also the note whose customer and rates price a line.
data::Dataset& Notes(InvoicingContext main, NoteKind kind) {
    return kind == NoteKind::Debit ? *main.data().DAT_NTD : *main.data().DAT_NTP;
}

} // namespace

// Deletes the lines before the header, so no line is left naming a note that is gone. These
// statements open no transaction of their own; the caller has to hold one for the three steps to
// succeed or fail together.
void RemoveOrderNote(data::Connection& db, int note) {
    MirrorRemove(db, OrderNoteMirror, note);
    db.exec(QStringLiteral("DELETE FROM NTP_DTA WHERE COD_NTP = ?"), {note});
    db.exec(QStringLiteral("DELETE FROM DAT_NTP WHERE ID_NTP = ?"), {note});
}

// The base class is built before main_ and kind_ are set, which is why Notes and Columns are free
// functions fed from the parameters and not members reading those fields.
NoteList::NoteList(InvoicingContext main, NoteKind kind, QWidget* parent)
    : ListWindow(kind == NoteKind::Debit ? QStringLiteral("Mantenimiento - Notas de Debito")
                                         : QStringLiteral("Mantenimiento - Notas de Pedido"),
                 Notes(main, kind), Columns(kind), parent),
      main_(main), kind_(kind) {
    setClientSize(760, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// Fills the %1 of the refusals, as in "No hay Notas de Debito para EDITAR".
QString NoteList::plural() const {
    return kind_ == NoteKind::Debit ? QStringLiteral("Notas de Debito")
                                    : QStringLiteral("Notas de Pedido");
}

NoteEditor* NoteList::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay %1 para EDITAR").arg(plural()), this);
        return nullptr;
    }
    if (kind_ == NoteKind::Debit)
        return editCurrentRow(QStringLiteral("Nota de Debito - Edicion"),
                              [this] { return new TfrmMan_NTD2(main_); });
    return editCurrentRow(QStringLiteral("Cotizaciones - Edicion"),
                          [this] { return new TfrmMan_NTP2(main_); });
}

void NoteList::cmdEliminarClick() {
    data::Dataset& note = dataset();
    const bool empty = note.isEmpty();
    const bool debit = kind_ == NoteKind::Debit;
    // The number is read now, while the row still exists, and the lambdas below capture it by
    // value. An empty list has no row to read, so it gets 0, and the refusal stops the deletion
    // before that 0 is used.
    const int id = empty ? 0 : note.field(debit ? "ID_NTD" : "ID_NTP").asInt();
    DeleteCurrentDocument(
        *this, {.refusals = {{[=] { return empty; },
                              QStringLiteral("No hay %1 para ELIMINAR").arg(plural())}},
                .question = debit ? QStringLiteral("Esta seguro que quiere eleminar esta Nota de "
                                                   "Debito?")
                                  : QStringLiteral("Esta seguro que quiere eleminar esta Notas de "
                                                   "Pedido?"),
                .removals =
                    [=](data::Connection& db) {
                        if (debit)
                            RemoveDebitNote(db, id);
                        else
                            RemoveOrderNote(db, id);
                    },
                .removalsDeleteRow = true});
    // Reloads the shared invoices after a debit note, as rows read before the deletion would
    // otherwise stay on view. No result is checked, so this also runs when the deletion was
    // refused or declined.
    if (debit)
        main_.data().DAT_FAC->requery();
}

void NoteList::cmdImprimirClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay %1 para IMPRIMIRR").arg(plural()), this);
        return;
    }
    const bool debit = kind_ == NoteKind::Debit;
    // The temporary PrintedNote lives until the end of this statement, so its datasets last
    // through preview(). Keeping only the engine in a variable would free them while it still
    // points at them.
    NoteReport(main_, kind_, dataset().field(debit ? "ID_NTD" : "ID_NTP").asInt())
        .engine->preview(this);
}

ChoiceSearchWindow* NoteList::BuscarClick() {
    const bool debit = kind_ == NoteKind::Debit;
    const QString s = debit ? QStringLiteral("NTD") : QStringLiteral("NTP");
    // This arg() replaces only the lowest marker, %1, and leaves %2 for the condition each search
    // adds: the first one ends in "WHERE n.ID_NTD = ?" for debit notes. The left joins keep a note
    // without customer or salesman findable by number, though a search by the missing name cannot
    // match it.
    const QString found =
        QStringLiteral("SELECT n.ID_%1, n.FCH_%1, c.NOM_CLT AS CLT_%1, v.NOM_VND AS VND_%1, "
                       "n.TOT_%1 FROM DAT_%1 n LEFT JOIN DAT_CLT c ON c.ID_CLT = n.COD_CLT LEFT "
                       "JOIN DAT_VND v ON v.ID_VND = n.COD_VND WHERE %2 ORDER BY n.ID_%1")
            .arg(s);
    auto* search = new ChoiceSearchWindow(
        debit ? QStringLiteral("Buscar - Nota de Debito")
              : QStringLiteral("Buscar - Nota de Pedido"),
        main_.connection(),
        {{QStringLiteral("ID. Factura"),
          debit ? QStringLiteral("ID. Nta. de Debito:") : QStringLiteral("ID. Nta. de Pedido:"),
          true, found.arg(QStringLiteral("n.ID_") + s + QStringLiteral(" = ?"))},
         {QStringLiteral("Cliente"), QStringLiteral("Cliente:"), false,
          found.arg(QStringLiteral("c.NOM_CLT LIKE ? ESCAPE '!'"))},
         {QStringLiteral("Vendedor"), QStringLiteral("Vendedor:"), false,
          found.arg(QStringLiteral("v.NOM_VND LIKE ? ESCAPE '!'"))}},
        {{"ID_" + s, "ID#", 50},
         {"FCH_" + s, "Fecha", 80, data::DisplayFormat::Date},
         {"CLT_" + s, "Cliente", 160},
         {"VND_" + s, "Vendedora", 120},
         {"TOT_" + s, "Total", 90, data::DisplayFormat::Money}},
        0);
    search->setObjectName(debit ? QStringLiteral("frmBus_NTD") : QStringLiteral("frmBus_NTP"));
    // The search window may outlive the list, so the callback holds a QPointer and returns true at
    // once when the list is gone. The key column is captured by copy, because the local strings
    // end with this method.
    QPointer<NoteList> list(this);
    const QString keyColumn = QStringLiteral("ID_") + s;
    search->selected = [list, keyColumn](data::Dataset& row) {
        if (!list)
            return true;
        // Moving to another row would leave the one being edited, so the choice is turned down
        // until that edit ends.
        if (list->dataset().isEditing()) {
            ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), list);
            return false;
        }
        list->dataset().locate(keyColumn, row.value(keyColumn));
        return false;
    };
    openChild(search);
    return search;
}

TfrmMan_NTD::TfrmMan_NTD(InvoicingContext main, QWidget* parent)
    : NoteList(main, NoteKind::Debit, parent) {
    setObjectName(QStringLiteral("frmMan_NTD"));
}

TfrmMan_NTP::TfrmMan_NTP(InvoicingContext main, QWidget* parent)
    : NoteList(main, NoteKind::Order, parent) {
    setObjectName(QStringLiteral("frmMan_NTP"));
}

} // namespace tallora::invoicing
