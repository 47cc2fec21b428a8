#pragma once
// JournalQuery: the window the journal queries share, a list of journal
// entries chosen by "Ver:" (all, one entry, one day, a range of days) and
// ordered by "Organizar:", and a report of the listed entries with their
// lines. TfrmCon_DRO (CON_CDRO) lists every entry, TfrmCon_DRO2 (CON_CDRO2)
// only the entries made by documents.
// On ChildWindow itself: a base; its "Ver:" is by entry key, not QueryWindow's party.

#include "data/Dataset.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::accounting {

class TfrmMen_Con;

class JournalQuery : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // "Ver:" choices, in the combo's order.
    enum Filtro { Todos, PorIDDiario, PorDia, DesdeHasta };
    // "Organizar:" choices, in the combo's order.
    enum Orden { PorID, PorFecha, PorReferencia };

    // What tells the two windows apart.
    struct Settings {
        QString caption;
        QString objectName;
        QString entryLabel;       // the label of the entry-key box
        bool systemOnly;          // entries with SIS_DRO 1 only
        QString reportProject;    // rptDRO2 or rptDRO3
        QString headerConnection; // the report's names of the two queries
        QString linesConnection;
    };

    JournalQuery(TfrmMen_Con& main, const Settings& settings, QWidget* parent = nullptr);
    ~JournalQuery() override;

    tallora::ui::Grid* grdDatos;
    QComboBox* cbxFiltro;
    QLabel* lblBuscar1;
    QLabel* lblBuscar2;
    tallora::ui::SpinEdit* speBuscar;
    QDateEdit* dtpBuscar1;
    QDateEdit* dtpBuscar2;
    QComboBox* cbxOrganizar;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;

    // Shows the boxes the "Ver:" choice needs, with their starting values.
    void cbxFiltroClick();
    // Reads the entries of the "Ver:" choice in the "Organizar:" order, and
    // their lines for the report.
    void cmdFiltrarClick();
    // Previews the report of the listed entries.
    tallora::report::ReportPreview* cmdGenerarClick();

    // The listed entries and their lines (with account code IDN_CTC and name CTA_DRO).
    tallora::data::Dataset& header() const { return *header_; }
    tallora::data::Dataset& lines() const { return *lines_; }
    // The report bound to the two queries, ready to preview or export.
    std::unique_ptr<tallora::report::ReportEngine> report() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMen_Con& main_;
    Settings settings_;
    std::unique_ptr<tallora::data::Dataset> header_;
    std::unique_ptr<tallora::data::Dataset> lines_;
};

} // namespace tallora::accounting
