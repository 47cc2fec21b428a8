/*
 * Lays out six section buttons over a close button and turns a click into an article list for that
 * section, opened through the host that owns the sale lines. The window writes no line itself: it
 * passes the context, host and line kind on to the list. Host and kind are held by reference, so
 * both must outlive the window.
 */
#include "invoicing/FCT_MFAC3.h"

#include "invoicing/FCT_MPFAC3.h"

#include <QGridLayout>
#include <QPushButton>

namespace tallora::invoicing {

using namespace tallora;

TfrmMan_FAC3::TfrmMan_FAC3(InvoicingContext main, SaleLinesHost& host, const SaleLineKind& kind,
                           QWidget* parent)
    : ChildWindow(parent), main_(main), host_(host), kind_(kind) {
    setObjectName(QStringLiteral("frmMan_FAC3"));
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(330, 170);
    auto* layout = new QGridLayout(body());
    const QStringList captions{
        QStringLiteral("Parte Frontal"),   QStringLiteral("Parte Trasera"),
        QStringLiteral("Lateral Derecho"), QStringLiteral("Lateral Izquierdo"),
        QStringLiteral("Parte Superior"),  QStringLiteral("Otros")};
    // Sections count from 1 while the loop and `sections` count from 0: i = 2 gives section 3 at
    // row 1, column 0. Six buttons fill rows 0 to 2, which leaves row 3 to "&Cerrar".
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QPushButton(captions[i]);
        button->setObjectName(QStringLiteral("cmdSeccion%1").arg(i + 1));
        connect(button, &QPushButton::clicked, this, [this, i] { sectionClick(i + 1); });
        layout->addWidget(button, i / 2, i % 2);
        sections << button;
    }
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(cmdCerrar, 3, 1);
}

// `section` must be 1 to 6, since it indexes `sections` without a check; section 3 takes the
// caption of `sections.at(2)`, "Lateral Derecho".
TfrmMan_PFAC3* TfrmMan_FAC3::sectionClick(int section) {
    auto* list = new TfrmMan_PFAC3(main_, host_, kind_, section);
    list->setWindowTitle(kind_.listCaption + sections.at(section - 1)->text());
    host_.showSaleWindow(list);
    list->showSection();
    COD_TIP = section;
    Gen_ATR = true;
    close();
    return list;
}

} // namespace tallora::invoicing
