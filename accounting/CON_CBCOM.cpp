/*
 * Shows a trial balance in a grid with debit and credit totals, and prints the same result.
 * Balance_Comprobacion() has BalanceWork compute the balances for the current consolidation
 * choice, then opens one query for the rows and one for the totals, both restricted by the work
 * object's key parameters. The grid, the boxes and the report all read those two datasets, so
 * printing runs no new computation.
 */
#include "accounting/CON_CBCOM.h"

#include "accounting/CON_MEN.h"
#include "report/ReportEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmCon_BCom::TfrmCon_BCom(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_BCom"));
    setWindowTitle(QStringLiteral("Consulta - Balance de Comprobacion"));
    setClientSize(560, 420);
    data::Connection& db = main.connection();
    rows_ = std::make_unique<data::Dataset>(db);
    totals_ = std::make_unique<data::Dataset>(db);
    work_ = std::make_unique<BalanceWork>(db);

    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    txtTotDebito = new ui::LineEdit;
    txtTotCredito = new ui::LineEdit;
    for (ui::LineEdit* box : {txtTotDebito, txtTotCredito}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setDisplayFormat(data::DisplayFormat::Money);
    }
    chkConsolidados = new ConsolidationCheck(main.CON_PMT);
    cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkConsolidados);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Tot. Debito:")));
    bottom->addWidget(txtTotDebito);
    bottom->addWidget(new QLabel(QStringLiteral("Tot. Credito:")));
    bottom->addWidget(txtTotCredito);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdImprimir);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos, 1);
    layout->addLayout(bottom);
    layout->addLayout(actions);

    // The clicked signal is not emitted by setChecked(), so ticking the box from code does not
    // recompute the balance; such code has to call Balance_Comprobacion() itself.
    connect(chkConsolidados, &QCheckBox::clicked, this, &TfrmCon_BCom::Balance_Comprobacion);
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimirClick(); });

    // Computed before the grid and boxes are attached, so that both datasets are already open with
    // their fields when the controls connect to them.
    Balance_Comprobacion();
    grdDatos->setDataset(*rows_, {{"NOM_CTC", "Cuenta", 260},
                                  {"BAL_DR", "Debito", 120, data::DisplayFormat::Money},
                                  {"BAL_CR", "Credito", 120, data::DisplayFormat::Money}});
    txtTotDebito->bind(*totals_, QStringLiteral("TOT_DR"));
    txtTotCredito->bind(*totals_, QStringLiteral("TOT_CR"));
}

TfrmCon_BCom::~TfrmCon_BCom() = default;

// The order matters: trialBalance() has to finish before the two queries are opened, because they
// read what it computed. The consolidation mark is stored at the same time, so a later report
// carries the mark of the balances on screen.
void TfrmCon_BCom::Balance_Comprobacion() {
    const Consolidation choice = chkConsolidados->choice();
    PDContabilidad = choice.mark();
    work_->trialBalance(choice);
    rows_->openQuery(BalanceWork::trialBalanceRowsSql(BalanceWork::Table::TrialBalance),
                     {.params = work_->keyParams()});
    totals_->openQuery(BalanceWork::trialBalanceTotalsSql(BalanceWork::Table::TrialBalance),
                       {.params = work_->keyParams()});
}

// Binds the datasets already open in the window under the names BAL_COM and TOT_BCOM. The caller
// owns the returned engine.
std::unique_ptr<report::ReportEngine> TfrmCon_BCom::report() const {
    auto engine = std::make_unique<report::ReportEngine>(main_.Wdir);
    engine->open(QStringLiteral("rptBCOM"));
    engine->bind(QStringLiteral("BAL_COM"), *rows_);
    engine->bind(QStringLiteral("TOT_BCOM"), *totals_);
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

report::ReportPreview* TfrmCon_BCom::cmdImprimirClick() {
    return report()->preview(&main_);
}

} // namespace tallora::accounting
