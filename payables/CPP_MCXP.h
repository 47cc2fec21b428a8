#pragma once
// TfrmMan_CXP: the supplier payments of types 3 to 5 ("Mantenimiento -
// Cuentas por Pagar"): edit one (its amount too) and re-post it, delete it
// with everything it wrote, print it, and open its journal entry.

#include "common/MaintenanceWindows.h"

class TfrmCon_DROG;

namespace tallora::payables {

class TfrmMen_CPP;
class TfrmMan_RPPC;

class TfrmMan_CXP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CXP(TfrmMen_CPP& main, QWidget* parent = nullptr);

    QString CCondicion;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;
    QAction* EntradadeDiario1;

    TfrmMan_RPPC* cmdEditarClick();
    void cmdEliminarClick();
    void cmdImprimirClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    TfrmMen_CPP& main_;
};

} // namespace tallora::payables
