#pragma once
// TfrmMen_CPC: the receivables program's main window ("Clientes"): its menu
// tree, the rights that govern it, the windows each item opens, and the
// customer-list report.

#include "common/MainForm.h"

#include <QPointer>
#include <memory>

class QMenu;
class QAction;
namespace tallora::report {
class ReportEngine;
}
namespace tallora::ui {
class ChildWindow;
}

namespace tallora::receivables {

class TCPC_Dat;
class TfrmMan_CLT;
class TfrmMan_BIC;
class TfrmGen_Rec;
class TfrmMan_Rec;
class TfrmGen_CXC;
class TfrmMan_CXC;
class TfrmCon_REC;
class TfrmCon_CTEC;
class TfrmCon_CCXC;
class TfrmCon_HCXC;
class TfrmCon_CFVC;
class TfrmCon_CTECV;
class TfrmCon_CTECVP;
class TfrmGen_RPD;
class TfrmMan_RPD;
class TfrmMan_DVC;
class TfrmMan_DVC2;

// The rights of the receivables menus: an item needs its top menu's right,
// checked again when it runs ("&Entradas" and "&Mantenimiento" share one).
enum class ReceivablesMenu { Entradas, Mantenimiento, Consultas, Reportes };
const ActionRights<ReceivablesMenu>& ReceivablesRights();

class TfrmMen_CPC : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_CPC();
    ~TfrmMen_CPC() override;

    TCPC_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(ReceivablesMenu menu) const;

    // The change-flag poll: receivables polls nothing, so it is never started.
    QTimer tmrCuentasporC2;

    QMenu *Entradas1, *Mantenimiento1, *Consultas1, *Reportes1;
    // "&Entradas"
    QAction *RecibodeIngreso1, *CuentasporCobrar1, *DecuentosCuentasporCobrar1, *ListadoDVC1,
        *PagosDVC1;
    // "&Mantenimiento"
    QAction *Clientes1, *BalancesIniciales1, *RecibodeIngreso2, *CuentasporCobrar2,
        *DecuentosCuentasporCobrar2, *ListadoDVC2, *PagosDVC2;
    // "&Consultas"
    QAction *HistoricodeRecibos1, *Listado1, *EstadodeCuenta1, *EstadodeCuentaPorVendedor1,
        *FacturasVencidas1, *FacturasVencidasPorPeriodo1, *CuentasporCobrar3,
        *HistoricodeCuentasporCobrar1;
    // "&Reportes"
    QAction* Clientes3;

    // "&Mantenimiento" > "C&lientes": the customer list, opened once.
    TfrmMan_CLT* Clientes1Click();
    // "&Entradas" > "&Recibo de Ingreso": the chooser of a new receipt.
    TfrmGen_Rec* RecibodeIngreso1Click();
    // "&Mantenimiento" > "&Recibo de Ingreso": the receipt list, opened once.
    TfrmMan_Rec* RecibodeIngreso2Click();
    // "&Entradas" > "Cuentas por &Cobrar": the chooser of a new collection.
    TfrmGen_CXC* CuentasporCobrar1Click();
    // "&Mantenimiento" > "Cuentas por &Cobrar": the collection list, opened once.
    TfrmMan_CXC* CuentasporCobrar2Click();
    // "&Consultas" > "&Recibo de Ingreso" > "&Historico de Recibos", opened once.
    TfrmCon_REC* HistoricodeRecibos1Click();
    // "&Mantenimiento" > "&Balances Iniciales": the opening balances, opened once.
    TfrmMan_BIC* BalancesIniciales1Click();
    // "&Consultas" > "C&lientes" > "&Listado" (F11): the customer lookup,
    // every customer listed; opened once.
    tallora::ui::ChildWindow* Listado1Click();
    // "&Consultas" > "C&lientes": the receivable queries, each opened once.
    TfrmCon_CTEC* EstadodeCuenta1Click();
    TfrmCon_CTECV* EstadodeCuentaPorVendedor1Click();
    TfrmCon_CFVC* FacturasVencidas1Click();
    TfrmCon_CTECVP* FacturasVencidasPorPeriodo1Click();
    TfrmCon_CCXC* CuentasporCobrar3Click();
    TfrmCon_HCXC* HistoricodeCuentasporCobrar1Click();
    // "&Entradas" > "&Decuentos Cuentas por Cobrar": the open invoices a
    // discount is made on; null when there is none (said so).
    TfrmGen_RPD* DecuentosCuentasporCobrar1Click();
    // "&Mantenimiento" > "&Decuentos Cuentas por Cobrar": the discounts, opened once.
    TfrmMan_RPD* DecuentosCuentasporCobrar2Click();
    TfrmMan_RPD* discountList() const;
    // "&Entradas" > "C&heques Devueltos" > "&Listado": a new returned check.
    TfrmMan_DVC2* ListadoDVC1Click();
    // "&Mantenimiento" > "C&heques Devueltos" > "&Listado": the returned checks, opened once.
    TfrmMan_DVC* ListadoDVC2Click();
    // "&Reportes" > "&Clientes": previews rptLCLT.
    void Clientes3Click();
    // rptLCLT on the customers as the data module holds them.
    std::unique_ptr<tallora::report::ReportEngine> customerListReport() const;

protected:
    void applyRights(const UserRights& user) override;

private:
    QPointer<TfrmMan_CLT> customers_;
    QPointer<TfrmMan_BIC> balances_;
    QPointer<TfrmMan_Rec> receipts_;
    QPointer<TfrmMan_CXC> collections_;
    QPointer<TfrmCon_REC> history_;
    QPointer<tallora::ui::ChildWindow> lookup_;
    QPointer<TfrmCon_CTEC> statement_;
    QPointer<TfrmCon_CTECV> salesmenStatement_;
    QPointer<TfrmCon_CFVC> overdue_;
    QPointer<TfrmCon_CTECVP> overdueByPeriod_;
    QPointer<TfrmCon_CCXC> debts_;
    QPointer<TfrmCon_HCXC> debtHistory_;
    // A receivable query opened once from `item`, the right read at the action.
    template <class Query> Query* openQuery(QPointer<Query>& open, QAction* item);
    QPointer<TfrmMan_RPD> discounts_;
    QPointer<TfrmMan_DVC> returnedChecks_;
};

} // namespace tallora::receivables
