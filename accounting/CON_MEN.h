#pragma once
// TfrmMen_Con: the accounting program's main window: its menu tree, the rights
// that govern it, and the windows each item opens.

#include "common/MainForm.h"

class QMenu;
class QAction;

namespace tallora::accounting {

class TCon_Dat;

// The rights of the accounting menus: an item needs its top menu's right,
// checked again when it runs; "&Entradas", which no right of its own
// governs, needs the program's access right.
enum class AccountingMenu { Entradas, Mantenimiento, Consultas };
const ActionRights<AccountingMenu>& AccountingRights();

class TfrmMen_Con : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_Con();

    TCon_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(AccountingMenu menu) const;

    QMenu *Entradas1, *Mantenimiento1, *Consultas1, *Reportes1;
    QAction *Diario1, *DesembolsosCJS1, *ReposicionesCJS1, *GastosMenores1, *ProveedoresInformales1,
        *ComprasdeBienesyServicios1, *VentasdeBienesyServicios1, *FormulariodeIT11;
    QAction *CatalogodeCuentas1, *Clasificacion6061, *Diario2, *Parametros1, *ListadoCJS,
        *DesembolsosCJS2, *ReposicionesCJS2, *GastosMenores2, *ProveedoresInformales2,
        *ComprasdeBienesyServicios2, *VentasdeBienesyServicios2, *FormulariodeIT12,
        *NumerodeComprobanteFiscal1, *CierreContable1, *BloqueosdeTransacciones1;
    QAction *Diario3, *DiarioEntradasAutomaticas1, *BalancedeComprobacion1, *Mayor1,
        *EstadoFinanciero1, *ITBIS1, *ComprobantesFiscalesExistencia1, *MovimientosCJS;

    void CatalogodeCuentas1Click();
    void Clasificacion6061Click();
    void Diario1Click(); // a new journal entry
    void Diario2Click(); // the journal entries
    void Parametros1Click();
    void NumerodeComprobanteFiscal1Click();
    // Group 1 alone opens the parameters and the fiscal-number series.
    bool administratorsOnly();

    // The journal queries and the transaction locks.
    void Diario3Click();
    void DiarioEntradasAutomaticas1Click();
    void BloqueosdeTransacciones1Click();
    // Fiscal numbers and petty cash.
    void ComprobantesFiscalesExistencia1Click();
    void ListadoCJSClick();
    void MovimientosCJSClick();
    void DesembolsosCJS1Click();  // a new disbursement
    void DesembolsosCJS2Click();  // the disbursements
    void ReposicionesCJS1Click(); // a new replenishment
    void ReposicionesCJS2Click(); // the replenishments
    // The books: ledger, trial balance, financial statements, accounting close.
    void Mayor1Click();
    void BalancedeComprobacion1Click();
    void EstadoFinanciero1Click();
    void CierreContable1Click();
    // The minor-expense and informal-supplier registers.
    void GastosMenores1Click();         // the options of a new register
    void GastosMenores2Click();         // the registers
    void ProveedoresInformales1Click(); // a new register
    void ProveedoresInformales2Click(); // the registers
    // The purchase register 606.
    void ComprasdeBienesyServicios1Click(); // the options of a new register
    void ComprasdeBienesyServicios2Click(); // the registers
    // The IT-1 return and the ITBIS query.
    void FormulariodeIT11Click(); // a new return
    void FormulariodeIT12Click(); // the returns
    void ITBIS1Click();
    // The sales register 607.
    void VentasdeBienesyServicios1Click(); // the options of a new register
    void VentasdeBienesyServicios2Click(); // the registers

protected:
    void applyRights(const UserRights& user) override;

private:
    void connectFiscalAndPettyCash();
    void connectBooksMenu();
    void connectRegisters();
    void connectTaxReturns();
};

} // namespace tallora::accounting
