/*
 * Runs the payroll calculation form. The run's header is edited straight on the shared DAT_NMN
 * row, while its employee, adjustment and journal rows sit in working tables under a temporary key
 * and are changed through PayrollRun. Child editors get the run and a callback to totales(), so an
 * accepted change recomputes the totals and reloads the grids. Generating refills the working rows
 * from the header; accepting posts the header inside PayrollRun's save and then opens the print
 * options. Closing without a save discards the working rows and cancels the header edit.
 */
#include "payroll/NOM_MNMN2.h"

#include "common/MainForm.h"
#include "common/SIS_TMP.h"
#include "data/Formats.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MCNMN2.h"
#include "payroll/NOM_MNMN.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;
using data::Connection;

namespace {

// Shared by the line grids of both books. EMP_NMN is not a column of NMN_DTA: it is the alias
// built by the lines query in the constructor, so renaming it there empties the first column here.
const QList<data::GridColumn> LineColumns{
    {"EMP_NMN", "Empleado", 160},
    {"PNB_EMP", "Pago Bruto", 90, data::DisplayFormat::Money},
    {"NHE_EMP", "Horas Extras", 80, data::DisplayFormat::Money},
    {"BNS_EMP", "Bonificaciones", 80, data::DisplayFormat::Money},
    {"INS_EMP", "Insentivos", 80, data::DisplayFormat::Money},
    {"CXP_EMP", "Otros Ingresos", 80, data::DisplayFormat::Money},
    {"TING_EMP", "Total Ingresos", 90, data::DisplayFormat::Money},
    {"TSR_EMP", "Tesoreria", 80, data::DisplayFormat::Money},
    {"INF_EMP", "Infotep", 80, data::DisplayFormat::Money},
    {"ARS_EMP", "ARS", 80, data::DisplayFormat::Money},
    {"AFP_EMP", "AFP", 80, data::DisplayFormat::Money},
    {"PRE_EMP", "Cuentas por Cobrar", 90, data::DisplayFormat::Money},
    {"TDDC_EMP", "Otras Deducciones", 90, data::DisplayFormat::Money},
    {"TEGR_EMP", "Total Egresos", 90, data::DisplayFormat::Money},
    {"PNN_EMP", "Pago Neto", 90, data::DisplayFormat::Money},
    {"PEE_EMP", "Pago Efectivo", 90, data::DisplayFormat::Money},
    {"PEC_EMP", "Pago Cheque", 90, data::DisplayFormat::Money},
    {"PTE_EMP", "Pago Transferencia", 100, data::DisplayFormat::Money},
};

// IDN_CTA and CTA_NMN are aliases that the journal query takes from the account table; the two
// amounts come from the journal row itself.
const QList<data::GridColumn> JournalColumns{
    {"IDN_CTA", "Codigo", 110},
    {"CTA_NMN", "Cuenta", 220},
    {"DR_CTA", "Debto", 100, data::DisplayFormat::Money},
    {"CR_CTA", "Credito", 100, data::DisplayFormat::Money},
};

} // namespace

