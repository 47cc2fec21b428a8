/*
 * Lists what employees were paid per run, from one book or both, and prints the list.
 * cmdFiltrarClick builds a single SQL text from LinesOf, the filter and the order, and loads it
 * into DAT_NMN2, which the grid shows and report() prints. The answer about consolidation is kept
 * in PDContabilidad at the same moment, so the printed mark belongs to the rows on screen. The
 * constructor runs the same path once, so the window opens already filled.
 */
#include "payroll/NOM_CNMN.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "payroll/PayrollRun.h"
#include "report/ReportEngine.h"
#include "services/books/Consolidation.h"
#include "ui/DataControls.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;
using data::Connection;

namespace {

// The lines of `lines` (a book's NMN_DTA) under the own database's headers,
// each employee named by the own database's key.
QString LinesOf(Connection& db, const QString& database) {
    // The headers and NMN_PNM are named without a database below, so they come from the
    // connection's current one; only the lines and employees are qualified.
    const QString own = db.databaseName();
    const bool isOwn = database == own;
    // The other book numbers its employees differently, so the key is translated through IDC_DOC,
    // which may link from either side. Employee 12 there with IDC_DOC 7 becomes own employee 7; so
    // does employee 12 when own employee 7 has IDC_DOC 12. LIMIT 1 keeps the subquery to one
    // value, and an employee without a match gets 0.
    const QString employee =
        isOwn ? QStringLiteral("l.COD_EMP")
              : QStringLiteral("COALESCE((SELECT o.ID_EMP FROM %1 AS o WHERE o.IDC_DOC = "
                               "e.ID_EMP OR (e.IDC_DOC > 0 AND o.ID_EMP = e.IDC_DOC) LIMIT 1), 0)")
                    .arg(Connection::qualified(own, QStringLiteral("DAT_EMP")));
    // The inner join drops runs without lines in this book; the left joins keep a line whose
    // employee or period row is missing. BOK_NMN is 0 for own lines and 1 for the other book's.
    // The text ends after a join, with no WHERE, so a caller can append one.
    return QStringLiteral("SELECT h.ID_NMN, h.FCH_NMN, h.PRD_NMN, p.DSC_PNM AS PNM_NMN, %1 AS "
                          "COD_EMP, CONCAT(e.NOM_EMP, ' ', e.APE_EMP) AS EMP_NMN, l.PNN_EMP, "
                          "l.PEE_EMP, l.PEC_EMP, l.PTE_EMP, %4 AS BOK_NMN FROM DAT_NMN AS h INNER "
                          "JOIN %2 AS l "
                          "ON l.COD_NMN = h.ID_NMN LEFT JOIN %3 AS e ON e.ID_EMP = l.COD_EMP "
                          "LEFT JOIN NMN_PNM AS p ON p.ID_PNM = h.COD_PNM")
        .arg(employee, Connection::qualified(database, QStringLiteral("NMN_DTA")),
             Connection::qualified(database, QStringLiteral("DAT_EMP")), isOwn ? "0" : "1");
}

} // namespace

// Builds the controls, gives the grid an empty result to take its columns from, then runs the
// first filtering. That filtering may already ask the consolidation question, before the window is
// shown.
TfrmCon_NMN::TfrmCon_NMN(PayrollContext main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_NMN"));
    setWindowTitle(QStringLiteral("Consulta - Empleados - Pagos"));
    setClientSize(760, 420);
    cbxFiltro = new QComboBox;
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    cbxFiltro->addItems({QStringLiteral("Todos"), QStringLiteral("Por Empleado"),
                         QStringLiteral("Por Dia"), QStringLiteral("Desde - Hasta")});
    cbxOrganizar = new QComboBox;
    cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
    cbxOrganizar->addItems({QStringLiteral("Por Codigo"), QStringLiteral("Por Fecha"),
                            QStringLiteral("Por Empleado"),
                            QStringLiteral("Por Periodo de Nomina")});
    lblBuscar1 = new QLabel;
    lblBuscar2 = new QLabel;
    txtEmpleado = new QSpinBox;
    txtEmpleado->setRange(1, 999999999);
    dtpFecha1 = new QDateEdit(QDate::currentDate());
    dtpFecha2 = new QDateEdit(QDate::currentDate());
    for (QDateEdit* d : {dtpFecha1, dtpFecha2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdGenerarReporte = new QPushButton(QStringLiteral("&Generar Reporte"));
    // activated is emitted for the user's choice only, not for setCurrentIndex, which is why the
    // constructor calls cbxFiltroClick itself.
    connect(cbxFiltro, &QComboBox::activated, this, [this] { cbxFiltroClick(); });
    connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrarClick(); });
    connect(cmdGenerarReporte, &QPushButton::clicked, this, [this] { cmdGenerarReporteClick(); });
    DAT_NMN2 = std::make_unique<data::Dataset>(main.context().connection());
    // WHERE 1 = 0 returns no rows but all the columns, so the grid can be built on the field names
    // before a filter has run.
    DAT_NMN2->openQuery(
        LinesOf(main.context().connection(), main.context().connection().databaseName()) +
        QStringLiteral(" WHERE 1 = 0"));
    grdDatos =
        new ui::Grid(*DAT_NMN2, {{"ID_NMN", "ID#", 50},
                                 {"FCH_NMN", "Fecha", 80},
                                 {"PRD_NMN", "Periodo", 60},
                                 {"PNM_NMN", "Periodo Nomina", 110},
                                 {"EMP_NMN", "Empleado", 160},
                                 {"PNN_EMP", "Pago Neto", 90, data::DisplayFormat::Money},
                                 {"PEE_EMP", "Efectivo", 90, data::DisplayFormat::Money},
                                 {"PEC_EMP", "Cheque", 90, data::DisplayFormat::Money},
                                 {"PTE_EMP", "Transferencia", 90, data::DisplayFormat::Money}});
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ver:")));
    top->addWidget(cbxFiltro);
    top->addWidget(new QLabel(QStringLiteral("Organizar:")));
    top->addWidget(cbxOrganizar);
    top->addWidget(lblBuscar1);
    top->addWidget(txtEmpleado);
    top->addWidget(dtpFecha1);
    top->addWidget(lblBuscar2);
    top->addWidget(dtpFecha2);
    top->addWidget(cmdFiltrar);
    top->addStretch();
    top->addWidget(cmdGenerarReporte);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(grdDatos);
    cbxFiltro->setCurrentIndex(0);
    // Comes after the layouts have given the boxes a parent: a box made visible without one would
    // open as a window of its own.
    cbxFiltroClick();
    cmdFiltrarClick();
}

