/*
 * Lets the user choose printouts of a payroll run and the book they are taken from. Accepting
 * checks the choice and the permission, previews each ticked report in turn, writes the bank
 * payment file if asked, and closes. A report is put together by picking a report project and
 * running the queries it needs against the chosen book's database. The datasets belong to the
 * form, because the report engine is given only pointers to them.
 */
#include "payroll/NOM_MNMN3.h"

#include "common/ParameterRow.h"
#include "payroll/BankFile.h"
#include "payroll/DAT_NOM.h"
#include "payroll/PayrollRun.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;

// Reads both book databases and the documents folder once, at opening; a later change of the
// parameters does not reach an open form.
TfrmMan_NMN3::TfrmMan_NMN3(PayrollContext main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_NMN3"));
    setWindowTitle(QStringLiteral("Nomina - Imprimir"));
    setFixedClientSize(330, 300);
    data::Connection& db = main.context().connection();
    const ParameterRow parameters(db);
    const RunBooks books = BooksOf(db, parameters.book());
    SIS_BD1 = books.a;
    SIS_BD2 = books.b;
    DDS_PMT = parameters.documentsFolder();

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Que desea Imprimir?")));
    // Creates a tick box and adds it at once, so the order of the calls below is the order on
    // screen.
    auto box = [&](const char* caption, const char* name) {
        auto* c = new QCheckBox(QString::fromLatin1(caption));
        c->setObjectName(QString::fromLatin1(name));
        layout->addWidget(c);
        return c;
    };
    chkHojas = box("Hojas de Empleados", "chkHojas");
    chkDatosGenerales = box("Datos Generales", "chkDatosGenerales");
    chkEgresos = box("Egresos", "chkEgresos");
    chkDeducciones = box("Deducciones Varias", "chkDeducciones");
    chkIR4 = box("Reporte IR-4", "chkIR4");
    chkArchivo = box("Generar Archivo", "chkArchivo");
    auto* bookBox = new QGroupBox(QStringLiteral("Nomina"));
    auto* bookLayout = new QHBoxLayout(bookBox);
    rbtA = new QRadioButton(QStringLiteral("A"));
    rbtB = new QRadioButton(QStringLiteral("B"));
    // One button is checked from the start, so book() has a definite answer even if the user never
    // touches the choice.
    rbtA->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(rbtA);
    group->addButton(rbtB);
    bookLayout->addWidget(rbtA);
    bookLayout->addWidget(rbtB);
    layout->addWidget(bookBox);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    layout->addLayout(buttons);
}

// Stops with the form still open if nothing is ticked or the permission is refused, so the user
// can change the choice.
void TfrmMan_NMN3::cmdAceptarClick() {
    // The payment file is kept apart from the reports: it has no Printout value and takes its own
    // path below, but ticking it alone is enough to go on.
    const bool reports = chkHojas->isChecked() || chkDatosGenerales->isChecked() ||
                         chkEgresos->isChecked() || chkDeducciones->isChecked() ||
                         chkIR4->isChecked();
    if (!reports && !chkArchivo->isChecked()) {
        ui::error(QStringLiteral("Tiene que seleccionar alguna opcion de Impresion"), this);
        return;
    }
    if (!main_.mayDo({QStringLiteral("NMMT_EST")}))
        return;
    // Run and book are read once, so that the previews and the payment file refer to the same ones
    // even if the controls change in between.
    const int run = main_.data().DAT_NMN->field("ID_NMN").asInt();
    const Book chosen = book();
    // The order of this table is the order in which the previews appear.
    const std::pair<QCheckBox*, Printout> printouts[] = {
        {chkHojas, Printout::Hojas},
        {chkDatosGenerales, Printout::DatosGenerales},
        {chkEgresos, Printout::Egresos},
        {chkDeducciones, Printout::Deducciones},
        {chkIR4, Printout::IR4}};
    for (const auto& [box, printout] : printouts)
        if (box->isChecked())
            report(printout, chosen, run)->preview(this);
    if (chkArchivo->isChecked())
        WriteBankPaymentFile(this, main_.context().connection(),
                             chosen == Book::A ? SIS_BD1 : SIS_BD2, DDS_PMT, main_.programFolder(),
                             run, chosen);
    close();
}

// Opens a query and keeps it for the life of the form. `sql` must have exactly one placeholder,
// which receives the run's key. The returned reference stays valid when sets_ grows, because the
// vector moves the owning pointers and not the datasets.
data::Dataset& TfrmMan_NMN3::query(const QString& sql, int run) {
    auto set = std::make_unique<data::Dataset>(main_.context().connection());
    set->openQuery(sql, {.params = {run}});
    sets_.push_back(std::move(set));
    return *sets_.back();
}

