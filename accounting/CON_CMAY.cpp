/*
 * Shows the ledger of one account over a date range with its opening and final balance, on screen
 * and as a report. The account is held as the key of the filter row: a code lookup sets it, and
 * the name combo is bound to the same row. A filter run turns account, dates, order and
 * consolidation choice into two queries, and the grid, the balance boxes and the report all read
 * the resulting datasets. Changed inputs therefore reach the rows and the printout only after
 * another filter run.
 */
#include "accounting/CON_CMAY.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/FormControls.h"
#include "report/ReportEngine.h"
#include "services/books/BalanceEngine.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

namespace {

// The account's row with its two balances and the period, for the boxes and
// the report; no row while no account is chosen.
const QString AccountQuery = QStringLiteral(
    "SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC, CAST(? AS DECIMAL(19,2)) AS "
    "BINI_CTC, CAST(? AS DECIMAL(19,2)) AS BFIN_CTC, CAST(? AS DATE) AS FCH_INI, CAST(? AS DATE) "
    "AS FCH_FIN FROM DAT_CTC WHERE DAT_CTC.ID_CTC=? AND DAT_CTC.ID_CTC<>0");

} // namespace

TfrmCon_MAY::TfrmCon_MAY(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_MAY"));
    setWindowTitle(QStringLiteral("Consulta - Mayor"));
    setClientSize(720, 440);
    TCon_Dat& data = main.data();
    data::Connection& db = main.connection();

    speCodigo = new ui::SpinEdit;
    speCodigo->setObjectName(QStringLiteral("speCodigo"));
    speCodigo->setRange(0, 999999999);
    speCodigo->setMaxLength(9);
    speCodigo->setValue(0);
    cmdBuscar = new QToolButton;
    cmdBuscar->setText(QStringLiteral("Buscar"));
    // Must exist before cbxCuenta, which binds to its dataset below.
    filter_ = std::make_unique<FilterRow>(db, *data.DAT_CTC, QStringLiteral("ID_CTC"),
                                          QStringLiteral("NOM_CTC"), QStringLiteral("NOM_CTC"));
    cbxCuenta = new ui::LookupCombo;
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    cbxCuenta->setList(*data.DAT_CTC, QStringLiteral("ID_CTC"), QStringLiteral("NOM_CTC"));
    cbxCuenta->bind(filter_->dataset(), QStringLiteral("COD_PMT"));
    dtpDesde = QueryDatePicker();
    dtpHasta = QueryDatePicker();
    cbxOrganizar = new QComboBox;
    // The order of the items matters: cmdFiltrarClick tests for index 1.
    cbxOrganizar->addItems({QStringLiteral("Por Fecha"), QStringLiteral("Por Cod. de Referencia")});
    chkConsolidados = new ConsolidationCheck(main.CON_PMT);
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));

    lines_ = std::make_unique<data::Dataset>(db);
    account_ = std::make_unique<data::Dataset>(db);
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    txtBalanceInicial = new ui::LineEdit;
    txtBalanceFinal = new ui::LineEdit;
    for (ui::LineEdit* box : {txtBalanceInicial, txtBalanceFinal}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setDisplayFormat(data::DisplayFormat::Money);
    }

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Codigo:")), 0, 0);
    auto* code = new QHBoxLayout;
    code->addWidget(speCodigo);
    code->addWidget(cmdBuscar);
    top->addLayout(code, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Cuenta:")), 0, 2);
    top->addWidget(cbxCuenta, 0, 3, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Desde:")), 1, 0);
    top->addWidget(dtpDesde, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Hasta:")), 1, 2);
    top->addWidget(dtpHasta, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Organizar:")), 1, 4);
    top->addWidget(cbxOrganizar, 1, 5);
    top->setColumnStretch(3, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(chkConsolidados);
    actions->addStretch();
    actions->addWidget(cmdFiltrar);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Balance Inicial:")));
    bottom->addWidget(txtBalanceInicial);
    bottom->addWidget(new QLabel(QStringLiteral("Balance Final:")));
    bottom->addWidget(txtBalanceFinal);
    bottom->addStretch();
    bottom->addWidget(cmdGenerar);
    // The widgets were created without a parent; nesting their layouts in this one hands them to
    // body(), which then owns them.
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addLayout(actions);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(bottom);

    // Enter, "Buscar", or leaving the code box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(speCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cmdFiltrar, &QPushButton::clicked, this, &TfrmCon_MAY::cmdFiltrarClick);
    connect(cmdGenerar, &QPushButton::clicked, this, [this] { cmdGenerarClick(); });

    // This first run reads the filter row, the pickers, the order combo and the check box and
    // fills both datasets, so it comes after all of them. The grid and the balance boxes are
    // attached afterwards, to datasets that are already open.
    cmdFiltrarClick();
    grdDatos->setDataset(*lines_, {{"FCH_DRO", "Fecha", 80, data::DisplayFormat::Date},
                                   {"REF_DRO", "Cod. de Referencia", 160},
                                   {"DR_CTA", "Debito", 120, data::DisplayFormat::Money},
                                   {"CR_CTA", "Credito", 120, data::DisplayFormat::Money},
                                   {"BAL_CTC", "Balance", 120, data::DisplayFormat::Money}});
    txtBalanceInicial->bind(*account_, QStringLiteral("BINI_CTC"));
    txtBalanceFinal->bind(*account_, QStringLiteral("BFIN_CTC"));
}

TfrmCon_MAY::~TfrmCon_MAY() = default;

// Turns the typed code (IDN_CTC) into the key the queries use (ID_CTC), accepting only accounts
// whose EST_CTC is 'AC'. It runs no ledger query itself; the result tells the code lookup whether
// an account was found.
bool TfrmCon_MAY::cmdBuscarClick() {
    const QVariant id = main_.connection().scalar(
        QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE ((IDN_CTC=?) And (EST_CTC='AC'))"),
        {qlonglong(speCodigo->value())});
    if (!id.isValid() || id.isNull()) {
        // Clearing the key keeps the previous account from staying chosen behind a code that was
        // not found; with key 0 the next filter run takes the no-account path.
        filter_->setKey(0);
        ui::error(QStringLiteral("No se encontro la Cuenta en el Catalogo"), this);
        return false;
    }
    filter_->setKey(id.toInt());
    return true;
}

void TfrmCon_MAY::cmdFiltrarClick() {
    QDate from = dtpDesde->date();
    QDate to = dtpHasta->date();
    // Only the local copies are swapped: 31 March to 1 March queries 1 to 31 March, while the
    // pickers keep what was entered.
    if (to < from)
        std::swap(from, to);
    const Consolidation choice = chkConsolidados->choice();
    // Kept for report(), so that the printout carries the mark of the choice these rows were read
    // with, even if the check box changes afterwards.
    PDContabilidad = choice.mark();
    const int account = filter_->key();
    data::Connection& db = main_.connection();

    // Opening: everything before the start, whatever the range; final:
    // everything up to the end. No account: nothing at all.
    const LedgerBalances b =
        account != 0 ? LedgerBalance(db, account, from, to, choice) : LedgerBalances{};
    // The values follow the order of the markers in AccountQuery. Account 0 matches no row there,
    // so the boxes have no record to show rather than a balance of zero.
    account_->openQuery(AccountQuery,
                        {.params = {QVariant::fromValue(b.opening), QVariant::fromValue(b.final),
                                    from, to, account}});
    // The lines show to the cent what takes the opening to the final balance.
    const LedgerOrder order =
        cbxOrganizar->currentIndex() == 1 ? LedgerOrder::ByReference : LedgerOrder::ByDate;
    // Both calls must get the same choice, account and dates as the balances above, or the lines
    // would not lead from opening to final. Any combo index but 1, even -1 for no selection, gives
    // date order.
    lines_->openQuery(LedgerLinesSql(choice, order),
                      {.params = LedgerLinesParams(account, from, to, b)});
}

// Runs no query: the engine is bound to the datasets as the last filter run left them. The period
// needs no parameter, since it travels in the account row as FCH_INI and FCH_FIN.
std::unique_ptr<report::ReportEngine> TfrmCon_MAY::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(QStringLiteral("rptCTC_MAY"));
    engine->bind(QStringLiteral("CTC_MAY"), *lines_);
    engine->bind(QStringLiteral("CNS_CTC"), *account_);
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

report::ReportPreview* TfrmCon_MAY::cmdGenerarClick() {
    return report()->preview(&main_);
}

} // namespace tallora::accounting
