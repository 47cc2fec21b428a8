#pragma once
// BankQuery: the frame of the bank's query windows. The criteria a window
// lays out above a read-only grid, "&Filtrar" and "&Generar Reporte" (the
// report previewed), the date boxes and the bank account chosen that several
// windows share, and the main window's report datasets the window fills,
// closed with it. A window lays out its criteria (setCriteria), fills in
// cmdFiltrarClick() and report(), and ends its constructor with showRows().
//
//   TfrmCon_LBN(TfrmMen_Ban& main)
//       : BankQuery(main, {"frmCon_LBN", "Consulta - Libro de Banco", {760, 440}}),
//         rows_(main.reportData("DAT_LBN")), account_(main.reportData("DAT_CBN2")) {
//       fills({&rows_, &account_});
//       cbxCuenta = addAccountChoice();
//       addDateBoxes(false);
//       setCriteria(criteria);  // the window's own layout of its controls
//       showRows(rows_, Columns);
//   }

#include "bank/BankContext.h"
#include "common/FilterRow.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace tallora::report {
class ReportEngine;
}

namespace tallora::bank {

class BankQuery : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~BankQuery() override;

    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    tallora::ui::Grid* grdDatos;
    // Made by addDateBoxes(); null in a window without dates ("Dia:" only with the day).
    QLabel* lblDia = nullptr;
    tallora::ui::DateEdit* dtpDia = nullptr;
    QLabel* lblDesde = nullptr;
    tallora::ui::DateEdit* dtpDesde = nullptr;
    QLabel* lblHasta = nullptr;
    tallora::ui::DateEdit* dtpHasta = nullptr;

    // The bank account chosen (0: none), in a window with addAccountChoice().
    FilterRow& cuenta() { return *cuenta_; }

    virtual void cmdFiltrarClick() = 0;
    void cmdGenerarReporteClick();
    // The report on the rows shown.
    virtual std::unique_ptr<tallora::report::ReportEngine> report() = 0;

protected:
    struct Frame {
        QString objectName = {};
        QString caption = {};
        QSize size = {};
        bool fixedSize = false;
    };
    BankQuery(BankContext main, const Frame& frame, QWidget* parent);

    // The main window's report datasets the window opens: closed when it closes.
    void fills(QList<tallora::data::Dataset*> datasets) { filled_ = std::move(datasets); }

    // The window's criteria, above the grid.
    void setCriteria(QLayout* criteria);
    // One row of criteria: `controls`, then "&Filtrar", and "&Generar Reporte" at the right.
    QHBoxLayout* criteriaRow(const QList<QWidget*>& controls);
    // Runs the first filter and shows `rows` in the grid: a constructor's last step.
    void showRows(tallora::data::Dataset& rows, const QList<tallora::data::GridColumn>& columns);

    // "Desde:" and "Hasta:", and "Dia:" with `withDay`, each showing today.
    void addDateBoxes(bool withDay);
    // The date boxes in the order they stand in a row, labels included.
    QList<QWidget*> dateBoxes() const;
    // Shows "Dia:" or "Desde:" and "Hasta:" (each set to today) and hides the rest.
    void showDateBoxes(bool day, bool span);
    // The earlier and the later of "Desde:" and "Hasta:", whichever box holds which.
    QDate from() const;
    QDate to() const;
    // "<column> = ?" on the day, or "<column> BETWEEN ? AND ?" on the span; the
    // dates are appended to `params`.
    QString dateCondition(const QString& column, bool day, QVariantList& params) const;

    // cbxCuenta: the bank account chosen from the data module's DAT_CBN, read by cuenta().
    tallora::ui::LookupCombo* addAccountChoice();

    void closeEvent(QCloseEvent* event) override;

    BankContext main_;

private:
    QList<tallora::data::Dataset*> filled_;
    QVBoxLayout* layout_;
    std::unique_ptr<FilterRow> cuenta_;
};

} // namespace tallora::bank
