#pragma once
// TfrmMan_FAC ("Mantenimiento - Facturas"): the invoices on the data
// module's DAT_FAC. "&Editar" opens a stored invoice in the invoice editor
// (never an annulled one; its terms locked once it is paid or collected),
// "&Imprimir" prints it (an administrator at once, any other user through the
// reprint reason), the pop-up finds one ("Buscar") or shows its journal
// entry ("Ver" > "Entrada de Diario"). "Codigo B" is shown only on a
// database of book 2.

#include "common/MaintenanceWindows.h"

class TfrmCon_DROG;

namespace tallora::data {
class Connection;
}

namespace tallora::invoicing {

class TfrmMen_FCT;
class TfrmBus_FAC;
class TfrmMan_FAC2;
class TfrmMan_FAC5;

// Whether a stored invoice's terms may no longer change: it is paid ('PG'),
// a receipt pays it (DAT_REC of kind 2 or 3), or its receivable has an
// application other than its advance row (COD_DRO -1).
bool InvoiceTermsLocked(tallora::data::Connection& db, int invoice, const QString& state);

class TfrmMan_FAC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_FAC(TfrmMen_FCT& main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QAction* Buscar1;
    QAction* EntradadeDiario1;

    // The editor, or null when refused.
    TfrmMan_FAC2* cmdEditarClick();
    // The reprint window for a user outside the administrators, else null.
    TfrmMan_FAC5* cmdImprimirClick();
    TfrmBus_FAC* BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    TfrmMen_FCT& main_;
};

} // namespace tallora::invoicing
