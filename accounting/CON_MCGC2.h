#pragma once
// TfrmMan_CGC2: the accounts of one 606 expense class ("Cuentas de Gastos -
// Clasificacion (606) - Edicion"), a document whose lines are the class's
// accounts. The list puts the class's row in edit; the changes are staged in
// a working set of CGC_DTA: "&Aceptar" replaces the class's accounts and
// copies them to the mirror database in one transaction (the class's row
// itself is not written); closing without it leaves the stored accounts and
// their copy exactly as they were.

#include "common/DocumentEditor.h"
#include "ui/DataControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_CCGC2;

class TfrmMan_CGC2 : public DocumentEditor {
    Q_OBJECT
public:
    TfrmMan_CGC2(TfrmMen_Con& main, int classId, const QString& description,
                 QWidget* parent = nullptr);
    ~TfrmMan_CGC2() override;

    QLineEdit* txtCodigo;
    QLineEdit* txtClasificacion;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;

    int classId() const { return classId_; }
    const DocumentLines& lines() const { return lineSet(); }

    // Each picker handler returns the picker it opened, or null.
    TfrmMan_CCGC2* cmdAnadirClick();
    TfrmMan_CCGC2* cmdModificarClick();
    void cmdRemoverClick();

protected:
    bool checkDocument() override;
    // Only the accounts and their copy, forced whatever the switches.
    int saveDocument() override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMan_CCGC2* openPicker(const QString& caption);

    TfrmMen_Con& main_;
    int classId_;
};

} // namespace tallora::accounting
