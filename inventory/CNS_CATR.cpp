/*
 * Shows the article catalogue with stock, costs and last dates, and lets a row be viewed in detail
 * or the result printed. On opening, computeStock writes one row for each article in stock into
 * ATR_CVP under a temporary key, COD_SES. Each search joins those rows to DAT_ATR and refills
 * results_, which feeds the grid, the detail window and the reports. The stock figures therefore
 * stay as they were when the window opened, while searches read the articles afresh. Closing the
 * window deletes the computed rows.
 */
#include "inventory/CNS_CATR.h"

#include "common/ParameterRow.h"
#include "common/ProgramReport.h"
#include "common/SIS_TMP.h"
#include "common/SearchPattern.h"
#include "common/WorkingSets.h"
#include "data/ChangeStamp.h"
#include "data/Formats.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "report/ReportEngine.h"
#include "services/stock/LedgerStock.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;
using data::DisplayFormat;

namespace {

// A DATE_FORMAT pattern for the database, bound as a parameter below; 5 March 2024 comes out as
// 05/03/2024.
const QString DateText = QStringLiteral("%d/%m/%Y");

} // namespace

// The order at the end matters: the search box is set up, the stock rows are computed, the first
// search joins them, and only then is the grid tied to the open results.
TfrmCon_ATR::TfrmCon_ATR(TfrmMen_Inv& main, QWidget* parent)
    : ChildWindow(parent), main_(main),
      results_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmCon_ATR"));
    setWindowTitle(QStringLiteral("Consulta - Catalogo de Productos"));
    setMinimumSize(560, 320);
    setClientSize(900, 480);
    SIS_BD1 = main.SIS_BD1;
    SIS_BD2 = main.SIS_BD2;
    WDir = main.Wdir;

    cbxBuscar = new QComboBox;
    cbxBuscar->setObjectName(QStringLiteral("cbxBuscar"));
    cbxBuscar->addItems({QStringLiteral("Todos"), QStringLiteral("ID. Producto"),
                         QStringLiteral("Cod. Producto"), QStringLiteral("Nombre")});
    lblBuscar = new QLabel;
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    speBuscar = new ui::SpinEdit;
    speBuscar->setObjectName(QStringLiteral("speBuscar"));
    // Starts at 1, so a search by ID cannot ask for article 0.
    speBuscar->setBounds(1, 999999999);
    txtBuscar = new QLineEdit;
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    chkFamilia = new QCheckBox(QStringLiteral("Familia:"));
    chkFamilia->setObjectName(QStringLiteral("chkFamilia"));
    // Ticked from the start, so the first search is already limited to one family.
    chkFamilia->setChecked(true);
    // Holds the chosen family in a dataset of its own: the combo writes the key to its COD_PMT
    // column, and cmdBuscarClick reads it back through key().
    family_ = std::make_unique<FilterRow>(main.connection(), *main.data().DAT_FAM,
                                          QStringLiteral("ID_FAM"), QStringLiteral("NOM_FAM"),
                                          QStringLiteral("NOM_FAM"));
    cbxFamilia = new ui::LookupCombo;
    cbxFamilia->setObjectName(QStringLiteral("cbxFamilia"));
    cbxFamilia->setList(*main.data().DAT_FAM, QStringLiteral("ID_FAM"), QStringLiteral("NOM_FAM"));
    cbxFamilia->bind(family_->dataset(), QStringLiteral("COD_PMT"));
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdVisualizar = new QPushButton(QStringLiteral("&Visualizar Datos"));
    cmdVisualizar->setObjectName(QStringLiteral("cmdVisualizar"));
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"));
    cmdGenerar->setObjectName(QStringLiteral("cmdGenerar"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    // The results are only for looking at, so editing in the grid is switched off.
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    search->addWidget(cbxBuscar);
    search->addWidget(lblBuscar);
    search->addWidget(speBuscar);
    search->addWidget(txtBuscar, 1);
    search->addWidget(chkFamilia);
    search->addWidget(cbxFamilia, 1);
    search->addWidget(cmdBuscar);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdVisualizar);
    actions->addWidget(cmdGenerar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(search);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(actions);

    // activated comes only from a user's choice, which is why the constructor calls cbxBuscarClick
    // itself after setting the first mode.
    connect(cbxBuscar, &QComboBox::activated, this, &TfrmCon_ATR::cbxBuscarClick);
    connect(cmdBuscar, &QPushButton::clicked, this, &TfrmCon_ATR::cmdBuscarClick);
    connect(txtBuscar, &QLineEdit::returnPressed, this, &TfrmCon_ATR::cmdBuscarClick);
    connect(cmdVisualizar, &QPushButton::clicked, this, [this] { cmdVisualizarClick(); });
    connect(cmdGenerar, &QPushButton::clicked, this, [this] { cmdGenerarClick(); });

    cbxBuscar->setCurrentIndex(Todos);
    cbxBuscarClick();
    // Must come before the first search, which would otherwise join no rows and show a stock of 0
    // throughout.
    computeStock();
    cmdBuscarClick();
    grdDatos->setDataset(*results_, {{"ID_ATR", "ID#", 50},
                                     {"IDN_ATR", "Codigo", 90},
                                     {"NOM_ATR", "Nombre", 200},
                                     {"CSA_ATR", "Tipo", 70},
                                     {"FAM_ATR", "Familia", 100},
                                     {"CBP1_ATR", "Precio 1", 80, DisplayFormat::Money},
                                     {"CBP2_ATR", "Precio 2", 80, DisplayFormat::Money},
                                     {"CBP3_ATR", "Precio 3", 80, DisplayFormat::Money},
                                     {"PRU2_ATR", "Costo Prom.", 90, DisplayFormat::Money},
                                     {"VEX_ATR", "Val. Ext.", 50},
                                     {"EMN_ATR", "Ext. Min.", 60},
                                     {"PED_ATR", "Dolares", 50},
                                     {"PEI_ATR", "Exento", 50},
                                     {"EXT_ATR", "Existencia", 80},
                                     {"CDV_CVP", "Costo Ult. Compra", 100, DisplayFormat::Money},
                                     {"VAL_ATR", "Valor", 100, DisplayFormat::Money},
                                     {"FCH_EPT", "Fch. Ult. Compra", 90},
                                     {"FCH_FAC", "Fch. Ult. Venta", 90},
                                     {"DSC_ATR", "Descripcion", 200}});
}

TfrmCon_ATR::~TfrmCon_ATR() = default;

void TfrmCon_ATR::cbxBuscarClick() {
    const int mode = cbxBuscar->currentIndex();
    lblBuscar->setVisible(mode != Todos);
    speBuscar->setVisible(mode == PorID);
    txtBuscar->setVisible(mode == PorCodigo || mode == PorNombre);
    if (mode == PorID)
        lblBuscar->setText(QStringLiteral("ID. Producto:"));
    else if (mode == PorCodigo)
        lblBuscar->setText(QStringLiteral("Cod. Producto:"));
    else if (mode == PorNombre)
        lblBuscar->setText(QStringLiteral("Nomb. Producto:"));
}

// Deletes the rows this window wrote to ATR_CVP. A COD_SES of 0 means it owns none, so the method
// can be called again at no cost.
void TfrmCon_ATR::dropComputedRows() {
    if (COD_SES == 0)
        return;
    data::Connection& db = main_.connection();
    db.exec(QStringLiteral("DELETE FROM ATR_CVP WHERE COD_SES = ?"), {COD_SES});
    // Forgotten only after the delete: if the program stops between the two, the record still
    // points to whatever is left.
    ForgetWorkingSet(db, COD_SES, QStringLiteral("ATR_CVP"));
    COD_SES = 0;
}

// Computes stock, last purchase, average cost, value and last sale for each article in stock, in
// one statement. Rows of an earlier run are dropped first, so the window owns one set at a time.
void TfrmCon_ATR::computeStock() {
    data::Connection& db = main_.connection();
    dropComputedRows();
    COD_SES = NewTemporaryKey(db);
    // Recorded as a working set: a program killed meanwhile leaves no rows for good.
    RecordWorkingSet(db, COD_SES, QStringLiteral("ATR_CVP"), QStringLiteral("COD_SES"));
    // Taken once, so that the ledger and all the subqueries stop at the same day even if midnight
    // passes meanwhile.
    const QDate today = QDate::currentDate();
    const stock::StockTable ledger = stock::LedgerStockTable(today);
    // Ties: the last purchase is the latest entry of its date; the average
    // cost the latest cost row, in the order the average-cost routine keeps
    // (date, entry, book, written), rows without a cost left out as there.
    QVariantList params{COD_SES, data::NewChangeStamp(0)};
    // The order follows the question marks in the text: last purchase cost up to today, purchase
    // date pattern and limit, average cost up to today, sale date pattern and limit. Moving a
    // subquery means moving its values here.
    params << today << DateText << today << today << DateText << today;
    // The ledger's values come last because its SQL stands in the innermost FROM, after all the
    // other placeholders.
    params += ledger.params;
    // The value is stock times average cost, rounded to 4 places: 12.5 in stock at 80.1234 gives
    // 1001.5425. An article without a cost gets 0, and one without a purchase or sale gets an
    // empty date. MAX works on the real dates before they become text, since day-first text does
    // not sort by date. Stock of 0.00004 rounds to 0 and gets no row, nor does negative stock.
    db.exec(
        QStringLiteral(
            "INSERT INTO ATR_CVP (COD_SES, COD_ATR, EXT_ATR, CDV_ATR, CDV2_ATR, VAL_ATR, "
            "FCH_EPT, FCH_FAC, COD_EDM) SELECT ?, X.COD_ATR, X.EXT_ATR, COALESCE(X.CDV, 0), "
            "COALESCE(X.CDV2, 0), ROUND(CAST(X.EXT_ATR AS DECIMAL(30,8)) * COALESCE(X.CDV2, 0), "
            "4), COALESCE(X.FEPT, ''), COALESCE(X.FFAC, ''), ? FROM (SELECT L.COD_ATR, "
            "ROUND(L.EXT_ATR, 4) AS EXT_ATR, "
            "(SELECT EPT_DTA.PRU_ATR FROM DAT_EPT INNER JOIN EPT_DTA ON DAT_EPT.ID_EPT = "
            "EPT_DTA.COD_EPT WHERE DAT_EPT.FCH_EPT <= ? AND EPT_DTA.COD_ATR = L.COD_ATR "
            "ORDER BY DAT_EPT.FCH_EPT DESC, DAT_EPT.ID_EPT DESC LIMIT 1) AS CDV, "
            "(SELECT DATE_FORMAT(MAX(DAT_EPT.FCH_EPT), ?) FROM DAT_EPT INNER JOIN EPT_DTA ON "
            "DAT_EPT.ID_EPT = EPT_DTA.COD_EPT WHERE DAT_EPT.FCH_EPT <= ? AND EPT_DTA.COD_ATR "
            "= L.COD_ATR) AS FEPT, "
            "(SELECT ATR_HCV.CDV_ATR FROM ATR_HCV WHERE ATR_HCV.COD_ATR = L.COD_ATR AND "
            "ATR_HCV.FCH_HCV <= ? AND ATR_HCV.CDV_ATR > 0 ORDER BY ATR_HCV.FCH_HCV DESC, "
            "ATR_HCV.COD_EPT DESC, ATR_HCV.COD_CON DESC, ATR_HCV.SEQ_HCV DESC LIMIT 1) AS CDV2, "
            "(SELECT DATE_FORMAT(MAX(DAT_FAC.FCH_FAC), ?) FROM DAT_FAC INNER JOIN FAC_DTA ON "
            "DAT_FAC.ID_FAC = FAC_DTA.COD_FAC WHERE DAT_FAC.FCH_FAC <= ? AND "
            "DAT_FAC.EST_FAC <> 'AN' AND FAC_DTA.COD_ATR = L.COD_ATR) AS FFAC FROM (") +
            ledger.sql + QStringLiteral(") AS L WHERE ROUND(L.EXT_ATR, 4) > 0) AS X"),
        params);
}

// Builds the search from the family filter and the chosen mode, then reopens results_ with it. It
// reads the rows computeStock left under COD_SES and does not compute them again.
void TfrmCon_ATR::cmdBuscarClick() {
    const int tax = ParameterRow(main_.connection()).itbisPercent();
    // The order follows the SQL text: three tax percents for the three price columns, the key for
    // the join, then the values of the conditions. Each condition below must therefore add its
    // value right as it is added itself.
    QVariantList params{tax, tax, tax, COD_SES};
    QStringList conditions;
    if (chkFamilia->isChecked()) {
        conditions << QStringLiteral("DAT_ATR.COD_FAM = ?");
        params << family_->key();
    } else {
        // Keeps the WHERE clause from being empty when no family is chosen. An article whose
        // family is null does not pass, since a comparison with null is not true.
        conditions << QStringLiteral("DAT_ATR.COD_FAM >= 0");
    }
    switch (cbxBuscar->currentIndex()) {
    case PorID:
        conditions << QStringLiteral("DAT_ATR.ID_ATR = ?");
        params << speBuscar->value();
        break;
    case PorCodigo:
        // The escape sign named here has to be the one ContainsPattern puts before wildcards in
        // the typed text.
        conditions << QStringLiteral("DAT_ATR.IDN_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtBuscar->text());
        break;
    case PorNombre:
        conditions << QStringLiteral("DAT_ATR.NOM_ATR LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtBuscar->text());
        break;
    default:
        break;
    }
    // A price with tax: the price itself for an exempt article, else the
    // price times (1 + the ITBIS percent / 100).
    const QString withTax = QStringLiteral(
        "CASE WHEN DAT_ATR.PEI_ATR = 1 THEN DAT_ATR.%1 ELSE ROUND(DAT_ATR.%1 * (100 + ?) / 100, "
        "4) END AS %2");
    // With a tax of 18, a price of 250 becomes 250 * 118 / 100 = 295, and an exempt article keeps
    // 250. The key of the computed rows is tested in the join and not in the WHERE, so articles
    // without stock stay in the list, with 0 and empty dates in place of the missing values.
    results_->openQuery(
        QStringLiteral(
            "SELECT DAT_ATR.*, ATR_CSA.DSC_CSA AS CSA_ATR, DAT_FAM.NOM_FAM AS FAM_ATR, ") +
            withTax.arg(QStringLiteral("CBP1_ATR"), QStringLiteral("PRE12_ATR")) +
            QStringLiteral(", ") +
            withTax.arg(QStringLiteral("CBP2_ATR"), QStringLiteral("PRE22_ATR")) +
            QStringLiteral(", ") +
            withTax.arg(QStringLiteral("CBP3_ATR"), QStringLiteral("PRE32_ATR")) +
            QStringLiteral(
                ", CAST(COALESCE(ATR_CVP.EXT_ATR, 0) AS DOUBLE) AS EXT_ATR, "
                "COALESCE(ATR_CVP.CDV_ATR, 0) AS "
                "CDV_CVP, COALESCE(ATR_CVP.CDV2_ATR, 0) AS CDV2_ATR, COALESCE(ATR_CVP.VAL_ATR, 0) "
                "AS VAL_ATR, COALESCE(ATR_CVP.FCH_EPT, '') AS FCH_EPT, COALESCE(ATR_CVP.FCH_FAC, "
                "'') AS FCH_FAC FROM DAT_ATR LEFT JOIN ATR_CSA ON ATR_CSA.ID_CSA = DAT_ATR.COD_CSA "
                "LEFT JOIN DAT_FAM ON DAT_FAM.ID_FAM = DAT_ATR.COD_FAM LEFT JOIN ATR_CVP ON "
                "ATR_CVP.COD_SES = ? AND ATR_CVP.COD_ATR = DAT_ATR.ID_ATR WHERE ") +
            conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY DAT_ATR.ID_ATR"),
        {.params = params});
}

// Opens the detail window on the current row of the results and returns it, or gives a message and
// returns null when the search found nothing.
TfrmCon_ATR2* TfrmCon_ATR::cmdVisualizarClick() {
    if (results_->isEmpty()) {
        ui::info(QStringLiteral("No hay Resultados para VISUALIZAR"), this);
        return nullptr;
    }
    // The new window copies the values as it is built, so a later search does not change what it
    // shows.
    detail_ = new TfrmCon_ATR2(*results_);
    detail_->setOpener(this);
    main_.showChild(detail_);
    return detail_;
}

// Both layouts print the results of the last search, passed in under the name DAT_ATR. The dataset
// still belongs to this window.
std::unique_ptr<report::ReportEngine> TfrmCon_ATR::report(bool priceList) const {
    return ProgramReport(main_.Wdir,
                         priceList ? QStringLiteral("rptLCATR2") : QStringLiteral("rptLCATR"),
                         {{QStringLiteral("DAT_ATR"), results_.get()}});
}

report::ReportPreview* TfrmCon_ATR::cmdGenerarClick() {
    // The answer chooses between two reports: yes gives the price list, no gives the plain
    // catalogue. Neither answer cancels the printing.
    const bool priceList =
        ui::confirm(QStringLiteral("Quiere imprimir el Listado de Precios?"), this);
    return report(priceList)->preview(&main_);
}

// Cleans up here and not in the destructor, which does nothing of its own. The detail window goes
// first, then the results, and the computed rows are deleted once the query that joined them is
// closed.
void TfrmCon_ATR::closeEvent(QCloseEvent* event) {
    if (detail_)
        detail_->close();
    results_->close();
    family_.reset();
    // The computed rows live only as long as this lookup.
    dropComputedRows();
    ChildWindow::closeEvent(event);
}

// Reads the dataset's current row once into read-only boxes and keeps no link to it. The dataset
// must therefore be open and on the wanted row when the window is built.
TfrmCon_ATR2::TfrmCon_ATR2(data::Dataset& article, QWidget* parent) : ChildWindow(parent) {
    setObjectName(QStringLiteral("frmCon_ATR2"));
    setWindowTitle(QStringLiteral("Catalogo de Productos - Visualizacion de Datos"));
    auto* form = new QGridLayout;
    int row = 0;
    // Puts a caption in grid column at and its value in the column after it, on the current row.
    // Each box is also filed under its column name, which is how shown() finds it.
    const auto show = [&](const QString& caption, const QString& column, DisplayFormat format,
                          int at) {
        auto* value = new QLineEdit;
        value->setObjectName(QStringLiteral("txt") + column);
        value->setReadOnly(true);
        value->setText(data::formatValue(article.value(column), format));
        values_.insert(column, value);
        form->addWidget(new QLabel(caption), row, at);
        form->addWidget(value, row, at + 1);
    };
    const auto pair = [&](const QString& c1, const QString& f1, DisplayFormat m1, const QString& c2,
                          const QString& f2, DisplayFormat m2) {
        // The left half uses grid columns 0 and 1, the right half 2 and 3. An empty second caption
        // leaves the right half blank, and the row moves on only after both.
        show(c1, f1, m1, 0);
        if (!c2.isEmpty())
            show(c2, f2, m2, 2);
        ++row;
    };
    const auto P = DisplayFormat::Plain;
    const auto M = DisplayFormat::Money;
    pair("Nombre:", "NOM_ATR", P, "Codigo:", "IDN_ATR", P);
    pair("Tipo:", "CSA_ATR", P, "Familia:", "FAM_ATR", P);
    pair("Existencia Minima:", "EMN_ATR", P, "Costo de Venta:", "PRU2_ATR", M);
    pair("Descripcion:", "DSC_ATR", P, "Existecia:", "EXT_ATR", P);
    // This cost and date, like the stock, the value and the last sale, come from the search
    // query's join with ATR_CVP, so the window needs a row from that query and not a bare DAT_ATR
    // row.
    pair("Costo Ult. Compra:", "CDV_CVP", M, "Fch. Ult. Compra:", "FCH_EPT", P);
    pair("Valor:", "VAL_ATR", M, "Fch. Ult. Venta:", "FCH_FAC", P);
    form->addWidget(new QLabel(QStringLiteral("Cambio de Pieza")), row, 0);
    // Both headings share one row, so only the second of them moves on to the next.
    form->addWidget(new QLabel(QStringLiteral("Reparacion Pieza")), row++, 2);
    pair("Precio 1:", "CBP1_ATR", M, "Precio 1:", "RPP1_ATR", M);
    pair("Precio 2:", "CBP2_ATR", M, "Precio 2:", "RPP2_ATR", M);
    pair("Precio 3:", "CBP3_ATR", M, "Precio 3:", "RPP3_ATR", M);
    pair("Pieza por Defecto:", "CBP4_ATR", M, "Pieza por Defecto:", "RPP4_ATR", M);
    // Makes a box that only shows a flag: ticked when the column is exactly 1, so null or any
    // other number leaves it empty, and disabled so that it cannot be changed.
    const auto check = [&](const char* caption, const char* column) {
        auto* box = new QCheckBox(QString::fromLatin1(caption));
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(column));
        box->setChecked(article.value(QString::fromLatin1(column)).toInt() == 1);
        box->setEnabled(false);
        return box;
    };
    chkVEX_ATR = check("Validar Existencia", "VEX_ATR");
    chkPED_ATR = check("Prc. en Dolares", "PED_ATR");
    chkPEI_ATR = check("Exento de ITBIS", "PEI_ATR");
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {chkVEX_ATR, chkPED_ATR, chkPEI_ATR})
        checks->addWidget(box);
    checks->addStretch();
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    checks->addWidget(cmdCerrar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addLayout(checks);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
}

// Gives the text as displayed, with its format applied, and an empty string for a column the
// window does not show. The three flags are check boxes and are not found here.
QString TfrmCon_ATR2::shown(const QString& column) const {
    const QLineEdit* value = values_.value(column);
    return value ? value->text() : QString();
}

} // namespace tallora::inventory
