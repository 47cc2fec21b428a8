/*
 * Keeps the list of customers' opening balances over the data module's shared CLT_BIC dataset.
 * Adding and editing hand a row of that dataset to TfrmMan_BIC2, which works on it in place and
 * saves it. Deleting gives DeleteCurrentDocument the refusals, the question and the removals to
 * run. The mirror description defined here serves both this delete and the editor's save, so a
 * change to it affects both.
 */
#include "receivables/CPC_MBIC.h"

#include "common/DocumentDelete.h"
#include "posting/JournalMirror.h"
#include "receivables/CPC_BBIC.h"
#include "receivables/CPC_MBIC2.h"
#include "receivables/DAT_CPC.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;

// Both columns hold ids of rows in other tables, so each is listed with its table and that table's
// key. The editor keeps a pointer to this constant, so it must stay at namespace scope.
const DocumentMirror CustomerOpeningBalanceMirror{
    QStringLiteral("CLT_BIC"),
    QStringLiteral("ID_BIC"),
    {{QStringLiteral("COD_CLT"), QStringLiteral("DAT_CLT"), QString(), QStringLiteral("ID_CLT")},
     {QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")}},
    {},
};

TfrmMan_BIC::TfrmMan_BIC(ReceivablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Clientes - Balance Inicial CXC"),
                 *main.data().CLT_BIC,
                 {{"ID_BIC", "ID#", 50},
                  {"FCH_BIC", "Fecha", 80, data::DisplayFormat::Date},
                  {"NOM_CLT", "Cliente", 220},
                  {"VAL_BIC", "Valor", 110, data::DisplayFormat::Money},
                  {"NTS_BIC", "Notas", 220}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_BIC"));
    setClientSize(640, 360);
    setMinimumSize(539, 327);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_BIC2* TfrmMan_BIC::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Clientes - Balance Inicial CXC - Creacion"),
        [](data::Dataset& bic) {
            // COD_DRO starts at 0 because the journal entry is written only by the save.
            for (const char* zero : {"IDC_DOC", "COD_CLT", "COD_DRO", "COD_MND", "COD_EDM"})
                bic.setValue(QString::fromLatin1(zero), 0);
            bic.setValue("FCH_BIC", QDate::currentDate());
            bic.setValue("VAL_BIC", data::Money());
            bic.setValue("TDC_BIC", 0.0);
            bic.setValue("NTS_BIC", QString());
        },
        [this] { return new TfrmMan_BIC2(main_); });
}

TfrmMan_BIC2* TfrmMan_BIC::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Balances Iniciales para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Clientes - Balance Inicial CXC - Edicion"),
                          [this] { return new TfrmMan_BIC2(main_); });
}

void TfrmMan_BIC::cmdEliminarClick() {
    data::Dataset& bic = dataset();
    data::Connection& db = main_.connection();
    // Both ids are read before anything is deleted and captured by value, so the removals still
    // name this balance and its entry whatever row the dataset stands on by then. The empty-list
    // refusal comes first in the list of refusals.
    const int id = bic.field("ID_BIC").asInt();
    const int entry = bic.field("COD_DRO").asInt();
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return bic.isEmpty(); },
                       QStringLiteral("No hay Balances Iniciales para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation},
                      // Only the collections that pay this balance hold it; other
                      // receipts of the customer have nothing to do with it.
                      {[&] {
                           // COD_DOC holds a balance's id only in receipts of kind 5. A receipt of
                           // another kind with COD_DOC 12 must not block balance 12, hence the
                           // test on TIP_REC. One row is enough, and only its presence counts, not
                           // the value selected.
                           return db
                               .scalar(QStringLiteral("SELECT 1 FROM DAT_REC WHERE TIP_REC = 5 "
                                                      "AND COD_DOC = ? LIMIT 1"),
                                       {id})
                               .isValid();
                       },
                       QStringLiteral("Este Balance Inicial no se puede eliminar, porque\r\ntiene "
                                      "Referencias relacionadas")}},
         .question = QStringLiteral("Esta seguro que quiere eleminar este Balance Inicial?"),
         .removals = [=](data::Connection& c) { RemoveJournalEntry(c, entry); },
         .mirrorRemovals =
             [=](data::Connection& c) { MirrorRemove(c, CustomerOpeningBalanceMirror, id); }});
}

void TfrmMan_BIC::BuscarClick() {
    // The search gets the list's own dataset, not a copy, so the row it finds is the one the
    // buttons then act on.
    openChild(new TfrmBus_BIC(dataset()));
}

} // namespace tallora::receivables
