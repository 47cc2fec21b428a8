#pragma once
// TfrmMen_Ban: the bank program's main window ("Banco"): its menu tree, the
// rights that govern it, the "&Generar" handlers that start a new document
// with today's date and the parameter row's rates, the windows each item
// opens, and the report datasets the bank's queries print.

#include "common/MainForm.h"

#include <QHash>
#include <QPointer>
#include <memory>

class QMenu;
class QAction;
class MasterList;
class MasterLists;
namespace tallora::data {
class Dataset;
}

namespace tallora::bank {

class TBan_Dat;
class TfrmMan_BIB;
class TfrmMan_CHQ;
class TfrmMan_CHQ2;
class TfrmCon_CHQ;
class TfrmCon_BalCNB;
class TfrmMan_PBC;
class TfrmMan_PBC2;
class TfrmMan_PDP;
class TfrmMan_PDP2;
class TfrmGen_PDP;
class TfrmCon_LBN;
class TfrmCon_PBC;
class TfrmCon_PDP;
class TfrmCon_BCXP;
class TfrmMan_DPO;
class TfrmMan_DPO2;
class TfrmCon_DPO;
class TfrmMan_NCB;
class TfrmMan_TCE;
class TfrmMan_TCE2;
class TfrmCon_TCE;
class TfrmMan_DPT;
class TfrmMan_DPT2;
class TfrmMan_NCB2;
class TfrmCon_NCB;

// The rights of the bank menus: "&Generar" and "&Mantenimiento" share one.
enum class BankMenu { Generar, Mantenimiento, Consultas };
const ActionRights<BankMenu>& BankRights();

// The documents "&Generar" starts, each in its data-module table.
enum class BankDocument {
    Cheque,
    Deposito,
    DepositoTarjeta,
    Transferencia,
    NotaCredito,
    NotaDebito,
    Prestamo
};

class TfrmMen_Ban : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_Ban();
    ~TfrmMen_Ban() override;

    TBan_Dat& data() const;

    using TfrmMen::mayDo;
    bool mayDo(BankMenu menu) const;

    // The change-flag poll: the bank polls nothing, so it is never started.
    QTimer tmrBanco2;

    QMenu *Generar1, *Mantenimiento1, *Consultas1;
    QAction *Depositos1, *DepositoTarjetasCr1, *Cheques1, *Transferencias1, *NotasdeCredito1,
        *NotasdeDebito1, *ListadoPBC1, *PagosPDP1;
    QAction *Bancos1, *CuentasdeBanco1, *BalancesIniciales1, *Depositos2, *DepositoTarjetasCr2,
        *Cheques2, *Transferencias2, *NCBCuentas, *NCBLista, *NDBCuentas, *NDBLista, *ListadoPBC2,
        *PagosPDP2;
    QAction *Balance1, *LibrodeBanco1, *Depositos3, *Cheques3, *Transferencias3, *NotasdeCredito3,
        *NotasdeDebito3, *HistoricoPBC1, *PagosPDP3, *EstadodeCuenta1;

    // Appends a new row of `document` to its table: its first values, today's
    // date and the rates of the parameter row read now. The row stays in
    // insert state for the editor that saves or cancels it.
    void startNewDocument(BankDocument document);

