#pragma once
// Starting an invoice ("&Generar" > "&Facturas"): the options TfrmGen_FAC
// ("Generacion - Opciones"), the work-order choice TfrmGen_FAC2 and the
// deductible choice TfrmGen_FAC22; the blank way goes on to the owner step
// (FCT_GFAC3) and the vehicle step (FCT_MFAC4). Each way appends the new
// invoice to the data module's DAT_FAC with its starting values and ends in
// the invoice editor. "&Generar" > "&Facturas" stays off through the whole
// chain: a choice closed without choosing opens the options again, the
// options closed without a way give the item back.
//
// One unit: the options and the two choices are one chain, and each choice is a
// few lines over InvoiceChoice.

#include "data/Money.h"
#include "invoicing/FCT_MFAC2.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>
#include <optional>

namespace tallora::data {
class Connection;
class Dataset;
} // namespace tallora::data

namespace tallora::invoicing {

class TfrmMen_FCT;
class TfrmGen_FAC2;
class TfrmGen_FAC22;
class TfrmGen_FAC3;

// Appends the blank invoice of the session's `user` to `fac` (insert state).
void AppendBlankInvoice(tallora::data::Dataset& fac, const InvoiceStartParameters& pmt, int user);

// What the invoice editor asks of its opener: the vehicle search of its
// "Buscar Cliente", the reprint options and the print. Every opener (the
// ways of starting, the list) gives it these.
void PrepareInvoiceEditor(TfrmMen_FCT& main, TfrmMan_FAC2& editor);

// The first lines of a chosen order or deductible; the billed-party rule and
// the totals run after them. A blank invoice has none and runs no rule.
using StartingLines = std::optional<QList<InvoiceLine>>;

// The invoice editor over the new invoice DAT_FAC holds in insert, captioned
// `caption`, its opening item "&Generar" > "&Facturas", with `lines` added.
// Returns the editor, or null when it closed at once (no fiscal number left
// for the billed party).
TfrmMan_FAC2* OpenStartedInvoice(TfrmMen_FCT& main, const QString& caption,
                                 const StartingLines& lines);

class TfrmGen_FAC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmGen_FAC(TfrmMen_FCT& main, QWidget* parent = nullptr);

    bool GEN_FAC = false;
    QPushButton* cmdOrden;
    QPushButton* cmdDeducible;
    QPushButton* cmdBlanco;

    TfrmGen_FAC2* cmdOrdenClick();
    TfrmGen_FAC22* cmdDeducibleClick();
    // Null after the refusal of a user of group 3 or above.
    TfrmGen_FAC3* cmdBlancoClick();

private:
    TfrmMen_FCT& main_;
};

// What the two choices share: a read-only grid over their own query,
// "&Seleccionar" and "&Cancelar"; closed without choosing, the options again.
class InvoiceChoice : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~InvoiceChoice() override;

    bool GEN_FAC = false;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;
    tallora::data::Dataset& list() const { return *list_; }

    // Starts the invoice of the current row and opens the editor; null (after
    // "No hay Ordenes de Trabajo para Seleccionar", the window staying open)
    // when nothing is listed.
    TfrmMan_FAC2* cmdSeleccionarClick();

protected:
    InvoiceChoice(TfrmMen_FCT& main, const QString& caption, const QString& sql,
                  const QList<tallora::data::GridColumn>& columns, QWidget* parent);
    // Appends the new invoice from the current row; returns its first lines.
    virtual QList<InvoiceLine> start(tallora::data::Dataset& fac) = 0;
    void closeEvent(QCloseEvent* event) override;

    TfrmMen_FCT& main_;
    InvoiceStartParameters pmt_;

private:
    std::unique_ptr<tallora::data::Dataset> list_;
};

// "Seleccionar Orden de Pedido": the closed work orders of the database's
// side that no invoice bills yet; the invoice takes the order's values and lines.
class TfrmGen_FAC2 : public InvoiceChoice {
    Q_OBJECT
public:
    explicit TfrmGen_FAC2(TfrmMen_FCT& main, QWidget* parent = nullptr);

protected:
    QList<InvoiceLine> start(tallora::data::Dataset& fac) override;
};

// "Seleccionar Factura": the invoices with a deductible that no deductible
// invoice bills yet; the new invoice bills it to the owner in one line of
// the deductible article.
class TfrmGen_FAC22 : public InvoiceChoice {
    Q_OBJECT
public:
    explicit TfrmGen_FAC22(TfrmMen_FCT& main, QWidget* parent = nullptr);

protected:
    QList<InvoiceLine> start(tallora::data::Dataset& fac) override;
};

} // namespace tallora::invoicing
