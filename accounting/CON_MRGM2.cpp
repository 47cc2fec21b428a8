/*
 * Edits a minor-expense register whose lines stay in RGM_DTA under a temporary key, DTA_COD, until
 * the save. Changes to lines or period lead through totales() to the header's sums and period
 * text. On a save, beforeHeaderPost still finds the lines under DTA_COD, while postEntries looks
 * for them under the register's id. Lines taken from petty-cash disbursements carry the
 * disbursement's key in COD_DCJ, and that column decides what is posted and which register may
 * hold them. The period helpers at the end also serve other monthly registers.
 */
#include "accounting/CON_MRGM2.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGMC2.h"
#include "accounting/DAT_CON.h"
#include "accounting/MinorExpenseRegisterReport.h"
#include "common/DocumentLines.h"
#include "data/DataError.h"
#include "posting/JournalTags.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tallora::accounting {

using namespace tallora;

// Lists the key columns of the header and of its lines that must be translated for the mirror
// database. COD_DOC points at a bank account here, despite its general name. A new key column in
// either table needs an entry here, or the twin would carry a key of the wrong book.
const DocumentMirror MinorExpenseRegisterMirror{
    QStringLiteral("DAT_RGM"),
    QStringLiteral("ID_RGM"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")},
     {QStringLiteral("COD_DOC"), QStringLiteral("DAT_CBN"), QString(), QStringLiteral("ID_CBN")},
     {QStringLiteral("COD_NCCL"), QStringLiteral("NCF_CTL"), QString(), QStringLiteral("ID_NCCL")}},
    {{QStringLiteral("RGM_DTA"),
      QStringLiteral("COD_RGM"),
      {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")},
       {QStringLiteral("COD_DCJ"), QStringLiteral("DAT_DCJ"), QString(), QStringLiteral("ID_DCJ")}},
      MirrorMode::LinesUnderTwin}},
};

// Lines from disbursements (COD_DCJ) post nothing: the disbursement did.
const RegisterKind MinorExpenseRegister{
    QStringLiteral("DAT_RGM"),
    QStringLiteral("ID_RGM"),
    QStringLiteral("RGM_DTA"),
    QStringLiteral("COD_RGM"),
    QStringLiteral("FCH_RGM"),
    QStringLiteral("TOT_RGM"),
    QStringLiteral("NCCL_RGM"),
    8,
    &JournalTag::MinorExpenseRegister,
    QStringLiteral("Registro de Gastos Menores"),
    QStringLiteral("No se han Detallado Cuentas para Registrar"),
    &MinorExpenseRegisterMirror,
    QStringLiteral("SELECT COD_CTC, MNT_CTC - MIMP_RGM FROM RGM_DTA WHERE COD_RGM = ? AND "
                   "COD_DCJ = 0"),
    QStringLiteral("SELECT SUM(MIMP_RGM), SUM(MIMP_RGM), 0, SUM(MNT_CTC) FROM RGM_DTA WHERE "
                   "COD_RGM = ? AND COD_DCJ = 0"),
};

TfrmMan_RGM2::TfrmMan_RGM2(TfrmMen_Con& main, QWidget* parent)
    : RegisterEditor(main, MinorExpenseRegister, *main.data().DAT_RGM, *main.data().RGM_DTA,
                     {{"IDN_CTC", "Cuenta No.", 80},
                      {"NOM_CTC", "Desripcion", 200},
                      {"MNT_CTC", "Importe", 100},
                      {"CCT_RGM", "Concepto", 200}},
                     parent) {
    setObjectName(QStringLiteral("frmMan_RGM2"));
    setWindowTitle(QStringLiteral("Registro de Gastos Menores"));
    setFixedClientSize(680, 600);
    // The helper creates and binds the controls; the members keep pointers to them so that the
    // signals below and computeTotals can reach them.
    const RegisterPeriodGroup period = MakeRegisterPeriodGroup(main);
    txtAno = period.txtAno;
    cbxMes = period.cbxMes;
    txtPeriodo = period.txtPeriodo;
    addHeaderRow(period.group);
    cmdRegenerar = new QPushButton(QStringLiteral("&Regenerar"));
    // Position 0 puts the button ahead of those the base class has already placed in the bar.
    lineBar()->insertWidget(0, cmdRegenerar);

    connect(cmdRegenerar, &QPushButton::clicked, this, &TfrmMan_RGM2::cmdRegenerarClick);
    // The period text is not bound to a field, so a new month or year has to trigger its
    // rebuilding.
    connect(cbxMes, &ui::LookupCombo::keyChosen, this, &TfrmMan_RGM2::periodoChange);
    connect(txtAno, &QLineEdit::editingFinished, this, &TfrmMan_RGM2::periodoChange);

    // Opened last, when the controls that computeTotals writes to exist. The temporary key is read
    // after that and addresses the working lines from then on.
    openRegister();
    DTA_COD = temporaryKey();
}

TfrmMan_RGM2::~TfrmMan_RGM2() = default;

