#pragma once
// TfrmMan_FDC: the supplier invoice list ("Mantenimiento - Factura de Compras
// y Gastos"): edit an invoice in its window, delete it with everything its
// saves wrote, print it, see its journal entry, and find one by its key.
// Invoices made by other programs, and those of a stock entry, are theirs.

#include "common/MaintenanceWindows.h"

class TfrmCon_DROG;

namespace tallora::payables {

class TfrmMen_CPP;
class TfrmMan_FDC2;

class TfrmMan_FDC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_FDC(TfrmMen_CPP& main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    void cmdImprimirClick();
    // The invoice window it opened, or null when refused.
    TfrmMan_FDC2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    // Refuses, with `systemText` (information) or `stockText` (error), an
    // invoice another program made or one that shares its entry with a stock entry.
    bool ownInvoice(const QString& systemText, const QString& stockText);

    TfrmMen_CPP& main_;
};

} // namespace tallora::payables
