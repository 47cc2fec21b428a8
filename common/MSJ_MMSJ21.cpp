/*
 * Shows the messages that have a recipient row for IDU_Act, and keeps that user's state for each
 * one in MSJ_DTA: 2 once read, 3 once deleted. IDU_Act must be set before inicio(), which builds
 * the joined list. Reading and deleting both write the state through setRecipientState() and then
 * query the list again. The main window also uses this class, placing DAT_MSJ on a new message and
 * calling cmdLeerClick().
 */
#include "common/MSJ_MMSJ21.h"

#include "common/DocumentLines.h"
#include "common/MSJ_BMSJ2.h"
#include "common/MSJ_MMSJ22.h"
#include "data/Formats.h"
#include "ui/Dialogs.h"

#include <QPushButton>

using namespace tallora;

TfrmMan_MSJ21::TfrmMan_MSJ21(data::Connection& connection, QWidget* parent)
    : TMessageList(connection, QStringLiteral("Mensajes - Bandeja de Entrada"), parent),
      DAT_USR(connection), MSJ_EST(connection) {
    setObjectName(QStringLiteral("frmMan_MSJ21"));
    cmdLeer = addButton(QStringLiteral("&Leer"), [this] { cmdLeerClick(); });
    cmdLeer->setObjectName(QStringLiteral("cmdLeer"));
    cmdBorrar = addButton(QStringLiteral("&Borrar"), [this] { cmdBorrarClick(); });
    cmdBorrar->setObjectName(QStringLiteral("cmdBorrar"));
    grdDatos->setDataset(DAT_MSJ, {{QStringLiteral("ID_MSJ"), QStringLiteral("Codigo"), 50},
                                   {QStringLiteral("FCH_MSJ"), QStringLiteral("Fecha"), 85},
                                   {QStringLiteral("HRA_MSJ"), QStringLiteral("Hora"), 65},
                                   {QStringLiteral("NMR_USR"), QStringLiteral("Enviado por"), 110},
                                   {QStringLiteral("AST_MSJ"), QStringLiteral("Asunto"), 130},
                                   {QStringLiteral("DSC_EST"), QStringLiteral("Estado"), 70}});
}

void TfrmMan_MSJ21::inicio() {
    DAT_USR.openQuery(QStringLiteral("SELECT ID_USR, NMR_USR FROM DAT_USR ORDER BY ID_USR"));
    MSJ_EST.openTable(QStringLiteral("MSJ_EST"));
    // COD_USR in this result is the sender, taken from DAT_MSJ; the recipient's COD_USR appears
    // only in the WHERE clause.
    DAT_MSJ.addLookupField(QStringLiteral("NMR_USR"), {QStringLiteral("COD_USR")}, DAT_USR,
                           {QStringLiteral("ID_USR")}, QStringLiteral("NMR_USR"));
    DAT_MSJ.addLookupField(QStringLiteral("DSC_EST"), {QStringLiteral("EST_MSJ")}, MSJ_EST,
                           {QStringLiteral("ID_EST")}, QStringLiteral("DSC_EST"));
    // Only the recipient's state is tested, so a message its sender has dropped from the outbox
    // (state 3 in DAT_MSJ) is still listed here. The text from StoredOnly() follows the AND and
    // has to be a complete condition.
    DAT_MSJ.openQuery(
        QStringLiteral("SELECT DAT_MSJ.ID_MSJ, DAT_MSJ.FCH_MSJ, DAT_MSJ.HRA_MSJ, DAT_MSJ.COD_USR, "
                       "DAT_MSJ.AST_MSJ, "
                       "DAT_MSJ.MSJ_MSJ, MSJ_DTA.EST_MSJ "
                       "FROM DAT_MSJ JOIN MSJ_DTA ON MSJ_DTA.COD_MSJ = DAT_MSJ.ID_MSJ "
                       "WHERE MSJ_DTA.COD_USR = ? AND MSJ_DTA.EST_MSJ <> 3 AND ") +
            StoredOnly(QStringLiteral("MSJ_DTA.COD_MSJ")) +
            QStringLiteral(" ORDER BY DAT_MSJ.ID_MSJ"),
        {.params = {IDU_Act}});
}

// Matches by message and user, so other recipients keep their own state, and if the user is on the
// list twice both rows change. The update goes straight to the table, past DAT_MSJ, so callers
// must requery to see it.
void TfrmMan_MSJ21::setRecipientState(int messageId, int state) {
    Conexion.exec(
        QStringLiteral("UPDATE MSJ_DTA SET EST_MSJ = ? WHERE COD_MSJ = ? AND COD_USR = ?"),
        {state, messageId, IDU_Act});
}

void TfrmMan_MSJ21::cmdLeerClick() {
    if (DAT_MSJ.isEmpty()) {
        ui::info(QStringLiteral("No hay Mensajes para LEER"), this);
        return;
    }
    // Kept in a variable because the requery below reads the rows anew, and locate() needs the key
    // to return to the same message.
    const QVariant id = DAT_MSJ.value(QStringLiteral("ID_MSJ"));
    auto* window = new TfrmMan_MSJ22;
    // The window gets the values themselves, so it goes on showing this message whatever row
    // DAT_MSJ moves to later.
    window->setMessage(DAT_MSJ.value(QStringLiteral("NMR_USR")).toString(),
                       DAT_MSJ.value(QStringLiteral("FCH_MSJ")).toDate(),
                       DAT_MSJ.value(QStringLiteral("HRA_MSJ")).toString(),
                       DAT_MSJ.value(QStringLiteral("AST_MSJ")).toString(),
                       DAT_MSJ.value(QStringLiteral("MSJ_MSJ")).toString());
    window->setOpener(this);
    readWindow = window;
    closeWithThis(window);
    ShowOver(this, window);
    // The list leaves out only state 3, so a message going from 1 to 2 stays in it and locate()
    // can find it again.
    setRecipientState(id.toInt(), 2);
    DAT_MSJ.requery();
    DAT_MSJ.locate(QStringLiteral("ID_MSJ"), id);
}

void TfrmMan_MSJ21::cmdBorrarClick() {
    if (DAT_MSJ.isEmpty()) {
        ui::info(QStringLiteral("No hay Mensajes para BORRAR"), this);
        return;
    }
    const QString question =
        QStringLiteral("Esta seguro que quiere borrar este Mensaje?\n[%1][%2]%3 - %4")
            .arg(data::formatDate(DAT_MSJ.value(QStringLiteral("FCH_MSJ")).toDate()),
                 DAT_MSJ.value(QStringLiteral("HRA_MSJ")).toString(),
                 DAT_MSJ.value(QStringLiteral("NMR_USR")).toString(),
                 DAT_MSJ.value(QStringLiteral("AST_MSJ")).toString());
    if (!ui::confirm(question, this))
        return;
    // With state 3 the message no longer meets the query's condition, and the requery takes it off
    // this list; DAT_MSJ's own row is not changed.
    setRecipientState(DAT_MSJ.value(QStringLiteral("ID_MSJ")).toInt(), 3);
    DAT_MSJ.requery();
}

void TfrmMan_MSJ21::Buscar1Click() {
    auto* window = new TfrmBus_MSJ2(*this);
    window->setOpenedBy(Buscar1);
    search = window;
    ShowOver(this, window);
}
