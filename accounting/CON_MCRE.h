#pragma once
// TfrmMan_CRE: "Mantenimiento - Cierre Contable", the accounting closes:
// generate, edit, delete (the latest only, with its closing entry and their
// twins), search, and the view of a close's entry.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_CRE : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CRE(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdGenerar;
    QAction* Buscar1;
    QAction* EntradadeDiario1;

    void cmdGenerarClick();
    void cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
