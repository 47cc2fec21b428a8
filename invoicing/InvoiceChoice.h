#pragma once
// InvoiceChoice: what the work-order choice (FCT_GFAC2) and the deductible
// choice (FCT_GFAC22) share: the chosen row starts the invoice, which opens in
// its editor; closed without choosing, the options (FCT_GFAC) again.

#include "common/ListChoice.h"
#include "invoicing/FCT_GFAC.h"

namespace tallora::invoicing {

class InvoiceChoice : public ListChoice {
    Q_OBJECT
public:
    bool GEN_FAC = false;

    // Starts the invoice of the current row and opens the editor; null (after
    // "No hay Ordenes de Trabajo para Seleccionar", the window staying open)
    // when nothing is listed.
    TfrmMan_FAC2* cmdSeleccionarClick();

protected:
    InvoiceChoice(TfrmMen_FCT& main, const QString& objectName, const QString& caption,
                  const QString& sql, const QList<tallora::data::GridColumn>& columns,
                  QWidget* parent);
    // Appends the new invoice from the current row; returns its first lines.
    virtual QList<InvoiceLine> start(tallora::data::Dataset& fac) = 0;
    void choose() override { cmdSeleccionarClick(); }
    void closeEvent(QCloseEvent* event) override;

    TfrmMen_FCT& main_;
    InvoiceStartParameters pmt_;
};

} // namespace tallora::invoicing
