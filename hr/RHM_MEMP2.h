#pragma once
// TfrmMan_EMP2: the employee editor ("Empleados"), six tabs over the
// data module's DAT_EMP row its opener put in edit or insert state: personal
// data with the photo, job data with the standing deductions, education,
// experience, references and comments. The five line tables are working sets
// under one temporary key, so "&Cancelar" leaves the stored employee and its
// twin as they were. The photo is held here and written with the save.

#include "common/DocumentEditor.h"
#include "hr/LanguageBoxes.h"

#include <QByteArray>
#include <functional>

class QLabel;
class QMenu;
class QTabWidget;
class QAction;

namespace tallora::ui {
class Grid;
} // namespace tallora::ui

namespace tallora::hr {

class TfrmMen_RHM;

class TfrmMan_EMP2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_EMP2(TfrmMen_RHM& main, QWidget* parent = nullptr);
    ~TfrmMan_EMP2() override;

    int DTA_COD() const { return temporaryKey(); }

    QTabWidget* pctEmpleado;
    QLabel* imgEmpleado;
    QMenu* ppmImagen;
    QAction *Abrir1, *Guardar1, *Limpiar1;
    LanguageBoxes languages;
    tallora::ui::Grid *grdDeducciones, *grdEducacion, *grdExperiencia, *grdReferencias,
        *grdComentarios;

    // The file the photo menu asks for: open (false) or save (true); empty
    // when the user cancels. A file dialog with "Bitmaps (*.bmp)" by default.
    std::function<QString(bool save)> choosePhotoFile;

    void AbrirClick();
    void GuardarClick();
    void LimpiarClick();
    // Standing deductions and comments; each dialog returned (null when refused).
    QWidget* cmdAnadirDeduccionClick();
    QWidget* cmdModificarDeduccionClick();
    void cmdRemoverDeduccionClick();
    QWidget* cmdAnadirComentarioClick();
    QWidget* cmdModificarComentarioClick();
    void cmdRemoverComentarioClick();

    // The photo as the bytes of a bitmap file (empty: none), and whether it
    // changed since the editor opened.
    QByteArray photo() const { return photo_; }
    // Shows and keeps `bytes` when they are a picture within the caps; else
    // says so and keeps the photo as it was. Returns whether it was taken.
    bool setPhoto(const QByteArray& bytes);
    // The placeholder picture of the program folder; false after the message
    // when it cannot be read.
    bool loadPlaceholder();

protected:
    bool checkDocument() override { return true; }
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    QWidget* personalPage();
    QWidget* jobPage();
    QWidget* educationPage();
    QWidget* linesPage(tallora::ui::Grid*& grid, tallora::data::Dataset& lines,
                       const QList<tallora::data::GridColumn>& columns);
    void showPhoto();

    TfrmMen_RHM& main_;
    QByteArray photo_;
    bool photoChanged_ = false;
};

} // namespace tallora::hr
