#pragma once
// TfrmCon_NCB / TfrmCon_NDB: the lines of the credit or debit notes of one
// bank account between two dates ("Consulta - Comisiones - Notas de
// Credito", "... de Debito"), of every concept or of the one ticked under
// "Clasificacion:", by concept and date; printed by rptNCB2 / rptNDB2 with
// the account in NomCuenta, the total of each concept and the totals per
// currency. One implementation for both; BankNoteKind holds the kind.

#include "bank/BankQuery.h"

#include <QCheckBox>

namespace tallora::bank {

class TfrmMen_Ban;
struct BankNoteKind;

class TfrmCon_NCB : public BankQuery {
    Q_OBJECT
public:
    TfrmCon_NCB(TfrmMen_Ban& main, const BankNoteKind& kind, QWidget* parent = nullptr);
    ~TfrmCon_NCB() override;

    tallora::ui::LookupCombo* cbxCuenta;
    QCheckBox* chxClasificacion;
    tallora::ui::LookupCombo* cbxClasificacion;

    // The concept chosen (0: none).
    FilterRow& clasificacion() { return *clasificacion_; }

    void cmdFiltrarClick() override;
    std::unique_ptr<tallora::report::ReportEngine> report() override;

    // DAT_NCB2 / DAT_NDB2: the lines; DAT_CCT / DAT_DCT: their concepts;
    // TOT_DAT_NCB2 / TOT_DAT_NDB2: their sum per currency.
    tallora::data::Dataset& lines() const { return lines_; }
    tallora::data::Dataset& concepts() const { return concepts_; }
    tallora::data::Dataset& totals() const { return totals_; }

private:
    const BankNoteKind& kind_;
    tallora::data::Dataset& lines_;
    tallora::data::Dataset& concepts_;
    tallora::data::Dataset& totals_;
    std::unique_ptr<FilterRow> clasificacion_;
};

} // namespace tallora::bank
