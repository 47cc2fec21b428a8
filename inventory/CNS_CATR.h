#pragma once
// TfrmCon_ATR ("Consulta - Catalogo de Productos"): the article lookup. At
// opening it computes, in one statement, every article's ledger stock at
// today (stock::LedgerStockTable, the figure every stock check uses), its
// last purchase cost and date, its average cost, the stock's value and its
// last sale date into ATR_CVP rows under a session key of its own
// (NewTemporaryKey), shows them beside the articles it searches, and deletes
// its rows when it closes. TfrmCon_ATR2 shows one article read-only.
//
//   auto* lookup = new TfrmCon_ATR(main);
//   lookup->setOpenedBy(main.CatalogodeProductos2);
//   main.showChild(lookup);

#include "common/FilterRow.h"
#include "data/Dataset.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::inventory {

class TfrmMen_Inv;
class TfrmCon_ATR2;

// On ChildWindow: a lookup over rows it computes when it opens and deletes when it closes, searched
// by name; not a period query of InventoryQuery.
class TfrmCon_ATR : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // "Buscar por:" choices, in the combo's order.
    enum Modo { Todos, PorID, PorCodigo, PorNombre };

    explicit TfrmCon_ATR(TfrmMen_Inv& main, QWidget* parent = nullptr);
    ~TfrmCon_ATR() override;

    // This lookup's key of its ATR_CVP rows, the two database names and the program folder.
    int COD_SES = 0;
    QString SIS_BD1, SIS_BD2, WDir;

    QComboBox* cbxBuscar;
    QLabel* lblBuscar;
    tallora::ui::SpinEdit* speBuscar;
    QLineEdit* txtBuscar;
    QCheckBox* chkFamilia;
    tallora::ui::LookupCombo* cbxFamilia;
    QPushButton* cmdBuscar;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdVisualizar;
    QPushButton* cmdGenerar;

    // Shows the search box the "Buscar por:" choice needs.
    void cbxBuscarClick();
    // Computes this lookup's ATR_CVP rows at today.
    void computeStock();
    // Removes this lookup's ATR_CVP rows and their working-set record.
    void dropComputedRows();
    // Lists the articles of the search, with their computed figures.
    void cmdBuscarClick();
    // The detail view of the current article (null when the list is empty).
    TfrmCon_ATR2* cmdVisualizarClick();
    // Asks which list to print and previews it.
    tallora::report::ReportPreview* cmdGenerarClick();
    // The price list (rptLCATR2) or the catalogue (rptLCATR) on the listed articles.
    std::unique_ptr<tallora::report::ReportEngine> report(bool priceList) const;

    tallora::data::Dataset& results() const { return *results_; }
    FilterRow& family() const { return *family_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMen_Inv& main_;
    std::unique_ptr<FilterRow> family_;
    std::unique_ptr<tallora::data::Dataset> results_;
    QPointer<TfrmCon_ATR2> detail_;
};

// On ChildWindow: one article shown read only, nothing saved.
class TfrmCon_ATR2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // Shows the lookup's current article.
    TfrmCon_ATR2(tallora::data::Dataset& article, QWidget* parent = nullptr);

    // Each shown value by its column, as the view shows it.
    QString shown(const QString& column) const;
    QCheckBox* chkVEX_ATR;
    QCheckBox* chkPED_ATR;
    QCheckBox* chkPEI_ATR;
    QPushButton* cmdCerrar;

private:
    QHash<QString, QLineEdit*> values_;
};

} // namespace tallora::inventory
