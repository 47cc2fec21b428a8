#pragma once
// TfrmCon_BCom: "Consulta - Balance de Comprobacion", every account's balance
// over every entry, each account with its sub-accounts, in the debit column
// for accounts of nature 0 and the credit column otherwise; the totals count
// the level-1 accounts only. Its balances are this window's own rows of the
// session's work table CTC_BAL1 (BalanceWork).
// On ChildWindow itself: no filter or "Ver:" for QueryWindow; its rows are a work table's.

#include "data/Dataset.h"
#include "services/books/BalanceEngine.h"
#include "services/books/Consolidation.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_BCom : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_BCom(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmCon_BCom() override;

    tallora::ui::Grid* grdDatos;
    tallora::ui::LineEdit* txtTotDebito;
    tallora::ui::LineEdit* txtTotCredito;
    ConsolidationCheck* chkConsolidados;
    QPushButton* cmdImprimir;
    QString PDContabilidad;

    void Balance_Comprobacion();
    tallora::report::ReportPreview* cmdImprimirClick();
    std::unique_ptr<tallora::report::ReportEngine> report() const;

    tallora::data::Dataset& BAL_COM() const { return *rows_; }
    tallora::data::Dataset& TOT_BCOM() const { return *totals_; }
    const BalanceWork& work() const { return *work_; }

private:
    TfrmMen_Con& main_;
    std::unique_ptr<tallora::data::Dataset> rows_;
    std::unique_ptr<tallora::data::Dataset> totals_;
    std::unique_ptr<BalanceWork> work_;
};

} // namespace tallora::accounting
