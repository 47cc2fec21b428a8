#pragma once
// TfrmMan_IT12: one IT-1 return ("Formulario de IT1"): its period and its 41
// boxes on four pages, the typed ones editable and the worked-out ones
// read-only. Entering or leaving a box works the totals out again (the order
// of It1Return.h); "&Regenerar" fills boxes 1 and 3 from the month's
// invoices; "&Aceptar" saves the return and offers its print.

#include "accounting/It1ReturnReport.h"
#include "accounting/tax/It1Return.h"
#include "common/MaintenanceWindows.h"

#include <QTabWidget>
#include <array>
#include <memory>

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_IT12 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_IT12(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtAno;
    tallora::ui::LookupCombo* cbxMes;
    tallora::ui::LineEdit* txtPeriodo;
    QTabWidget* pgcCasillas;
    QPushButton* cmdRegenerar;
    // The box edits by box number (index 0 unused).
    std::array<tallora::ui::LineEdit*, 42> txtCasilla{};

    void totales();
    void cmdRegenerarClick();

protected:
    bool checkRecord() override;
    void afterSave(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page(int first, int last, const QList<std::pair<int, QString>>& headings);

    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
