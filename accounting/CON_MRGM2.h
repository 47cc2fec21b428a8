#pragma once
// TfrmMan_RGM2: the minor-expense register ("Registro de Gastos Menores"): a
// tax period's small expenses without a supplier's receipt, under a fiscal
// number of type 8, new (the options form) or stored (the list's "&Editar").
// The caller has put the data module's DAT_RGM in insert or edit state.
// "&Regenerar" fills the lines from the period's manual petty-cash
// disbursements; those lines were posted and paid by their disbursements, so
// they post nothing again, and no other register takes them.

#include "accounting/registers/RegisterEditor.h"

class QGroupBox;

namespace tallora::accounting {

// The register as the mirror copy sees it, its lines under the twin.
extern const DocumentMirror MinorExpenseRegisterMirror;
extern const RegisterKind MinorExpenseRegister;

class TfrmMan_RGM2 : public RegisterEditor {
    Q_OBJECT
public:
    explicit TfrmMan_RGM2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_RGM2() override;

    // The temporary key of the lines (DTA_COD).
    int DTA_COD = 0;
    tallora::ui::LineEdit* txtAno;
    tallora::ui::LookupCombo* cbxMes;
    QLineEdit* txtPeriodo;
    QPushButton* cmdRegenerar;

    QString beneficiary() const override;

    void cmdAnadirClick() override;
    void cmdRemoverClick() override;
    void cmdModificarClick() override;
    void cmdRegenerarClick();
    void periodoChange();

protected:
    void computeTotals() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    void openLine(const QString& caption);
};

// The "Periodo" group of a minor-expense register ("Año:", "Mes:" and the
// read-only "Periodo:"), bound to the data module's DAT_RGM; shared by the
// register form and the period form.
struct RegisterPeriodGroup {
    QGroupBox* group;
    tallora::ui::LineEdit* txtAno;
    tallora::ui::LookupCombo* cbxMes;
    QLineEdit* txtPeriodo;
};
RegisterPeriodGroup MakeRegisterPeriodGroup(TfrmMen_Con& main);
// The same group on another register of a month (`header` with COD_MES and
// the year in `yearField`): the purchase register 606.
RegisterPeriodGroup MakeRegisterPeriodGroup(TfrmMen_Con& main, tallora::data::Dataset& header,
                                            const QString& yearField);
// PRD_RGM: the year followed by the month as two digits (202512), written
// into the register being edited and returned.
QString UpdateRegisterPeriod(tallora::data::Dataset& rgm);
// The same into `periodField` of another register of a month.
QString UpdateRegisterPeriod(tallora::data::Dataset& header, const QString& yearField,
                             const QString& periodField);

// rptRGM on register `id`, previewed.
void PrintMinorExpenseRegister(TfrmMen_Con& main, int id, QWidget* parent);

} // namespace tallora::accounting
