#pragma once
// TfrmMan_PDP2: a payment of a bank loan ("Pagos de Prestamos"): date,
// principal, interest, other charges, their total and the payment type. A
// payment by check (type 4) is saved by its check ("Generar - Cheque"), which
// writes the payment, its entry and the check in one transaction; any other
// type is saved at once, and a payment no longer made by check loses its
// check. The save credits the account the money leaves from, debits the
// loan account with the principal and the financial expenses with the rest,
// and sets the loan's state.
//
// TfrmGen_PDP: the loans still owed of the book, with their balance, to
// start a payment of one.

#include "bank/BankContext.h"
#include "bank/BankPosting.h"
#include "common/MaintenanceWindows.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"

#include <functional>

class TfrmMan_CHQC;

namespace tallora::bank {

class TfrmMan_PDP2 : public EditWindow {
    Q_OBJECT
public:
    // Over the current row of the data module's DAT_PDP, in insert or edit state.
    explicit TfrmMan_PDP2(BankContext main, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtNumPrestamo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtIntereses;
    tallora::ui::LineEdit* txtOtrosCargos;
    tallora::ui::LineEdit* txtTotal;
    tallora::ui::LookupCombo* cbxTipodePago;
    tallora::ui::Memo* memNotas;

    // TOT_PDP = MNT_PDP + INT_PDP + OCF_PDP while the row is being edited.
    void totales();
    void cmdAceptarClick() override;
    // The payment's check: a new one, or the payment's own when it has one.
    TfrmMan_CHQC* openCheck();
    // The check opened by the last "&Aceptar" (null when none).
    TfrmMan_CHQC* check() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BankContext main_;
    QPointer<TfrmMan_CHQC> check_;
};

// On ChildWindow itself: a fixed list to pick from, with no search value for
// ChoiceSearchWindow and no data-module dataset for ListWindow.
class TfrmGen_PDP : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // `start` opens the payment editor on the payment appended to DAT_PDP.
    TfrmGen_PDP(BankContext main, std::function<void()> start, QWidget* parent = nullptr);
    ~TfrmGen_PDP() override;

    tallora::ui::Grid* grdDatos;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    tallora::data::Dataset& loans() const { return *loans_; }
    void cmdAceptarClick();

private:
    BankContext main_;
    std::function<void()> start_;
    std::unique_ptr<tallora::data::Dataset> loans_;
};

} // namespace tallora::bank
