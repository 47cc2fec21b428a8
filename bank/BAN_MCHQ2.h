#pragma once
// TfrmMan_CHQ2: a check written in the bank ("Movimientos - Cheques -
// Creacion/Edicion"): bank account, date, number, payee, amount, concept and
// the account lines the amount is charged to. The save writes, in one
// transaction, the check and its lines, its entry "[CHQ][<id>]" (the bank
// account's ledger account credited, each line debited, at the check's sell
// rate when the account is in another currency), its bank-ledger row of type
// 3 and the twins of all of them (bank/CheckPosting.h). "&Cancelar" leaves
// everything as it was.
//
// TfrmMan_CCHQ2: one account line ("Cuentas - Añadir/Modificar"): an active
// account, chosen by name or by code, and its amount.

#include "bank/BankContext.h"
#include "bank/CheckPosting.h"
#include "common/DocumentEditor.h"

#include <QToolButton>

namespace tallora::bank {

class TfrmMan_CHQ2 : public DocumentEditor {
    Q_OBJECT
public:
    // Over the current row of the data module's DAT_CHQ, in insert state (a
    // new check) or edit state (a stored one, from the list).
    explicit TfrmMan_CHQ2(BankContext main, QWidget* parent = nullptr);
    // The same over the kind's own tables (a transfer's).
    TfrmMan_CHQ2(BankContext main, const OutgoingKind& kind, QWidget* parent = nullptr);
    ~TfrmMan_CHQ2() override;

    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LineEdit* txtBeneficiario;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::Memo* memConcepto;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;

    // Each returns the line window it opened, or null when refused.
    EditWindow* cmdAnadirClick();
    EditWindow* cmdModificarClick();
    void cmdRemoverClick();

    // The ledger account of the check's bank account (0 when none).
    int bankLedgerAccount() const;

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

    QString column(const char* prefix) const;
    BankContext main_;
    const OutgoingKind& kind_;
    tallora::data::Dataset& lines_;

private:
    BankEntry entry_;                  // posted before the header in the save under way
    std::vector<OutgoingLine> staged_; // the lines as the check before the save read them
    EditWindow* openLine(const QString& caption);
};

class TfrmMan_CCHQ2 : public EditWindow {
    Q_OBJECT
public:
    // `bankAccount` is the ledger account of the check's bank account, which
    // no line may charge.
    TfrmMan_CCHQ2(BankContext main, int bankAccount, tallora::data::Dataset& lines,
                  QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxCuenta;
    tallora::ui::SpinEdit* speCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::LineEdit* txtMonto;

    void cbxCuentaClick();
    bool cmdBuscarClick();
    void cmdAceptarClick() override;

private:
    void showCode();

    BankContext main_;
    int bankAccount_;
};

} // namespace tallora::bank
