/*
 * Lists the paint formulas and opens a TfrmMan_FPT2 form to create or change one. A new or edited
 * formula normally lives in the list's own dataset, so only one can be open that way at a time. A
 * formula made from a paint exit may come while that row is busy, and then gets a separate header
 * dataset owned by its form. Both ways give a new row the same first values through startFormula.
 */
#include "inventory/INV_MFPT.h"

#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "inventory/Formulas.h"
#include "inventory/INV_MFPT2.h"
#include "ui/Dialogs.h"

namespace tallora::inventory {

using namespace tallora;

TfrmMan_FPT::TfrmMan_FPT(InventoryContext main, QWidget* parent)
    : ListWindow(
          QStringLiteral("Mantenimiento - Formulas"), *main.data().DAT_FPT,
          {{QStringLiteral("ID_FPT"), QStringLiteral("ID#"), 50},
           {QStringLiteral("IDN_FPT"), QStringLiteral("Codigo"), 110},
           {QStringLiteral("NOM_FPT"), QStringLiteral("Nombre"), 180},
           {QStringLiteral("TOT_FPT"), QStringLiteral("Total"), 80, data::DisplayFormat::Rate},
           {QStringLiteral("DSC_FPT"), QStringLiteral("Descripcion"), 200}},
          parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_FPT"));
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

void TfrmMan_FPT::appendFormula(data::Dataset& formula) {
    formula.append();
    startFormula(formula);
}

void TfrmMan_FPT::startFormula(data::Dataset& formula) {
    formula.setValue(QStringLiteral("IDC_DOC"), 0);
    formula.setValue(QStringLiteral("IDN_FPT"), QString());
    formula.setValue(QStringLiteral("NOM_FPT"), QString());
    formula.setValue(QStringLiteral("DSC_FPT"), QString());
    formula.setValue(QStringLiteral("COD_VHC"), 0);
    formula.setValue(QStringLiteral("TOT_FPT"), data::Money());
    formula.setValue(QStringLiteral("COD_EDM"), 0);
}

TfrmMan_FPT2* TfrmMan_FPT::cmdAgregarClick() {
    // A row already in insert or edit state belongs to an open form, so the request ends in null
    // instead of moving the dataset off it. Callers must expect null here and when the right is
    // missing.
    if (dataset().isEditing() || !main_.mayDo(InventoryAction::Formulas))
        return nullptr;
    return editNewRow(QStringLiteral("Formulas - Creacion"), startFormula,
                      [&] { return new TfrmMan_FPT2(main_, dataset()); });
}

TfrmMan_FPT2* TfrmMan_FPT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Formulas para EDITAR"), this);
        return nullptr;
    }
    if (dataset().isEditing() || !main_.mayDo(InventoryAction::Formulas))
        return nullptr;
    return editCurrentRow(QStringLiteral("Formulas - Edicion"),
                          [&] { return new TfrmMan_FPT2(main_, dataset()); });
}

void TfrmMan_FPT::cmdEliminarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Formulas para ELIMINAR"), this);
        return;
    }
    if (!main_.mayDo(InventoryAction::Formulas))
        return;
    // The key is read before the question is asked and captured by value, as the removal step gets
    // nothing but the connection.
    const int id = dataset().value(QStringLiteral("ID_FPT")).toInt();
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar esta Formula?"),
        [id](data::Connection& db) { DeleteFormula(db, id); }, RowRemoval::ByRemovals);
}

CodeSearchWindow* TfrmMan_FPT::BuscarClick() {
    return OpenNumberSearch(*this, QStringLiteral("Buscar - Formula"),
                            QStringLiteral("ID. Formula:"), QStringLiteral("ID_FPT"), "frmBus_FPT");
}

TfrmMan_FPT2* TfrmMan_FPT::newFormulaForExit() {
    if (!dataset().isEditing())
        return cmdAgregarClick();
    // The list's formula is being worked on: the new one gets a header of its own.
    auto* header = new data::Dataset(main_.connection());
    // The filter asks for key 0 only, so the formulas of the list are not loaded here; the row to
    // fill in comes from the append.
    header->openTable(QStringLiteral("DAT_FPT"),
                      {.filter = QStringLiteral("ID_FPT = ?"), .params = {0}});
    // The row has to be in insert state before the form is built: the form takes its header as
    // already being edited.
    appendFormula(*header);
    auto* form = new TfrmMan_FPT2(main_, *header);
    // The form holds a plain reference to this header, so making it a child of the form keeps it
    // alive as long as the form and frees it along with it.
    header->setParent(form);
    form->setWindowTitle(QStringLiteral("Formulas - Creacion"));
    form->requireRights(rightsCheck());
    main_.showChild(form);
    return form;
}

} // namespace tallora::inventory
