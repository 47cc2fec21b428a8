#pragma once
// TfrmCon_BCXP: the statement of the loans still owed ("Consulta - Prestamos
// - Estado Cuenta"): each with what its payments have paid and what remains,
// of one bank or all, of a day or a span of days, of the book chosen;
// printed by rptBCXP grouped by bank, with totals per bank and currency.

#include "bank/BankQuery.h"

#include <QCheckBox>
#include <QComboBox>

namespace tallora::bank {

class TfrmMen_Ban;

class TfrmCon_BCXP : public BankQuery {
    Q_OBJECT
public:
    explicit TfrmCon_BCXP(TfrmMen_Ban& main, QWidget* parent = nullptr);
    ~TfrmCon_BCXP() override;

    enum View { Todos, PorDia, DesdeHasta };

    QCheckBox* chkBanco;
    tallora::ui::LookupCombo* cbxBanco;
    QComboBox* cbxVer;

    // The bank chosen (0: none).
    FilterRow& banco() { return *banco_; }
    // The book mark passed to the report: "", "*" or "*+".
    QString PDContabilidad;

    void cbxVerChange();
    void cmdFiltrarClick() override;
    std::unique_ptr<tallora::report::ReportEngine> report() override;

    // CXP_PBC: the loans; DAT_BAN2: their banks.
    tallora::data::Dataset& loans() const { return loans_; }
    tallora::data::Dataset& banks() const { return banks_; }

private:
    tallora::data::Dataset& loans_;
    tallora::data::Dataset& banks_;
    tallora::data::Dataset& totals_;
    std::unique_ptr<tallora::data::Dataset> bankList_;
    std::unique_ptr<FilterRow> banco_;
};

} // namespace tallora::bank
