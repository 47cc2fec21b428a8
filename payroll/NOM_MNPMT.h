#pragma once
// TfrmMan_NPMT: the payroll parameters of the own database ("Mantenimiento -
// Parametros"): the contributions with their calculation types, the ISR scale
// (kept, read by no computation) and the accounts of each posted run total,
// the lunch-discount pair among them.

#include "common/MaintenanceWindows.h"
#include "payroll/NOM_MNPMT2.h"
#include "payroll/PayrollContext.h"

#include <QTabWidget>
#include <map>
#include <memory>

class AccountPicker;

namespace tallora::payroll {

class TfrmMan_NPMT : public EditWindow {
    Q_OBJECT
public:
    // On the own database's parameter row, a new one when there is none.
    explicit TfrmMan_NPMT(PayrollContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit *txtInfotep, *txtARS, *txtAFP;
    tallora::ui::LookupCombo *cbxTipoInfotep, *cbxTipoARS, *cbxTipoAFP;
    tallora::ui::Grid* grdEscala;
    QTabWidget* pgcParametros;
    // The account pickers by column (PEE1_CTC, ...).
    std::map<QString, AccountPicker*> cuentas;

    TfrmMan_NPMT2* cmdAnadirClick();
    TfrmMan_NPMT2* cmdModificarClick();
    void cmdRemoverClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMan_NPMT2* openScale(const QString& caption);
    PayrollContext main_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
};

} // namespace tallora::payroll
