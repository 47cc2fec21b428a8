#pragma once
// TfrmMan_RBS2: the purchase register 606 ("Registro de Compras de Bienes y
// Servicios"): one month's purchases, new (the options form) or stored (the
// list's "&Editar"). The caller has put the data module's DAT_RBS in insert
// or edit state. Its lines are a working set until "&Aceptar": "&Regenerar"
// (the month's documents, RegeneratePurchaseLines), "Añadir", "Remover" and
// "Modificar" leave a stored register as it was when the form is cancelled.
// After the save the print form opens.

#include "common/DocumentEditor.h"

#include <QToolButton>

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS3;

class TfrmMan_RBS2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_RBS2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_RBS2() override;

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    QLineEdit* txtRNC;
    tallora::ui::LineEdit* txtAno;
    tallora::ui::LookupCombo* cbxMes;
    QLineEdit* txtPeriodo;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    tallora::ui::LineEdit* txtTMFC;
    tallora::ui::LineEdit* txtTIMP1;
    tallora::ui::LineEdit* txtTIMP2;
    QPushButton* cmdRegenerar;

    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();
    void cmdRegenerarClick();
    // The print form the save opened; null before.
    TfrmMan_RBS3* printForm() const;

protected:
    void totales() override;
    bool checkDocument() override;
    void afterSave(int id) override;

private:
    // The totals into the header; the lines counted in the same read.
    int totalLines();
    void openLine(const QString& caption);

    TfrmMen_Con& main_;
    QPointer<TfrmMan_RBS3> print_;
};

// Opens the register form on the new DAT_RBS row, as the options form does.
TfrmMan_RBS2* OpenNewPurchaseRegister(TfrmMen_Con& main);

} // namespace tallora::accounting
