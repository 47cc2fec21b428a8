/*
 * Shows the credit notes, filters them by state, finds one by number, and starts its printing,
 * editing or deletion. The list works on the DAT_NTC dataset of main.data(), the same one the
 * editor TfrmMan_NTC2 binds to, so the commands that edit or delete first check that no row is
 * being edited. Printing goes through the question TfrmMan_NTC7, whose accept button has
 * CreditNoteReport build fresh datasets for the note and previews them. Deleting asks first and
 * leaves the removal to DeleteCreditNote.
 */
#include "invoicing/FCT_MNTC.h"

#include "data/Dataset.h"
#include "invoicing/CreditNotes.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_BNTC.h"
#include "invoicing/FCT_MNTC2.h"
#include "report/ReportEngine.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;
using data::Dataset;

// Defined here because the header only forward-declares Dataset and ReportEngine, and unique_ptr
// needs the full types to destroy them.
PrintedCreditNote::PrintedCreditNote() = default;
PrintedCreditNote::PrintedCreditNote(PrintedCreditNote&&) noexcept = default;
PrintedCreditNote::~PrintedCreditNote() = default;

PrintedCreditNote CreditNoteReport(InvoicingContext main, int id) {
    data::Connection& db = main.connection();
    PrintedCreditNote printed;
    printed.DAT_NTC = std::make_unique<Dataset>(db);
    // The LEFT JOINs keep the note's row when its customer, fiscal number or currency has no
    // match. STOT3_NTC is both subtotals less both discounts: 1000 + 500 - (100 + 50) gives 1350.
    printed.DAT_NTC->openQuery(
        QStringLiteral(
            "SELECT DAT_NTC.*, DAT_CLT.NOM_CLT AS CLT_NTC, DAT_CLT.DCL_CLT, NCF_CTL.NCF_NCF AS "
            "NCCL_NTC, DAT_MND.SBL_MND, (DAT_NTC.STOT1_NTC + DAT_NTC.STOT2_NTC) - "
            "(DAT_NTC.DES2_NTC + DAT_NTC.DES22_NTC) AS STOT3_NTC FROM DAT_NTC LEFT JOIN DAT_CLT "
            "ON DAT_CLT.ID_CLT = DAT_NTC.COD_CLT LEFT JOIN NCF_CTL ON NCF_CTL.ID_NCCL = "
            "DAT_NTC.COD_NCCL LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_NTC.COD_MND WHERE "
            "DAT_NTC.ID_NTC = ?"),
        {.params = {id}});
    // The text ends in AND so that each query below adds its own class condition; both take the
    // note's id as their one parameter.
    const QString lines = QStringLiteral(
        "SELECT NTC_DTA.*, TRIM(NTC_DTA.DSC_ATR) AS DSC_NTC, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR AS "
        "PRO_NTC FROM NTC_DTA LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = NTC_DTA.COD_ATR WHERE "
        "NTC_DTA.COD_NTC = ? AND ");
    printed.NTC_DTA = std::make_unique<Dataset>(db);
    printed.NTC_DTA->openQuery(lines + QStringLiteral("NTC_DTA.COD_CLF <> 3"), {.params = {id}});
    printed.NTC_DTA2 = std::make_unique<Dataset>(db);
    printed.NTC_DTA2->openQuery(lines + QStringLiteral("NTC_DTA.COD_CLF = 3"), {.params = {id}});
    // The engine gets bare pointers to the datasets, which printed owns. Moving printed moves the
    // unique_ptrs and leaves the datasets at their addresses, and engine, declared last in the
    // struct, is destroyed first.
    printed.engine = main.report(QStringLiteral("rptNTC"),
                                 {{QStringLiteral("DAT_NTC"), printed.DAT_NTC.get()},
                                  {QStringLiteral("NTC_DTA"), printed.NTC_DTA.get()},
                                  {QStringLiteral("NTC_DTA2"), printed.NTC_DTA2.get()}},
                                 main.data().DAT_CMP.get());
    return printed;
}

