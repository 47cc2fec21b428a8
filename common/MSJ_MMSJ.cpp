/*
 * Lists the messages whose sender is IDU_Act and whose own state is 1, and passes the selected one
 * to a compose window or takes it off the list. The caller sets IDU_Act before inicio(), because
 * the query takes it as its parameter. The buttons then act on the current row of DAT_MSJ.
 */
#include "common/MSJ_MMSJ.h"

#include "common/MSJ_BMSJ.h"
#include "common/MSJ_MMSJ2.h"
#include "data/Formats.h"
#include "ui/Dialogs.h"

#include <QPushButton>
#include <memory>

using namespace tallora;

TfrmMan_MSJ::TfrmMan_MSJ(data::Connection& connection, QWidget* parent)
    : TMessageList(connection, QStringLiteral("Mensajes - Bandeja de Salida"), parent) {
    setObjectName(QStringLiteral("frmMan_MSJ"));
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEditar->setObjectName(QStringLiteral("cmdEditar"));
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdEliminar->setObjectName(QStringLiteral("cmdEliminar"));
    grdDatos->setDataset(DAT_MSJ, {{QStringLiteral("ID_MSJ"), QStringLiteral("Codigo"), 50},
                                   {QStringLiteral("FCH_MSJ"), QStringLiteral("Fecha"), 85},
                                   {QStringLiteral("HRA_MSJ"), QStringLiteral("Hora"), 65},
                                   {QStringLiteral("AST_MSJ"), QStringLiteral("Asunto"), 140},
                                   {QStringLiteral("MSJ_MSJ"), QStringLiteral("Mensaje"), 170}});
}

void TfrmMan_MSJ::inicio() {
    DAT_MSJ.openTable(QStringLiteral("DAT_MSJ"),
                      {.filter = QStringLiteral("COD_USR = ? AND EST_MSJ = 1"),
                       .params = {IDU_Act},
                       .orderBy = QStringLiteral("ID_MSJ")});
}

void TfrmMan_MSJ::cmdEditarClick() {
    if (DAT_MSJ.isEmpty()) {
        ui::info(QStringLiteral("No hay Mensajes para EDITAR"), this);
        return;
    }
    // The unique_ptr owns the editor until ShowOver() takes it: inicio2() throws when the message
    // is gone, and the editor is then destroyed instead of leaking.
    auto editor = std::make_unique<TfrmMan_MSJ2>(Conexion);
    // These go in before inicio2(), whose query selects the message by both IDU_Act and IDA_MSJ.
    editor->IDU_Act = IDU_Act;
    editor->IDA_MSJ = DAT_MSJ.value(QStringLiteral("ID_MSJ")).toInt();
    editor->SIS_BD1 = SIS_BD1;
    editor->SIS_BD2 = SIS_BD2;
    editor->inicio2(this);
    closeWithThis(editor.get());
    ShowOver(this, editor.release());
}

void TfrmMan_MSJ::cmdEliminarClick() {
    if (DAT_MSJ.isEmpty()) {
        ui::info(QStringLiteral("No hay Mensajes para ELIMINAR"), this);
        return;
    }
    // The three texts go into a single arg() call, which fills the places in one pass, so a
    // subject containing "%1" is shown as written.
    const QString question =
        QStringLiteral("Esta seguro que quiere eleminar este Mensaje?\n[%1][%2]%3")
            .arg(data::formatDate(DAT_MSJ.value(QStringLiteral("FCH_MSJ")).toDate()),
                 DAT_MSJ.value(QStringLiteral("HRA_MSJ")).toString(),
                 DAT_MSJ.value(QStringLiteral("AST_MSJ")).toString());
    if (!ui::confirm(question, this))
        return;
    DAT_MSJ.edit();
    // Only the state of the sender's row changes; the MSJ_DTA rows, which the inbox reads, stay
    // untouched.
    DAT_MSJ.setValue(QStringLiteral("EST_MSJ"), 3);
    DAT_MSJ.post();
    // The filter of inicio() is applied again, and the row, now in state 3, leaves the grid.
    DAT_MSJ.requery();
}

void TfrmMan_MSJ::Buscar1Click() {
    auto* window = new TfrmBus_MSJ(*this);
    window->setOpenedBy(Buscar1);
    search = window;
    ShowOver(this, window);
}
