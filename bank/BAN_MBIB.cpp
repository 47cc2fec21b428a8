/*
 * Lists the opening balances of the bank accounts and starts the work on them. Adding and editing
 * open a TfrmMan_BIB2 on a row of the list's dataset, with the starting values of a new row set
 * here. Deleting collects the keys of the row first, then gives DeleteCurrentDocument the reasons
 * to refuse, the question and the removals to run. The search finds a balance by its account's
 * key.
 */
#include "bank/BAN_MBIB.h"

#include "bank/BAN_MBIB2.h"
#include "bank/DAT_BAN.h"
#include "common/DocumentDelete.h"
#include "data/Dataset.h"
#include "posting/JournalMirror.h"
#include "posting/Posting.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace tallora::bank {

using namespace tallora;

// Each inner row names a column that holds a key, the table it points into and that table's key
// column. The extern declaration in the header is what gives this const object external linkage,
// so that the edit window can take its address; keep the include.
const DocumentMirror BankOpeningBalanceMirror{
    QStringLiteral("CBN_BIB"),
    QStringLiteral("ID_BIB"),
    {{QStringLiteral("COD_CBN"), QStringLiteral("DAT_CBN"), QString(), QStringLiteral("ID_CBN")},
     {QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")}},
    {},
};

TfrmMan_BIB::TfrmMan_BIB(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Cuentas - Balance Inicial Banco"),
                 *main.data().CBN_BIB,
                 {{"ID_BIB", "ID#", 50},
                  {"FCH_BIB", "Fecha", 80, data::DisplayFormat::Date},
                  {"CBNN_BIB", "Nombre Cta.", 180},
                  {"CBNC_BIB", "No. Cuenta", 110},
                  {"VAL_BIB", "Valor", 110, data::DisplayFormat::Money},
                  {"TDC_BIB", "Tasa de Cambio 2", 90, data::DisplayFormat::Rate},
                  {"NTS_BIB", "Notas", 200}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_BIB"));
    setClientSize(760, 400);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// The first function fills the new row and the second creates the window that edits it.
TfrmMan_BIB2* TfrmMan_BIB::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Cuentas - Balance Inicial Banco - Creacion"),
        [](data::Dataset& bib) {
            // Zero stands for "none yet" in these key columns. cmdEliminarClick relies on it: an
            // IDC_DOC of 0 means there is no twin whose ledger row must go.
            for (const char* zero : {"IDC_DOC", "COD_CBN", "COD_DRO", "COD_EDM"})
                bib.setValue(QString::fromLatin1(zero), 0);
            bib.setValue("FCH_BIB", QDate::currentDate());
            bib.setValue("VAL_BIB", data::Money());
            bib.setValue("TDC_BIB", 0.0);
            bib.setValue("NTS_BIB", QString());
        },
        [this] { return new TfrmMan_BIB2(main_); });
}

TfrmMan_BIB2* TfrmMan_BIB::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Balances Iniciales para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Cuentas - Balance Inicial Banco - Edicion"),
                          [this] { return new TfrmMan_BIB2(main_); });
}

void TfrmMan_BIB::cmdEliminarClick() {
    data::Dataset& bib = dataset();
    data::Connection& db = main_.connection();
    // An empty list has no current row to read, so the keys fall back to 0 and the first refusal
    // below reports the case.
    const bool empty = bib.isEmpty();
    const int id = empty ? 0 : bib.field("ID_BIB").asInt();
    const int twin = empty ? 0 : bib.field("IDC_DOC").asInt();
    const int entry = empty ? 0 : bib.field("COD_DRO").asInt();
    const int account = empty ? 0 : bib.field("COD_CBN").asInt();
    // The refusals capture by reference and are valid only while this method runs; the removals
    // copy the keys, so they do not depend on the dataset's current row. The mirror removal takes
    // this balance's own key, not the twin's.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; },
                       QStringLiteral("No hay Balances Iniciales para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation},
                      {[&] {
                           // The test is on the account, not on this balance: a single DAT_REC row
                           // for the account blocks the deletion of any of its opening balances.
                           // The query selects a constant, so a valid result means that a row was
                           // found.
                           return db
                               .scalar(QStringLiteral(
                                           "SELECT 1 FROM DAT_REC WHERE COD_CBN = ? LIMIT 1"),
                                       {account})
                               .isValid();
                       },
                       QStringLiteral("Este Balance Inicial no se puede eliminar, porque\r\ntiene "
                                      "Referencias relacionadas")}},
         .question = QStringLiteral("Esta seguro que quiere eleminar este Balance Inicial?"),
         .removals =
             [=](data::Connection& c) {
                 // Both ledger rows are deleted over the same connection, told apart by database
                 // name: the balance's key goes with the own database, the twin's key with the
                 // mirror. The type limits the deletion to opening balance rows, as documents of
                 // other types may have the same key.
                 DeleteBankLedger(c, c.databaseName(), id, OpeningBalanceLedgerType);
                 if (twin != 0)
                     DeleteBankLedger(c, c.mirrorDatabaseName(), twin, OpeningBalanceLedgerType);
                 RemoveJournalEntry(c, entry);
             },
         .mirrorRemovals =
             [=](data::Connection& c) { MirrorRemove(c, BankOpeningBalanceMirror, id); }});
}

void TfrmMan_BIB::BuscarClick() {
    // An account's first balance, by the account's key.
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Cuenta"), QStringLiteral("ID. Cuenta:"),
                             dataset(), QStringLiteral("COD_CBN"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_BIB"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Accepts one to nine digits without a leading zero. The largest entry, 999999999, is below
    // the 32-bit limit of 2147483647, so the Int32 search cannot overflow.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

} // namespace tallora::bank
