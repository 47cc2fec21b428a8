#pragma once
// TfrmMen_FCT: the invoicing program's main window ("Facturacion"): its menu
// tree and toolbar, the rights that govern them, the windows each item
// opens, the cash balance, and the report helper the invoicing windows print
// through (the company row and the fiscal types bound to every report).

#include "common/MainForm.h"

#include <QPointer>
#include <QTimer>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
namespace tallora::report {
class ReportEngine;
}

namespace tallora::customers {
class TfrmCon_CLT;
}

namespace tallora::invoicing {

class TFCT_Dat;
class TfrmMan_CMP;
class TfrmMan_FPMT;
class TfrmMan_CLT31;
class TfrmCon_FAC;
class TfrmCon_FACR;
class TfrmCon_FAC3;
class TfrmGen_FAC;
class TfrmMan_FAC;
class TfrmGen_NTC;
class TfrmMan_NTC;
class TfrmCon_NDC;
class TfrmGen_NTD;
class TfrmMan_NTD;
class TfrmGen_NTP;
class TfrmMan_NTP;

// The rights of the invoicing menus: every item needs its top menu's right,
// read again when it runs ("&Generar" and "&Mantenimiento" share one).
enum class InvoicingMenu { Generar, Mantenimiento, Consultas, Reportes };
const ActionRights<InvoicingMenu>& InvoicingRights();

// "El Balance de Caja es el Siguiente" with the petty and the general cash
// balances: the stored journal lines of DAT_PMT's CCC_CTC and CCG_CTC,
// debits less credits, each with thousands separators and two decimals (a
// negative balance shows as negative).
QString CashBalanceText(tallora::data::Connection& db);

class TfrmMen_FCT : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_FCT();
    ~TfrmMen_FCT() override;

    TFCT_Dat& data() const;

    using TfrmMen::mayDo;
    // Whether the session's user may use an item of `menu`, read now.
    bool mayDo(InvoicingMenu menu) const;

    // 1 while the invoice (credit-note) list was opened by its history query
    // to edit one document; the editor's close sets it back to 0.
    int FLAG_MANT = 0;
    int FLAG_MANT_NTC = 0;
    // The change-flag timer: invoicing watches no flags, so its handler is empty.
    QTimer tmrFacturacion2;

    QMenu *Generar1, *Mantenimiento1, *Consultas1, *Reportes1, *Facturas3;
    // "&Generar"
    QAction *Facturas1, *NotasdePedido1, *NotasdeCredito1, *NotasdeDebito1;
    // "&Mantenimiento"
    QAction *DatosdelaCompania1, *Parametros1, *Clientes1, *Facturas2, *NotasdePedido2,
        *NotasdeCredito2, *NotasdeDebito2;
    // "&Consultas"
    QAction *Clientes2, *BalanceenCaja1, *HistoricodeFacturas1, *Resumen1, *FacturacionPorClientes1,
        *NotadeCredito1;
    // "&Reportes"
    QAction* VendedoresLST;

    // The toolbar "Accesos Directos", its buttons in their order.
    QToolBar* ToolBar1;
    QAction *cmdCotizacion, *cmdNotadePed, *cmdConduce, *cmdFactura, *cmdNotadeCred, *cmdBalance,
        *cmdSalir;

    // "&Generar" > "&Facturas" (and the toolbar's "&Facturas"): the ways of
    // starting an invoice; the item stays off until the chain ends.
    TfrmGen_FAC* Facturas1Click();
    // "&Mantenimiento" > "&Facturas": the invoice list, opened once.
    TfrmMan_FAC* Facturas2Click();
    // "&Datos de la Compañia": the company data, opened once.
    TfrmMan_CMP* DatosdelaCompania1Click();
    // "&Parametros": for administrators only, opened once.
    TfrmMan_FPMT* Parametros1Click();
    // "&Clientes" of "&Mantenimiento": the customer list, opened once.
    TfrmMan_CLT31* Clientes1Click();
    // "C&lientes" of "&Consultas" (F11): the customer lookup, opened once.
    tallora::customers::TfrmCon_CLT* Clientes2Click();
    // "Notas de &Credito" of "&Generar" (and the toolbar): the start of a note.
    TfrmGen_NTC* NotasdeCredito1Click();
    // "No&tas de Credito": the credit-note list, opened once.
    TfrmMan_NTC* NotasdeCredito2Click();
    // "&Notas de Credito" of "&Consultas": the credit-note query, opened once.
    TfrmCon_NDC* NotadeCredito1Click();
    // "&Balance en Caja": the cash balance message.
    void BalanceenCaja1Click();
    // The debit notes ("Notas de &Debito", hidden): the invoice choice and the list.
    TfrmGen_NTD* NotasdeDebito1Click();
    TfrmMan_NTD* NotasdeDebito2Click();
    // The order notes ("&Notas de Pedido", hidden): the start options and the list.
    TfrmGen_NTP* NotasdePedido1Click();
    TfrmMan_NTP* NotasdePedido2Click();
    // "&Consultas" > "&Facturas": the invoice queries, each opened once.
    TfrmCon_FAC* HistoricodeFacturas1Click();
    TfrmCon_FACR* Resumen1Click();
    TfrmCon_FAC3* FacturacionPorClientes1Click();

    // The report project `project` with the company data (DAT_CMP) and the
    // fiscal types (NCF_TIP) bound after `datasets`.
    std::unique_ptr<tallora::report::ReportEngine> invoicingReport(const QString& project,
                                                                   ReportDatasets datasets) const;

protected:
    void applyRights(const UserRights& user) override;

private:
    // Each toolbar button as its item can be chosen now.
    void followItems();
    // The items whose state the toolbar buttons follow.
    QList<QAction*> followedItems() const;

    QPointer<TfrmMan_CMP> company_;
    QPointer<TfrmMan_FPMT> parameters_;
    QPointer<TfrmMan_CLT31> customers_;
    QPointer<TfrmMan_FAC> invoices_;
    QPointer<tallora::customers::TfrmCon_CLT> lookup_;
    QPointer<TfrmMan_NTC> creditNotes_;
    QPointer<TfrmCon_NDC> creditNoteQuery_;
    QPointer<TfrmMan_NTD> debitNotes_;
    QPointer<TfrmMan_NTP> orderNotes_;
    QPointer<TfrmCon_FAC> invoiceHistory_;
    QPointer<TfrmCon_FACR> invoiceSummary_;
    QPointer<TfrmCon_FAC3> invoicesByCustomer_;
};

} // namespace tallora::invoicing
