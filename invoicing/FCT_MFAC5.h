#pragma once
// TfrmMan_FAC5 ("Facturacion - Imprimir - Opciones"): printing an invoice
// again by a user who is not an administrator: the reason is typed
// ("Razone de la Re-Impresion:") and kept in FAC_RPI with the user, date and
// time; an empty reason prints and keeps nothing. Opened by the invoice list
// (COD_ORG 1) and by the save of an edited invoice (COD_ORG 2); the opener
// says what stays disabled while it is open. PrintInvoice is the printing
// both share with the administrators' print.
//
// Not an EditWindow: its row is posted only after the print, and only when a reason was
// typed; nothing else is saved.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoiceReports.h"

namespace tallora::report {
class ReportPreview;
}

namespace tallora::invoicing {

class TfrmMen_FCT;

// Prints the stored invoice `id` (rptFAC with a deductible, rptFAC12
// without): its preview over `parent`.
tallora::report::ReportPreview* PrintInvoice(TfrmMen_FCT& main, int id,
                                             InvoiceFiscalType fiscalType, QWidget* parent);

class TfrmMan_FAC5 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_FAC5(TfrmMen_FCT& main, int invoice, int origin, QWidget* parent = nullptr);

    const int ID_FAC;
    const int COD_ORG;
    tallora::ui::Memo* memRazon;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    // The invoice's preview, the reason kept; null (nothing printed or kept)
    // without a reason.
    tallora::report::ReportPreview* cmdAceptarClick();

protected:
    // A reason still being typed is dropped.
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMen_FCT& main_;
};

} // namespace tallora::invoicing
