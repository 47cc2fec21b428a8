#pragma once
// TfrmMan_DVP: the list of returns to suppliers ("Mantenimiento -
// Devoluciones"): edit a return in its window, delete it with everything its
// saves wrote (DeleteSupplierReturn), reprint it, and find one by its key
// (TfrmBus_DVP).
//
// Other windows open a stored return in edit through OpenReturnInEdit.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmMen_CPP;
class TfrmMan_DVP2;

class TfrmMan_DVP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DVP(TfrmMen_CPP& main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // The return window it opened on the current return; null when refused.
    TfrmMan_DVP2* cmdEditarClick();
    void cmdEliminarClick();
    void cmdImprimirClick();
    void Buscar1Click();

private:
    TfrmMen_CPP& main_;
};

// Opens the return list (once) on return `idDvp` and that return in edit
// ("Devoluciones - Edicion"); null when there is no such return or the list
// is busy with another. `fromCreditNotes` (the credit-note query): the main
// form's FLAG_MANT_NDC is 1 while the return is open, and the list closes
// with it.
TfrmMan_DVP2* OpenReturnInEdit(TfrmMen_CPP& main, int idDvp, bool fromCreditNotes = false);

} // namespace tallora::payables