// Expects DAT_NMN to be already in insert or edit, because the controls bind to its current row
// and the state decides between a new and a saved run. The steps depend on each other: temporary
// key, run, row sets under that key, tabs over the sets, and last the opening of the run and the
// reload.
TfrmMan_NMN2::TfrmMan_NMN2(PayrollContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_NMN, QStringLiteral("ID_NMN"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_NMN2"));
    setWindowTitle(QStringLiteral("Calculo de Nomina"));
    setClientSize(900, 560);
    TNom_Dat& data = main.data();
    data::Dataset& nmn = dataset();
    Connection& db = main.context().connection();
    // Taken before run_ and the row sets are built, since PayrollRun writes under this key and
    // each query below filters COD_NMN by it.
    DTA_COD = NewTemporaryKey(db);
    run_ = std::make_unique<PayrollRun>(db, DTA_COD);

    auto* group = new QGroupBox(QStringLiteral("Periodo"));
    auto* header = new QHBoxLayout(group);
    auto labelled = [&](const QString& label, QWidget* w) {
        header->addWidget(new QLabel(label));
        header->addWidget(w);
    };
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(nmn, "FCH_NMN");
    txtPrdAno = new ui::LineEdit;
    txtPrdAno->setObjectName(QStringLiteral("txtPrdAno"));
    txtPrdAno->setEditMask(QStringLiteral("!0000;0;_"));
    txtPrdAno->bind(nmn, "PAN_NMN");
    cbxMes = new ui::LookupCombo;
    cbxMes->setObjectName(QStringLiteral("cbxMes"));
    cbxMes->setList(*data.DAT_MES, "ID_MES", "DSC_MES");
    cbxMes->bind(nmn, "COD_MES");
    txtPeriodo = new ui::LineEdit;
    txtPeriodo->setObjectName(QStringLiteral("txtPeriodo"));
    txtPeriodo->bind(nmn, "PRD_NMN");
    // The period is derived from year and month by cbxMesClick(), so the user can neither type in
    // it nor reach it with the tab key.
    txtPeriodo->setReadOnly(true);
    txtPeriodo->setFocusPolicy(Qt::NoFocus);
    cbxTipoNomina = new ui::LookupCombo;
    cbxTipoNomina->setObjectName(QStringLiteral("cbxTipoNomina"));
    cbxTipoNomina->setList(*data.NMN_TIP, "ID_TIP", "DSC_TIP");
    cbxTipoNomina->bind(nmn, "COD_TIP");
    // Created and opened before cbxPeriodoNomina, which takes it as its list. cbxTipoNominaClick()
    // dereferences it, so the two lines cannot be swapped.
    NMN_PNM = std::make_unique<data::Dataset>(db);
    cbxTipoNominaClick();
    cbxPeriodoNomina = new ui::LookupCombo;
    cbxPeriodoNomina->setObjectName(QStringLiteral("cbxPeriodoNomina"));
    cbxPeriodoNomina->setList(*NMN_PNM, "ID_PNM", "DSC_PNM");
    cbxPeriodoNomina->bind(nmn, "COD_PNM");
    labelled(QStringLiteral("Fecha:"), txtFecha);
    labelled(QStringLiteral("Año:"), txtPrdAno);
    labelled(QStringLiteral("Mes:"), cbxMes);
    labelled(QStringLiteral("Periodo:"), txtPeriodo);
    labelled(QStringLiteral("Tipo Nomina:"), cbxTipoNomina);
    labelled(QStringLiteral("Periodo Nomina:"), cbxPeriodoNomina);
    connect(cbxMes, &ui::LookupCombo::keyChosen, this, [this] { cbxMesClick(); });
    // Leaving the year field recomputes the period just as choosing a month does, because both
    // values go into it.
    connect(txtPrdAno, &QLineEdit::editingFinished, this, [this] { cbxMesClick(); });
    connect(cbxTipoNomina, &ui::LookupCombo::keyChosen, this, [this] { cbxTipoNominaClick(); });

    auto* generation = new QHBoxLayout;
    lblEstadoGeneracion = new QLabel(QStringLiteral("En Espera"));
    ggeEstadoGeneracion = new QProgressBar;
    ggeEstadoGeneracion->setObjectName(QStringLiteral("ggeEstadoGeneracion"));
    ggeEstadoGeneracion->setValue(0);
    cmdRegenerar = new QPushButton(QStringLiteral("&Regenerar"));
    cmdRegenerar->setObjectName(QStringLiteral("cmdRegenerar"));
    connect(cmdRegenerar, &QPushButton::clicked, this, [this] { cmdRegenerarClick(); });
    generation->addWidget(lblEstadoGeneracion);
    generation->addWidget(ggeEstadoGeneracion, 1);
    generation->addWidget(cmdRegenerar);

    // The row sets of the run, each a query on its book's table under the
    // working set's key.
    const RunBooks& books = run_->books();
    // Opens the employee lines of one book from that book's own database, names included. The LEFT
    // JOIN keeps a line whose employee is not found, so it still shows and can still be removed.
    auto lines = [&](const QString& database) {
        auto set = std::make_unique<data::Dataset>(db);
        set->openQuery(QStringLiteral("SELECT l.*, CONCAT(e.NOM_EMP, ' ', e.APE_EMP) AS EMP_NMN "
                                      "FROM %1 AS l LEFT JOIN %2 AS e ON e.ID_EMP = l.COD_EMP "
                                      "WHERE l.COD_NMN = ? ORDER BY EMP_NMN")
                           .arg(Connection::qualified(database, QStringLiteral("NMN_DTA")),
                                Connection::qualified(database, QStringLiteral("DAT_EMP"))),
                       {.params = {DTA_COD}});
        return set;
    };
    // Opens the journal of one book. The sort key CR_CTA > 0 is 0 for a debit line and 1 for a
    // credit line, so a line with credit 0.00 comes before one with credit 500.00; within each
    // half the accounts follow IDO_CTC.
    auto journal = [&](const QString& database) {
        auto set = std::make_unique<data::Dataset>(db);
        set->openQuery(QStringLiteral("SELECT j.*, c.IDN_CTC AS IDN_CTA, c.NOM_CTC AS CTA_NMN "
                                      "FROM %1 AS j LEFT JOIN %2 AS c ON c.ID_CTC = j.COD_CTC "
                                      "WHERE j.COD_NMN = ? ORDER BY j.CR_CTA > 0, c.IDO_CTC")
                           .arg(Connection::qualified(database, QStringLiteral("NMN_CTA")),
                                Connection::qualified(database, QStringLiteral("DAT_CTC"))),
                       {.params = {DTA_COD}});
        return set;
    };
    pgcNomina = new QTabWidget;
    pgcNomina->setObjectName(QStringLiteral("pgcNomina"));
    enum class Tab { Line, Adjustment, Journal };
    // Builds one page with a grid over `set` and its three buttons, and adds it to the tab
    // control. `grid` is a reference to the member pointer, so the caller's grdXxx field is filled
    // here. Pages appear in the order of the calls.
    auto tab = [&](const QString& caption, tallora::ui::Grid*& grid, data::Dataset& set,
                   const QList<data::GridColumn>& columns, Tab kind, Book book) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        grid = new ui::Grid(set, columns);
        layout->addWidget(grid);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        for (const char* hint : {"Añadir", "Remover", "Modificar"}) {
            auto* b = new QPushButton(QString::fromUtf8(hint));
            b->setToolTip(QString::fromUtf8(hint));
            buttons->addWidget(b);
            const QString h = QString::fromUtf8(hint);
            // Captures by value, because `book`, `h` and `kind` are gone by the time a button is
            // clicked. The hint text doubles as the command: whatever is neither Remover nor
            // Modificar adds, so a reworded hint must be changed here too.
            connect(b, &QPushButton::clicked, this, [this, book, h, kind] {
                const bool remove = h == QStringLiteral("Remover");
                const bool modify = h == QStringLiteral("Modificar");
                switch (kind) {
                case Tab::Line:
                    // The remove handlers return void while the others return the opened editor;
                    // the casts give the branches of the conditional one common type.
                    remove   ? cmdRemoverEmpleadoClick(book)
                    : modify ? (void)cmdModificarEmpleadoClick(book)
                             : (void)cmdAnadirEmpleadoClick(book);
                    break;
                case Tab::Adjustment:
                    remove   ? cmdRemoverAjusteClick()
                    : modify ? (void)cmdModificarAjusteClick()
                             : (void)cmdAnadirAjusteClick();
                    break;
                case Tab::Journal:
                    remove   ? cmdRemoverCuentaClick(book)
                    : modify ? (void)cmdModificarCuentaClick(book)
                             : (void)cmdAnadirCuentaClick(book);
                    break;
                }
            });
        }
        layout->addLayout(buttons);
        pgcNomina->addTab(page, caption);
        return page;
    };
    const bool two = books.two;
    NMN_DTA1 = lines(books.a);
    NMN_CTA1 = journal(books.a);
    // With a single book the captions drop their A and B, and the tabs are just Nomina and Diario.
    tstNomina1 = tab(two ? QStringLiteral("Nomina A") : QStringLiteral("Nomina"), grdNomina1,
                     *NMN_DTA1, LineColumns, Tab::Line, Book::A);
    // These stay null when the run has one book, as do NMN_DTA2, NMN_DTA3 and NMN_CTA2. Code that
    // reaches for them has to test for null or be called from a tab that exists only with two
    // books.
    tstNomina2 = tstAjustes = tstDiario2 = nullptr;
    grdNomina2 = grdAjustes = grdDiario2 = nullptr;
    if (two) {
        NMN_DTA2 = lines(books.b);
        tstNomina2 =
            tab(QStringLiteral("Nomina B"), grdNomina2, *NMN_DTA2, LineColumns, Tab::Line, Book::B);
        NMN_DTA3 = std::make_unique<data::Dataset>(db);
        // The adjustments are read from the connection's own database, without a book qualifier,
        // unlike the lines and journals. TAJ_EMP is the description of the adjustment type.
        NMN_DTA3->openQuery(
            QStringLiteral("SELECT a.*, CONCAT(e.NOM_EMP, ' ', e.APE_EMP) AS EMP_NMN, t.DSC_TAJ "
                           "AS TAJ_EMP FROM NMN_DTA3 AS a LEFT JOIN DAT_EMP AS e ON e.ID_EMP = "
                           "a.COD_EMP LEFT JOIN NMN_TAJ AS t ON t.ID_TAJ = a.COD_TAJ WHERE "
                           "a.COD_NMN = ?"),
            {.params = {DTA_COD}});
        // Book::A only fills the parameter here: the adjustment handlers take no book.
        tstAjustes = tab(QStringLiteral("Ajustes"), grdAjustes, *NMN_DTA3,
                         {{"EMP_NMN", "Empleado", 200},
                          {"TAJ_EMP", "Ajuste", 110},
                          {"VAL_AJT", "Valor", 100, data::DisplayFormat::Money}},
                         Tab::Adjustment, Book::A);
    }
    // Added after the line and adjustment tabs so that the journals come last: Nomina A, Nomina B,
    // Ajustes, Diario A, Diario B.
    tstDiario1 = tab(two ? QStringLiteral("Diario A") : QStringLiteral("Diario"), grdDiario1,
                     *NMN_CTA1, JournalColumns, Tab::Journal, Book::A);
    if (two) {
        NMN_CTA2 = journal(books.b);
        tstDiario2 = tab(QStringLiteral("Diario B"), grdDiario2, *NMN_CTA2, JournalColumns,
                         Tab::Journal, Book::B);
    }

    fields()->addRow(group);
    fields()->addRow(generation);
    fields()->addRow(pgcNomina);

    // A saved run is edited on a copy of its rows.
    run_->open(nmn.state() == data::DatasetState::Edit ? nmn.field("ID_NMN").asInt() : 0);
    cbxMesClick();
    // The sets were opened before run_->open() prepared the working rows, so they are read once
    // more to show them.
    refreshSets();
}

