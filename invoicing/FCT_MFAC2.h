#pragma once
// TfrmMan_FAC2: "Facturas", the one window in which an invoice is made or
// changed, over the data module's DAT_FAC row in insert state (a new invoice
// whose header a starting form filled) or edit state (a stored one, from the
// list). Header, the lines (FAC_DTA) on two pages, the totals worked out after
// every change, the billed-party rule (terms, fiscal number proposal, ITBIS
// rate), the vehicle rule, the due date, the discounts behind a supervisor
// (TfrmMan_DFAC2), and "&Aceptar": the save (InvoicePosting.h) in one
// transaction. The lines are a working set under a temporary key until the
// save, so "&Cancelar" leaves a stored invoice and its twin as they were.
//
// Opening, from a starting form:
//   DAT_FAC->append(); ... header values ...
//   auto* editor = new TfrmMan_FAC2(main);
//   editor->setWindowTitle("Generar - Factura");
//   editor->setOpenedBy(main.Facturas1);
//   main.showChild(editor);
//   editor->addLine({...});                           // the order's lines, if any
//   if (editor->cbxFacturadoaClick()) editor->totales();
// and from the list, with DAT_FAC in edit: editCurrentRow("Facturas - Edicion", ...).

#include "common/DocumentEditor.h"
#include "data/Money.h"
#include "invoicing/InvoicingContext.h"
#include "invoicing/SaleLines.h"

#include <QPointer>
#include <functional>
#include <optional>

class QTabWidget;
class QToolButton;

namespace tallora::invoicing {

class TfrmMan_DFAC2;
struct DeductibleInvoiceStart;

// One line as a starting form adds it (FAC_DTA under the editor's working key).
struct InvoiceLine {
    double CTD_FAC = 0;
    int COD_TIP = 0; // section
    int COD_ATR = 0;
    QString DSC_ATR = QStringLiteral(" ");
    tallora::data::Money PRE_FAC = {};
    tallora::data::Money VAL_FAC = {};
    int COD_CLF = 0;
    int COD_EDM = 0;
};

// What the parameter row gives an invoice: the editor and the starting forms.
struct InvoiceStartParameters {
    int CON_PMT = 1;
    int ANC_PMT = 0;
    int IMP_PMT = 0;
    double TDC_PMT = 0, TDC2_PMT = 0;
    static InvoiceStartParameters read(tallora::data::Connection& db);
};

class TfrmMan_FAC2 : public DocumentEditor, public SaleLinesHost {
    Q_OBJECT
public:
    explicit TfrmMan_FAC2(InvoicingContext main, QWidget* parent = nullptr);
    ~TfrmMan_FAC2() override;

    // The invoice's COD_ORD, COD_CLT and COD_CND when the window opened;
    // CLT_Ant follows the billed party each time its rule ran.
    int ORD_Ant = 0, CLT_Ant = 0, CND_ANT = 0;
    int DTA_COD() const { return temporaryKey(); }

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtOrdenNo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtFechaVenc;
    tallora::ui::LookupCombo* cbxCliente;
    tallora::ui::LookupCombo* cbxFacturadoa;
    tallora::ui::LookupCombo* cbxVehiculo;
    QToolButton* cmdBuscarVHC;
    tallora::ui::LookupCombo* cbxCondiciones;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtNumerodeCF;
    tallora::ui::LineEdit* txtTotPiezas;
    tallora::ui::LineEdit* TXTNUMSINIESTRO;
    tallora::ui::Memo* memNotas;
    tallora::ui::LineEdit *txtSubTotal1, *txtSubTotal2, *txtDescuento, *txtDescuento21,
        *txtDescuento2, *txtDescuento22, *txtITBIS, *txtITBIS2, *txtTotal, *txtDeducible;
    QToolButton *cmdModDescuento, *cmdModDescuento2;
    QTabWidget* pctDetalles;
    tallora::ui::Grid *grdTrabajos, *grdPiezas;
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;

    // "Buscar Cliente": the vehicle search, which its opener provides (it
    // disables this window while it is open).
    std::function<tallora::ui::ChildWindow*(TfrmMan_FAC2&)> vehicleSearch;
    // An edited invoice saved by a user of a group other than 1: the reprint
    // options of invoice `id`, which its opener provides.
    std::function<void(int id)> reprintOptions;
    // Prints invoice `id` (the answer Yes to the print question).
    std::function<void(int id)> printInvoice;

    // The totals of DAT_FAC from the working lines, discounts, rate and
    // deductible (nothing unless DAT_FAC is in insert or edit).
    void totales() override;
    // The billed-party rule: terms, fiscal number proposal, ITBIS rate. False
    // when the billed party's type has no fiscal number left: the error was
    // shown and the window is closing.
    bool cbxFacturadoaClick();
    void cbxVehiculoClick();
    void cbxCondicionesClick();
    // The invoice's date plus the days of its terms; null without a date.
    QDate dueDate() const;
    void pctDetallesChange();
    // Adds and posts a line under the working key (the starting forms).
    void addLine(const InvoiceLine& line);

    // The line buttons; each returns the window it opened, or null when refused.
    tallora::ui::ChildWindow* cmdAnadirClick();
    tallora::ui::ChildWindow* cmdModificarClick();
    void cmdRemoverClick();
    TfrmMan_DFAC2* cmdModDescuentoClick(int kind);
    tallora::ui::ChildWindow* cmdBuscarVHCClick();

    // SaleLinesHost
    tallora::data::Dataset& saleHeader() const override { return dataset(); }
    tallora::data::Dataset& saleLines() const override;
    int saleWorkingKey() const override { return temporaryKey(); }
    void showSaleWindow(tallora::ui::ChildWindow* window) override;
    void saleLinesChanged() override;

protected:
    bool checkDocument() override;
    int saveDocument() override;
    void afterSave(int id) override;
    bool closesAfterSave() const override { return !startsDeductible_; }
    void closeEvent(QCloseEvent* event) override;

private:
    void startDeductibleInvoice(const DeductibleInvoiceStart& start);
    void showLines(bool parts);
    void followDeductible(bool locked);

    InvoicingContext main_;
    SaleWindows saleWindows_;
    bool startsDeductible_ = false;
    bool wasNew_ = false;
};

} // namespace tallora::invoicing
