#pragma once
// The two small forms that start a register of a month (the minor-expense
// register, the purchase register 606; the sales register 607 starts from the
// options too, then asks only for a year):
//
//  RegisterOptions       "Generacion - Opciones": "Como desea generar el
//                        Registro de <name>?" with "En Base a un &Periodo"
//                        and "En &Blanco".
//  RegisterPeriodChoice  "Seleccionar Periodo": the register's "Periodo"
//                        group (Año, Mes, the read-only Periodo shown as the
//                        month is chosen), "&Seleccionar" and "&Cancelar".
//                        Closed without a choice, it cancels the new row.
//
// A form derives from one, connects the buttons to its own handlers and
// appends or opens its own register.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLineEdit>
#include <QPushButton>

namespace tallora::accounting {

class TfrmMen_Con;

class RegisterOptions : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    QPushButton* cmdPeriodo;
    QPushButton* cmdBlanco;

protected:
    // `registerName`: "Gastos Menores".
    RegisterOptions(const QString& objectName, const QString& registerName, QWidget* parent);
};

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