QString TfrmMan_RGM2::beneficiary() const {
    return txtNombre->text();
}

// A full recalculation is used because computeTotals rebuilds the period along with the sums.
void TfrmMan_RGM2::periodoChange() {
    totales();
}

void TfrmMan_RGM2::computeTotals() {
    data::Dataset& rgm = dataset();
    // The sums come back in the order the fields are asked for. No filter on COD_DCJ is given, so
    // the register's total also covers disbursement lines, which MinorExpenseRegister's posting
    // queries leave out.
    const DocumentLines::Totals lines =
        lineSet().totals({QStringLiteral("MIMP_RGM"), QStringLiteral("MNT_CTC")});
    rgm.setValue("IMP2_RGM", lines.sums[0]);
    rgm.setValue("TOT_RGM", lines.sums[1]);
    txtPeriodo->setText(UpdateRegisterPeriod(rgm));
}

// Expects the line dataset to be in insert or edit state already. The header's COD_CGC limits the
// accounts the dialog accepts, and it is read once, when the dialog is created.
void TfrmMan_RGM2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_RGMC2(main(), dataset().field("COD_CGC").asInt());
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main().data().RGM_DTA);
}

void TfrmMan_RGM2::cmdAnadirClick() {
    data::Dataset& lines = *main().data().RGM_DTA;
    // The row must be started before its values can be set. Account 0 and amount 0.00 are refused
    // by the line dialog until the user fills them in, and COD_DCJ 0 marks a manual line, which is
    // posted with the register.
    startNewLine(lines);
    lines.setValue("COD_CTC", 0);
    lines.setValue("MNT_CTC", data::Money());
    lines.setValue("MIMP_RGM", data::Money());
    lines.setValue("COD_TIMP", 0);
    lines.setValue("CCT_RGM", QString());
    lines.setValue("COD_EDM", 0);
    lines.setValue("COD_DCJ", 0);
    openLine(QStringLiteral("Cuentas - Añadir"));
}

void TfrmMan_RGM2::cmdModificarClick() {
    // The dialog opens only when a line could be put into edit state.
    if (startLineEdit(*main().data().RGM_DTA, QStringLiteral("No hay Cuentas para MODIFICAR")))
        openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_RGM2::cmdRemoverClick() {
    removeLine(*main().data().RGM_DTA, QStringLiteral("No hay Cuentas para REMOVER"));
}

// Replaces the whole working set with the month's disbursements, so lines added by hand are lost
// as well. With an invalid period the lines are cleared and none are inserted.
void TfrmMan_RGM2::cmdRegenerarClick() {
    data::Dataset& rgm = dataset();
    data::Dataset& lines = *main().data().RGM_DTA;
    if (!rgm.isEditing())
        return;
    // A blank or non-numeric year becomes 0, which QDate rejects just as it rejects month 0, so
    // the date below also serves as the check of the period.
    const int year = rgm.field("PAN_RGM").asString().trimmed().toInt();
    const int month = rgm.field("COD_MES").asInt();
    data::Connection& db = connection();
    // Only the working set changes: the stored lines stay until "&Aceptar".
    db.exec(QStringLiteral("DELETE FROM RGM_DTA WHERE COD_RGM = ?"), {DTA_COD});
    // The month runs from its first day up to, but not including, the first of the next. For 2025
    // and month 12 that is 2025-12-01 to before 2026-01-01, with no need to know the month's
    // length. In the query, COD_RGM > 0 counts stored registers and leaves out working sets, and
    // the register's own id is excepted so that it can take its own disbursements again.
    const QDate from(year, month, 1);
    if (from.isValid()) {
        // Manual disbursements of the month that no other stored register took.
        db.exec(QStringLiteral(
                    "INSERT INTO RGM_DTA (COD_RGM, COD_CTC, MNT_CTC, MIMP_RGM, COD_TIMP, CCT_RGM, "
                    "COD_EDM, COD_DCJ) SELECT ?, DAT_DCJ.COD_CTC, DAT_DCJ.MNT_DCJ, 0, 0, "
                    "DAT_DCJ.CCT_DCJ, 1 + FLOOR(RAND() * 10000000), DAT_DCJ.ID_DCJ FROM DAT_DCJ "
                    "WHERE DAT_DCJ.FCH_DCJ >= ? AND DAT_DCJ.FCH_DCJ < ? AND DAT_DCJ.SIS_DCJ = 0 "
                    "AND NOT EXISTS (SELECT 1 FROM RGM_DTA TAKEN WHERE TAKEN.COD_DCJ = "
                    "DAT_DCJ.ID_DCJ AND TAKEN.COD_RGM > 0 AND TAKEN.COD_RGM <> ?) "
                    "ORDER BY DAT_DCJ.FCH_DCJ, DAT_DCJ.ID_DCJ"),
                {DTA_COD, from, from.addMonths(1), rgm.field("ID_RGM").asInt()});
    }
    // The rows were changed by direct SQL, which the open dataset does not see; without the
    // requery the totals would be those of the old lines.
    lines.requery();
    totales();
}

// Set before the header is posted, so the mark is stored with it. A single disbursement line among
// manual ones is enough to give 1.
void TfrmMan_RGM2::beforeHeaderPost(data::DatasetState state) {
    RegisterEditor::beforeHeaderPost(state);
    // A register with lines from disbursements is the system's: those lines
    // are not posted again.
    const bool fromDisbursements =
        connection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM RGM_DTA WHERE COD_RGM = ? AND "
                                   "COD_DCJ <> 0"),
                    {DTA_COD})
            .toInt() > 0;
    dataset().setValue("SIS_RGM", fromDisbursements ? 1 : 0);
}

