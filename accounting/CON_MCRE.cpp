/*
 * Lists the accounting closes and starts the work on them; the closing lines are worked out in
 * TfrmMan_CRE2, the editor that both generating and editing open over the list's DAT_CRE row.
 * Deleting is driven from here: the row's numbers are read, the refusals and the question are
 * handed over, and the close goes together with its journal entry and the mirror copies. A close
 * points to its entry through COD_DRO, so a deletion also changes DAT_DRO, a dataset held by the
 * main window's data and reloaded afterwards.
 */
#include "accounting/CON_MCRE.h"

#include "accounting/CON_BCRE.h"
#include "accounting/CON_MCRE2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/DocumentDelete.h"
#include "common/ParameterRow.h"
#include "posting/JournalMirror.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CRE::TfrmMan_CRE(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Cierre Contable"), *main.data().DAT_CRE,
                 {{"ID_CRE", "ID#", 60},
                  {"FCH_CRE", "Fecha", 90, data::DisplayFormat::Date},
                  {"NTS_CRE", "Notas", 330}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CRE"));
    setClientSize(560, 340);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdGenerar = addButton(QStringLiteral("&Generar"), [this] { cmdGenerarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_CRE::EntradadeDiario1Click);
}

void TfrmMan_CRE::cmdGenerarClick() {
    // COD_DRO 0 means that the close has no entry yet: TfrmMan_CRE2 posts a new one on saving and
    // writes its number into this field. Date and lock are only proposals, which the user can
    // change in the editor before saving.
    editNewRow(
        QStringLiteral("Cierre Contable - Generacion"),
        [](data::Dataset& cre) {
            cre.setValue(QStringLiteral("FCH_CRE"), QDate::currentDate());
            cre.setValue(QStringLiteral("COD_DRO"), 0);
            cre.setValue(QStringLiteral("BLQ_CRE"), 1);
            cre.setValue(QStringLiteral("NTS_CRE"), QString());
        },
        [this] { return new TfrmMan_CRE2(main_); });
}

void TfrmMan_CRE::cmdEditarClick() {
    data::Dataset& cre = dataset();
    if (cre.isEmpty()) {
        ui::error(QStringLiteral("Cierres Contables para EDITAR"), this);
        return;
    }
    editCurrentRow(QStringLiteral("Cierre Contable - Edicion"),
                   [this] { return new TfrmMan_CRE2(main_); });
}

void TfrmMan_CRE::cmdEliminarClick() {
    data::Dataset& cre = dataset();
    data::Connection& db = main_.connection();
    // Copied out first, because the removal steps capture these numbers by value and so do not
    // depend on the list's current row.
    const int id = cre.field("ID_CRE").asInt();
    const QDate date = cre.field("FCH_CRE").asDate();
    // Only the latest close goes: an earlier one would leave the later
    // close's period starting after a gap nobody closed. Outside book 1 the
    // closes copied from the other book are a chain apart from this book's
    // own (IDC_DOC 0): each is checked against its own chain.
    const auto notLatest = [&] {
        const int book = ParameterRow::only(db, {"CON_PMT"}).book();
        const bool own = cre.field("IDC_DOC").asInt() == 0;
        // Counts the closes after this one, by date and, on equal dates, by ID_CRE. With close 5
        // on 2023-12-31 and close 6 on 2024-12-31, close 5 counts 1 and is refused, while close 6
        // counts 0. In book 1 the test ?=1 lets every row count; in another book (IDC_DOC=0) has
        // to equal the last parameter, 1 for an own close and 0 for a copied one.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM DAT_CRE WHERE (FCH_CRE>? OR "
                                        "(FCH_CRE=? AND ID_CRE>?)) AND (?=1 OR (IDC_DOC=0)=?)"),
                         {date, date, id, book, own ? 1 : 0})
                   .toInt() > 0;
    };
    const int entry = cre.field("COD_DRO").asInt();
    // The entry, its lines, the close and their twins: together or not at all.
    const bool deleted = DeleteCurrentDocument(
        *this, {.refusals = {{[&] { return cre.isEmpty(); },
                              QStringLiteral("Cierres Contables para ELIMINAR")},
                             {notLatest,
                              QStringLiteral("Solo se puede eliminar el ultimo Cierre Contable")}},
                .question = QStringLiteral("Esta seguro que quiere eleminar este Cierre Contable?"),
                .removals = [=](data::Connection& c) { RemoveJournalEntry(c, entry); },
                .mirrorRemovals =
                    [=](data::Connection& c) { MirrorRemove(c, AccountingCloseMirror, id); }});
    if (!deleted)
        return;
    // The journal dataset may still hold the removed entry, so it is read again, but not while a
    // row of it is being edited, as that edit would be disturbed.
    data::Dataset& dro = *main_.data().DAT_DRO;
    if (!dro.isEditing())
        dro.requery();
}

void TfrmMan_CRE::BuscarClick() {
    openChild(new TfrmBus_CRE(dataset()));
}

void TfrmMan_CRE::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_CRE"), EntradadeDiario1,
                         {QStringLiteral("No hay Cierres Contables para Ver su Entrada de Diario"),
                          QStringLiteral("Este Cierre Contable no tiene Entrada de Diario"),
                          QStringLiteral("Cierre Contable ID#: ")},
                         main_.Wdir);
}

} // namespace tallora::accounting
