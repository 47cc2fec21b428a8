/*
 * Shows the movements of one bank account over a period, with the balances before and after it. A
 * filter click runs two queries: one reads the account with both balances into account_, the other
 * reads the movements into rows_. The two must treat the period alike, or the balances would not
 * fit the rows. The report takes both datasets as the last filter left them.
 */
#include "bank/BAN_CLBN.h"

#include "bank/BAN_MEN.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "report/ReportEngine.h"

#include <QGridLayout>

namespace tallora::bank {

using namespace tallora;

TfrmCon_LBN::TfrmCon_LBN(TfrmMen_Ban& main, QWidget* parent)
    : BankQuery(
          main,
          {QStringLiteral("frmCon_LBN"), QStringLiteral("Consulta - Libro de Banco"), {760, 440}},
          parent),
      rows_(main.reportData(QStringLiteral("DAT_LBN"))),
      account_(main.reportData(QStringLiteral("DAT_CBN2"))) {
    fills({&rows_, &account_});
    cbxCuenta = addAccountChoice();
    // Creates the date boxes and labels placed in the grid below, so it must come before the
    // layout.
    addDateBoxes(false);
    edtBalanceInicial = new QLineEdit;
    edtBalanceInicial->setObjectName(QStringLiteral("edtBalanceInicial"));
    edtBalanceFinal = new QLineEdit;
    edtBalanceFinal->setObjectName(QStringLiteral("edtBalanceFinal"));
    for (QLineEdit* e : {edtBalanceInicial, edtBalanceFinal}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }

    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Cuenta:")), 0, 0);
    criteria->addWidget(cbxCuenta, 0, 1);
    criteria->addWidget(lblDesde, 0, 2);
    criteria->addWidget(dtpDesde, 0, 3);
    criteria->addWidget(lblHasta, 0, 4);
    criteria->addWidget(dtpHasta, 0, 5);
    criteria->addWidget(cmdFiltrar, 0, 6);
    criteria->addWidget(cmdGenerarReporte, 0, 8);
    criteria->addWidget(new QLabel(QStringLiteral("Balance Inicial:")), 1, 0);
    criteria->addWidget(edtBalanceInicial, 1, 1);
    criteria->addWidget(new QLabel(QStringLiteral("Balance Final:")), 1, 2);
    criteria->addWidget(edtBalanceFinal, 1, 3);
    // Column 7 is left empty and takes the spare width, which pushes the report button to the
    // right edge.
    criteria->setColumnStretch(7, 1);
    setCriteria(criteria);

    showRows(rows_, {{"FCH_LBN", "Fecha", 80, data::DisplayFormat::Date},
                     {"TIP_LBN", "Movimiento", 100},
                     {"COD_REF", "Referencia", 80},
                     {"CR_LBN", "Credito", 110, data::DisplayFormat::Money},
                     {"DR_LBN", "Debito", 110, data::DisplayFormat::Money},
                     {"BAL_LBN", "Balance", 110, data::DisplayFormat::Money},
                     {"DSC_LBN", "Descripcion", 260}});
}

TfrmCon_LBN::~TfrmCon_LBN() = default;

// Credits add and debits subtract. With 1000 credited on the 3rd and 200 debited on the 10th, the
// period from the 5th to the 31st opens at 1000, lists the debit and closes at 800. For the 10th
// alone it opens at 0, lists both and closes at 800. Either way, opening plus rows equals closing.
void TfrmCon_LBN::cmdFiltrarClick() {
    const QDate first = from();
    const QDate last = to();
    const bool oneDay = first == last;
    // No account chosen matches no row, so grid and balances empty.
    const int id = cuenta().key();
    // A period of one day lists every row up to it, so it opens at 0.
    const QString opening =
        oneDay ? QStringLiteral("CAST(0 AS DECIMAL(19,4))")
               : QStringLiteral("(SELECT COALESCE(SUM(CR_LBN - DR_LBN), 0) FROM CBN_LBN WHERE "
                                "COD_CBN = DAT_CBN.ID_CBN AND FCH_LBN < ?)");
    QVariantList params;
    // The values follow the placeholders in the text: the first day for the opening balance, if it
    // has one, then the last day for the closing balance, then the account.
    if (!oneDay)
        params << first;
    params << last << id;
    account_.openQuery(
        QStringLiteral("SELECT DAT_CBN.*, ") + opening +
            QStringLiteral(
                " AS BINI_CBN, (SELECT COALESCE(SUM(CR_LBN - DR_LBN), 0) FROM CBN_LBN WHERE "
                "COD_CBN = DAT_CBN.ID_CBN AND FCH_LBN <= ?) AS BFIN_CBN FROM DAT_CBN WHERE "
                "DAT_CBN.ID_CBN = ? AND DAT_CBN.ID_CBN > 0"),
        {.params = params});
    // The query gives no row when no account is chosen, and both boxes are then blanked rather
    // than showing 0.
    const bool found = !account_.isEmpty();
    edtBalanceInicial->setText(found ? account_.field("BINI_CBN").asMoney().format() : QString());
    edtBalanceFinal->setText(found ? account_.field("BFIN_CBN").asMoney().format() : QString());

    QVariantList rowParams{id};
    QString period = QStringLiteral(" AND CBN_LBN.FCH_LBN <= ?");
    if (!oneDay) {
        // BETWEEN includes both ends, while the opening balance stops before the first day, so
        // movements of that day are counted once.
        period = QStringLiteral(" AND CBN_LBN.FCH_LBN BETWEEN ? AND ?");
        rowParams << first;
    }
    rowParams << last;
    // BAL_LBN is the effect of the row itself, not a running balance: a debit of 200 gives -200.
    rows_.openQuery(QStringLiteral("SELECT CBN_LBN.*, LBN_TIP.DSC_TIP AS TIP_LBN, CBN_LBN.CR_LBN - "
                                   "CBN_LBN.DR_LBN AS BAL_LBN FROM CBN_LBN LEFT JOIN LBN_TIP ON "
                                   "LBN_TIP.ID_TIP = CBN_LBN.COD_TIP WHERE CBN_LBN.COD_CBN = ? AND "
                                   "CBN_LBN.COD_CBN > 0") +
                        period + QStringLiteral(" ORDER BY CBN_LBN.FCH_LBN"),
                    {.params = rowParams});
}

std::unique_ptr<report::ReportEngine> TfrmCon_LBN::report() {
    // account_ carries BINI_CBN and BFIN_CBN, so the report has the same balances as the window.
    return main_.report(QStringLiteral("rptLBN"), {{QStringLiteral("DAT_LBN"), &rows_},
                                                   {QStringLiteral("DAT_CBN2"), &account_}});
}

} // namespace tallora::bank
