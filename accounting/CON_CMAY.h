#pragma once
// TfrmCon_MAY: "Consulta - Mayor", the ledger of one account between two
// dates: its own lines (not its sub-accounts'), each with its nature-signed
// amount, and the balance before the start and at the end. The account is
// chosen by code ("Buscar") or by name on the query windows' filter row.
// On ChildWindow itself: one account's ledger with its balances, not QueryWindow's "Ver:".

#include "common/FilterRow.h"
#include "data/Dataset.h"
#include "services/books/Consolidation.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_MAY : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_MAY(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmCon_MAY() override;

    tallora::ui::SpinEdit* speCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxCuenta;
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QComboBox* cbxOrganizar; // "Por Fecha", "Por Cod. de Referencia"
    ConsolidationCheck* chkConsolidados;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    tallora::ui::Grid* grdDatos;
    tallora::ui::LineEdit* txtBalanceInicial;
    tallora::ui::LineEdit* txtBalanceFinal;
    QString PDContabilidad;

    bool cmdBuscarClick();
    void cmdFiltrarClick();
    tallora::report::ReportPreview* cmdGenerarClick();
    // rptCTC_MAY over what the window shows.
    std::unique_ptr<tallora::report::ReportEngine> report() const;

    FilterRow& filter() const { return *filter_; }
    tallora::data::Dataset& CTC_MAY() const { return *lines_; }
    tallora::data::Dataset& CNS_CTC() const { return *account_; }

private:
    TfrmMen_Con& main_;
    std::unique_ptr<FilterRow> filter_;
    std::unique_ptr<tallora::data::Dataset> lines_;
    std::unique_ptr<tallora::data::Dataset> account_;
};

} // namespace tallora::accounting