TfrmMan_NMN2::~TfrmMan_NMN2() = default;

// Takes a snapshot of the header from the dataset's current values, posted or not. The id is 0
// unless the row is in edit: a row in insert has no stored run behind it, and PayrollRun is given
// 0 for that case.
RunHeader TfrmMan_NMN2::header() const {
    data::Dataset& nmn = dataset();
    RunHeader h;
    h.id = nmn.state() == data::DatasetState::Edit ? nmn.field("ID_NMN").asInt() : 0;
    h.date = nmn.field("FCH_NMN").asDate();
    h.year = nmn.field("PAN_NMN").asString();
    h.month = nmn.field("COD_MES").asInt();
    h.type = nmn.field("COD_TIP").asInt();
    h.period = nmn.field("COD_PNM").asInt();
    return h;
}

void TfrmMan_NMN2::cbxMesClick() {
    data::Dataset& nmn = dataset();
    // Without an open edit or insert there is no row to write the period to.
    if (!nmn.isEditing())
        return;
    const QString period = header().periodText();
    // Written only when it differs, so that opening a run or leaving the year field unchanged does
    // not touch the row.
    if (nmn.field("PRD_NMN").asString() != period)
        nmn.setValue("PRD_NMN", period);
}

// Reopens the period list for the type now in the run's row. The combo keeps pointing at the same
// NMN_PNM dataset, so only its contents change. A new run starts with type 0 and lists the periods
// stored under 0.
void TfrmMan_NMN2::cbxTipoNominaClick() {
    // By description: a type's periods need not have their keys in order.
    NMN_PNM->openTable(QStringLiteral("NMN_PNM"), {.filter = QStringLiteral("COD_TIP = ?"),
                                                   .params = {dataset().field("COD_TIP").asInt()},
                                                   .orderBy = QStringLiteral("DSC_PNM")});
}

