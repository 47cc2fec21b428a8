#pragma once
// TfrmMan_FDC2: a purchase or expense invoice of a supplier ("Generar -
// Factura de Compras y Gastos" / "Factura de Compras y Gastos - Edicion"):
// supplier, invoice and fiscal numbers, terms, origin, payment type and the
// credited account, currency and rate, sub-total and taxes, notes, the
// account lines, and the charge to an employee. The lines are a working set
// until "&Aceptar"; the save is SavePurchaseInvoice (services/payments), run
// at once on credit or for cash and an account, or by the check or
// disbursement dialog that pays a cash invoice at once. A new invoice's
// window stays open for the next one.

#include "common/DocumentEditor.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"

#include <QCheckBox>
#include <QPointer>
#include <QToolButton>
#include <memory>
#include <optional>

class AccountPicker;
struct EmployeeCharge;

namespace tallora::payables {

class TfrmMen_CPP;
class TCPP_Dat;

class TfrmMan_FDC2 : public DocumentEditor {
    Q_OBJECT
public:
    // Opens on the data module's DAT_FDC row: a new invoice (StartNewInvoice)
    // or a stored one the list put in edit state.
    explicit TfrmMan_FDC2(TfrmMen_CPP& main, QWidget* parent = nullptr);
    ~TfrmMan_FDC2() override;

    // Appends the new invoice row with its defaults (the menu item, and the
    // next invoice after a save).
    static void StartNewInvoice(TCPP_Dat& data);

    // The working key of the lines, and the terms and payment type the
    // invoice had when it was opened.
    int DTA_COD = 0;
    int CND_ANT = 0;
    int TPG_ANT = 0;

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxProveedor;
    QToolButton* cmdBuscarPVD;
    QToolButton* cmdAgregarPVD;
    tallora::ui::LineEdit* txtNumFactura;
    tallora::ui::LookupCombo* cbxCondiciones;
    tallora::ui::LineEdit* txtNCF;
    tallora::ui::LineEdit* txtNCF2;
    tallora::ui::LookupCombo* cbxClasificacion;
    tallora::ui::LookupCombo* cbxOrigen;
    tallora::ui::LookupCombo* cbxTipodePago;
    AccountPicker* pckCuenta;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtTasa;
    tallora::ui::LineEdit* txtSubTotal;
    tallora::ui::LineEdit* txtITBIS;
    tallora::ui::LineEdit* txtTotal;
    tallora::ui::LookupCombo* cbxTipoRetencion;
    tallora::ui::LineEdit* txtITBISRetenido;
    tallora::ui::Memo* memNotas;
    tallora::ui::Grid* grdCuentas;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    QCheckBox* chxEmpleado;
    tallora::ui::LookupCombo* cbxEmpleado;
    tallora::ui::LookupCombo* cbxPeriodo;
    tallora::ui::LookupCombo* cbxMes;
    tallora::ui::LineEdit* txtMontoEmp;

    void totales() override;
    void cbxOrigenClick();
    void cbxTipodePagoClick();
    void chxEmpleadoClick();
    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();
    void cmdBuscarPVDClick();
    void cmdAgregarPVDClick();

    // The payment dialog a cash invoice opened, while it is open.
    TfrmMan_CHQC* checkDialog() const { return check_; }
    TfrmMan_DCJC3* disbursementDialog() const { return disbursement_; }

protected:
    bool checkDocument() override;
    void routeSave() override;
    int saveDocument() override;
    void afterSave(int id) override;
    bool closesAfterSave() const override { return !savingNew_; }
    void closeEvent(QCloseEvent* event) override;

private:
    void openLine(const QString& caption);
    // The employee charge as the block shows it; none when not checked.
    std::optional<EmployeeCharge> charge() const;
    void showCharge();
    // What the payment dialogs are given: the invoice's amount less what is
    // withheld, to the supplier, paid from `source`; and the invoice's save.
    PaymentPrefill payment(int source);
    PaymentPartner partner();
    void showPayment(tallora::ui::ChildWindow* dialog);
    void openCheck();
    void openDisbursement();
    QString supplierName() const;

    TfrmMen_CPP& main_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
    QPointer<TfrmMan_CHQC> check_;
    QPointer<TfrmMan_DCJC3> disbursement_;
    bool savingNew_ = false;
    int savedId_ = 0;
};

} // namespace tallora::payables
