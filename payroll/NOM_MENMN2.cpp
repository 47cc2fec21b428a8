/*
 * Edits one employee's line of a run. A scratch NMN_DTA row backs the amount boxes, and the run
 * object does the arithmetic and the writing. Leaving a box, choosing the employee or changing a
 * deduction leads to recalcular, which sends the boxes' values to the run and puts the answer back
 * in them. Deductions go to the run as soon as they are added, changed or removed, while the
 * line's own amounts are written only by cmdAceptarClick. Closing, accepted or not, runs the
 * caller's callback.
 */
#include "payroll/NOM_MENMN2.h"

#include "payroll/NOM_MENMN221.h"
#include "payroll/RunRowControls.h"

#include "common/LineButtons.h"

#include "data/Dataset.h"
#include "data/Formats.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMdiArea>
#include <QVBoxLayout>

namespace tallora::payroll {

using namespace tallora;
using data::Connection;

namespace {

// Ties a column of the line to its caption and its LineValues member. The same entry creates the
// box, places it in a form and copies its amount both ways, so a new amount needs only a new
// entry. The order of a table is the order of its rows on screen.
struct Box {
    const char* column;
    const char* caption;
    Money LineValues::*value;
};

const Box Ingresos[] = {
    {"NHE_EMP", "Horas Extras", &LineValues::NHE},
    {"BNS_EMP", "Bonificaciones", &LineValues::BNS},
    {"INS_EMP", "Insentivos", &LineValues::INS},
    {"ALM1_EMP", "Pag. Almuerzo:", &LineValues::ALM1},
    {"CXP_EMP", "Otros Ingresos", &LineValues::CXP},
    {"TING_EMP", "Total Ingresos", &LineValues::TING},
};
const Box Egresos[] = {
    {"TSR_EMP", "Tesoreria", &LineValues::TSR},
    {"INF_EMP", "Infotep", &LineValues::INF},
    {"ARS_EMP", "ARS", &LineValues::ARS},
    {"AFP_EMP", "AFP", &LineValues::AFP},
    {"SAM_EMP", "Sam", &LineValues::SAM},
    {"PRE_EMP", "Cuentas por Cobrar", &LineValues::PRE},
    {"ASA_EMP", "Inasistencia", &LineValues::ASA},
    {"PAT_EMP", "Prestamos a Terceros", &LineValues::PAT},
    {"ALM2_EMP", "Des. Almuerzo:", &LineValues::ALM2},
};
const Box Totals[] = {
    {"TDDC_EMP", "Total Deducciones", &LineValues::TDDC},
    {"TEGR_EMP", "Total Egresos", &LineValues::TEGR},
};
const Box Pagos[] = {
    {"PNN_EMP", "Pago Neto", &LineValues::PNN},
    {"PEE_EMP", "Pago Efectivo", &LineValues::PEE},
    {"PEC_EMP", "Pago Cheque", &LineValues::PEC},
    {"PTE_EMP", "Pago Transferencia", &LineValues::PTE},
};
const Box Gross{"PNB_EMP", "Pago Bruto", &LineValues::PNB};

// The boxes every recomputation works out again: shown, not typed, since an
// amount typed there would be replaced without a word. Book B keeps the
// contributions typed.
bool WorkedOut(Book book, const char* column) {
    static const QStringList totals{"TING_EMP", "TDDC_EMP", "TEGR_EMP", "PNN_EMP",
                                    "PEE_EMP",  "PEC_EMP",  "PTE_EMP"};
    static const QStringList contributions{"INF_EMP", "ARS_EMP", "AFP_EMP"};
    const QString c = QString::fromLatin1(column);
    // INF_EMP is not among the totals, so it is read-only in book A and typed in book B; TING_EMP
    // is read-only in both.
    return totals.contains(c) || (book == Book::A && contributions.contains(c));
}

// Box creation, values() and setValues() all walk the tables through here. A table used in the
// layout but left out here would have no widgets: boxes[...] would insert a null pointer and hand
// that to the form.
template <typename F> void ForEachBox(F f) {
    f(Gross);
    for (const Box& b : Ingresos)
        f(b);
    for (const Box& b : Egresos)
        f(b);
    for (const Box& b : Totals)
        f(b);
    for (const Box& b : Pagos)
        f(b);
}

} // namespace

// An employee of 0 means a new line, and isNew_ records it for the combo, for cbxEmpleadoClick and
// for closeEvent. The scratch rows are made before the controls that bind to them.
TfrmMan_ENMN2::TfrmMan_ENMN2(PayrollRun& run, Book book, int employee, const RunHeader& header,
                             std::function<void()> done, QWidget* parent)
    : ChildWindow(parent), run_(run), book_(book), header_(header), done_(std::move(done)),
      isNew_(employee == 0) {
    setObjectName(book == Book::A ? QStringLiteral("frmMan_ENMN2")
                                  : QStringLiteral("frmMan_ENMN22"));
    setWindowTitle(QStringLiteral("Empleados"));
    setClientSize(720, 560);
    Connection& db = run.connection();
    employees_ = EmployeeList(db, run.books().of(book));
    line_ = ScratchRow(db, "NMN_DTA");
    // Set before anything else uses the row: employee() reads this field, and refreshDeductions
    // filters by it further down.
    line_->setValue("COD_EMP", employee);

    cbxEmpleado = new ui::LookupCombo;
    cbxEmpleado->setObjectName(QStringLiteral("cbxEmpleado"));
    cbxEmpleado->setList(*employees_, QStringLiteral("ID_EMP"), QStringLiteral("EMP_NMN"));
    cbxEmpleado->bind(*line_, QStringLiteral("COD_EMP"));
    // The employee of a saved line stays.
    cbxEmpleado->setEnabled(isNew_);
    connect(cbxEmpleado, &ui::LookupCombo::keyChosen, this, [this] { cbxEmpleadoClick(); });
    ForEachBox([&](const Box& b) {
        auto* box = MoneyBox(*line_, QString::fromLatin1(b.column));
        box->setObjectName(QStringLiteral("txt_") + QString::fromLatin1(b.column));
        box->setReadOnly(WorkedOut(book, b.column));
        boxes[QString::fromLatin1(b.column)] = box;
        // Recomputes when a box is left, so that the read-only totals follow what was typed.
        connect(box, &QLineEdit::editingFinished, this, [this] { recalcular(); });
    });

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Empleado"), cbxEmpleado);
    top->addRow(QString::fromLatin1(Gross.caption), boxes[QString::fromLatin1(Gross.column)]);
    auto group = [&](const QString& caption, auto& list) {
        auto* g = new QGroupBox(caption);
        auto* form = new QFormLayout(g);
        for (const Box& b : list)
            form->addRow(QString::fromUtf8(b.caption), boxes[QString::fromLatin1(b.column)]);
        return g;
    };
    auto* ingresos = group(QStringLiteral("Ingresos"), Ingresos);
    auto* egresos = group(QStringLiteral("Egresos"), Egresos);
    auto* deducciones = new QGroupBox(QStringLiteral("Deducciones"));
    auto* dl = new QVBoxLayout(deducciones);
    // The dataset has to exist before refreshDeductions opens it, and the grid is then built on
    // the same object. Later refreshes reopen that object instead of replacing it, so the grid's
    // reference stays valid.
    deductions_ = std::make_unique<data::Dataset>(db);
    refreshDeductions();
    grdDeducciones =
        new ui::Grid(*deductions_, {{"DSC_DDC", "Descripcion", 160},
                                    {"TCP_DDC", "Tipo", 90},
                                    {"VAL_DDC", "Valor", 80, data::DisplayFormat::Money},
                                    {"VAL2_DDC", "Valor Real", 80, data::DisplayFormat::Money}});
    grdDeducciones->setObjectName(QStringLiteral("grdDeducciones"));
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    dl->addLayout(ButtonsUnder(grdDeducciones, lineButtons));
    auto* totals = new QFormLayout;
    for (const Box& b : Totals)
        totals->addRow(QString::fromLatin1(b.caption), boxes[QString::fromLatin1(b.column)]);
    dl->addLayout(totals);
    auto* pagos = new QFormLayout;
    for (const Box& b : Pagos)
        pagos->addRow(QString::fromLatin1(b.caption), boxes[QString::fromLatin1(b.column)]);

    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);