// Reads the working rows again after PayrollRun has changed them in the database. The sets of the
// second book and the adjustments are null in a one-book run and are skipped. NMN_PNM is left out
// because it depends on the type, not on the run's rows.
void TfrmMan_NMN2::refreshSets() {
    for (auto* set :
         {NMN_DTA1.get(), NMN_DTA2.get(), NMN_DTA3.get(), NMN_CTA1.get(), NMN_CTA2.get()})
        if (set)
            set->requery();
}

// The child editors call this back after a change, and the remove handlers call it directly. The
// recalculation comes first, otherwise the grids would show the old figures.
void TfrmMan_NMN2::totales() {
    run_->totales();
    refreshSets();
}

// No line to edit means that a new one is added.
TfrmMan_CNMN2* TfrmMan_NMN2::cmdAnadirCuentaClick(Book book) {
    return openJournalLine(book, std::nullopt, QStringLiteral("Cuentas - Añadir"));
}

// Hands the selected journal line to the editor by its values: account, debit and credit. Book::B
// needs a two-book run, because NMN_CTA2 is null otherwise.
TfrmMan_CNMN2* TfrmMan_NMN2::cmdModificarCuentaClick(Book book) {
    data::Dataset& lines = book == Book::A ? *NMN_CTA1 : *NMN_CTA2;
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("No hay cuentaa para MODIFICAR"), this);
        return nullptr;
    }
    const JournalLine line{lines.field("COD_CTC").asInt(), lines.field("DR_CTA").asMoney(),
                           lines.field("CR_CTA").asMoney()};
    return openJournalLine(book, line, QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_NMN2::cmdRemoverCuentaClick(Book book) {
    data::Dataset& lines = book == Book::A ? *NMN_CTA1 : *NMN_CTA2;
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("No hay cuentaa para REMOVER"), this);
        return;
    }
    // The line is named by its account together with both amounts. They are read from the selected
    // row before totales() reloads the set and moves off it.
    run_->removeLine(book, lines.field("COD_CTC").asInt(), lines.field("DR_CTA").asMoney(),
                     lines.field("CR_CTA").asMoney());
    totales();
}