// Defined here because the header only forward-declares Dataset, and unique_ptr needs the full
// type to delete it.
TfrmCon_NMN::~TfrmCon_NMN() = default;

// Hides all the filter boxes, then shows those of the chosen filter with fresh values: employee 1
// or today's date. It loads nothing; the rows change at the next cmdFiltrarClick.
void TfrmCon_NMN::cbxFiltroClick() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblBuscar1, lblBuscar2, txtEmpleado, dtpFecha1, dtpFecha2})
        w->setVisible(false);
    switch (cbxFiltro->currentIndex()) {
    case 1:
        lblBuscar1->setText(QStringLiteral("ID# Empleado:"));
        txtEmpleado->setValue(1);
        lblBuscar1->setVisible(true);
        txtEmpleado->setVisible(true);
        break;
    case 2:
        lblBuscar1->setText(QStringLiteral("Dia:"));
        dtpFecha1->setDate(QDate::currentDate());
        lblBuscar1->setVisible(true);
        dtpFecha1->setVisible(true);
        break;
    case 3:
        lblBuscar1->setText(QStringLiteral("Desde:"));
        lblBuscar2->setText(QStringLiteral("Hasta:"));
        dtpFecha1->setDate(QDate::currentDate());
        dtpFecha2->setDate(QDate::currentDate());
        for (QWidget* w :
             std::initializer_list<QWidget*>{lblBuscar1, lblBuscar2, dtpFecha1, dtpFecha2})
            w->setVisible(true);
        break;
    default:
        break;
    }
}

void TfrmCon_NMN::cmdFiltrarClick() {
    Connection& db = main_.context().connection();
    // Asked at each filtering, so the user can switch between own and consolidated lines without
    // reopening the window.
    const Consolidation choice = Consolidation::asked(main_.context().bookNumber(), this);
    PDContabilidad = choice.mark();
    // "No": the own book's lines; "Yes" (and one book): the other book's beside them.
    const RunBooks books = ReadBooks(db);
    // The own lines are always there. UNION ALL is used because a plain UNION would merge
    // identical lines and lose a payment.
    QString sql = LinesOf(db, db.databaseName());
    if (choice.entries() == Consolidation::Entries::Consolidated && books.two) {
        const QString other = books.a == db.databaseName() ? books.b : books.a;
        sql += QStringLiteral(" UNION ALL ") + LinesOf(db, other);
    }
    // Wrapped as q so that the filter and the order apply to both halves of the union and can use
    // the aliases, such as the translated COD_EMP.
    sql = QStringLiteral("SELECT * FROM (%1) AS q").arg(sql);
    QVariantList params;
    switch (cbxFiltro->currentIndex()) {
    case 1:
        sql += QStringLiteral(" WHERE q.COD_EMP = ?");
        params << txtEmpleado->value();
        break;
    case 2:
        sql += QStringLiteral(" WHERE q.FCH_NMN = ?");
        params << dtpFecha1->date();
        break;
    case 3:
        sql += QStringLiteral(" WHERE q.FCH_NMN BETWEEN ? AND ?");
        // The dates may be entered in either order: from the 20th to the 5th is read as the 5th to
        // the 20th. BETWEEN includes both ends.
        params << std::min(dtpFecha1->date(), dtpFecha2->date())
               << std::max(dtpFecha1->date(), dtpFecha2->date());
        break;
    default:
        break;
    }
    // Indexed by the position in cbxOrganizar, so a new item there needs a column here at the same
    // place. No selection (-1) falls back to the run number. The added keys break ties: two runs
    // of one date stay apart, with own lines before the other book's.
    static const char* const orders[] = {"q.ID_NMN", "q.FCH_NMN", "q.COD_EMP", "q.PRD_NMN"};
    sql += QStringLiteral(" ORDER BY %1, q.ID_NMN, q.BOK_NMN, q.COD_EMP")
               .arg(QString::fromLatin1(orders[std::max(0, cbxOrganizar->currentIndex())]));
    DAT_NMN2->openQuery(sql, {.params = params});
}

// The engine gets a plain pointer to DAT_NMN2, which the form keeps owning, so it prints the rows
// of the last filtering and must not outlive the form.
std::unique_ptr<report::ReportEngine> TfrmCon_NMN::report() const {
    auto engine = main_.context().report(QStringLiteral("rptNMN20"),
                                         {{QStringLiteral("DAT_NMN2"), DAT_NMN2.get()}},
                                         main_.data().DAT_CMP.get());
    engine->setParameter(QStringLiteral("PDContabilidad"), PDContabilidad);
    return engine;
}

// Checks the right at the click, the same NMCN_EST that the Consultas menu asks for.
void TfrmCon_NMN::cmdGenerarReporteClick() {
    if (!main_.mayDo({QStringLiteral("NMCN_EST")}))
        return;
    report()->preview(this);
}

} // namespace tallora::payroll