    auto* grid = new QGridLayout;
    grid->addWidget(ingresos, 0, 0);
    grid->addLayout(pagos, 1, 0);
    grid->addWidget(egresos, 0, 1);
    grid->addWidget(deducciones, 0, 2, 2, 1);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(Buttons({cmdAceptar, cmdCancelar}));

    // A saved line is shown with the amounts the run holds, without recomputing them. This comes
    // last because the boxes and the row must already be there.
    if (employee)
        setValues(run.lineOf(book, employee));
}

// The scratch row is not posted by this class, so an edit still pending on it is cancelled before
// the datasets go.
TfrmMan_ENMN2::~TfrmMan_ENMN2() {
    if (line_ && line_->isEditing())
        line_->cancel();
}

// Read from the bound row and not kept in a member, so it follows the choice in the combo. 0 means
// that no employee has been chosen yet.
int TfrmMan_ENMN2::employee() const {
    return line_->field("COD_EMP").asInt();
}

LineValues TfrmMan_ENMN2::values() const {
    LineValues v;
    // XMS has no box, so it enters the recomputation with its default value; setValues likewise
    // leaves it out on the way back.
    v.XMS = {};
    ForEachBox(
        [&](const Box& b) { v.*b.value = line_->field(QString::fromLatin1(b.column)).asMoney(); });
    return v;
}

