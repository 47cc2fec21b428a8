#pragma once
// Starting an invoice ("&Generar" > "&Facturas"): the options TfrmGen_FAC
// ("Generacion - Opciones"), leading to the work-order choice (FCT_GFAC2), the
// deductible choice (FCT_GFAC22) or the blank way's owner step (FCT_GFAC3) and
// vehicle step (FCT_MFAC4); and what those ways share. Each way appends the new
// invoice to the data module's DAT_FAC with its starting values and ends in
// the invoice editor. "&Generar" > "&Facturas" stays off through the whole
// chain: a choice closed without choosing opens the options again, the
// options closed without a way give the item back.

#include "common/OptionsWindow.h"
#include "invoicing/FCT_MFAC2.h"
#include "ui/ChildWindow.h"

#include <QPushButton>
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

// Appends a new invoice of kind `kind` (COD_TIP) to `fac` (insert state) with
// the columns every way of starting writes alike.
void AppendInvoiceRow(tallora::data::Dataset& fac, const InvoiceStartParameters& pmt, int kind);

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

class TfrmGen_FAC : public OptionsWindow {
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

} // namespace tallora::invoicing
