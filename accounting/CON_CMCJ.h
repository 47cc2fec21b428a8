#pragma once
// TfrmCon_MCJ: the movements of a petty-cash box between two dates
// ("Consulta - Movimientos Caja Chica"), with the balance before the first
// day and at the last; printed as rptCJS_MOV.
// On ChildWindow itself: one box's movements with its balances, not QueryWindow's "Ver:".

#include "common/FilterRow.h"
#include "data/Money.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_MCJ : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_MCJ(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmCon_MCJ() override;

    tallora::ui::LookupCombo* cbxCaja;
    tallora::ui::DateEdit* dtpDesde;
    tallora::ui::DateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    tallora::ui::Grid* grdDatos = nullptr;
    QLineEdit* txtBalanceInicial;
    QLineEdit* txtBalanceFinal;

    FilterRow& caja() { return *caja_; }
    // The report queries: the box's rows, and its opening and final balance.
    tallora::data::Dataset& DAT_MCJ() { return *DAT_MCJ_; }
    tallora::data::Dataset& FCH_CJS() { return *FCH_CJS_; }

    void cmdFiltrarClick();
    std::unique_ptr<tallora::report::ReportEngine> report() const;
    void cmdGenerarClick();

private:
    TfrmMen_Con& main_;
    std::unique_ptr<FilterRow> caja_;
    std::unique_ptr<tallora::data::Dataset> DAT_MCJ_;
    std::unique_ptr<tallora::data::Dataset> FCH_CJS_;
};

} // namespace tallora::accounting
