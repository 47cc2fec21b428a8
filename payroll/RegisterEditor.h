#pragma once
// RegisterEditor: a register of employee lines under a date (Registers.h),
// a DocumentEditor whose lines are staged until "&Aceptar".

#include "common/DocumentEditor.h"
#include "payroll/PayrollContext.h"
#include "payroll/Registers.h"

class QAction;

namespace tallora::payroll {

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

// "&Generar": a new register of `kind` on a header row appended with its
// starting values, in its editor; `item` stays off while it is open.
RegisterEditor* OpenNewRegister(PayrollContext main, const RegisterKind& kind, QAction* item);

} // namespace tallora::payroll
