#pragma once
// TfrmMen_Nom: the payroll program's main window ("Nomina"): its menu tree,
// the rights that govern it, and the "&Generar" items that start a new run
// or loan on a row appended with its starting values.

#include "common/MainForm.h"

#include <QPointer>

class QMenu;
class QAction;

namespace tallora::payroll {

class TNom_Dat;
class TfrmMan_PTEM;
class TfrmMan_PTEM2;
class TfrmMan_NMN2;
class TfrmMan_NMN;
class TfrmMan_NPMT;
class RegisterEditor;
class RegisterList;
class TfrmCon_NMN;

// The rights of the payroll menus, checked again when an item runs
// ("&Generar" and "&Mantenimiento" share one).
enum class PayrollMenu { Generar, Mantenimiento, Consultas, Reportes };
const ActionRights<PayrollMenu>& PayrollRights();

class TfrmMen_Nom : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_Nom();
    ~TfrmMen_Nom() override;

    TNom_Dat& data() const;

    using TfrmMen::mayDo;
    bool mayDo(PayrollMenu menu) const;

    QMenu *Generar1, *Mantenimiento1, *Consultas1, *Reportes1;
    QAction *Nomina1, *Prestamos1, *Adelantos1, *RegistrodeHorasExtras1;
    QAction *Nomina2, *Parametros1, *ListaPTEM, *Adelantos2, *RegistrodeHorasExtras2;
    QMenu *Prestamos2, *Empleados1;
    QAction* PagosNMN;

    // "&Generar" > "&Nomina": a new run in the run form (null when refused).
    TfrmMan_NMN2* Nomina1Click();
    // "&Generar" > "&Prestamos": a new loan in its editor.
    TfrmMan_PTEM2* Prestamos1Click();
    // "&Mantenimiento" > "&Prestamos" > "&Lista": the loan list, opened once.
    TfrmMan_PTEM* ListaPTEMClick();
    // "&Mantenimiento" > "&Nomina": the run list, opened once.
    TfrmMan_NMN* Nomina2Click();
    // "&Mantenimiento" > "&Parametros": the parameter row; the item stays off while it is open.
    TfrmMan_NPMT* Parametros1Click();
    // "&Generar" > "&Adelantos" / "&Registro de Horas Extras": a new register.
    RegisterEditor* Adelantos1Click();
    RegisterEditor* RegistrodeHorasExtras1Click();
    // "&Mantenimiento" > "&Adelantos" / "&Registro de Horas Extras": the lists, each opened once.
    RegisterList* Adelantos2Click();
    RegisterList* RegistrodeHorasExtras2Click();
    // "&Consultas" > "&Empleados" > "&Pagos": the payment query.
    TfrmCon_NMN* PagosNMNClick();

protected:
    void applyRights(const UserRights& user) override;

private:
    QPointer<TfrmMan_PTEM> loans_;
    QPointer<TfrmMan_NMN> runs_;
    QPointer<RegisterList> advances_, overtime_;
};

} // namespace tallora::payroll
