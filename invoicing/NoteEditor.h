#pragma once
// What the debit-note and order-note editors share: the header's fields
// (code, date, customer, salesman, "Entregado a", currency), the lines grid
// with "Añadir", "Remover" and "Modificar", the notes and the read-only
// totals (NoteTotals), and the checks of the save. Each editor adds its own
// fields, its line forms and its postings.

#include "common/DocumentEditor.h"
#include "invoicing/InvoicingContext.h"

#include <QToolButton>

namespace tallora::invoicing {

class NoteLineEditor;

class NoteEditor : public DocumentEditor {
    Q_OBJECT
public:
    ~NoteEditor() override;

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxCliente;
    tallora::ui::LineEdit* txtIDCliente;
    tallora::ui::LookupCombo* cbxVendedor;
    tallora::ui::LineEdit* txtEntregadoa;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::Grid* grdProductos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    tallora::ui::Memo* memNotas;
    tallora::ui::LineEdit* txtSubTotal;
    tallora::ui::LineEdit* txtDescP;
    tallora::ui::LineEdit* txtDescuento;
    tallora::ui::LineEdit* txtITBISP;
    tallora::ui::LineEdit* txtITBIS;
    tallora::ui::LineEdit* txtTotal;

    // Each returns the line form it opened, or null when refused.
    virtual tallora::ui::ChildWindow* cmdAnadirClick();
    NoteLineEditor* cmdModificarClick();
    void cmdRemoverClick();
    InvoicingContext main() const { return main_; }
    // A customer chosen: its ITBIS rate (see each editor).
    virtual void cbxClienteClick() {}

    void totales() override;

protected:
    NoteEditor(InvoicingContext main, tallora::data::Dataset& header, tallora::data::Dataset& lines,
               const QString& suffix, QWidget* parent);
    // Lays the fields out: `afterHeader` rows after "Moneda:", `buttons` beside
    // the line buttons. Then the lines are opened.
    void layOut(const QList<QPair<QString, QWidget*>>& afterHeader,
                const QList<QToolButton*>& buttons = {});

    bool checkDocument() override;
    // The line form over the current line of the working set.
    virtual NoteLineEditor* makeLineEditor() = 0;
    // Opens the line form as `caption`.
    NoteLineEditor* openLine(const QString& caption);
    // A new empty line in the working set.
    void startEmptyLine();
    QString column(const char* prefix) const { return QString::fromLatin1(prefix) + suffix_; }

    InvoicingContext main_;
    tallora::data::Dataset& lines_;
    QString suffix_;
    LineButtons lineButtons_;
    QString deliveryMessage_; // "Tiene que especificar quien recibe la ..."

private:
    // The totals into the header; the lines counted in the same read.
    int totalLines();
};

} // namespace tallora::invoicing
