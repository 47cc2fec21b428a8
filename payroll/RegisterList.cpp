/*
 * Lists the registers of one kind and lets the user edit, delete or search them. The actions work
 * on the current row of the header dataset, which the editor form shares. Deleting a register also
 * deletes its lines and then refreshes the lines dataset.
 */
#include "payroll/RegisterList.h"

#include "payroll/RegisterEditor.h"
#include "ui/Dialogs.h"

namespace tallora::payroll {

using namespace tallora;

RegisterList::RegisterList(PayrollContext main, const RegisterKind& kind, QWidget* parent)
    : ListWindow(kind.list, HeaderOf(main, kind),
                 {{kind.key, "ID#", 60}, {kind.date, "Fecha", 90}, {kind.notes, "Notas", 330}},
                 parent),
      main_(main), kind_(kind) {
    setObjectName(QStringLiteral("frmMan_") + KindText(kind.name));
    setClientSize(539, 327);
    setMinimumSize(539, 327);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

RegisterEditor* RegisterList::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(kind_.noneToEdit, this);
        return nullptr;
    }
    // The lambda leaves the building of the form to editCurrentRow.
    return editCurrentRow(kind_.edition, [this] { return new RegisterEditor(main_, kind_); });
}

void RegisterList::cmdEliminarClick() {
    if (dataset().isEmpty()) {
        ui::error(kind_.noneToDelete, this);
        return;
    }
    // The key is read while the register is still the current row, and the lambda below keeps its
    // own copy.
    const int id = dataset().field(KindText(kind_.key)).asInt();
    // The lines go with their register.
    const QString lines = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                              .arg(KindText(kind_.lineTable), KindText(kind_.lineKey));
    // For overtime the statement reads DELETE FROM NHE_DTA WHERE COD_NHE = ?. Table and column
    // names cannot be bound as parameters, so they come from the kind; the id is bound. The lines
    // are requeried only on a true result.
    if (deleteCurrentRow(kind_.deleteQuestion,
                         [lines, id](data::Connection& db) { db.exec(lines, {id}); }))
        LinesOf(main_, kind_).requery();
}

CodeSearchWindow* RegisterList::BuscarClick() {
    auto* search = new CodeSearchWindow(kind_.search, QStringLiteral("ID. Salida:"), dataset(),
                                        KindText(kind_.key), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_") + KindText(kind_.name));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
    return search;
}

} // namespace tallora::payroll
