/*
 * Edits one credit note: its header, its lines and the totals worked out from them. Both grids
 * show the one dataset NTC_DTA, and the page chosen sets the filter that splits class 3 from the
 * other classes. cbxClienteClick and saleLinesChanged both run totales(), which writes the sums
 * into the note. On save, beforeHeaderPost settles tax, totals, fiscal number and accounting entry
 * before the header is written, and leaves params_ and posting_ for postEntries and mirrorCopy.
 * start() is to be called once the window is built, and a false result means it must not stay
 * open.
 */
#include "invoicing/FCT_MNTC2.h"

#include "common/NamedMasters.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "invoicing/CreditNotes.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MFAC3.h"
#include "invoicing/FCT_MNTC.h"
#include "invoicing/FCT_MPFAC2.h"
#include "posting/SettingAccounts.h"
#include "services/fiscal/FiscalNumbers.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

// Handed to both line windows, TfrmMan_FAC3 and TfrmMan_PFAC2, so that they work on the lines of a
// credit note.
const SaleLineKind CreditNoteLines{QStringLiteral("NTC"), QStringLiteral("Notas de Credito - "),
                                   QStringLiteral("Nomb. Cliente:"), false, false};

namespace {

// Builds a read-only field bound to one amount or percentage of the note; the amounts are filled
// by totales(). The percentages pass money as false and so get no money format.
ui::LineEdit* Total(data::Dataset& note, const char* field, bool money = true) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QStringLiteral("txt") + QString::fromLatin1(field));
    if (money)
        edit->setDisplayFormat(data::DisplayFormat::Money);
    edit->setAlignment(Qt::AlignRight);
    edit->bind(note, QString::fromLatin1(field));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmMan_NTC2::TfrmMan_NTC2(InvoicingContext main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_NTC, QStringLiteral("ID_NTC"), parent), main_(main),
      lines_(*main.data().NTC_DTA) {
    setObjectName(QStringLiteral("frmMan_NTC2"));
    setWindowTitle(QStringLiteral("Notas de Credito"));
    setFixedClientSize(760, 560);
    TFCT_Dat& data = main.data();
    data::Dataset& note = dataset();

    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(note, "ID_NTC");
    txtCodigo->setReadOnly(true);
    txtCodigo->setFixedWidth(90);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(note, "FCH_NTC");
    txtFecha->setFixedWidth(90);
    cbxCliente = new ui::LookupCombo;
    cbxCliente->setObjectName(QStringLiteral("cbxCliente"));
    cbxCliente->setList(*data.DAT_CLT, "ID_CLT", "NOM_CLT");
    cbxCliente->bind(note, "COD_CLT");
    memEntregadoa = new ui::Memo;
    memEntregadoa->setObjectName(QStringLiteral("memEntregadoa"));
    memEntregadoa->bind(note, "ENA_NTC");
    memEntregadoa->setFixedHeight(40);
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(note, "COD_MND");
    txtNumerodeCF = new ui::LineEdit;
    txtNumerodeCF->setObjectName(QStringLiteral("txtNumerodeCF"));
    txtNumerodeCF->bind(note, "NCCL_NTC");
    txtNumerodeCF->setReadOnly(true);

    const QList<data::GridColumn> services{{"CTD_NTC", "Cantidad", 70, data::DisplayFormat::Money},
                                           {"PRO_NTC", "Producto", 260},
                                           {"CLF_NTC", "Clasificacion", 90},
                                           {"PRE_NTC", "Precio", 100, data::DisplayFormat::Money},
                                           {"VAL_NTC", "Valor", 100, data::DisplayFormat::Money}};
    grdDetalles1 = new ui::Grid(lines_, services);
    grdDetalles1->setObjectName(QStringLiteral("grdDetalles1"));
    // The same columns without CLF_NTC, since the parts page shows class 3 alone. Index 2 follows
    // the order of services.
    QList<data::GridColumn> parts = services;
    parts.removeAt(2);
    grdDetalles2 = new ui::Grid(lines_, parts);
    grdDetalles2->setObjectName(QStringLiteral("grdDetalles2"));
    pctDetalles = new QTabWidget;
    pctDetalles->setObjectName(QStringLiteral("pctDetalles"));
    pctDetalles->addTab(grdDetalles1, QStringLiteral("Todos los Trabajos"));
    pctDetalles->addTab(grdDetalles2, QStringLiteral("Piezas Requeridas"));
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(note, "NOT_NTC");
    memNotas->setFixedHeight(50);
    const LineButtons buttons = addLineButtons(
        pctDetalles, {grdDetalles1, grdDetalles2}, [this] { cmdAnadirClick(); },
        [this] { cmdRemoverClick(); }, [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;

    auto* totals = new QFormLayout;
    totals->addRow(QStringLiteral("Sub-Total (Servicios):"), Total(note, "STOT1_NTC"));
    totals->addRow(QStringLiteral("Desc. S.%:"), Total(note, "DES_NTC", false));
    totals->addRow(QStringLiteral("Descuento(Servicios):"), Total(note, "DES2_NTC"));
    totals->addRow(QStringLiteral("Sub-Total (Repuestos):"), Total(note, "STOT2_NTC"));
    totals->addRow(QStringLiteral("Desc. R.%:"), Total(note, "DES21_NTC", false));
    totals->addRow(QStringLiteral("Descuento(Repuestos):"), Total(note, "DES22_NTC"));
    auto* totals2 = new QFormLayout;
    totals2->addRow(QStringLiteral("ITBIS %:"), Total(note, "IMP_NTC", false));
    totals2->addRow(QStringLiteral("ITBIS:"), Total(note, "IMP2_NTC"));
    totals2->addRow(QStringLiteral("Total:"), Total(note, "TOT_NTC"));
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addLayout(totals);
    totalsRow->addLayout(totals2);

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cliente:"), cbxCliente);
    fields()->addRow(QStringLiteral("Entregado a:"), memEntregadoa);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("Numero de C.F.:"), txtNumerodeCF);
    fields()->addRow(buttons.row);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    fields()->addRow(totalsRow);

    connect(cbxCliente, &QComboBox::activated, this,
            [this] { ui::runReportingErrors([this] { cbxClienteClick(); }); });
    connect(pctDetalles, &QTabWidget::currentChanged, this, [this] { pctDetallesChange(); });

    // The line set is registered before openDocument(), and pctDetallesChange() comes after both
    // because it builds on the filter of lineSet().
    addLineSet(lines_, QStringLiteral("NTC_DTA"), QStringLiteral("COD_NTC"));
    openDocument();
    pctDetallesChange();
}

TfrmMan_NTC2::~TfrmMan_NTC2() = default;

// cbxClienteClick() is called here without a click, to give the opened note its tax rate and
// totals. When the note is not in edit, it and asignar_ncf() change nothing and the result is
// true.
bool TfrmMan_NTC2::start() {
    pctDetallesChange();
    cbxClienteClick();
    return asignar_ncf();
}

void TfrmMan_NTC2::pctDetallesChange() {
    // The filter is left alone while a line is being edited; saleLinesChanged() applies it again
    // later.
    if (lines_.isEditing())
        return;
    const QString condition = pctDetalles->currentIndex() == 1
                                  ? QStringLiteral(" AND COD_CLF = 3")
                                  : QStringLiteral(" AND COD_CLF <> 3");
    // The class condition is appended to the line set's own filter, whose parameters go along
    // unchanged; the class is literal text and adds no parameter.
    lines_.setFilter(lineSet().filter() + condition, lineSet().filterParams());
}

bool TfrmMan_NTC2::asignar_ncf() {
    data::Dataset& note = dataset();
    const int customer = note.field("COD_CLT").asInt();
    // True means the editor may go on: with no edit or no customer there is nothing to number.
    if (!note.isEditing() || customer == 0)
        return true;
    data::Connection& db = connection();
    if (db.scalar(QStringLiteral("SELECT NCTP_CLT FROM DAT_CLT WHERE ID_CLT = ?"), {customer})
            .toInt() == FiscalType::NoNumber) {
        // A customer of type NoNumber gets COD_NCCL 0, except when the proposal says NotAssigned:
        // the number in the note is then left alone.
        if (ProposeFiscalNumber(db, FiscalType::CreditNote).outcome !=
            FiscalNumberProposal::Outcome::NotAssigned)
            note.setValue("COD_NCCL", 0);
        return true;
    }
    // A note that already has a number keeps it and is not proposed another.
    if (note.field("COD_NCCL").asInt() != 0)
        return true;
    // The leading :: reaches the global function; the plain name would find this member.
    const FiscalNumberProposal p = ::asignar_ncf(db, FiscalType::CreditNote, this);
    // NoneLeft is the one outcome that stops the editor. Proposed puts the number in the note, and
    // any other leaves it without one. The number is claimed later, in beforeHeaderPost.
    if (p.outcome == FiscalNumberProposal::Outcome::NoneLeft)
        return false;
    if (p.outcome == FiscalNumberProposal::Outcome::Proposed)
        note.setValue("COD_NCCL", p.COD_NCCL);
    return true;
}

void TfrmMan_NTC2::cbxClienteClick() {
    data::Dataset& note = dataset();
    if (!note.isEditing())
        return;
    // The rate is worked out from the note's invoice and customer together, so a new customer
    // means a new rate and new totals.
    applyItbis(CreditNoteItbis(connection(), note.field("COD_FAC").asInt(),
                               note.field("COD_CLT").asInt()));
}

void TfrmMan_NTC2::applyItbis(int itbis) {
    data::Dataset& note = dataset();
    note.setValue("IMP_NTC", itbis);
    // A flag derived from the rate: 18 gives 1, 0 gives 0.
    note.setValue("IMP_CLT", itbis > 0 ? 1 : 0);
    totales();
}

void TfrmMan_NTC2::cmdRemoverClick() {
    if (removeLine(lines_, QStringLiteral("No hay Productos para REMOVER")))
        pctDetallesChange();
}

ui::ChildWindow* TfrmMan_NTC2::cmdAnadirClick() {
    if (!dataset().isEditing())
        return nullptr;
    auto* chooser = new TfrmMan_FAC3(main_, *this, CreditNoteLines);
    chooser->setWindowTitle(QStringLiteral("Productos - Añadir"));
    showSaleWindow(chooser);
    return chooser;
}

ui::ChildWindow* TfrmMan_NTC2::cmdModificarClick() {
    // The note is tested first, so that no line is put in edit when the note itself is not.
    if (!dataset().isEditing() ||
        !startLineEdit(lines_, QStringLiteral("No hay Productos para MODIFICAR")))
        return nullptr;
    auto* form = new TfrmMan_PFAC2(main_, *this, CreditNoteLines);
    form->setWindowTitle(QStringLiteral("Productos - Modificar"));
    showSaleWindow(form);
    return form;
}

void TfrmMan_NTC2::showSaleWindow(ui::ChildWindow* window) {
    saleWindows_.show(this, window);
}

void TfrmMan_NTC2::saleLinesChanged() {
    totales();
    // The filter is applied again because a line whose class has changed may now belong on the
    // other page.
    pctDetallesChange();
}

void TfrmMan_NTC2::closeEvent(QCloseEvent* event) {
    // The line windows go first: a line they left unposted is cancelled.
    saleWindows_.closeAll();
    DocumentEditor::closeEvent(event);
}

void TfrmMan_NTC2::totales() {
    data::Dataset& note = dataset();
    if (!note.isEditing())
        return;
    // The sums are asked of the database under temporaryKey(), not taken from lines_, which shows
    // one page at a time. The qualified name picks the namespace function over this member.
    const InvoiceTotals t = tallora::invoicing::totales(
        CreditNoteSums(connection(), temporaryKey(), note.field("DES_NTC").asDouble(),
                       note.field("DES21_NTC").asDouble(), note.field("IMP_NTC").asInt()));
    // InvoiceTotals is shared with the invoices, hence the _FAC names. STOT1 and DES2 belong to
    // services, STOT2 and DES22 to parts.
    note.setValue("STOT1_NTC", t.STOT1_FAC);
    note.setValue("STOT2_NTC", t.STOT2_FAC);
    note.setValue("DES2_NTC", t.DES2_FAC);
    note.setValue("DES22_NTC", t.DES22_FAC);
    note.setValue("IMP2_NTC", t.IMP2_FAC);
    note.setValue("TOT_NTC", t.TOT_FAC);
}

bool TfrmMan_NTC2::checkDocument() {
    data::Dataset& note = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    // The totals the note is posted with are worked out in the save, from its
    // lines as they are then; those shown follow every change of the lines.
    // Both pages: a note of spare parts only has lines too (the page shown
    // having one says so without counting).
    if (lines_.isEmpty() && lineSet().count() == 0)
        return refuse(QStringLiteral("No se han Detallado Productos para Registrar"));
    if (note.field("COD_CLT").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar un Cliente"));
    // Trimmed first, so a receiver made of spaces is refused like an empty one.
    if (note.field("ENA_NTC").asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que especificar quien recibe la Nota De Credito"));
    return true;
}

void TfrmMan_NTC2::routeSave() {
    // A failure has written nothing: the number stays free, the form open.
    try {
        // The handler for std::exception has to stay last, or it would take the refusals derived
        // from it and their own messages would be lost. No handler rethrows, so the caller sees a
        // normal return after the message.
        DocumentEditor::routeSave();
    } catch (const CreditNoteRefused& refused) {
        ui::error(refused.message(), this);
    } catch (const FiscalNumbersExhausted&) {
        ui::error(NoFiscalNumbersMessage, this);
    } catch (const UnsetAccount& refused) {
        ui::error(refused.message(), this);
    } catch (const MasterGone& gone) {
        ui::error(gone.message(), this);
    } catch (const std::exception&) {
        ui::error(CreditNoteSaveFailedMessage, this);
    }
}

void TfrmMan_NTC2::beforeHeaderPost(data::DatasetState state) {
    data::Dataset& note = dataset();
    data::Connection& db = connection();
    // Read anew at each save and kept in params_, so the tax, the number, the entry and the mirror
    // copy work from the same parameters.
    params_ = CreditNoteParameters::read(db);
    // The ITBIS rule and the totals the note is posted with, from its lines now.
    applyItbis(
        CreditNoteItbis(db, params_, note.field("COD_FAC").asInt(), note.field("COD_CLT").asInt()));
    // A stored note's number and entry as stored (not as a failed try left them).
    const int id = state == data::DatasetState::Edit ? note.field("ID_NTC").asInt() : 0;
    // Both stay 0 for a new note and when the stored row is not found. With 57 stored and 58 left
    // in the edited row by a failed save, held is 57.
    int held = 0, storedEntry = 0;
    if (id > 0) {
        data::Command stored(db, QStringLiteral("SELECT COD_NCCL, COD_DRO FROM DAT_NTC WHERE "
                                                "ID_NTC = ?"));
        stored.bind(id).exec();
        if (stored.next()) {
            held = stored.value(0).toInt();
            storedEntry = stored.value(1).toInt();
        }
    }
    // The result replaces the number in the row, which may be the proposal of asignar_ncf(), so
    // the number saved can differ from the one shown while editing.
    note.setValue("COD_NCCL", ClaimCreditNoteNumber(db, params_, note.field("COD_CLT").asInt(),
                                                    note.field("COD_NCCL").asInt(), held,
                                                    note.field("COD_EDM").asInt()));
    // The entry goes first: the note's row is posted once, with its entry.
    posting_ = PostCreditNoteEntry(db, params_, note, id, storedEntry);
    note.setValue("COD_DRO", posting_.entry);
    note.setValue("CCLT_NTC", posting_.credit);
}

void TfrmMan_NTC2::postEntries(int id, data::DatasetState) {
    // Needs the stored id, which a new note lacks in beforeHeaderPost (id is 0 there), so this
    // part of the posting waits until now.
    FinishCreditNote(connection(), posting_, id);
}

void TfrmMan_NTC2::mirrorCopy(int id, data::DatasetState state) {
    // Relies on params_ and posting_ as beforeHeaderPost set them in the same save.
    MirrorCreditNote(connection(), params_, id, posting_, state);
}

void TfrmMan_NTC2::afterSave(int id) {
    // The list is not disabled here as it is in cmdImprimirClick; the question is opened for the
    // id just saved.
    auto* question = new TfrmMan_NTC7(main_, id, TfrmMan_NTC7::FromSave);
    main_.context().showChild(question);
}

} // namespace tallora::invoicing
