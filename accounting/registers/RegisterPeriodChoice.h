#pragma once
// RegisterPeriodChoice: "Seleccionar Periodo", the second small form that
// starts a register of a month (after RegisterOptions): the register's
// "Periodo" group (Año, Mes, the read-only Periodo shown as the month is
// chosen), "&Seleccionar" and "&Cancelar". Closed without a choice, it
// cancels the new row. A form derives from it and connects the buttons to its
// own handlers.
// On ChildWindow itself: a base, of the register period forms.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"
#include <QLineEdit>
#include <QPushButton>

namespace tallora::accounting {

class TfrmMen_Con;

class RegisterPeriodChoice : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    tallora::ui::LineEdit* txtAno;
    tallora::ui::LookupCombo* cbxMes;
    QLineEdit* txtPeriodo;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;

protected:
    // The new row of `header` keeps its year in `yearField` and the period
    // in `periodField`.
    RegisterPeriodChoice(TfrmMen_Con& main, tallora::data::Dataset& header, QString yearField,
                         QString periodField, const QString& objectName, QWidget* parent);
    void showPeriod();
    // The register was chosen: closing no longer cancels its row.
    void markSelected() { selected_ = true; }
    void closeEvent(QCloseEvent* event) override;

private:
    tallora::data::Dataset& header_;
    QString yearField_;
    QString periodField_;
    bool selected_ = false;
};

} // namespace tallora::accounting
