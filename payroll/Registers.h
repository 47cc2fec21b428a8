#pragma once
// The payroll's registers of employee lines under a date: overtime registers
// (DAT_NHE/NHE_DTA, hours) and advances (DAT_ADEM/ADEM_DTA, amounts). One kit
// for both: the list (no "Agregar": registers start from "&Generar"), its
// search by number, the register editor (a DocumentEditor: lines staged until
// "&Aceptar", F5/F6/F7 in the grid) and the line editor. Registers are not
// posted, not mirrored, and read by no payroll run.

#include "common/DocumentEditor.h"
#include "common/MaintenanceWindows.h"
#include "payroll/PayrollContext.h"

class QAction;

namespace tallora::payroll {

struct RegisterKind {
    const char *table, *key, *lineTable, *lineKey, *date, *notes, *employeeName, *value;
    bool money;        // the line's value is an amount (else whole hours)
    const char* label; // of the line's value box
    const char* name;  // the forms' object names: frmMan_<name>...
    QString list, editor, creation, edition, search;
    QString noneToEdit, noneToDelete, deleteQuestion;
    QString project; // the header's project column, when it has one
};
const RegisterKind& OvertimeRegisters();
const RegisterKind& Advances();

class RegisterLineEditor;

// TfrmMan_NHE2, TfrmMan_ADEM2.
class RegisterEditor : public DocumentEditor {
    Q_OBJECT
public:
    // On the current header row, in insert (new) or edit (saved) state.
    RegisterEditor(PayrollContext main, const RegisterKind& kind, QWidget* parent = nullptr);

    tallora::ui::LineEdit *txtCodigo, *txtFecha;
    tallora::ui::LookupCombo* cbxProyecto = nullptr;
    tallora::ui::Grid* grdDatos;
    tallora::ui::Memo* memNotas;
    QPushButton *cmdAnadir, *cmdRemover, *cmdModificar;

    RegisterLineEditor* cmdAnadirClick();
    RegisterLineEditor* cmdModificarClick();
    void cmdRemoverClick();

protected:
    bool checkDocument() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RegisterLineEditor* openLine(const QString& caption);
    PayrollContext main_;
    const RegisterKind& kind_;
    tallora::data::Dataset& lines_;
};

// TfrmMan_ENHE2, TfrmMan_EADEM2: one line, its employee and hours or value.
class RegisterLineEditor : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    RegisterLineEditor(PayrollContext main, const RegisterKind& kind, tallora::data::Dataset& lines,
                       QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxEmpleado;
    tallora::ui::LineEdit* txtValor;
    QPushButton *cmdAceptar, *cmdCancelar;

    void cmdAceptarClick();

private:
    const RegisterKind& kind_;
    tallora::data::Dataset& lines_;
};

// TfrmMan_NHE, TfrmMan_ADEM.
class RegisterList : public ListWindow {
    Q_OBJECT
public:
    RegisterList(PayrollContext main, const RegisterKind& kind, QWidget* parent = nullptr);

    QPushButton *cmdEditar, *cmdEliminar;

    RegisterEditor* cmdEditarClick();
    void cmdEliminarClick();
    // TfrmBus_NHE, TfrmBus_ADEM.
    CodeSearchWindow* BuscarClick();

private:
    PayrollContext main_;
    const RegisterKind& kind_;
};

// "&Generar": a new register of `kind` on a header row appended with its
// starting values, in its editor; `item` stays off while it is open.
RegisterEditor* OpenNewRegister(PayrollContext main, const RegisterKind& kind, QAction* item);

} // namespace tallora::payroll
