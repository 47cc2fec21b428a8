#pragma once
// TfrmMan_DPT2: a deposit the card company makes for card sales ("Deposito
// Tarjetas Cr"): the gross sales, less its charges and the ITBIS it retained,
// reach the bank account. One save writes, in one transaction: the card
// company's cash invoice (DAT_FDC, made by the system, paid, its three
// account lines: the bank's ledger account the net, the company's account the
// charges, the retained-ITBIS account the ITBIS, IMP2_FDC the ITBIS so the 606
// shows it), its entry "[FDC][<id>]" (those lines debited, the general cash
// credited the gross, all at the deposit's sell rate on a foreign account),
// the system deposit of the net (type 2, SIS_DPO 1) with its bank-ledger row,
// and the twins: the card deposit's always, the others as the switches say.
// PostCardDeposit (BankPosting.h) writes them; the invoice goes through the
// payables' invoice save with the card deposit's own entry lines.
//
// TfrmMan_DPT: the list ("Mantenimiento - Deposito Tarjetas Cr").

#include "bank/BankContext.h"
#include "bank/BankPosting.h"
#include "common/MaintenanceWindows.h"

#include <memory>

class QAction;

namespace tallora::bank {

class TfrmMan_DPT2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DPT2(BankContext main, QWidget* parent = nullptr);
    ~TfrmMan_DPT2() override;

    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LookupCombo* cbxProveedor;
    tallora::ui::LineEdit* txtNumFactura;
    tallora::ui::LineEdit* txtNumerodeCF;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtCargos;
    tallora::ui::LineEdit* txtITBIS;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::Memo* memNotas;
    tallora::ui::LineEdit* txtCodigo;

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The currency follows the bank account.
    void followAccount();

    BankContext main_;
    std::unique_ptr<tallora::data::Dataset> suppliers_;
};

class TfrmMan_DPT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DPT(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    TfrmMan_DPT2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    BankContext main_;
};

} // namespace tallora::bank
