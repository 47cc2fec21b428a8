#pragma once
// TfrmMan_FPT: the paint formulas ("Mantenimiento - Formulas"): add, edit,
// delete (with lines and twin) and "Buscar" by number ("Buscar - Formula").

#include "common/MaintenanceWindows.h"
#include "inventory/InventoryContext.h"

namespace tallora::inventory {

class TfrmMan_FPT2;

class TfrmMan_FPT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_FPT(InventoryContext main, QWidget* parent = nullptr);

    QPushButton *cmdAgregar, *cmdEditar, *cmdEliminar;

    TfrmMan_FPT2* cmdAgregarClick();
    TfrmMan_FPT2* cmdEditarClick();
    void cmdEliminarClick();
    CodeSearchWindow* BuscarClick();

    // A new formula for a paint exit saved as one: started here as
    // "&Agregar" does while no formula of the list is being created or
    // edited, otherwise in a form of its own, so that the formula being
    // worked on is never touched.
    TfrmMan_FPT2* newFormulaForExit();

private:
    // Appends a new formula to `formula`: no code, name or vehicle, total 0.
    static void appendFormula(tallora::data::Dataset& formula);
    // A new formula's first values, on a row already appended.
    static void startFormula(tallora::data::Dataset& formula);

    InventoryContext main_;
};

} // namespace tallora::inventory