// Opens the employee line editor; employee 0 means a new line. Book B has an editor class of its
// own, which therefore takes no book argument. The header is read once at this moment, so later
// changes to date or period in this form do not reach an editor already open. The callback holds a
// plain `this`, so it may run only while this form exists.
TfrmMan_ENMN2* TfrmMan_NMN2::openLine(Book book, int employee, const QString& caption) {
    TfrmMan_ENMN2* editor =
        book == Book::A
            ? new TfrmMan_ENMN2(*run_, Book::A, employee, header(), [this] { totales(); })
            : new TfrmMan_ENMN22(*run_, employee, header(), [this] { totales(); });
    editor->setWindowTitle(caption);
    editor->setOpener(this);
    main_.context().showChild(editor);
    return editor;
}

TfrmMan_ENMN2* TfrmMan_NMN2::cmdAnadirEmpleadoClick(Book book) {
    if (!mayAct())
        return nullptr;
    return openLine(book, 0, QStringLiteral("Empleados - Añadir"));
}

TfrmMan_ENMN2* TfrmMan_NMN2::cmdModificarEmpleadoClick(Book book) {
    data::Dataset& lines = book == Book::A ? *NMN_DTA1 : *NMN_DTA2;
    // Checked before mayAct(), so an empty grid is reported as such without going through the
    // permission check, and no field is read from a missing row.
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("No hay Empleados para MODIFICAR"), this);
        return nullptr;
    }
    if (!mayAct())
        return nullptr;
    return openLine(book, lines.field("COD_EMP").asInt(), QStringLiteral("Empleados - Modificar"));
}

