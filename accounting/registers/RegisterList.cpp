/*
 * Gives a register list its buttons and pop-up items, and routes each one to the shared window
 * code with the texts, key column and editor factory supplied at construction. Editing, searching
 * and the journal view all work on the inherited dataset's key or current row. Deletion goes
 * through DeleteRegister, so the rows a register wrote go with it.
 */
#include "accounting/registers/RegisterList.h"

#include "accounting/CON_MEN.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::accounting {

using namespace tallora;

// The kind is kept by reference and must outlive the list, while the texts and the factory are
// moved into it.
RegisterList::RegisterList(TfrmMen_Con& main, const QString& caption, data::Dataset& registers,
                           const QList<data::GridColumn>& columns, const RegisterKind& kind,
                           RegisterListTexts texts, EditorFactory editor, QWidget* parent)
    : ListWindow(caption, registers, columns, parent), main_(main), kind_(kind),
      texts_(std::move(texts)), editor_(std::move(editor)) {
    setClientSize(620, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    // The base handler does nothing; the call is virtual, so a derived list's override runs on the
    // click.
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
}

RegisterEditor* RegisterList::cmdEditarClick() {
    data::Dataset& registers = dataset();
    if (registers.isEmpty()) {
        ui::error(texts_.noneToEdit, this);
        return nullptr;
    }
    return editCurrentRow(texts_.editCaption, editor_);
}

void RegisterList::cmdEliminarClick() {
    data::Dataset& registers = dataset();
    if (registers.isEmpty()) {
        ui::error(texts_.noneToDelete, this);
        return;
    }
    // The id is read while the callback is being built, before deleteCurrentRow starts, so the
    // deletion does not depend on which row is current later.
    deleteCurrentRow(
        texts_.deleteQuestion,
        [this, id = registers.field(kind_.key).asInt()](data::Connection& db) {
            DeleteRegister(db, kind_, id);
        },
        RowRemoval::ByRemovals);
}

void RegisterList::BuscarClick() {
    auto* search = new CodeSearchWindow(texts_.searchCaption, texts_.searchLabel, dataset(),
                                        kind_.key, CodeSearchWindow::Kind::Int32);
    search->setObjectName(texts_.searchName);
    openChild(search);
}

TfrmCon_DROG* RegisterList::EntradadeDiario1Click() {
    return OpenJournalEntryView(*this, dataset(), kind_.key, EntradadeDiario1, texts_.journal,
                                main_.Wdir);
}

} // namespace tallora::accounting
