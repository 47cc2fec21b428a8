#pragma once
// TfrmMen_CPP: the payables program's main window ("Proveedores"): its menu
// tree, the rights that govern it, the windows each item opens, and the
// report helper the payables windows print through.

#include "common/MainForm.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <memory>

class QMenu;
class QAction;
namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::payables {

class TCPP_Dat;
class TfrmMan_PVD;
class TfrmMan_PVD2;
class TfrmMan_FDC;
class TfrmMan_FDC2;
class TfrmMan_BIP;
class TfrmGen_CXP;
class TfrmMan_CXP;
class TfrmGen_DPP;
class TfrmMan_DPP;
class PayablesQuery;
class TfrmCon_NDC;
class TfrmGen_DVP;
class TfrmMan_DVP;

// The rights of the payables menus: an item needs its top menu's right,
// checked again when it runs ("&Entradas" and "&Mantenimiento" share one).
enum class PayablesMenu { Entradas, Mantenimiento, Consultas, Reportes };
const ActionRights<PayablesMenu>& PayablesRights();

class TfrmMen_CPP : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_CPP();
    ~TfrmMen_CPP() override;

    TCPP_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(PayablesMenu menu) const;

    // 1 while a return was opened from the credit-note query.
    int FLAG_MANT_NDC = 0;
    // The change-flag poll: payables polls nothing, so it is never started.
    QTimer tmrCuentasporP2;

    QMenu *Entradas1, *Mantenimiento1, *Consultas1, *Reportes1;
    QAction *FacturasdeCompras1, *CuentasporPagar1, *DescuentosCuentasporPagar1, *Devoluciones1;
    QAction *Proveedores1, *BalancesIniciales1, *FacturasdeCompras2, *CuentasporPagar2,
        *DescuentosCuentasporPagar2, *Devoluciones2;
    QAction *HistoricodePagos1, *HistoricodeFacturas1, *FacturacionPorProveedores1,
        *EstadodeCuenta1, *CuentasporPagar3, *HistoricodeCuentasporPagar1, *NotasdeCredito1;
    QAction* ProveedoresLista1;

    // "Pro&veedores": the supplier list, opened once.
    void Proveedores1Click();
    // "&Entradas" > "&Facturas de Compras...": a new invoice in its window, opened once.
    TfrmMan_FDC2* FacturasdeCompras1Click();
    // "&Mantenimiento" > "&Facturas de Compras...": the invoice list, opened once.
    TfrmMan_FDC* FacturasdeCompras2Click();
    // "&Balances Iniciales": the opening balances, opened once.
    TfrmMan_BIP* BalancesIniciales1Click();
    // rptFDC on invoice `invoice`, and its preview.
    std::unique_ptr<tallora::report::ReportEngine> invoiceReport(int invoice);
    void printInvoice(int invoice);
    // "&Proveedores (Lista)": previews rptLPVD.
    void ProveedoresLista1Click();
    // The supplier list, opened when it is not open yet (the invoice window's
    // "&Agregar" of a supplier starts from it).
    TfrmMan_PVD* supplierList();
    // A new supplier in its window, from the list (opened when needed).
    TfrmMan_PVD2* newSupplier();

    // "Cuentas por &Pagar" of "&Entradas": the chooser of a new payment. The
    // item stays off while the chooser, a selection form or the payment is open.
    void CuentasporPagar1Click();
    TfrmGen_CXP* openPaymentChooser();
    // "Cuentas por &Pagar" of "&Mantenimiento": the payment list, opened once.
    TfrmMan_CXP* CuentasporPagar2Click();
    // "&Descuentos Cuentas por Pagar" of "&Entradas": the open invoices to
    // discount (nullptr when there are none); of "&Mantenimiento": the list.
    TfrmGen_DPP* DescuentosCuentasporPagar1Click();
    TfrmMan_DPP* DescuentosCuentasporPagar2Click();

    // "&Devoluciones" of "&Entradas": the invoice a new return is made
    // against; of "&Mantenimiento": the return list, opened once (null: none open).
    TfrmGen_DVP* Devoluciones1Click();
    TfrmMan_DVP* Devoluciones2Click();
    TfrmMan_DVP* returnList() const;
    // rptDVP on return `idDvp` (the return with its supplier, terms and
    // payment type; its product lines), and its preview.
    std::unique_ptr<tallora::report::ReportEngine> returnReport(int idDvp);
    void printReturn(int idDvp);

    // rptRPP on payment `idRpp`: DAT_RPP with its currency symbol SBL_MND,
    // RPP_DTA its applications with the invoices' numbers, and PFacturas
    // naming the paid invoices of an on-account payment.
    std::unique_ptr<tallora::report::ReportEngine> paymentReport(int idRpp);

    // The seven query windows of "&Consultas", each opened once; its item is
    // off while it is open.
    PayablesQuery* openQuery(QAction* item);

    // Opens return `idDvp` in edit from the credit-note query: refused with
    // an error while another return is being worked on; else the return
    // list opens it, and both close together (FLAG_MANT_NDC is 1 meanwhile).
    QWidget* editReturn(int idDvp);

    // rptLPVD on the suppliers.
    std::unique_ptr<tallora::report::ReportEngine> supplierListReport() const;

protected:
    void applyRights(const UserRights& user) override;

private:
    QPointer<TfrmMan_PVD> suppliers_;
    QPointer<TfrmMan_FDC2> newInvoice_;
    QPointer<TfrmMan_FDC> invoices_;
    QPointer<TfrmMan_BIP> balances_;
    QHash<QAction*, QPointer<PayablesQuery>> queries_;
    // The invoice report's dataset (rptDAT_FDC), one invoice at a time.
    std::unique_ptr<tallora::data::Dataset> DAT_FDC_;
    // The report datasets of rptRPP, filled for each print.
    std::unique_ptr<tallora::data::Dataset> rptDAT_RPP_, rptRPP_DTA_;
    // The return list, and rptDVP's datasets, filled for each print.
    QPointer<TfrmMan_DVP> returns_;
    std::unique_ptr<tallora::data::Dataset> rptDAT_DVP_, rptDVP_DTA_;
};

} // namespace tallora::payables
