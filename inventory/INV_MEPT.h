#pragma once
// The stock entries' lists: the maintenance list TfrmMan_EPT ("Mantenimiento -
// Entradas": filter, edit, delete with everything the entry posted, print)
// and the verification list TfrmGen_EPT ("Generar - Entradas Verificacion":
// the registered entries, one opened for verification). Both find an entry
// with the shared code search ("Buscar - Entrada").

#include "common/MaintenanceWindows.h"

class QComboBox;

namespace tallora::inventory {

class TfrmMen_Inv;
class TfrmMan_EPT2;

class TfrmMan_EPT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_EPT(TfrmMen_Inv& main, QWidget* parent = nullptr);

    QComboBox* cbxFiltro; // "Todos", "Por Verificar", "Verificados"
    QPushButton *cmdEditar, *cmdEliminar, *cmdImprimir;

    void cbxFiltroChange();
    TfrmMan_EPT2* cmdEditarClick();
    void cmdEliminarClick();
    void cmdImprimirClick();
    void BuscarClick();

private:
    TfrmMen_Inv& main_;
};

class TfrmGen_EPT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmGen_EPT(TfrmMen_Inv& main, QWidget* parent = nullptr);

    QPushButton *cmdSeleccionar, *cmdCancelar;
    // True when it closed itself after opening an entry.
    bool Gen_EPT = false;

    TfrmMan_EPT2* cmdSeleccionarClick();
    void BuscarClick();

private:
    TfrmMen_Inv& main_;
};

// The columns both lists show.
QList<tallora::data::GridColumn> EntryListColumns();
// The entries' query of both lists: every entry, or by state.
QString EntryListQuery(const QString& condition = {});

} // namespace tallora::inventory
