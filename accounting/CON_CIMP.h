#pragma once
// TfrmCon_IMP: "Consulta - ITBIS", the ITBIS paid on supplier invoices
// against the ITBIS collected on customer invoices (annulled ones left out)
// between two dates, both included, and the difference to pay; each figure
// with its report (rptANA_COM, rptANA_VEN, rptRES_IMP), none when it has no
// rows. The consolidation choice is the books' (Consolidation.h).
// On ChildWindow itself: three totals and three reports, not one result grid.

#include "data/Dataset.h"
#include "services/books/Consolidation.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QDateEdit>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_IMP : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_IMP(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmCon_IMP() override;

    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    tallora::ui::LineEdit* txtCobrado; // TIMP_FAC
    tallora::ui::LineEdit* txtPagado;  // TIMP_FDC
    tallora::ui::LineEdit* txtAPagar;  // BAL_IMP
    QPushButton* cmdReporteVentas;
    QPushButton* cmdReporteCompras;
    QPushButton* cmdReporteResumen;
    ConsolidationCheck* chkConsolidados;
    QString PDContabilidad;

    void cmdFiltrarClick();
    // Each shows its report, or nothing (null) when its data has no rows.
    tallora::report::ReportPreview* cmdReporteVentasClick();
    tallora::report::ReportPreview* cmdReporteComprasClick();
    tallora::report::ReportPreview* cmdReporteResumenClick();
    // The report of `name` (rptANA_VEN, rptANA_COM, rptRES_IMP) over what the
    // window shows; null when its data has no rows.
    std::unique_ptr<tallora::report::ReportEngine> report(const QString& name) const;

    tallora::data::Dataset& ANA_COM() const { return *purchases_; }
    tallora::data::Dataset& ANA_VEN() const { return *sales_; }
    tallora::data::Dataset& RES_IMP() const { return *summary_; }

private:
    TfrmMen_Con& main_;
    std::unique_ptr<tallora::data::Dataset> purchases_;
    std::unique_ptr<tallora::data::Dataset> sales_;
    std::unique_ptr<tallora::data::Dataset> summary_;
};

} // namespace tallora::accounting
