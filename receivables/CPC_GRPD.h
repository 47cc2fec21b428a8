#pragma once
// TfrmGen_RPD: the open credit invoices a discount is made on ("Cuentas por
// Cobrar - Pago de Factura" of "&Entradas" > "&Decuentos Cuentas por
// Cobrar"): the whole balance of the chosen invoice is proposed, and
// "&Aceptar" opens the discount (TfrmMan_RPD2) on a new row of the data
// module's DAT_RPD. The generator waits disabled while the discount is open
// and closes once it is saved.
//
// Not on CollectionChoice: the same list and boxes, but "&Aceptar" starts a discount on the
// shared DAT_RPD, with its own refusals, instead of a collection's receipt.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>

namespace tallora::receivables {

class TfrmMen_CPC;
class TfrmMan_RPD2;

class TfrmGen_RPD : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmGen_RPD(TfrmMen_CPC& main, QWidget* parent = nullptr);
    ~TfrmGen_RPD() override;

    QString CCondicion;
    tallora::ui::Grid* grdFacturas;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtMonto;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    tallora::data::Dataset& DAT_FAC() const { return *invoices_; }
    tallora::data::Dataset& CXC_ABN() const { return *buffer_; }

    // Opens the invoice list; false (after "No hay Facturas por Cobrar", closed) when empty.
    bool inicio();
    // The discount window for the chosen invoice, date and amount; null when refused.
    TfrmMan_RPD2* cmdAceptarClick();

private:
    TfrmMen_CPC& main_;
    std::unique_ptr<tallora::data::Dataset> invoices_;
    std::unique_ptr<tallora::data::Dataset> buffer_;
};

} // namespace tallora::receivables
