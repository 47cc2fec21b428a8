#pragma once
// RegisterList: the list of either register ("Mantenimiento - Registro de
// ..."): "&Editar" opens the register form on the current register, "E&liminar"
// deletes it with everything it wrote (DeleteRegister), "&Imprimir", the
// pop-up "Buscar" and "Ver" › "Entrada de Diario". A list fills in its texts
// and how its register form is made.

#include "accounting/registers/RegisterEditor.h"
#include "common/MaintenanceWindows.h"
#include "services/journalview/GEN_CDRO.h"

#include <functional>

namespace tallora::accounting {

struct RegisterListTexts {
    QString noneToEdit;   // "No hay ... para EDITAR"
    QString noneToDelete; // "No hay ... para ELIMINAR"
    QString deleteQuestion;
    QString editCaption;   // the register form's caption
    QString searchCaption; // "Buscar - ..."
    QString searchLabel;
    QString searchName; // frmBus_...
    JournalEntryTexts journal;
};

class RegisterList : public ListWindow {
    Q_OBJECT
public:
    using EditorFactory = std::function<RegisterEditor*()>;
    RegisterList(TfrmMen_Con& main, const QString& caption, tallora::data::Dataset& registers,
                 const QList<tallora::data::GridColumn>& columns, const RegisterKind& kind,
                 RegisterListTexts texts, EditorFactory editor, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;
    QAction* EntradadeDiario1;

    RegisterEditor* cmdEditarClick();
    void cmdEliminarClick();
    virtual void cmdImprimirClick() {}
    void BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

protected:
    TfrmMen_Con& main_;

private:
    const RegisterKind& kind_;
    RegisterListTexts texts_;
    EditorFactory editor_;
};

} // namespace tallora::accounting