    // "&Generar" > "&Movimientos" > "C&heques": a new check in its editor.
    TfrmMan_CHQ2* Cheques1Click();
    // "&Mantenimiento": the lists, each opened once.
    MasterList* Bancos1Click();
    MasterList* CuentasdeBanco1Click();
    TfrmMan_BIB* BalancesIniciales1Click();
    TfrmMan_CHQ* Cheques2Click();
    // "&Consultas" > "&Movimientos" > "C&heques": the check query, opened once.
    TfrmCon_CHQ* Cheques3Click();
    // "&Generar" > "&Prestamos" > "&Listado": a new loan in its editor;
    // "&Mantenimiento" > "&Prestamos" > "&Listado": the loans, opened once.
    TfrmMan_PBC2* ListadoPBC1Click();
    TfrmMan_PBC* ListadoPBC2Click();
    // "&Generar" > "&Prestamos" > "&Pagos": the loan choice, whose "&Aceptar"
    // starts the payment editor; null when no loan is owed.
    TfrmGen_PDP* PagosPDP1Click();
    // The payment editor the loan choice opened (null when none).
    TfrmMan_PDP2* newPayment() const;
    // "&Mantenimiento" > "&Prestamos" > "&Pagos": the payments, opened once.
    TfrmMan_PDP* PagosPDP2Click();
    // "&Consultas" > "&Balance" and "&Libro de Banco", each opened once.
    TfrmCon_BalCNB* Balance1Click();
    TfrmCon_LBN* LibrodeBanco1Click();
    // "&Consultas" > "&Prestamos": history, payments and statement, each opened once.
    TfrmCon_PBC* HistoricoPBC1Click();
    TfrmCon_PDP* PagosPDP3Click();
    TfrmCon_BCXP* EstadodeCuenta1Click();
    // The deposits: a new one in its editor, the list, the query.
    TfrmMan_DPO2* Depositos1Click();
    TfrmMan_DPO* Depositos2Click();
    TfrmCon_DPO* Depositos3Click();
    // The concepts of the credit and of the debit notes.
    MasterList* NCBCuentasClick();
    MasterList* NDBCuentasClick();
    // The credit and debit notes: a new one in its editor, the list.
    TfrmMan_NCB2* NotasdeCredito1Click();
    TfrmMan_NCB2* NotasdeDebito1Click();
    TfrmMan_NCB* NCBListaClick();
    TfrmMan_NCB* NDBListaClick();
    // The queries of the credit and of the debit notes' lines, each opened once.
    TfrmCon_NCB* NotasdeCredito3Click();
    TfrmCon_NCB* NotasdeDebito3Click();
    // The transfers: a new one in its editor, the list, the query.
    TfrmMan_TCE2* Transferencias1Click();
    TfrmMan_TCE* Transferencias2Click();
    TfrmCon_TCE* Transferencias3Click();
    // The card deposits: a new one in its editor, the list.
    TfrmMan_DPT2* DepositoTarjetasCr1Click();
    TfrmMan_DPT* DepositoTarjetasCr2Click();

    // The query dataset `name` of a report project (DAT_CHQ of rptCHQ, ...),
    // whose statement the query windows set.
    tallora::data::Dataset& reportData(const QString& name);

protected:
    void applyRights(const UserRights& user) override;

private:
    std::unique_ptr<MasterLists> masters_;
    QPointer<TfrmMan_CHQ2> newCheck_;
    QPointer<TfrmMan_BIB> balances_;
    QPointer<TfrmMan_CHQ> checks_;
    QPointer<TfrmCon_CHQ> checkQuery_;
    QPointer<TfrmCon_BalCNB> balanceQuery_;
    QPointer<TfrmMan_PBC2> newLoan_;
    QPointer<TfrmMan_PBC> loans_;
    QPointer<TfrmGen_PDP> loanChoice_;
    QPointer<TfrmMan_PDP2> newPayment_;
    QPointer<TfrmMan_PDP> payments_;
    QPointer<TfrmCon_LBN> ledgerQuery_;
    QPointer<TfrmCon_PBC> loanQuery_;
    QPointer<TfrmCon_PDP> paymentQuery_;
    QPointer<TfrmCon_BCXP> statement_;
    QPointer<TfrmMan_DPO2> newDeposit_;
    QPointer<TfrmMan_DPO> deposits_;
    QPointer<TfrmCon_DPO> depositQuery_;
    QPointer<TfrmMan_NCB2> newCreditNote_, newDebitNote_;
    QPointer<TfrmMan_NCB> creditNotes_, debitNotes_;
    QPointer<TfrmCon_NCB> creditNoteQuery_, debitNoteQuery_;
    QPointer<TfrmMan_TCE2> newTransfer_;
    QPointer<TfrmMan_TCE> transfers_;
    QPointer<TfrmCon_TCE> transferQuery_;
    QPointer<TfrmMan_DPT2> newCardDeposit_;
    QPointer<TfrmMan_DPT> cardDeposits_;
    QHash<QString, std::shared_ptr<tallora::data::Dataset>> reportData_;
};

} // namespace tallora::bank