TfrmMan_NTC::TfrmMan_NTC(InvoicingContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Notas de Credito"), *main.data().DAT_NTC,
                 {{"ID_NTC", "Codigo", 60},
                  {"IDC_DOC", "Codigo en A", 70},
                  {"FCH_NTC", "Fecha", 80, data::DisplayFormat::Date},
                  {"COD_FAC", "Factura", 60},
                  {"CLT_NTC", "Cliente", 180},
                  {"STOT1_NTC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                  {"STOT2_NTC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                  {"DES_NTC", "Desc. %", 50},
                  {"DES2_NTC", "Descuento", 80, data::DisplayFormat::Money},
                  {"DES21_NTC", "Desc. %", 50},
                  {"DES22_NTC", "Descuento", 80, data::DisplayFormat::Money},
                  {"IMP_NTC", "ITBIS %", 50},
                  {"IMP2_NTC", "ITBIS", 80, data::DisplayFormat::Money},
                  {"MND_NTC", "Moneda", 50},
                  {"TOT_NTC", "Total", 90, data::DisplayFormat::Money},
                  {"NOT_NTC", "Notas", 160},
                  {"EST_NTC", "Estado", 50},
                  {"COD_USR1", "COD_USR1", 60},
                  {"COD_USR2", "COD_USR2", 60},
                  {"COD_EDM", "Estado de Modificado", 80}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_NTC"));
    setClientSize(760, 420);
    // Column 1 below is IDC_DOC by its place in the column list above, so reordering that list
    // means changing the index.
    const int book = main.context().bookNumber();
    // The twin's key only means something in the second book.
    grdDatos->setColumnHidden(1, book == 1);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    Buscar1->setEnabled(false);

    cbxEstado = new QComboBox(body());
    cbxEstado->setObjectName(QStringLiteral("cbxEstado"));
    cbxEstado->addItems({QStringLiteral("Todas"), QStringLiteral("Abiertas"),
                         QStringLiteral("Cerradas"), QStringLiteral("Canceladas")});
    speNoNota = new ui::SpinEdit(body());
    speNoNota->setObjectName(QStringLiteral("speNoNota"));
    speNoNota->setRange(1, 999999999);
    cbxEstadoAB = new QComboBox(body());
    cbxEstadoAB->setObjectName(QStringLiteral("cbxEstadoAB"));
    cbxEstadoAB->addItems({QStringLiteral("A"), QStringLiteral("B")});
    // Starts on the book in use. In book 1 the box is hidden and stays on A, so cmdBuscarClick
    // searches ID_NTC there.
    cbxEstadoAB->setCurrentIndex(book == 2 ? 1 : 0);
    cbxEstadoAB->setVisible(book != 1);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"), body());
    auto* labelNotas = new QLabel(QStringLiteral("Notas:"), body());
    auto* labelNumero = new QLabel(QStringLiteral("Nota No.:"), body());
    connect(cbxEstado, &QComboBox::currentIndexChanged, this, [this] { cbxEstadoChange(); });
    connect(speNoNota, &ui::SpinEdit::enterPressed, this, [this] { cmdBuscarClick(); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    // The filter and the search on the top row; the grid 89 pixels shorter.
    setResizeRule([=, this] {
        int x = 8;
        for (QWidget* w : std::initializer_list<QWidget*>{labelNotas, cbxEstado, labelNumero,
                                                          speNoNota, cbxEstadoAB, cmdBuscar}) {
            w->move(x, 6);
            w->adjustSize();
            x += w->width() + 6;
        }
        // For a body 420 high the grid is 331 high and ends at 363; the buttons start at 370.
        grdDatos->setGeometry(0, 32, body()->width(), body()->height() - 89);
        const int y = body()->height() - 50;
        int nx = 8;
        for (QPushButton* b : {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo}) {
            b->move(nx, y);
            nx += b->width() + 2;
        }
        int ax = body()->width() - 8;
        // Works from the right edge inwards, so the last of actionButtons() sits 8 pixels from the
        // edge. With a width of 760 and buttons of 80, the last starts at 672 and the one before
        // it at 586.
        for (int i = int(actionButtons().size()) - 1; i >= 0; --i) {
            QPushButton* b = actionButtons().at(i);
            ax -= b->width();
            b->move(ax, y);
            ax -= 6;
        }
    });
    // The box was filled before its signal was connected, so the first filter is applied by hand;
    // this also clears one left on the shared dataset.
    cbxEstadoChange();
}

void TfrmMan_NTC::cbxEstadoChange() {
    // Same order as the entries of cbxEstado; the null entry stands for no filter. With nothing
    // selected the index is -1, which the clamp turns into 0, the unfiltered list.
    static const char* const states[] = {nullptr, "PR", "CE", "AN"};
    const char* state = states[std::clamp(cbxEstado->currentIndex(), 0, 3)];
    if (state)
        dataset().setFilter(QStringLiteral("EST_NTC = ?"), {QString::fromLatin1(state)});
    else
        dataset().setFilter(QString());
}

bool TfrmMan_NTC::cmdBuscarClick() {
    const int book = main_.context().bookNumber();
    // A is index 0 and book 1. In book 2, B gives false == false, so the number is looked up in
    // ID_NTC; A gives true == false, so it is looked up in IDC_DOC.
    const bool ownBook = (cbxEstadoAB->currentIndex() == 0) == (book == 1);
    const bool found = dataset().locate(
        ownBook ? QStringLiteral("ID_NTC") : QStringLiteral("IDC_DOC"), speNoNota->value());
    if (!found)
        ui::error(QStringLiteral("So se encontro la Nota"), this);
    return found;
}

void TfrmMan_NTC::cmdImprimirClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Notas de Credito para IMPRIMIRR"), this);
        return;
    }
    auto* question =
        new TfrmMan_NTC7(main_, dataset().field("ID_NTC").asInt(), TfrmMan_NTC7::FromList);
    // The list stays disabled until the question is destroyed, not merely hidden. With this as the
    // context object, the connection ends if the list goes first.
    setEnabled(false);
    connect(question, &QObject::destroyed, this, [this] { setEnabled(true); });
    main_.context().showChild(question);
}

TfrmMan_NTC2* TfrmMan_NTC::cmdEditarClick() {
    Dataset& note = dataset();
    if (note.isEmpty()) {
        ui::error(QStringLiteral("No hay Notas de Credito para EDITAR"), this);
        return nullptr;
    }
    if (note.field("EST_NTC").asString() == QStringLiteral("AN")) {
        ui::error(QStringLiteral("No puede EDITAR una Nota Anulada"), this);
        return nullptr;
    }
    // The editor shares this dataset, so a second one would work on the row already being edited.
    if (note.isEditing()) {
        ui::error(QStringLiteral(
                      "No puede Abrir en modo de EDICION una Nota con otra Nota siendo Trabajada"),
                  this);
        return nullptr;
    }
    TfrmMan_NTC2* editor = editCurrentRow(QStringLiteral("Notas de Credito - Edicion"),
                                          [this] { return new TfrmMan_NTC2(main_); });
    // start() runs once the editor is built and returns false when no fiscal number is left; the
    // editor is then closed and the caller gets null. A null editor is passed on as it is.
    if (editor && !editor->start()) {
        editor->close();
        return nullptr;
    }
    return editor;
}

void TfrmMan_NTC::cmdEliminarClick() {
    Dataset& note = dataset();
    if (note.isEmpty()) {
        ui::error(QStringLiteral("No hay Notas de Credito para ELIMINAR"), this);
        return;
    }
    if (note.isEditing()) {
        ui::error(QStringLiteral("No puede Abrir ELIMINAR una Nota con otra Nota siendo Trabajada"),
                  this);
        return;
    }
    if (main_.context().userGroup() != 1) {
        ui::error(QStringLiteral("No tiene permisos suficientes para Eliminar esta Nota"), this);
        return;
    }
    // Read before the question and captured by value, so the removal works on this note whatever
    // row is current by then.
    const int id = note.field("ID_NTC").asInt();
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar esta Nota de Credito?"),
        [id](data::Connection& db) { DeleteCreditNote(db, id); }, RowRemoval::ByRemovals);
}

TfrmBus_NTC* TfrmMan_NTC::Buscar1Click() {
    auto* search = new TfrmBus_NTC(main_, dataset());
    search->disableWhileOpen(Buscar1);
    openChild(search);
    return search;
}

TfrmMan_NTC7::TfrmMan_NTC7(InvoicingContext main, int id, Origin origin, QWidget* parent)
    : ChildWindow(parent), ID_NTC(id), COD_ORG(origin), main_(main) {
    setObjectName(QStringLiteral("frmMan_NTC7"));
    setWindowTitle(QStringLiteral("Nts Credito No. %1 - Imprimir").arg(id));
    setFixedClientSize(260, 90);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    // If building the report or the preview throws, close() is not reached and the question stays
    // open for another try.
    connect(cmdAceptar, &QPushButton::clicked, this,
            [this] { ui::runReportingErrors([this] { cmdAceptarClick(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Que desea Imprimir?")));
    layout->addLayout(buttons);
}

void TfrmMan_NTC7::cmdAceptarClick() {
    // The temporary returned by CreditNoteReport lives to the end of this statement, so its
    // datasets and engine exist throughout preview() and are gone before close().
    CreditNoteReport(main_, ID_NTC).engine->preview(this);
    close();
}

} // namespace tallora::invoicing
