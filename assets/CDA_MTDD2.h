#pragma once
// TfrmMan_TDD2: the depreciation table of one asset class ("Tabla de
// Depreciaciones - Edicion"): its brackets of age in months, each with the
// percent of the current value a run charges. The class list has put
// ACT_CLS in edit state.
//
// A DocumentEditor over the class: the brackets wait in a working set, added,
// removed and changed there, until "&Aceptar" stores them in one
// transaction and copies them to the mirror database, where the class has the
// same key, whatever the switches; "&Cancelar" leaves the stored table as it was.

#include "assets/AssetsContext.h"
#include "common/DocumentEditor.h"

#include <QToolButton>

namespace tallora::assets {

class TfrmMan_TDD2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_TDD2(AssetsContext main, QWidget* parent = nullptr);
    ~TfrmMan_TDD2() override;

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtClasificacion;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;

    // The brackets' temporary key while the editor is open.
    int DTA_COD = 0;

    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();

protected:
    bool checkDocument() override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    void openBracket(const QString& caption);

    AssetsContext main_;
};

} // namespace tallora::assets
