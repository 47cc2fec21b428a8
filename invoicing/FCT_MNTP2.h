#pragma once
// The order note ("Generar - Nota de Pedido", "Cotizaciones - Edicion"):
//
// TfrmMan_NTP2, the editor: customer, salesman, terms, promised delivery,
// who receives it, currency, lines, discount (changed only through the
// supervisor's authorisation) and ITBIS. The save posts the note with its
// lines and their mirror copy in one transaction; it refuses a line set
// whose articles that ask for a stock check do not fit the stock on hand
// less what other saved notes order (TfrmMan_PNTP2::StockRefusal).
// TfrmMan_PNTP22, "Desea Añadir un Producto:": "&Nuevo" or "&De la Cartera
// del Cliente" (offered when the customer keeps products).
// TfrmMan_PNTP23, the customer's kept products: the chosen one becomes a line.
//
// One unit: the two product dialogs are opened only by this editor's "Añadir".

#include "common/ListChoice.h"
#include "common/OptionsWindow.h"
#include "invoicing/NoteEditor.h"
#include "posting/InterDatCom.h"

#include <QPushButton>
#include <memory>

namespace tallora::invoicing {

extern const DocumentMirror OrderNoteMirror;

class TfrmMan_PNTP22;
class TfrmMan_PNTP23;

class TfrmMan_NTP2 : public NoteEditor {
    Q_OBJECT
public:
    // Over the current row of DAT_NTP, in insert or edit state.
    explicit TfrmMan_NTP2(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxCondiciones;
    tallora::ui::LineEdit* txtEntregaPrometida;
    QToolButton* cmdModfDescuento;

    // The choice when the customer keeps products, else the line form.
    tallora::ui::ChildWindow* cmdAnadirClick() override;
    // The customer's ITBIS: DAT_PMT.IMP_PMT when it pays ITBIS, else 0.
    void cbxClienteClick() override;

    // "&Nuevo": an empty line in the line form.
    NoteLineEditor* newLine();
    // A kept product (article, description, quantity, price) as a new line,
    // priced in the note's currency; refused with its message, and the line
    // dropped, when it does not fit the stock.
    NoteLineEditor* keptProductLine(int article, const QString& description, double quantity,
                                    tallora::data::Money price);

protected:
    NoteLineEditor* makeLineEditor() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;
};

class TfrmMan_PNTP22 : public OptionsWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PNTP22(TfrmMan_NTP2& editor, QWidget* parent = nullptr);

    QPushButton* cmdNuevo;
    QPushButton* cmdCartera;

    NoteLineEditor* cmdNuevoClick();
    TfrmMan_PNTP23* cmdCarteraClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<TfrmMan_NTP2> editor_;
    bool Gen = false;
};

class TfrmMan_PNTP23 : public ListChoice {
    Q_OBJECT
public:
    TfrmMan_PNTP23(TfrmMan_NTP2& editor, InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::Grid* grdProductos;
    tallora::data::Dataset& products() const { return list(); }
    NoteLineEditor* cmdSeleccionarClick();

protected:
    void choose() override { cmdSeleccionarClick(); }
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<TfrmMan_NTP2> editor_;
    bool Gen = false;
};

} // namespace tallora::invoicing
