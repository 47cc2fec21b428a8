#pragma once
// TfrmCon_CTECVP: the credit invoices that fall in one age band at a chosen
// day ("Consulta - Clientes - Facturas Vencidas (Por Periodo)"): each
// invoice's balance as it stood at the end of "Al:" (applications dated up to
// it), aged from its invoice date against that day; totals per currency.
// Printed as rptCLT_ECTVP, the invoices under their customers (DAT_CLT4),
// with RPeriodo "-Al 5/3/2024 de 16-30".

#include "receivables/queries/ReceivablesQuery.h"

namespace tallora::receivables {

class TfrmCon_CTECVP : public ReceivablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CTECVP(ReceivablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_CTECVP() override;

    QString RPeriodo;
    QComboBox* cbxPeriodo;
    tallora::ui::DateEdit* dtpFecha;

    tallora::data::Dataset& DAT_CLT4() const { return *DAT_CLT4_; }

    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;
    void reportParameters(tallora::report::ReportEngine& report) const override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_CLT4_;
};

} // namespace tallora::receivables