void TfrmMan_NMN2::cmdRemoverEmpleadoClick(Book book) {
    data::Dataset& lines = book == Book::A ? *NMN_DTA1 : *NMN_DTA2;
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("No hay Empleados para REMOVER"), this);
        return;
    }
    if (!mayAct())
        return;
    // The question names the employee of the selected row. Up to here nothing has changed, so
    // declining leaves the run as it was.
    if (!ui::confirm(QStringLiteral("Esta seguro que quiere eleminar a %1 de esta Nomina?")
                         .arg(lines.field("EMP_NMN").asString()),
                     this))
        return;
    run_->removeEmployeeLine(book, lines.field("COD_EMP").asInt());
    totales();
}

namespace {

// Copies the current row into the value that PayrollRun works with. The values are positional:
// employee, type, amount, COD_EDM. Callers must first make sure that the set has a row.
PayrollRun::Adjustment AdjustmentOf(data::Dataset& set) {
    return {set.field("COD_EMP").asInt(), set.field("COD_TAJ").asInt(),
            set.field("VAL_AJT").asMoney(), set.field("COD_EDM").asInt()};
}

} // namespace

// Common path for adding (nullopt) and modifying an adjustment. The permission check sits here for
// both; the removal does its own because it opens no editor.
TfrmMan_ANMN2* TfrmMan_NMN2::openAdjustment(std::optional<PayrollRun::Adjustment> editing,
                                            const QString& caption) {
    if (!mayAct())
        return nullptr;
    auto* editor = new TfrmMan_ANMN2(*run_, header(), std::move(editing), [this] { totales(); });
    editor->setWindowTitle(caption);
    editor->setOpener(this);
    main_.context().showChild(editor);
    return editor;
}

TfrmMan_ANMN2* TfrmMan_NMN2::cmdAnadirAjusteClick() {
    return openAdjustment(std::nullopt, QStringLiteral("Empleados - Añadir"));
}

TfrmMan_ANMN2* TfrmMan_NMN2::cmdModificarAjusteClick() {
    // NMN_DTA3 exists only with two books, so the null test has to come before isEmpty().
    if (!NMN_DTA3 || NMN_DTA3->isEmpty()) {
        ui::error(QStringLiteral("No hay Empleados para MODIFICAR"), this);
        return nullptr;
    }
    return openAdjustment(AdjustmentOf(*NMN_DTA3), QStringLiteral("Empleados - Modificar"));
}

void TfrmMan_NMN2::cmdRemoverAjusteClick() {
    if (!NMN_DTA3 || NMN_DTA3->isEmpty()) {
        ui::error(QStringLiteral("No hay Empleados para REMOVER"), this);
        return;
    }
    if (!mayAct())
        return;
    run_->removeAdjustment(AdjustmentOf(*NMN_DTA3));
    totales();
}

// Journal counterpart of openLine(): nullopt adds a line, a value edits that line, and book B
// again uses its own editor class.
TfrmMan_CNMN2* TfrmMan_NMN2::openJournalLine(Book book, std::optional<JournalLine> line,
                                             const QString& caption) {
    TfrmMan_CNMN2* editor = book == Book::A
                                ? new TfrmMan_CNMN2(*run_, Book::A, line, [this] { totales(); })
                                : new TfrmMan_CNMN22(*run_, line, [this] { totales(); });
    editor->setWindowTitle(caption);
    editor->setOpener(this);
    main_.context().showChild(editor);
    return editor;
}

