/*
 * Edits one sales register, a DAT_RBS2 header for a year with its RBS2_DTA lines, and can fill
 * those lines from the year's invoices. generate() and the line buttons work on rows under a
 * temporary key, and totales() carries the sums into the header while it is being edited.
 * checkDocument() recomputes them before allowing a save, after which afterSave() offers the file.
 * The free functions at the end open the form on a new row and write the file for any stored
 * register, so the list can use the latter without an edit form.
 */
#include "accounting/CON_MRBS22.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRRBS22.h"
#include "accounting/DAT_CON.h"
#include "accounting/FormControls.h"
#include "accounting/tax/DgiiFiles.h"
#include "accounting/tax/Sales.h"
#include "accounting/tax/TaxIds.h"
#include "data/Command.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_RBS22::TfrmMan_RBS22(TfrmMen_Con& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_RBS2, QStringLiteral("ID_RBS"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_RBS22"));
    setWindowTitle(QStringLiteral("Registro de Ventas de Bienes y Servicios"));
    setClientSize(980, 430);
    TCon_Dat& data = main.data();
    data::Dataset& rbs = dataset();

    txtCodigo = ShownBox(rbs, "ID_RBS", "txtCodigo", 90);
    txtFecha = DateBox(rbs, "FCH_RBS", "txtFecha");
    txtRNC = new QLineEdit(data.DAT_CMP->field("RNC_CMP").asString());
    txtRNC->setObjectName(QStringLiteral("txtRNC"));
    txtRNC->setReadOnly(true);
    txtRNC->setFocusPolicy(Qt::NoFocus);
    txtRNC->setFixedWidth(120);
    txtAno = YearBox(rbs, "PAN_RBS", "txtAno", 60);

    grdDatos = new ui::Grid(*data.RBS2_DTA,
                            {{"DCL_RBS", "RNC o Cedula", 95},
                             {"TDC_RBS", "Tipo ID.", 60},
                             {"NCF1_RBS", "NCF", 165},
                             {"NCF2_RBS", "NCF o Documento Modificado", 195},
                             {"FCF_RBS", "Fecha C.F.", 85, data::DisplayFormat::Date},
                             {"IMP_RBS", "ITBIS Facturado", 115, data::DisplayFormat::Money},
                             {"MFC_RBS", "Monto Facturado", 115, data::DisplayFormat::Money}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    // The grid is handed to addLineButtons() and not added to the layout by itself; the row
    // returned here is what goes into the form further down.
    const LineButtons buttons = addLineButtons(
        grdDatos, {grdDatos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;
    txtTotMontoFacturado = MoneyTotalBox(rbs, QStringLiteral("TMFC_RBS"));
    txtTotITBISFacturado = MoneyTotalBox(rbs, QStringLiteral("TIMP_RBS"));

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Codigo:")));
    header->addWidget(txtCodigo);
    header->addWidget(new QLabel(QStringLiteral("Fecha:")));
    header->addWidget(txtFecha);
    header->addWidget(new QLabel(QStringLiteral("RNC o Cedula:")));
    header->addWidget(txtRNC);
    auto* period = new QGroupBox(QStringLiteral("Periodo"));
    auto* year = new QHBoxLayout(period);
    year->addWidget(new QLabel(QStringLiteral("Año:")));
    year->addWidget(txtAno);
    header->addWidget(period);
    header->addStretch();
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Tot. Mnt. Facturado:")));
    totals->addWidget(txtTotMontoFacturado);
    totals->addWidget(new QLabel(QStringLiteral("Tot. ITBIS Facturado:")));
    totals->addWidget(txtTotITBISFacturado);
    fields()->addRow(header);
    fields()->addRow(buttons.row);
    fields()->addRow(totals);

    // The line set has to be known before the document is opened, and the totals come last because
    // they are summed from the lines of the opened document.
    addLineSet(*data.RBS2_DTA, QStringLiteral("RBS2_DTA"), QStringLiteral("COD_RBS"));
    openDocument();
    totales();
}

// Needs the year in the header and leaves the lines untouched when it is blank or not a number,
// since toInt() then gives 0. Rows are only added and none are removed first, so it expects a
// working set that is still empty.
void TfrmMan_RBS22::generate() {
    data::Dataset& rbs = dataset();
    const int year = rbs.field("PAN_RBS").asString().trimmed().toInt();
    if (year < 1)
        return;
    data::Connection& db = connection();
    // The year's invoices that hold a fiscal number, in the file's order.
    data::Command invoices(
        db, QStringLiteral("SELECT DAT_CLT.DCL_CLT, NCF_CTL.NCF_NCF, DAT_FAC.FCH_FAC, "
                           "DAT_FAC.IMP2_FAC, DAT_FAC.TOT_FAC FROM (DAT_FAC INNER JOIN DAT_CLT ON "
                           "DAT_CLT.ID_CLT = DAT_FAC.COD_CLT) INNER JOIN NCF_CTL ON "
                           "NCF_CTL.ID_NCCL = DAT_FAC.COD_NCCL WHERE DAT_FAC.FCH_FAC>=? AND "
                           "DAT_FAC.FCH_FAC<? AND DAT_FAC.COD_NCCL<>0 AND ") +
                NotAnnulledInvoice() +
                QStringLiteral(" ORDER BY DAT_FAC.FCH_FAC, NCF_CTL.NCF_NCF, DAT_FAC.ID_FAC"));
    // The upper bound is excluded. For 2023 the range runs from 2023-01-01 up to but not including
    // 2024-01-01, so an invoice of December 31 counts even if its date carries a time.
    invoices.bindAll({QDate(year, 1, 1), QDate(year + 1, 1, 1)});
    invoices.exec();
    const QString insert = QStringLiteral("INSERT INTO RBS2_DTA (COD_RBS, DCL_RBS, TDC_RBS, "
                                          "NCF1_RBS, NCF2_RBS, FCF_RBS, IMP_RBS, MFC_RBS) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QString noNumber(19, QLatin1Char(' '));
    // All invoices are read into memory before the first insert, so no statement writes on the
    // connection while the query is still being stepped through.
    std::vector<QVariantList> rows;
    while (invoices.next()) {
        // The type is worked out from the whole normalized number, while the stored one is cut to
        // 11 characters. The values must follow the column order of the insert: an invoice has no
        // modified document, so NCF2_RBS gets 19 blanks, then come the date, IMP2_FAC as the ITBIS
        // and TOT_FAC as the amount.
        const QString taxId = RegisterTaxId(invoices.value(0).toString());
        rows.push_back({temporaryKey(), taxId.left(11), TaxIdType(taxId), invoices.value(1),
                        noNumber, invoices.value(2), invoices.value(3), invoices.value(4)});
    }
    for (const QVariantList& row : rows)
        db.exec(insert, row);
    // The inserts went past the dataset, so it is reread before the totals are summed from it.
    main_.data().RBS2_DTA->requery();
    totales();
}

// Outside edit state the header must not be written, so the call is ignored.
void TfrmMan_RBS22::totales() {
    if (dataset().isEditing())
        totalLines();
}

int TfrmMan_RBS22::totalLines() {
    data::Dataset& rbs = dataset();
    // sums follows the order of the names given here, amount first and ITBIS second. For lines of
    // 1180.00 with 180.00 and 590.00 with 90.00 the header gets 1770.00 and 270.00, and the count
    // is 2.
    const DocumentLines::Totals lines =
        lineSet().totals({QStringLiteral("MFC_RBS"), QStringLiteral("IMP_RBS")});
    rbs.setValue("TMFC_RBS", lines.sums[0]);
    rbs.setValue("TIMP_RBS", lines.sums[1]);
    return lines.count;
}

// Expects the RBS2_DTA row to be in insert or edit state already, which both callers see to. The
// title tells the user which of the two it is.
TfrmMan_RRBS22* TfrmMan_RBS22::openLine(const QString& caption) {
    auto* form = new TfrmMan_RRBS22(main_);
    form->setWindowTitle(caption);
    showLineDialog(form, *main_.data().RBS2_DTA);
    return form;
}

TfrmMan_RRBS22* TfrmMan_RBS22::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().RBS2_DTA;
    const int year = dataset().field("PAN_RBS").asString().trimmed().toInt();
    startNewLine(lines);
    lines.setValue("DCL_RBS", QString(11, QLatin1Char(' ')));
    lines.setValue("TDC_RBS", 0);
    lines.setValue("NCF1_RBS", QString(19, QLatin1Char(' ')));
    lines.setValue("NCF2_RBS", QString(19, QLatin1Char(' ')));
    // The date starts on January 1 of the register's year, so 2023 gives 2023-01-01 and the user
    // begins inside the period. Without a usable year it starts as a null date.
    lines.setValue("FCF_RBS", year > 0 ? QDate(year, 1, 1) : QDate());
    lines.setValue("IMP_RBS", data::Money());
    lines.setValue("MFC_RBS", data::Money());
    return openLine(QStringLiteral("Cuentas - Añadir"));
}

TfrmMan_RRBS22* TfrmMan_RBS22::cmdModificarClick() {
    // A null result tells the caller that no line could be opened for editing.
    if (!startLineEdit(*main_.data().RBS2_DTA, QStringLiteral("No hay Cuentas para MODIFICAR")))
        return nullptr;
    return openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_RBS22::cmdRemoverClick() {
    removeLine(*main_.data().RBS2_DTA, QStringLiteral("No hay Cuentas para REMOVER"));
}

// Calls totalLines() directly and not totales(), because it needs the count as well as fresh sums.
// An amount of exactly 0.00 is refused like a negative one, even when lines exist.
bool TfrmMan_RBS22::checkDocument() {
    if (totalLines() == 0) {
        ui::error(QStringLiteral("No se han Detallado Cuentas para Registrar"), this);
        return false;
    }
    if (!(dataset().field("TMFC_RBS").asMoney() > data::Money())) {
        ui::error(QStringLiteral("El Total del Dia debe ser mayor a 0.00"), this);
        return false;
    }
    return true;
}

// Runs with the key of the stored register, which the file is written from. Answering no leaves
// the register saved, and the file can still be made from the list.
void TfrmMan_RBS22::afterSave(int id) {
    if (ui::confirm(QStringLiteral("Desea Generar Archivo Plano de,\nRegistro de Ventas de Bienes "
                                   "y Servicios?"),
                    this))
        GenerateSalesRegisterFile(main_, id, this);
}

// Expects DAT_RBS2 to stand on the new row already. If the form cannot be built, the pending row
// is cancelled before the exception goes on, since no window would be left to do it and the
// dataset is shared.
TfrmMan_RBS22* OpenNewSalesRegister(TfrmMen_Con& main) {
    data::Dataset& rbs = *main.data().DAT_RBS2;
    TfrmMan_RBS22* editor = nullptr;
    try {
        editor = new TfrmMan_RBS22(main);
    } catch (...) {
        if (rbs.isEditing())
            rbs.cancel();
        throw;
    }
    editor->requireRights([&main] { return main.mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(main.VentasdeBienesyServicios1);
    main.showChild(editor);
    return editor;
}

void GenerateSalesRegisterFile(TfrmMen_Con& main, int id, QWidget* owner) {
    try {
        // Only a DgiiFileError becomes a message; other exceptions, such as a database failure,
        // pass through to the caller.
        WriteDgii607File(owner, main.connection(), id, main.Wdir);
    } catch (const DgiiFileError& refused) {
        ui::error(refused.message(), owner);
    }
}

} // namespace tallora::accounting
