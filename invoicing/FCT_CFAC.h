#pragma once
// The invoice queries of "&Consultas" > "&Facturas": the history
// TfrmCon_FAC ("Consulta - Facturas", rptFAC2), the summary TfrmCon_FACR
// ("Consulta - Resumen", rptFAC3) and the invoicing by customer TfrmCon_FAC3
// (FCT_CFAC3.h). Each invoice row carries every DAT_FAC column and the
// computed ones: STOT3_FAC, STOT4_FAC, DES3_FAC, the deductible's net and
// ITBIS parts DDC2_FAC and DDC3_FAC, the returns TOT_DEV (its credit and
// debit notes) and BAL_FAC, the total less the returns; with the billed
// party's name and id (CLT_FAC, DCL_CLT), the terms (CND_FAC), the fiscal
// number (NCCL_FAC) and the currency's symbol (SBL_MND). Annulled invoices are
// no sales: the summary and the invoicing by customer leave them out, the
// history lists them with their state.
//
// One unit: the frame of the three queries and the two small ones over it, a
// few lines each; the invoicing by customer, the larger, has its own unit.

#include "invoicing/InvoicingContext.h"
#include "services/queries/QueryWindow.h"

#include <functional>

namespace tallora::invoicing {

class TfrmMen_FCT;
class TfrmMan_FAC2;

// "&Abrir Mantenimiento" of the history: the invoice list (its right read
// now), refused while another invoice is being worked on; else the list on
// `invoice`, read again, FLAG_MANT set, and its "&Editar" (whose own checks
// then apply). The editor, or null.
TfrmMan_FAC2* OpenInvoiceMaintenance(TfrmMen_FCT& main, int invoice);

// The invoice rows meeting the IDC_DOC comparison `idc` (">=0" or "=0"), the
// rest of the WHERE to follow (" AND ...").
QString InvoiceRowsSql(const QString& idc);

// The frame of the three: the billed party is the customer, the report has
// the company row.
class InvoiceQuery : public QueryWindow {
    Q_OBJECT
public:
    enum Order { PorCodigo, PorFecha, PorCliente, PorNumerodeCF };
    QComboBox* cbxOrganizar = nullptr;

protected:
    struct Settings {
        QString objectName = {};
        QString caption = {};
        QList<View> views = {};
        PartyInput input = PartyInput::None;
        bool organize = false;  // "Organizar:"
        QString textLabel = {}; // "Numero de Siniestro"
        QString project = {};
        QString resultName = {};
    };
    InvoiceQuery(InvoicingContext main, Settings settings, QWidget* parent);
    // " ORDER BY ..." of "Organizar:".
    QString orderBy() const;

    InvoicingContext main_;
};

class TfrmCon_FAC : public InvoiceQuery {
    Q_OBJECT
public:
    explicit TfrmCon_FAC(InvoicingContext main, QWidget* parent = nullptr);

    QPushButton* cmdAbrir;
    // "&Abrir Mantenimiento": given the invoice of the current row; unset, the
    // button is hidden.
    std::function<void(int invoice)> openMaintenance;
    void setOpenMaintenance(std::function<void(int invoice)> open);
    void cmdAbrirClick();

    void cmdFiltrarClick() override;
};

class TfrmCon_FACR : public InvoiceQuery {
    Q_OBJECT
public:
    explicit TfrmCon_FACR(InvoicingContext main, QWidget* parent = nullptr);

    void cmdFiltrarClick() override;
};

} // namespace tallora::invoicing