void TfrmMan_RGM2::postEntries(int id, data::DatasetState state) {
    // Two registers regenerated at once may both hold a disbursement: the
    // second to save is refused.
    if (connection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM RGM_DTA MINE JOIN RGM_DTA OTHER ON "
                                   "OTHER.COD_DCJ = MINE.COD_DCJ WHERE MINE.COD_RGM = ? AND "
                                   "MINE.COD_DCJ <> 0 AND OTHER.COD_RGM > 0 AND "
                                   "OTHER.COD_RGM <> MINE.COD_RGM"),
                    {id})
            .toInt() > 0)
        throw data::DataError(
            QStringLiteral("Un Desembolso de este Registro ya esta en otro Registro de Gastos "
                           "Menores; use \"&Regenerar\" de nuevo"));
    // Reached when no disbursement is shared. The posting follows MinorExpenseRegister's queries,
    // where an account gets its amount less the tax: 1000.00 with 100.00 in MIMP_RGM gives 900.00.
    RegisterEditor::postEntries(id, state);
}

// The question comes after the base class has finished, so the print reads the stored register by
// its id.
void TfrmMan_RGM2::afterSave(int id) {
    RegisterEditor::afterSave(id);
    if (ui::confirm(QStringLiteral("Desea imprimir este Registro de Gastos Menores?"), this))
        PrintMinorExpenseRegister(main(), id, &main());
}

RegisterPeriodGroup MakeRegisterPeriodGroup(TfrmMen_Con& main) {
    return MakeRegisterPeriodGroup(main, *main.data().DAT_RGM, QStringLiteral("PAN_RGM"));
}

// The caller must place the returned group in a window; the other controls become its children
// through the row layout. The dataset is kept by the bindings and must outlive them.
RegisterPeriodGroup MakeRegisterPeriodGroup(TfrmMen_Con& main, data::Dataset& rgm,
                                            const QString& yearField) {
    RegisterPeriodGroup g{new QGroupBox(QStringLiteral("Periodo")), new ui::LineEdit,
                          new ui::LookupCombo, new QLineEdit};
    g.txtAno->setEditMask(QStringLiteral("!0000;0;_"));
    g.txtAno->bind(rgm, yearField);
    g.txtAno->setFixedWidth(60);
    // The key chosen here is used as the month number, both in the period text and in the date
    // range of cmdRegenerarClick.
    g.cbxMes->setList(*main.data().DAT_MES, "ID_MES", "DSC_MES");
    g.cbxMes->bind(rgm, "COD_MES");
    g.txtPeriodo->setReadOnly(true);
    g.txtPeriodo->setFocusPolicy(Qt::NoFocus);
    g.txtPeriodo->setFixedWidth(70);
    auto* row = new QHBoxLayout(g.group);
    row->addWidget(new QLabel(QStringLiteral("Año:")));
    row->addWidget(g.txtAno);
    row->addWidget(new QLabel(QStringLiteral("Mes:")));
    row->addWidget(g.cbxMes, 1);
    row->addWidget(new QLabel(QStringLiteral("Periodo:")));
    row->addWidget(g.txtPeriodo);
    return g;
}

QString UpdateRegisterPeriod(data::Dataset& rgm) {
    return UpdateRegisterPeriod(rgm, QStringLiteral("PAN_RGM"), QStringLiteral("PRD_RGM"));
}

// The month is padded to two digits: 2025 and month 3 give 202503, and with no month chosen
// 202500. The year is taken as it stands, so a blank one leaves just the month. The dataset must
// be in insert or edit state, because the result is also written to it.
QString UpdateRegisterPeriod(data::Dataset& rgm, const QString& yearField,
                             const QString& periodField) {
    const QString period =
        rgm.field(yearField).asString() +
        QStringLiteral("%1").arg(rgm.field("COD_MES").asInt(), 2, 10, QLatin1Char('0'));
    rgm.setValue(periodField, period);
    return period;
}

// The report object is a temporary that lasts until preview returns.
void PrintMinorExpenseRegister(TfrmMen_Con& main, int id, QWidget* parent) {
    MinorExpenseRegisterReport(main.connection(), main.Wdir, id).engine().preview(parent);
}

} // namespace tallora::accounting
