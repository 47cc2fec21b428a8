#pragma once
// TfrmMan_RBS: the purchase registers 606 ("Mantenimiento - Registro de
// Compras de Bienes y Servicios"): "&Editar" opens the register form,
// "E&liminar" deletes a register with its lines, "&Imprimir" opens the print
// form, and the pop-up "Buscar" finds one by its key (TfrmBus_RBS).

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS2;
class TfrmMan_RBS3;

class TfrmMan_RBS : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_RBS(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;

    TfrmMan_RBS2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmMan_RBS3* cmdImprimirClick();
    CodeSearchWindow* BuscarClick();

private:
    TfrmMen_Con& main_;
};

// Deletes purchase register `id` and its lines, in one transaction.
void DeletePurchaseRegister(tallora::data::Connection& db, int id);

} // namespace tallora::accounting
