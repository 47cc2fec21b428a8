/*
 * Lists the movements of one petty-cash box over a date range, with the balance before and after
 * them, and prints the same data. A filter run computes both balances from CJS_MOV, stores them as
 * a one-row dataset for the report and as text in the boxes, then reopens the movement rows. The
 * report is bound to those two datasets, so a filter run must come before it; the constructor does
 * the first one.
 */
#include "accounting/CON_CMCJ.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "data/Command.h"
#include "report/ReportEngine.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

namespace {

// Used when the grid is built and again after each later filter run. BAL_MOV is queried too but
// has no column here.
const QList<data::GridColumn> MovementColumns{
    {"FCH_MOV", "Fecha", 90}, {"CR_MOV", "Credito", 120}, {"DR_MOV", "Debito", 120}};

// A sum as the server gives it back, exactly.
data::Money moneyOf(const QVariant& value) {
    // A variant that already holds Money is unwrapped as it is; any other type goes through its
    // text form.
    if (value.userType() == qMetaTypeId<data::Money>())
        return value.value<data::Money>();
    return data::Money::parse(value.toString());
}

} // namespace

TfrmCon_MCJ::TfrmCon_MCJ(TfrmMen_Con& main, QWidget* parent)
    : ChildWindow(parent), main_(main),
      caja_(std::make_unique<FilterRow>(main.connection(), *main.data().DAT_CJS,
                                        QStringLiteral("ID_CJS"), QStringLiteral("NOM_CJS"),
                                        QStringLiteral("NOM_CJS"))),
      DAT_MCJ_(std::make_unique<data::Dataset>(main.connection())),
      FCH_CJS_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmCon_MCJ"));
    setWindowTitle(QStringLiteral("Consulta - Movimientos Caja Chica"));
    setClientSize(520, 420);

    cbxCaja = new ui::LookupCombo;
    cbxCaja->setList(*main.data().DAT_CJS, "ID_CJS", "NOM_CJS");
    cbxCaja->bind(caja_->dataset(), "COD_PMT");
    dtpDesde = new ui::DateEdit;
    dtpDesde->setValue(QDate::currentDate());
    dtpHasta = new ui::DateEdit;
    dtpHasta->setValue(QDate::currentDate());
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));
    txtBalanceInicial = new QLineEdit;
    txtBalanceInicial->setReadOnly(true);
    txtBalanceInicial->setAlignment(Qt::AlignRight);
    txtBalanceFinal = new QLineEdit;
    txtBalanceFinal->setReadOnly(true);
    txtBalanceFinal->setAlignment(Qt::AlignRight);

    auto* filters = new QFormLayout;
    filters->addRow(QStringLiteral("Caja:"), cbxCaja);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Desde:")));
    dates->addWidget(dtpDesde);
    dates->addWidget(new QLabel(QStringLiteral("Hasta:")));
    dates->addWidget(dtpHasta);
    dates->addStretch();
    dates->addWidget(cmdFiltrar);
    dates->addWidget(cmdGenerar);
    auto* balances = new QFormLayout;
    balances->addRow(QStringLiteral("Balance Inicial:"), txtBalanceInicial);
    balances->addRow(QStringLiteral("Balance Final:"), txtBalanceFinal);

    // Runs while grdDatos is still null, so this first run leaves the grid alone; the grid is then
    // built on the open dataset. The combo, the dates and the balance boxes must already exist,
    // because the run uses them.
    cmdFiltrarClick();
    grdDatos = new ui::Grid(*DAT_MCJ_, MovementColumns);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(body());
    layout->addLayout(filters);
    layout->addLayout(dates);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(balances);

    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_MCJ::cmdFiltrarClick);
    connect(cmdGenerar, &QPushButton::clicked, this, &TfrmCon_MCJ::cmdGenerarClick);
}

TfrmCon_MCJ::~TfrmCon_MCJ() = default;

void TfrmCon_MCJ::cmdFiltrarClick() {
    // The key is used as it is, with no special case for an unchosen box: a key without movements
    // gives no rows and balances of zero.
    const int box = caja_->key();
    // Dates entered in reverse are put in order here, and the date boxes keep what was entered.
    const QDate from = std::min(dtpDesde->value(), dtpHasta->value());
    const QDate to = std::max(dtpDesde->value(), dtpHasta->value());
    // One day asked for: the box's account up to that day, from nothing.
    const bool oneDay = from == to;
    data::Connection& db = main_.connection();
    // Credits add to the box and debits take from it: credits of 500 and debits of 200 give 300.
    // IFNULL turns the null sum of a box without matching rows into 0. The condition completes the
    // WHERE clause, so its marker comes second, after the box.
    auto balance = [&](const QString& condition, const QDate& date) {
        return moneyOf(
            db.scalar(QStringLiteral("SELECT IFNULL(SUM(CR_MOV - DR_MOV), 0) FROM CJS_MOV "
                                     "WHERE COD_CJS = ? AND FCH_MOV ") +
                          condition,
                      {box, date}));
    };
    // With 300 before the start and a net 50 inside the range, this gives 300 and 350. When both
    // dates are the same day, the opening is 0 and the closing is still 350, because the rows
    // below then reach back to the first movement.
    const data::Money opening = oneDay ? data::Money() : balance(QStringLiteral("< ?"), from);
    const data::Money closing = balance(QStringLiteral("<= ?"), to);

    FCH_CJS_->close();
    // A SELECT without a table gives exactly one row, so the report gets both balances even when
    // the box has no movements.
    FCH_CJS_->openQuery(QStringLiteral("SELECT CAST(? AS DECIMAL(19,4)) AS BINI_CJS, "
                                       "CAST(? AS DECIMAL(19,4)) AS BFIN_CJS"),
                        {.params = {QVariant::fromValue(opening), QVariant::fromValue(closing)}});
    // BAL_MOV is the net of its own row, not a running balance: credit 100 and debit 30 give 70.
    QString sql = QStringLiteral(
        "SELECT CJS_MOV.FCH_MOV, CJS_MOV.DR_MOV, CJS_MOV.CR_MOV, "
        "(CJS_MOV.CR_MOV - CJS_MOV.DR_MOV) AS BAL_MOV FROM CJS_MOV WHERE CJS_MOV.COD_CJS = ?");
    QVariantList params{box};
    // This must match the choice of opening balance above; otherwise the listed rows would not add
    // up to the difference between the two balances.
    if (oneDay) {
        sql += QStringLiteral(" AND CJS_MOV.FCH_MOV <= ?");
        params << to;
    } else {
        sql += QStringLiteral(" AND CJS_MOV.FCH_MOV BETWEEN ? AND ?");
        params << from << to;
    }
    sql += QStringLiteral(" ORDER BY CJS_MOV.FCH_MOV");
    DAT_MCJ_->close();
    DAT_MCJ_->openQuery(sql, {.params = params});
    if (grdDatos)
        grdDatos->setDataset(*DAT_MCJ_, MovementColumns);
    txtBalanceInicial->setText(opening.format());
    txtBalanceFinal->setText(closing.format());
}

// Binds the datasets of the last filter run without querying again; the caller owns the engine.
std::unique_ptr<report::ReportEngine> TfrmCon_MCJ::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(QStringLiteral("rptCJS_MOV"));
    engine->bind(QStringLiteral("DAT_MCJ"), *DAT_MCJ_);
    engine->bind(QStringLiteral("FCH_CJS"), *FCH_CJS_);
    engine->setParameter(QStringLiteral("Caja"), cbxCaja->currentText());
    return engine;
}

void TfrmCon_MCJ::cmdGenerarClick() {
    report()->preview(this);
}

} // namespace tallora::accounting
