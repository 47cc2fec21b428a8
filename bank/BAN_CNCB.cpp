/*
 * Looks up the lines of one bank account's credit or debit notes and hands them to their report.
 * The suffixes in BankNoteKind are written into table, column and report names, so one class
 * serves both kinds, while the user's values are bound as parameters. A filter run builds one
 * FROM, one WHERE and one parameter list and uses them in three queries, which keeps the lines,
 * their concepts and the currency totals on the same set of rows. The report step opens none of
 * these queries itself; it passes on the datasets as the last filter left them and reads the
 * account number separately.
 */
#include "bank/BAN_CNCB.h"

#include "bank/BAN_MEN.h"
#include "bank/BAN_MNCB2.h"
#include "bank/DAT_BAN.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QGridLayout>
#include <QLabel>

namespace tallora::bank {

using namespace tallora;

namespace {

// The table returned has to agree with kind.conceptSuffix, because the constructor reads columns
// such as "ID_" + conceptSuffix from it.
data::Dataset& conceptTable(TBan_Dat& data, const BankNoteKind& kind) {
    return kind.fiscalNumber ? *data.DAT_DCT : *data.DAT_CCT;
}

} // namespace

TfrmCon_NCB::TfrmCon_NCB(TfrmMen_Ban& main, const BankNoteKind& kind, QWidget* parent)
    : BankQuery(main,
                {QStringLiteral("frmCon_") + kind.suffix,
                 QStringLiteral("Consulta - Comisiones - Notas de ") + kind.name,
                 {700, 420}},
                parent),
      kind_(kind), lines_(main.reportData(QStringLiteral("DAT_") + kind.suffix + QLatin1Char('2'))),
      concepts_(main.reportData(QStringLiteral("DAT_") + kind.conceptSuffix)),
      totals_(main.reportData(QStringLiteral("TOT_DAT_") + kind.suffix + QLatin1Char('2'))) {
    fills({&lines_, &concepts_, &totals_});
    const QString s = kind.suffix;
    const QString c = kind.conceptSuffix;
    cbxCuenta = addAccountChoice();
    data::Dataset& conceptList = conceptTable(main.data(), kind);
    // The combo box takes its choices from the concept table but writes the chosen key to this
    // separate one-row filter, so choosing never edits a concept. The filter must exist before the
    // combo box is bound to its dataset below.
    clasificacion_ = std::make_unique<FilterRow>(main.connection(), conceptList, "ID_" + c,
                                                 "NOM_" + c, "NOM_" + c);
    addDateBoxes(false);
    chxClasificacion = new QCheckBox(QStringLiteral("Clasificacion:"));
    chxClasificacion->setObjectName(QStringLiteral("chxClasificacion"));
    cbxClasificacion = new ui::LookupCombo;
    cbxClasificacion->setObjectName(QStringLiteral("cbxClasificacion"));
    cbxClasificacion->setList(conceptList, "ID_" + c, "NOM_" + c);
    cbxClasificacion->bind(clasificacion_->dataset(), QStringLiteral("COD_PMT"));

    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Cuenta:")), 0, 0);
    criteria->addWidget(cbxCuenta, 0, 1, 1, 3);
    criteria->addWidget(chxClasificacion, 0, 4);
    criteria->addWidget(cbxClasificacion, 0, 5);
    criteria->addWidget(lblDesde, 1, 0);
    criteria->addWidget(dtpDesde, 1, 1);
    criteria->addWidget(lblHasta, 1, 2);
    criteria->addWidget(dtpHasta, 1, 3);
    criteria->addWidget(cmdFiltrar, 1, 4);
    criteria->addWidget(cmdGenerarReporte, 1, 7);
    criteria->setColumnStretch(6, 1);
    setCriteria(criteria);

    // The second column, for example CCT_NCB, is no stored field: it is the alias that
    // cmdFiltrarClick gives to the concept's name. Change the alias and this column together.
    showRows(lines_, {{"FCH_" + s, "Fecha", 80, data::DisplayFormat::Date},
                      {c + "_" + s, "Cuenta", 180},
                      {"MNT_" + s, "Monto", 110, data::DisplayFormat::Money},
                      {"NTS_" + s, "Notas", 220}});
}

TfrmCon_NCB::~TfrmCon_NCB() = default;

void TfrmCon_NCB::cmdFiltrarClick() {
    const QString s = kind_.suffix;
    const QString c = kind_.conceptSuffix;
    const QString lineTable = s + QStringLiteral("_DTA");
    // Only stored notes of the account: lines still being typed have no note.
    QString where = QStringLiteral(" WHERE L.FCH_%1 BETWEEN ? AND ? AND N.COD_CBN = ?").arg(s);
    // The values follow the order of the question marks: first date, last date, account, then the
    // concept if one is added. The calls to from() must stay above the local string named from,
    // which hides the method from its declaration on.
    QVariantList params{from(), to(), cuenta().key()};
    if (chxClasificacion->isChecked()) {
        where += QStringLiteral(" AND L.COD_%1 = ?").arg(c);
        // With the box ticked and nothing chosen the key is 0, so only lines whose concept is 0
        // match. With the box clear, the condition >= 0 takes every concept but drops lines whose
        // concept is null.
        params << clasificacion_->key();
    } else {
        where += QStringLiteral(" AND L.COD_%1 >= 0").arg(c);
    }
    // The inner join to the note drops lines without one and gives access to the account; the left
    // joins keep a line even if its account or currency row is missing.
    const QString from =
        QStringLiteral(" FROM %1 L JOIN DAT_%2 N ON N.ID_%2 = L.COD_%2").arg(lineTable, s) +
        QStringLiteral(" LEFT JOIN DAT_CBN ON DAT_CBN.ID_CBN = N.COD_CBN "
                       "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_CBN.COD_MND");
    // The concept table is joined in this query alone, to fetch the name. Being a left join, it
    // still lists a line whose concept no longer exists, with a null name.
    lines_.openQuery(QStringLiteral("SELECT L.*, K.NOM_%1 AS %1_%2").arg(c, s) + from +
                         QStringLiteral(" LEFT JOIN DAT_%1 K ON K.ID_%1 = L.COD_%1").arg(c) +
                         where + QStringLiteral(" ORDER BY L.COD_%1, L.FCH_%2").arg(c, s),
                     {.params = params});
    // The subquery returns each concept once however many lines use it, in the same key order as
    // the lines above.
    concepts_.openQuery(QStringLiteral("SELECT ID_%1, NOM_%1 FROM DAT_%1 WHERE ID_%1 IN (SELECT "
                                       "L.COD_%1")
                                .arg(c) +
                            from + where + QStringLiteral(") ORDER BY ID_%1").arg(c),
                        {.params = params});
    // The filter allows a single account, which has one currency, so this gives at most one row.
    // When no line matches, the GROUP BY yields no row at all rather than a zero total.
    totals_.openQuery(QStringLiteral("SELECT DAT_MND.DSC_MND, SUM(L.MNT_%1) AS TOT_MND").arg(s) +
                          from + where +
                          QStringLiteral(" GROUP BY DAT_CBN.COD_MND, DAT_MND.DSC_MND ORDER BY "
                                         "DAT_CBN.COD_MND"),
                      {.params = params});
}

std::unique_ptr<report::ReportEngine> TfrmCon_NCB::report() {
    const QString s = kind_.suffix;
    auto engine = main_.report(QStringLiteral("rpt") + s + QLatin1Char('2'),
                               {{QStringLiteral("DAT_") + s + QLatin1Char('2'), &lines_},
                                {QStringLiteral("DAT_") + kind_.conceptSuffix, &concepts_},
                                {QStringLiteral("TOT_DAT_") + s + QLatin1Char('2'), &totals_}});
    // The number is read from the table because the account choice supplies only key and display
    // text. A name "Nomina" with number "100-2" becomes "Nomina [100-2]"; a null number leaves
    // NomCuenta empty.
    const QVariant number = main_.connection().scalar(
        QStringLiteral("SELECT CTA_CBN FROM DAT_CBN WHERE ID_CBN = ?"), {cuenta().key()});
    engine->setParameter(QStringLiteral("NomCuenta"),
                         number.isNull() ? QString()
                                         : cuenta().display().toString() + QStringLiteral(" [") +
                                               number.toString() + QLatin1Char(']'));
    return engine;
}

} // namespace tallora::bank
