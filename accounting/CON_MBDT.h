#pragma once
// TfrmMan_BDT: the transaction locks ("Mantenimiento - Cierre Contable"):
// periods in which the manual journal may not edit, delete or save entries
// (IsDateLocked, ValidGen.h). "&Agregar" and "&Editar" open the lock form
// TfrmMan_BDT2; "E&liminar" deletes a lock made here with its twin, never
// one that belongs to an accounting close.

#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_BDT2;
class TfrmBus_BDT;

// The lock as the mirror copy sees it: its close (COD_CRE) is the close's twin.
inline const DocumentMirror TransactionLockMirror{
    QStringLiteral("DAT_BDT"),
    QStringLiteral("ID_BDT"),
    {{QStringLiteral("COD_CRE"), QStringLiteral("DAT_CRE"), QString(), QStringLiteral("ID_CRE")}},
    {},
};

class TfrmMan_BDT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BDT(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdAgregar;

    // Each returns the window it opened, or null when refused.
    TfrmMan_BDT2* cmdAgregarClick();
    TfrmMan_BDT2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_BDT* BuscarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
