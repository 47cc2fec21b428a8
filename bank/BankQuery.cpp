/*
 * Builds the common window of the bank queries: a grid with a row of criteria above it, a filter
 * button and a report button. A window puts its controls through criteriaRow and hands the row to
 * setCriteria, then showRows runs the filter and attaches the dataset to the grid. The date boxes
 * and the account choice are optional parts, and dateCondition turns the dates into SQL with its
 * parameters. An accepted close also closes the datasets listed in filled_.
 */
#include "bank/BankQuery.h"

#include "bank/DAT_BAN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;

BankQuery::BankQuery(BankContext main, const Frame& frame, QWidget* parent)
    : ui::ChildWindow(parent), main_(main) {
    setObjectName(frame.objectName);
    setWindowTitle(frame.caption);
    if (frame.fixedSize)
        setFixedClientSize(frame.size.width(), frame.size.height());
    else
        setClientSize(frame.size.width(), frame.size.height());
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerarReporte->setObjectName(QStringLiteral("cmdGenerarReporte"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    layout_ = new QVBoxLayout(body());
    // The stretch of 1 gives the grid the spare height. The two buttons are in no layout yet;
    // criteriaRow places them.
    layout_->addWidget(grdDatos, 1);
    connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrarClick(); });
    connect(cmdGenerarReporte, &QPushButton::clicked, this, &BankQuery::cmdGenerarReporteClick);
}

BankQuery::~BankQuery() = default;

void BankQuery::setCriteria(QLayout* criteria) {
    // Index 0 keeps the criteria above the grid, which the constructor has already added.
    layout_->insertLayout(0, criteria);
}

QHBoxLayout* BankQuery::criteriaRow(const QList<QWidget*>& controls) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : controls)
        row->addWidget(w);
    row->addWidget(cmdFiltrar);
    row->addStretch();
    row->addWidget(cmdGenerarReporte);
    return row;
}

void BankQuery::showRows(data::Dataset& rows, const QList<data::GridColumn>& columns) {
    // The filter runs before the grid gets the dataset, so whatever it does to the rows precedes
    // the columns' setup.
    cmdFiltrarClick();
    grdDatos->setDataset(rows, columns);
}

void BankQuery::addDateBoxes(bool withDay) {
    const QDate today = QDate::currentDate();
    auto box = [&](const char* name) {
        auto* edit = new ui::DateEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValue(today);
        return edit;
    };
    if (withDay) {
        lblDia = new QLabel(QStringLiteral("Dia:"));
        dtpDia = box("dtpDia");
    }
    lblDesde = new QLabel(QStringLiteral("Desde:"));
    dtpDesde = box("dtpDesde");
    lblHasta = new QLabel(QStringLiteral("Hasta:"));
    dtpHasta = box("dtpHasta");
}

// Needs addDateBoxes first; the day pair is included only when that was called with withDay.
QList<QWidget*> BankQuery::dateBoxes() const {
    QList<QWidget*> boxes;
    if (dtpDia)
        boxes << lblDia << dtpDia;
    boxes << lblDesde << dtpDesde << lblHasta << dtpHasta;
    return boxes;
}

// Boxes that are shown go back to today, while hidden ones keep their last value.
void BankQuery::showDateBoxes(bool day, bool span) {
    const QDate today = QDate::currentDate();
    if (dtpDia) {
        lblDia->setVisible(day);
        dtpDia->setVisible(day);
        if (day)
            dtpDia->setValue(today);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblDesde, dtpDesde, lblHasta, dtpHasta})
        w->setVisible(span);
    if (span) {
        dtpDesde->setValue(today);
        dtpHasta->setValue(today);
    }
}

// With to(), puts reversed dates in order: Desde on the 20th and Hasta on the 5th give 5 to 20.
QDate BankQuery::from() const {
    return std::min(dtpDesde->value(), dtpHasta->value());
}

QDate BankQuery::to() const {
    return std::max(dtpDesde->value(), dtpHasta->value());
}

// Appends one parameter per placeholder, so the caller must join its conditions in the order of
// `params`. BETWEEN includes both end dates. `day` requires the day box from addDateBoxes(true).
QString BankQuery::dateCondition(const QString& column, bool day, QVariantList& params) const {
    if (day) {
        params << dtpDia->value();
        return column + QStringLiteral(" = ?");
    }
    params << from() << to();
    return column + QStringLiteral(" BETWEEN ? AND ?");
}

ui::LookupCombo* BankQuery::addAccountChoice() {
    TBan_Dat& data = main_.data();
    cuenta_ =
        std::make_unique<FilterRow>(main_.connection(), *data.DAT_CBN, QStringLiteral("ID_CBN"),
                                    QStringLiteral("NOM_CBN"), QStringLiteral("NOM_CBN"));
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(QStringLiteral("cbxCuenta"));
    combo->setList(*data.DAT_CBN, QStringLiteral("ID_CBN"), QStringLiteral("NOM_CBN"));
    // The chosen account's key goes into COD_PMT of the filter row, not into DAT_CBN, which only
    // supplies the list.
    combo->bind(cuenta_->dataset(), QStringLiteral("COD_PMT"));
    return combo;
}

void BankQuery::cmdGenerarReporteClick() {
    report()->preview(this);
}

void BankQuery::closeEvent(QCloseEvent* event) {
    ui::ChildWindow::closeEvent(event);
    // A refused close leaves the window in use, so its datasets must stay open.
    if (!event->isAccepted())
        return;
    for (data::Dataset* filled : filled_)
        filled->close();
}

} // namespace tallora::bank