// Builds the run's rows from the header on screen. The bar has just two positions: 0 at the start
// and 100 once generate() has returned. It shows that the work is done, not how far it has come.
void TfrmMan_NMN2::cmdRegenerarClick() {
    // Brings the period up to date before the header is handed over.
    cbxMesClick();
    lblEstadoGeneracion->setText(QStringLiteral("Generando..."));
    ggeEstadoGeneracion->setMaximum(100);
    ggeEstadoGeneracion->setValue(0);
    try {
        run_->generate(header());
    } catch (const RunRefused& refused) {
        // A refusal puts the label back and leaves the bar at 0. The grids are not reloaded; the
        // user gets the reason and can correct the header and try again.
        lblEstadoGeneracion->setText(QStringLiteral("En Espera"));
        ui::error(refused.message(), this);
        return;
    }
    ggeEstadoGeneracion->setValue(100);
    lblEstadoGeneracion->setText(QStringLiteral("En Espera"));
    refreshSets();
}

// The base class carries out the accept. A RunRefused that comes out of it is shown as a message
// here instead of escaping from the button's handler; other exceptions pass through.
void TfrmMan_NMN2::cmdAceptarClick() {
    cbxMesClick();
    try {
        EditWindow::cmdAceptarClick();
    } catch (const RunRefused& refused) {
        ui::error(refused.message(), this);
    }
}

int TfrmMan_NMN2::saveRecord() {
    // Read before the save starts, because header() gives the run's id only while the row is in
    // edit, and the callback below ends that state by posting.
    const RunHeader h = header();
    // PayrollRun decides when the header row is posted, so that it falls within its own save. The
    // key is read after the post, when a new run has received it.
    return run_->save(h, [this] {
        dataset().post();
        return dataset().field("ID_NMN").asInt();
    });
}

void TfrmMan_NMN2::afterSave(int) {
    // Committed: the working set is the run's rows now, nothing is left to discard.
    saved_ = true;
    // The data module's DAT_NMN is back on the saved run, which the options print.
    auto* options = new TfrmMan_NMN3(main_);
    // Tells the options form that it was opened by a save and not from the list, whose value is 1.
    options->COD_ORG = 2;
    main_.showChild(options);
}

void TfrmMan_NMN2::closeEvent(QCloseEvent* event) {
    // Closing unsaved leaves the stored run, its pending rows and its loans as they were.
    if (!saved_)
        run_->discard();
    // Undoes the header edit on the shared dataset. Left open, it would make OpenNewRun() refuse
    // the next run. After a save the row has been posted and there is nothing to cancel.
    if (dataset().isEditing())
        dataset().cancel();
    EditWindow::closeEvent(event);
}

// Prepares a DAT_NMN row and opens the form on it. Returns null and changes nothing if the dataset
// is already being edited, since the one shared row cannot serve two runs. The cast is unchecked:
// the main window's data module must be a TNom_Dat.
TfrmMan_NMN2* OpenNewRun(TfrmMen& main, QAction* item) {
    TNom_Dat& data = static_cast<TNom_Dat&>(*main.dataModule());
    data::Dataset& nmn = *data.DAT_NMN;
    if (nmn.isEditing())
        return nullptr;
    const QDate today = QDate::currentDate();
    nmn.append();
    nmn.setValue("IDC_DOC", 0);
    nmn.setValue("FCH_NMN", today);
    nmn.setValue("COD_DRO", 0);
    nmn.setValue("COD_DRO2", 0);
    // The year is stored as text and the month as its number: on 15 March 2024 the row starts with
    // "2024" and 3.
    nmn.setValue("PAN_NMN", QString::number(today.year()));
    nmn.setValue("COD_MES", today.month());
    // Left empty here; the form's constructor works it out from year and month.
    nmn.setValue("PRD_NMN", QString());
    nmn.setValue("COD_TIP", 0);
    nmn.setValue("COD_EDM", 0);
    // Built only now, because the constructor binds its controls to the appended row and reads its
    // type.
    auto* form = new TfrmMan_NMN2(main);
    form->setOpenedBy(item);
    main.showChild(form);
    return form;
}

} // namespace tallora::payroll
