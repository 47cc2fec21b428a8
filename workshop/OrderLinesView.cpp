/*
 * Runs one query for the lines of an order and shows the result in a grid. The constructor fills
 * the dataset, binds the grid to it and lets the button close the window; nothing here runs the
 * query again, so later changes to the order do not appear.
 */
#include "workshop/OrderLinesView.h"

#include "data/Dataset.h"
#include "ui/DataControls.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora::workshop {

using namespace tallora;
using data::DisplayFormat;

OrderLinesView::OrderLinesView(data::Connection& connection, int orderId, bool labourOnly,
                               const QString& caption, QWidget* parent)
    : ChildWindow(parent), lines_(std::make_unique<data::Dataset>(connection)) {
    setObjectName(QStringLiteral("frmCon_ORD122"));
    setWindowTitle(caption);
    setClientSize(560, 300);
    // The lookups are LEFT JOINs, so a line without a matching article, class or section still
    // appears. The labour condition is in parentheses because AND binds tighter than OR: without
    // them, class 2 lines of other orders would be let in.
    lines_->openQuery(
        QStringLiteral("SELECT l.*, a.IDN_ATR, a.NOM_ATR, f.DSC_CLF, s.NOM_CLS FROM ORD_DTA AS l "
                       "LEFT JOIN DAT_ATR AS a ON a.ID_ATR = l.COD_ATR LEFT JOIN DTA_CLF AS f ON "
                       "f.ID_CLF = l.COD_CLF LEFT JOIN ATR_CLS AS s ON s.ID_CLS = l.COD_TIP WHERE "
                       "l.COD_ORD = ?") +
            (labourOnly ? QStringLiteral(" AND (l.COD_CLF = 1 OR l.COD_CLF = 2)") : QString()),
        {.params = {orderId}});
    grdDatos = new ui::Grid(*lines_, {{"CTD_ORD", "Cantidad", 70, DisplayFormat::Rate},
                                      {"NOM_ATR", "Producto", 220},
                                      {"DSC_CLF", "Clasificacion", 90},
                                      {"NOM_CLS", "Seccion", 120}});
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCerrar);
    layout->addLayout(buttons);
}

// Defined here because the header only forward-declares Dataset, which unique_ptr needs complete
// to destroy it.
OrderLinesView::~OrderLinesView() = default;

} // namespace tallora::workshop