void TfrmMan_ENMN2::setValues(const LineValues& v) {
    ForEachBox([&](const Box& b) { line_->setValue(QString::fromLatin1(b.column), v.*b.value); });
}

// Reads the deductions from the run's working rows, filed under its temporary key. The table name
// is put in as text because a bound parameter cannot stand for an identifier. The left join keeps
// a deduction whose COD_TCP has no match in DAT_TCP, with a null TCP_DDC.
void TfrmMan_ENMN2::refreshDeductions() {
    deductions_->openQuery(
        QStringLiteral("SELECT d.*, t.DSC_TCP AS TCP_DDC FROM %1 AS d LEFT JOIN DAT_TCP AS t ON "
                       "t.ID_TCP = d.COD_TCP WHERE d.COD_NMN = ? AND d.COD_EMP = ?")
            .arg(Connection::qualified(run_.books().of(book_), QStringLiteral("NMN_DTA2"))),
        {.params = {run_.temporaryKey(), employee()}});
}

// Does nothing until an employee is chosen. When the run refuses, the exception leaves before
// setValues is called, so the boxes keep the amounts as typed.
void TfrmMan_ENMN2::recalcular() {
    if (employee() == 0)
        return;
    try {
        setValues(run_.recomputeLine(book_, employee(), values()));
    } catch (const RunRefused& refused) {
        ui::error(refused.message(), this);
    }
}

// Only a new line may take an employee. The order matters: the income typed so far is totalled
// because chooseEmployee needs it, the deductions are read again after that call, and the line is
// recomputed last.
void TfrmMan_ENMN2::cbxEmpleadoClick() {
    if (!isNew_ || employee() == 0)
        return;
    LineValues v = values();
    TotalIncome(v);
    run_.chooseEmployee(book_, employee(), v.TING);
    refreshDeductions();
    recalcular();
}

TfrmMan_ENMN221* TfrmMan_ENMN2::cmdAnadirClick() {
    return openDeduction(std::nullopt, QStringLiteral("Empleados - Añadir"));
}

