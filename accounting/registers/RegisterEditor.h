#pragma once
// RegisterEditor: what the minor-expense register (TfrmMan_RGM2) and the
// informal-supplier register (TfrmMan_RPI2) share. A DocumentEditor whose
// header is issued under a fiscal number of the register's type and paid in
// one of four ways:
//
//  open    the lines' working set; a new register is proposed the lowest free
//          number of its type (none: the error, and the form closes).
//  save    checks (lines, total, payment type, bank account, paying account);
//          a check (type 4) or petty-cash (type 1) payment opens the payment
//          dialog, which runs the register's save inside its own transaction;
//          other types save at once. The save claims the number (a new
//          register), works out the paying account, posts the journal entry
//          with RegisterEntryLines (replacing the stored one), drops a payment
//          document of another type than the one now chosen, and copies the
//          register and its entry to the mirror database.
//
// A form adds its own controls and fills in registerAmounts() and, when it
// has some, extraChecks() and the hooks of DocumentEditor it needs.

#include "accounting/registers/RegisterPosting.h"
#include "common/DocumentEditor.h"
#include "posting/InterDatCom.h"

#include <QPointer>
#include <QToolButton>
#include <memory>

class TfrmMan_CHQC;
class TfrmMan_DCJC3;
class QHBoxLayout;

namespace tallora::accounting {

class TfrmMen_Con;

// What tells the two registers apart for the code they share.
struct RegisterKind {
    QString table;       // DAT_RGM
    QString key;         // ID_RGM
    QString lineTable;   // RGM_DTA
    QString lineKey;     // COD_RGM
    QString dateColumn;  // FCH_RGM
    QString totalColumn; // TOT_RGM
    QString numberField; // NCCL_RGM, the number's text shown
    int fiscalType;      // 8, 9
    QString (*tag)(const QString& id);
    QString detailName; // "Registro de Gastos Menores", the entry's detail
    QString noLines;    // the refusal of a register without lines
    const DocumentMirror* mirror;
    // The lines that post, under one key: account and debit of each, and the
    // sums ITBIS paid, ITBIS retained, ISR retained, total.
    QString debitsSql;
    QString sumsSql;
};

class RegisterEditor : public DocumentEditor {
    Q_OBJECT
public:
    RegisterEditor(TfrmMen_Con& main, const RegisterKind& kind, tallora::data::Dataset& header,
                   tallora::data::Dataset& lines, const QList<tallora::data::GridColumn>& columns,
                   QWidget* parent = nullptr);
    ~RegisterEditor() override;

    // False when a new register found no fiscal number: the form is to close.
    bool isOpen() const { return open_; }
    // The payment dialog "&Aceptar" opened (type 4 a check, type 1 a
    // disbursement); null while none is open.
    TfrmMan_CHQC* checkDialog() const;
    TfrmMan_DCJC3* disbursementDialog() const;

    QLineEdit* txtCodigo;
    QLineEdit* txtNCF;
    tallora::ui::LineEdit* txtFecha;
    QLineEdit* txtNombre;
    QLineEdit* txtRNC;
    QLineEdit* txtDireccion;
    QLineEdit* txtTelefono;
    tallora::ui::LookupCombo* cbxTipoPago;
    tallora::ui::LookupCombo* cbxCtaBanco;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    QLineEdit* txtTotal;

    // The amounts of the lines under `linesKey` that post (RegisterPosting.h).
    RegisterAmounts registerAmounts(int linesKey) const;
    // What the payment dialog is given to pay, before the save.
    tallora::data::Money paymentAmount() const { return registerAmounts(temporaryKey()).payment(); }
    virtual QString beneficiary() const = 0;
    // The line buttons and their keys.
    virtual void cmdAnadirClick() = 0;
    virtual void cmdRemoverClick() = 0;
    virtual void cmdModificarClick() = 0;

    void totales() final;
    void cbxTipoPagoChange();

protected:
    TfrmMen_Con& main() const { return main_; }
    const RegisterKind& kind() const { return kind_; }
    // A row of the form's own: after the company's, before the payment's.
    void addHeaderRow(const QString& label, QWidget* field);
    void addHeaderRow(QWidget* field);
    // The bar under the grid, for buttons of the form's own.
    QHBoxLayout* lineBar() const { return lineBar_; }

    // After the form added its controls: the working set and, for a new
    // register, the fiscal number.
    void openRegister();
    // The form's totals into the header (TOT_ etc.), from the working set.
    virtual void computeTotals() = 0;
    // The form's checks after the shared ones; false stops the save.
    virtual bool extraChecks() { return true; }

    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;
    void routeSave() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showTotal();

    TfrmMen_Con& main_;
    const RegisterKind& kind_;
    tallora::data::Dataset& lines_;
    int nextRow_ = 0;
    QHBoxLayout* lineBar_;
    bool open_ = true;
    QPointer<TfrmMan_CHQC> check_;
    QPointer<TfrmMan_DCJC3> disbursement_;
    // The check's account lines, from the entry of the save in progress.
    std::vector<CheckLine> checkLines_;
};

// Deletes register `id` of `kind` with everything it wrote, each row with its
// twin: its check or disbursement with their lines and ledger rows, its
// journal entry, its lines and itself, in one transaction (the caller's when
// there is one). Its fiscal number stays used.
void DeleteRegister(tallora::data::Connection& db, const RegisterKind& kind, int id);

} // namespace tallora::accounting
