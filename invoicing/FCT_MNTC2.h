#pragma once
// TfrmMan_NTC2: the credit note ("Notas de Credito"; "Generar - Notas de
// Credito" or "Notas de Credito - Edicion"): customer, who receives it,
// currency and fiscal number over its lines on two pages ("Todos los
// Trabajos": classes other than 3; "Piezas Requeridas": class 3), and the
// totals, discounts and ITBIS the note takes from its invoice or the
// parameters. Its save (CreditNotes.h) claims the fiscal number, settles the
// invoice, posts the entry, returns the stock and copies all of it to the
// mirror database in one transaction, then offers to print the note.

#include "common/DocumentEditor.h"
#include "invoicing/CreditNotes.h"
#include "invoicing/InvoicingContext.h"
#include "invoicing/SaleLines.h"

#include <QTabWidget>
#include <QToolButton>

namespace tallora::invoicing {

// The credit note's lines for the sale line forms: their picker says "Notas
// de Credito - <section>", lists a section unordered and a product may come
// twice.
extern const SaleLineKind CreditNoteLines;

inline const QString CreditNoteSaveFailedMessage = QStringLiteral(
    "Se a producido un error al tratar de guardar la Nota de Credito\r\nPor Favor Verifique los "
    "Datos de la misma en especial la \r\nDireccion y los Comentarios.");

class TfrmMan_NTC2 : public DocumentEditor, public SaleLinesHost {
    Q_OBJECT
public:
    // Over the data module's current DAT_NTC row, in insert state (a started
    // note) or edit state (a stored note, from the list). The opener fills a
    // new note's lines under DTA_COD() and then calls start().
    explicit TfrmMan_NTC2(InvoicingContext main, QWidget* parent = nullptr);
    ~TfrmMan_NTC2() override;

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxCliente;
    tallora::ui::Memo* memEntregadoa;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtNumerodeCF;
    QTabWidget* pctDetalles;
    tallora::ui::Grid* grdDetalles1;
    tallora::ui::Grid* grdDetalles2;
    tallora::ui::Memo* memNotas;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;

    // The lines' working key (the forms' DTA_COD).
    int DTA_COD() const { return temporaryKey(); }
    // The lines shown, the ITBIS rule, the totals and the fiscal number: false
    // when no number is left (the opener closes the editor).
    bool start();
    // The fiscal number rule: false when none is left.
    bool asignar_ncf();
    void cbxClienteClick();
    void pctDetallesChange();
    void cmdRemoverClick();
    // The line buttons; each returns the window it opened, or null when refused.
    tallora::ui::ChildWindow* cmdAnadirClick();
    tallora::ui::ChildWindow* cmdModificarClick();

    // SaleLinesHost
    tallora::data::Dataset& saleHeader() const override { return dataset(); }
    tallora::data::Dataset& saleLines() const override { return lines_; }
    int saleWorkingKey() const override { return temporaryKey(); }
    void showSaleWindow(tallora::ui::ChildWindow* window) override;
    void saleLinesChanged() override;
    void recompute() { totales(); }

protected:
    void totales() override;
    bool checkDocument() override;
    void routeSave() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The ITBIS rate `itbis` and the totals it gives.
    void applyItbis(int itbis);

    InvoicingContext main_;
    tallora::data::Dataset& lines_;
    SaleWindows saleWindows_;
    // What the save's transaction read and posted before the note's row, for
    // its later steps (set again when the save runs again).
    CreditNoteParameters params_;
    CreditNotePosting posting_;
};

} // namespace tallora::invoicing
