#pragma once
// TfrmMan_SLI2: the job-application editor ("Solicitudes de Empleo"):
// personal data, languages, and the education, experience and reference
// lines, each with its line editor. The three line tables are working sets
// under one temporary key. Applications are never copied to the mirror.

#include "common/DocumentEditor.h"
#include "hr/LanguageBoxes.h"

class QTabWidget;

namespace tallora::ui {
class Grid;
}

namespace tallora::hr {

class TfrmMen_RHM;

class TfrmMan_SLI2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_SLI2(TfrmMen_RHM& main, QWidget* parent = nullptr);

    int DTA_COD() const { return temporaryKey(); }

    QTabWidget* pctSolicitud;
    LanguageBoxes languages;
    tallora::ui::Grid *grdEducacion, *grdExperiencia, *grdReferencias;

    // The line buttons of each tab (0 education, 1 experience, 2 references);
    // each dialog returned (null when refused).
    QWidget* cmdAnadirClick(int lines);
    QWidget* cmdModificarClick(int lines);
    void cmdRemoverClick(int lines);

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;

private:
    QWidget* linesPage(int lines, tallora::ui::Grid*& grid,
                       const QList<tallora::data::GridColumn>& columns);
    tallora::data::Dataset& lineData(int lines) const;
    QWidget* lineDialog(int lines, const QString& caption);

    TfrmMen_RHM& main_;
};

} // namespace tallora::hr
