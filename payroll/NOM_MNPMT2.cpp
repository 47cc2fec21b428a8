#include "payroll/NOM_MNPMT2.h"

#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "ui/DataControls.h"
#include <QCloseEvent>

namespace tallora::payroll {

using namespace tallora;

TfrmMan_NPMT2::TfrmMan_NPMT2(PayrollContext main, QWidget* parent)
    : EditWindow(*main.data().NPMT_DTA, parent) {
    setObjectName(QStringLiteral("frmMan_NPMT2"));
    setWindowTitle(QStringLiteral("Escala ISR"));
    setFixedClientSize(300, 170);
    data::Dataset& scale = dataset();
    auto box = [&](const char* column) {
        auto* b = new ui::LineEdit;
        b->setObjectName(QString::fromLatin1(column));
        b->setDisplayFormat(data::DisplayFormat::Money);
        b->bind(scale, QString::fromLatin1(column));
        return b;
    };
    txtDesde = box("DDE_ISR");
    txtHasta = box("HTA_ISR");
    txtISR = box("PCT_ISR");
    chkFinal = new ui::CheckBox(QStringLiteral("Escala Final"));
    chkFinal->setObjectName(QStringLiteral("chkFinal"));
    chkFinal->bind(scale, QStringLiteral("FIN_ISR"));
    fields()->addRow(QStringLiteral("Desde:"), txtDesde);
    fields()->addRow(QStringLiteral("Hasta:"), txtHasta);
    fields()->addRow(QStringLiteral("%ISR:"), txtISR);
    fields()->addRow(chkFinal);
}

void TfrmMan_NPMT2::closeEvent(QCloseEvent* event) {
    if (dataset().isEditing())
        dataset().cancel();
    EditWindow::closeEvent(event);
}

} // namespace tallora::payroll