// The engine returned works on datasets held by this form, so it must not outlive the form.
// Repeated calls read the data afresh and add to sets_.
std::unique_ptr<report::ReportEngine> TfrmMan_NMN3::report(Printout printout, Book book, int run) {
    const QString database = book == Book::A ? SIS_BD1 : SIS_BD2;
    auto in = [&](const char* table) {
        return data::Connection::qualified(database, QString::fromLatin1(table));
    };
    // The run's header is the own database's, whichever book is printed.
    data::Dataset& header = query(
        QStringLiteral("SELECT h.*, m.DSC_MES AS MES_NMN, t.DSC_TIP AS TIP_NMN, p.DSC_PNM AS "
                       "PNM_NMN FROM DAT_NMN AS h LEFT JOIN DAT_MES AS m ON m.ID_MES = h.COD_MES "
                       "LEFT JOIN NMN_TIP AS t ON t.ID_TIP = h.COD_TIP LEFT JOIN NMN_PNM AS p ON "
                       "p.ID_PNM = h.COD_PNM WHERE h.ID_NMN = ?"),
        run);
    // This and the next one are lambdas so that a query runs only for the printouts that use it.
    auto lines = [&] {
        return &query(QStringLiteral("SELECT l.*, CONCAT(e.NOM_EMP, ' ', e.APE_EMP) AS EMP_NMN "
                                     "FROM %1 AS l LEFT JOIN %2 AS e ON e.ID_EMP = l.COD_EMP "
                                     "WHERE l.COD_NMN = ? ORDER BY l.COD_EMP")
                          .arg(in("NMN_DTA"), in("DAT_EMP")),
                      run);
    };
    // Sorted by employee first, like the lines, so both sets of the employee sheets run in the
    // same order.
    auto deductions = [&] {
        return &query(QStringLiteral("SELECT d.*, CONCAT(e.NOM_EMP, ' ', e.APE_EMP) AS EMP_NMN "
                                     "FROM %1 AS d LEFT JOIN %2 AS e ON e.ID_EMP = d.COD_EMP "
                                     "WHERE d.COD_NMN = ? ORDER BY d.COD_EMP, d.DSC_DDC")
                          .arg(in("NMN_DTA2"), in("DAT_EMP")),
                      run);
    };
    // The names paired with the datasets are those the report project looks them up by, which is
    // why the same deductions appear as NMN_DTA2 in one report and NMN_DTA22 in another.
    ReportDatasets sets{{QStringLiteral("DAT_NMN"), &header}};
    QString project;
    switch (printout) {
    case Printout::Hojas:
        project = QStringLiteral("rptNMN1");
        sets << qMakePair(QStringLiteral("NMN_DTA"), lines())
             << qMakePair(QStringLiteral("NMN_DTA2"), deductions());
        break;
    case Printout::DatosGenerales:
        // The only printout with a separate layout for book B; the others keep their project and
        // change just the database read.
        project = book == Book::A ? QStringLiteral("rptNMN2") : QStringLiteral("rptNMN2b");
        sets << qMakePair(QStringLiteral("NMN_DTA"), lines());
        break;
    case Printout::Egresos:
        project = QStringLiteral("rptNMN221");
        sets << qMakePair(QStringLiteral("NMN_DTA"), lines());
        break;
    case Printout::Deducciones:
        project = QStringLiteral("rptNMN222");
        // The second set adds up the deductions of the whole run by description: two rows of
        // 100.00 and 50.00 with the same DSC_DDC become one of 150.00.
        sets << qMakePair(QStringLiteral("NMN_DTA22"), deductions())
             << qMakePair(QStringLiteral("NMN_DDC"),
                          &query(QStringLiteral("SELECT DSC_DDC, SUM(VAL2_DDC) AS VAL2_DDC FROM "
                                                "%1 WHERE COD_NMN = ? GROUP BY DSC_DDC ORDER BY "
                                                "DSC_DDC")
                                     .arg(in("NMN_DTA2")),
                                 run));
        break;
    case Printout::IR4:
        project = QStringLiteral("rptNMN3");
        // No salary paid elsewhere, and the liquidation's constant, as the form has them.
        sets << qMakePair(
            QStringLiteral("NMN_IR4"),
            &query(QStringLiteral("SELECT l.COD_NMN, l.COD_EMP, CONCAT(e.NOM_EMP, ' ', "
                                  "e.APE_EMP) AS EMP_NMN, l.PNB_EMP, l.TING_EMP - l.PNB_EMP AS "
                                  "ORP_EMP, l.TING_EMP, l.ARS_EMP, CAST(0 AS DECIMAL(19,2)) AS "
                                  "SYP_EMP, CAST(0.0001 AS DECIMAL(19,4)) AS LQD_EMP FROM %1 AS l "
                                  "LEFT JOIN %2 AS e ON e.ID_EMP = l.COD_EMP WHERE l.COD_NMN = ? "
                                  "ORDER BY l.COD_EMP")
                       .arg(in("NMN_DTA"), in("DAT_EMP")),
                   run));
        break;
    }
    return main_.context().report(project, sets, main_.data().DAT_CMP.get());
}

} // namespace tallora::payroll
