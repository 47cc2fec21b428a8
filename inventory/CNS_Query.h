#pragma once
// The inventory's query windows, one pattern: a period ("Desde:"/"Hasta:",
// swapped when given backwards, both ends included) or a date ("Fecha:")
// with the article kind ("Clasificacion Productos:"), "&Filtrar" run at
// opening, a grid on the first dataset, and "&Generar Reporte" (and a second
// report button where the window has one) running a report project bound to
// the window's datasets as "d_rpt_<name>". Every statement is computed in the
// server with its values bound.
//
// Each window below fills in only its caption, controls, statements and
// report. Two stock figures appear: the stock query (TfrmCon_EATR) and the
// replenishment query (TfrmCon_RART) show the document-line stock
// (stock::DocumentStockTable); the article lookup shows the ledger stock.
//
//   auto* q = new TfrmCon_SPT(main);
//   q->setOpenedBy(main.Salidas3);
//   main.showChild(q);

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "inventory/InventoryContext.h"
#include "services/stock/LedgerStock.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <map>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::inventory {

// rptEPT's statements, without their condition: the entries with their
// supplier's name (PVD_EPT), and the lines of stored entries with the
// article's code and name (ATR_EPT). The single entry and the entries'
// query print through them.
extern const QString EntryReportHeader;
extern const QString EntryReportLines;

// On ChildWindow: it is itself the base of the inventory's queries.
class InventoryQuery : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    struct Settings {
        QString caption = {};
        QString objectName = {};
        bool period = true;          // "Desde:"/"Hasta:"; else "Fecha:" and the kind
        QString report = {};         // "&Generar Reporte"
        QString report2Caption = {}; // a second report button, when not empty
        QString report2 = {};
        bool dateParameter = false; // the reports receive "Fecha" as dd/MM/yyyy
    };

    // Rows per page of the window's datasets: a query's rows are one per
    // article or document, and each page read runs the whole aggregate again,
    // so the pages are large (memory follows the rows shown, never the lines
    // summed).
    static constexpr int RowsPerPage = 4096;

    InventoryQuery(InventoryContext main, Settings settings, QWidget* parent = nullptr);
    ~InventoryQuery() override;

    QDateEdit* dtpDesde = nullptr;         // "Desde:", or "Fecha:" for a date window
    QDateEdit* dtpHasta = nullptr;         // null for a date window
    QComboBox* cbxClasificacion = nullptr; // null for a period window
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    QPushButton* cmdGenerar2 = nullptr;
    tallora::ui::Grid* grdDatos;

    // The period in increasing order (a date window: the date twice).
    QDate from() const;
    QDate to() const;
    // The chosen kind COD_CSA, 0 for "Todos".
    int kind() const;

    void cmdFiltrarClick();
    tallora::report::ReportPreview* cmdGenerarClick();
    tallora::report::ReportPreview* cmdGenerar2Click();

    // The window's dataset `name` (created on first use).
    tallora::data::Dataset& dataset(const QString& name);
    // A report project bound to every dataset of the window, with "Fecha".
    std::unique_ptr<tallora::report::ReportEngine> report(const QString& project) const;
    const Settings& settings() const { return settings_; }

protected:
    // Opens the window's datasets for the chosen period or date and kind.
    virtual void filter() = 0;
    // Call once the controls exist: the grid's columns, then the first run.
    void start(const QString& gridDataset, const QList<tallora::data::GridColumn>& columns);
    // The one-row period dataset `name`: FCH_INI and FCH_FIN.
    void openPeriod(const QString& name);
    // A kind condition on `column` for "Todos" (nothing) or a kind (bound).
    QString kindCondition(const QString& column, QVariantList& params) const;

    InventoryContext main_;

private:
    Settings settings_;
    std::map<QString, std::unique_ptr<tallora::data::Dataset>> datasets_;
};

// "Consulta - Materia Prima - Existencia": every article's document-line
// stock at a date, its average cost and the stock's value.
class TfrmCon_EATR : public InventoryQuery {
public:
    // The window's statement: every article of kind `kind` (0 all) with its
    // stock at `date` and its value at the average cost, by key.
    static stock::StockTable StockOnHand(const QDate& date, int kind);

    Q_OBJECT
public:
    explicit TfrmCon_EATR(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Materia Prima - Reposicion de Inventario": the articles whose
// document-line stock at a date is below their minimum, with the shortfall.
class TfrmCon_RART : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_RART(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Salidas": the exits (materials and paint) of a period with their lines.
class TfrmCon_SPT : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_SPT(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Salidas Especiales": the special exits of a period with their lines.
class TfrmCon_SEPT : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_SEPT(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Entradas": the stock entries of a period with their lines.
class TfrmCon_EPT : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_EPT(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Salidas por Ajustero": exit lines of a period by order and worker.
class TfrmCon_SATR : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_SATR(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Salidas Especiales (Solo Detalle)": special-exit lines of a period.
class TfrmCon_SEATR : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_SEATR(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Costos de Inventario": per article, the value of the entries,
// exits and special exits of a period and their balance.
class TfrmCon_CDI : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CDI(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Costos de Venta": per article, the cost of what invoices of a
// period sold (annulled invoices are not sales).
class TfrmCon_CDV : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CDV(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

// "Consulta - Ventas por Periodo": per article, the quantity and value sold
// by the invoices of a period (annulled invoices are not sales).
class TfrmCon_VPP : public InventoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_VPP(InventoryContext main, QWidget* parent = nullptr);

protected:
    void filter() override;
};

} // namespace tallora::inventory
