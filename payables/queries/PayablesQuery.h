#pragma once
// PayablesQuery: the frame every query window of the payables program shares.
// Its result dataset in a read-only grid, "&Filtrar" and "&Generar Reporte",
// the consolidated choice (the "Datos Consolidados" box or the question) with
// the report parameter PDContabilidad, and the "Ver:" choice (all, a supplier,
// one day, a range of days) turned into a bound predicate. A window fills in
// its own choices, its statement in cmdFiltrarClick() and its report's data.
//
//   QVariantList params;
//   const QString where = viewPredicate("DAT_RPP.FCH_RPP", "DAT_RPP.COD_PVD", params);
//   openResult(sql + where, params, Columns);

#include "common/FilterRow.h"
#include "data/Dataset.h"
#include "payables/PayablesContext.h"
#include "services/books/Consolidation.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::payables {

class PayablesQuery : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    enum class View { Todos, PorProveedor, PorDia, DesdeHasta };
    // How a window names its supplier: by number in "Ver:", by name in
    // "Ver:", or by name behind a "Proveedor" check box.
    enum class SupplierInput { None, Number, Name, Checked };

    ~PayablesQuery() override;

    // "*+" consolidated, "*" the own book, empty for book 1.
    QString PDContabilidad;

    QComboBox* cbxFiltro;
    QLabel* lblProveedor;
    tallora::ui::SpinEdit* speProveedor = nullptr;
    QCheckBox* chkProveedor = nullptr;
    tallora::ui::LookupCombo* cbxProveedor = nullptr;
    QLabel *lblDia, *lblDesde, *lblHasta;
    tallora::ui::DateEdit *dtpDia, *dtpDesde, *dtpHasta;
    ConsolidationCheck* chkConsolidados = nullptr; // null where the window asks
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    tallora::ui::Grid* grdDatos;

    tallora::data::Dataset& result() const { return *result_; }
    FilterRow* supplier() const { return supplier_.get(); }
    View view() const;
    void setView(View view);

    virtual void cmdFiltrarClick() = 0;
    std::unique_ptr<tallora::report::ReportEngine> report() const;
    void cmdGenerarClick();

protected:
    struct Settings {
        QString objectName;
        QString caption;
        QList<View> views;
        SupplierInput supplier = SupplierInput::None;
        bool checkBox = false;    // "Datos Consolidados"; else the question
        bool datesAlways = false; // "Desde:" and "Hasta:" whatever the view
        QString project;          // the report project
        QString resultName;       // the result's data connection in it
    };
    PayablesQuery(PayablesContext main, Settings settings, QWidget* parent);

    // The consolidation choice from the box or the question; sets PDContabilidad.
    Consolidation consolidation();
    // The earlier and the later of "Desde:" and "Hasta:".
    QDate from() const;
    QDate to() const;
    // The chosen supplier, 0 when the choice names none.
    int chosenSupplier() const;
    // " AND ..." for the view and the supplier choice on the given columns,
    // its values appended to `params`; empty when all rows are asked for.
    QString viewPredicate(const QString& dateColumn, const QString& supplierColumn,
                          QVariantList& params) const;
    void openResult(const QString& sql, const QVariantList& params,
                    const QList<tallora::data::GridColumn>& columns);
    // The report's data besides the result.
    virtual QList<QPair<QString, tallora::data::Dataset*>> reportData() const { return {}; }

    // Rows for a window's own controls: beside "Ver:" and beside the buttons.
    QHBoxLayout* choices;
    QHBoxLayout* buttons;

    PayablesContext main_;

private:
    void cbxFiltroChange();

    Settings settings_;
    std::unique_ptr<FilterRow> supplier_;
    std::unique_ptr<tallora::data::Dataset> result_;
};

// A lookup combo on a filter row of CNS_PMT over `master`, starting at key 0.
tallora::ui::LookupCombo* FilterCombo(FilterRow& row, tallora::data::Dataset& master,
                                      const QString& key, const QString& display,
                                      const char* objectName);

// The money columns of the result grids.
tallora::data::GridColumn MoneyColumn(const QString& field, const QString& caption,
                                      int width = 100);

} // namespace tallora::payables