// Hands the editor a full copy of the current deduction, which it also uses later to tell the run
// which row is being changed. Returns null when there is none.
TfrmMan_ENMN221* TfrmMan_ENMN2::cmdModificarClick() {
    if (deductions_->isEmpty()) {
        ui::error(QStringLiteral("No hay Empleados para MODIFICAR"), this);
        return nullptr;
    }
    data::Dataset& d = *deductions_;
    // Filled by position, so these must keep the order of DeductionRow's members; cmdRemoverClick
    // relies on the same order.
    PayrollRun::DeductionRow row{
        d.field("COD_EMP").asInt(),  d.field("COD_FDC").asInt(),   d.field("DSC_DDC").asString(),
        d.field("COD_TCP").asInt(),  d.field("VAL_DDC").asMoney(), d.field("VAL2_DDC").asMoney(),
        d.field("COD_PMES").asInt(), d.field("COD_PNMN").asInt(),  d.field("COD_EDM").asInt()};
    return openDeduction(row, QStringLiteral("Empleados - Modificar"));
}

void TfrmMan_ENMN2::cmdRemoverClick() {
    if (deductions_->isEmpty()) {
        ui::error(QStringLiteral("No hay Empleados para REMOVER"), this);
        return;
    }
    data::Dataset& d = *deductions_;
    run_.removeDeduction(book_, {d.field("COD_EMP").asInt(), d.field("COD_FDC").asInt(),
                                 d.field("DSC_DDC").asString(), d.field("COD_TCP").asInt(),
                                 d.field("VAL_DDC").asMoney(), d.field("VAL2_DDC").asMoney(),
                                 d.field("COD_PMES").asInt(), d.field("COD_PNMN").asInt(),
                                 d.field("COD_EDM").asInt()});
    refreshDeductions();
    recalcular();
}

// Does not wait for the editor: it returns once the window is shown, and the outcome arrives
// through the closed signal. A cancelled editor triggers the same refresh and recomputation. The
// editor keeps a reference to this window and reads its values.
TfrmMan_ENMN221* TfrmMan_ENMN2::openDeduction(std::optional<PayrollRun::DeductionRow> row,
                                              const QString& caption) {
    TfrmMan_ENMN221* editor = book_ == Book::A
                                  ? new TfrmMan_ENMN221(*this, run_, header_, std::move(row))
                                  : new TfrmMan_ENMN222(*this, run_, header_, std::move(row));
    editor->setWindowTitle(caption);
    editor->setOpener(this);
    connect(editor, &ui::ChildWindow::closed, this, [this] {
        refreshDeductions();
        recalcular();
    });
    // Outside an MDI area the editor is simply shown as it is.
    if (mdiArea())
        mdiArea()->addSubWindow(editor);
    editor->show();
    return editor;
}

// Recomputes once more so that the written amounts match the boxes, then writes them. A refusal
// from either step is shown and leaves the window open for correction. Without an employee there
// is no line to write, and the window just closes.
void TfrmMan_ENMN2::cmdAceptarClick() {
    const int emp = employee();
    if (emp != 0) {
        try {
            const LineValues v = run_.recomputeLine(book_, emp, values());
            setValues(v);
            run_.writeLine(book_, emp, v);
        } catch (const RunRefused& refused) {
            ui::error(refused.message(), this);
            return;
        }
    }
    // Cleared before close(), so that closeEvent does not take an accepted line for one given up.
    isNew_ = false;
    close();
}

// For example, a new line on which employee 7 was chosen and then cancelled has isNew_ true and no
// line in the run, so employee 7's rows are removed. This happens before the callback, which
// therefore sees the run without them.
void TfrmMan_ENMN2::closeEvent(QCloseEvent* event) {
    // A new line given up leaves none of the deductions copied for it.
    if (isNew_ && employee() != 0 && !run_.hasLine(book_, employee()))
        run_.removeEmployeeLine(book_, employee());
    isNew_ = false;
    if (done_) {
        // Moved out and cleared before the call, so a second close event, even one raised from
        // inside the callback, cannot run it again.
        auto done = std::move(done_);
        done_ = nullptr;
        done();
    }
    ChildWindow::closeEvent(event);
}

} // namespace tallora::payroll
