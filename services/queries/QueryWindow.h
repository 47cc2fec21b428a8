#pragma once
// QueryWindow: the frame every query window of payables, receivables and
// invoicing shares. Its result dataset in a read-only grid, "&Filtrar" and
// "&Generar Reporte", the consolidated choice (the "Datos Consolidados" box or
// the question) with the report parameter PDContabilidad, and the "Ver:"
// choice (all, one party, one day, a range of days, a text) turned into a
// bound predicate. The party is the master the window filters by (a supplier,
// a customer, a salesman), chosen by number, by name in "Ver:", by name
// behind a check box or by name always. A window fills in its own choices,
// its statement in cmdFiltrarClick() and its report's data.
//
//   QVariantList params;
//   const QString where = viewPredicate("DAT_FAC.FCH_FAC", "DAT_FAC.COD_CLT", params);
//   openResult(sql + where, params, Columns);

#include "common/FilterRow.h"
#include "common/ProgramContext.h"
#include "data/Dataset.h"
#include "services/books/Consolidation.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

class QueryWindow : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // PorParte is "Por <party>"; PorTexto a text the window matches itself.
    enum class View {
        Todos,
        PorParte,
        PorDia,
        DesdeHasta,
        PorTexto,
        PorProveedor = PorParte,
        PorCliente = PorParte
    };
    enum class PartyInput { None, Number, Name, Checked, Always };

    ~QueryWindow() override;

    // "*+" consolidated, "*" the own book, empty for book 1.
    QString PDContabilidad;

    QComboBox* cbxFiltro;
    QLabel* lblParte;
    tallora::ui::SpinEdit* speParte = nullptr;
    QCheckBox* chkParte = nullptr;
    tallora::ui::LookupCombo* cbxParte = nullptr;
    QLabel* lblTexto = nullptr;
    QLineEdit* txtTexto = nullptr;
    QLabel *lblDia, *lblDesde, *lblHasta;
    tallora::ui::DateEdit *dtpDia, *dtpDesde, *dtpHasta;
    ConsolidationCheck* chkConsolidados = nullptr; // null where the window asks
    tallora::ui::LookupCombo* cbxMoneda = nullptr; // null where no currency is chosen
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    tallora::ui::Grid* grdDatos;

    tallora::data::Dataset& result() const { return *result_; }
    FilterRow* party() const { return party_.get(); }
    // The currency chosen in "Moneda:"; null where the window has none.
    FilterRow* currency() const { return currency_.get(); }
    View view() const;
    void setView(View view);

    virtual void cmdFiltrarClick() = 0;
    std::unique_ptr<tallora::report::ReportEngine> report() const;
    void cmdGenerarClick();

protected:
    struct Party {
        QString name = {};                        // "Proveedor", "Cliente", "Vendedor"
        tallora::data::Dataset* master = nullptr; // listed by name
        QString key = {}, display = {};           // its key and name columns
    };
    struct Settings {
        QString objectName = {};
        QString caption = {};
        QList<View> views = {};
        PartyInput input = PartyInput::None;
        Party party = {};
        bool checkBox = false;                     // "Datos Consolidados"; else the question
        bool datesAlways = false;                  // "Desde:" and "Hasta:" whatever the view
        QString textLabel = {};                    // the label of PorTexto's box
        QString project = {};                      // the report project
        QString resultName = {};                   // the result's data connection in it
        tallora::data::Dataset* company = nullptr; // the company row of the report
    };
    QueryWindow(ProgramContext& context, Settings settings, QWidget* parent);
    // "Moneda:" at the end of the choices: one currency of `currencies`
    // (DAT_MND), starting at 0, the local currency.
    void addCurrencyChoice(tallora::data::Dataset& currencies);

    // The consolidation choice from the box or the question; sets PDContabilidad.
    Consolidation consolidation();
    // The earlier and the later of "Desde:" and "Hasta:".
    QDate from() const;
    QDate to() const;
    // The chosen party, 0 when the choice names none.
    int chosenParty() const;
    // Whether the window's choice limits the rows to one party.
    bool partyChosen() const;
    // " AND ..." for the view and the party choice on the given columns, its
    // values appended to `params`; empty when all rows are asked for.
    // PorTexto is left to the window.
    QString viewPredicate(const QString& dateColumn, const QString& partyColumn,
                          QVariantList& params) const;
    void openResult(const QString& sql, const QVariantList& params,
                    const QList<tallora::data::GridColumn>& columns);
    // The report's data besides the result.
    virtual QList<QPair<QString, tallora::data::Dataset*>> reportData() const { return {}; }
    // The parameters a window passes before PDContabilidad.
    virtual void reportParameters(tallora::report::ReportEngine&) const {}

    // Rows for a window's own controls: beside "Ver:" and beside the buttons.
    QHBoxLayout* choices;
    QHBoxLayout* buttons;

private:
    void cbxFiltroChange();

    ProgramContext& context_;
    Settings settings_;
    std::unique_ptr<FilterRow> party_;
    std::unique_ptr<FilterRow> currency_;
    std::unique_ptr<tallora::data::Dataset> result_;
};

// A lookup combo on a filter row of CNS_PMT over `master`, starting at key 0.
tallora::ui::LookupCombo* FilterCombo(FilterRow& row, tallora::data::Dataset& master,
                                      const QString& key, const QString& display,
                                      const char* objectName);

// The money columns of the result grids.
tallora::data::GridColumn MoneyColumn(const QString& field, const QString& caption,
                                      int width = 100);
