/*
 * Lists the payroll runs and opens other windows on the current one: the run form, the print
 * options, a search by number and the journal entry of either book. Editing and printing check for
 * an empty list first and return null after a message. Both journal items go through openEntry,
 * which picks the database and the link column for the book asked for.
 */
#include "payroll/NOM_MNMN.h"

#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MNMN2.h"
#include "payroll/PayrollRun.h"
#include "report/ReportEngine.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::payroll {

using namespace tallora;

TfrmMan_NMN::TfrmMan_NMN(PayrollContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Nominas"), *main.data().DAT_NMN,
                 {{"ID_NMN", "ID#", 60},
                  {"FCH_NMN", "Fecha", 90},
                  {"PAN_NMN", "Año", 60},
                  {"MES_NMN", "Mes", 100},
                  {"PRD_NMN", "Periodo", 80},
                  {"TIP_NMN", "Tipo", 100}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_NMN"));
    setClientSize(560, 327);
    setMinimumSize(560, 327);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    EntradadeDiario2 = ver->addAction(QStringLiteral("Entrada de Diario 2"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    connect(EntradadeDiario2, &QAction::triggered, this, [this] { EntradadeDiario2Click(); });
    // The second book's entry is offered only when the context's book number is not 1. The action
    // still exists when hidden, so the pointer stays valid.
    EntradadeDiario2->setVisible(main.context().bookNumber() != 1);
    useBottomButtonsRule();
}

TfrmMan_NMN2* TfrmMan_NMN::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Nominas para EDITAR"), this);
        return nullptr;
    }
    // The form is passed as a factory, so it is built only if editCurrentRow calls for it, after
    // the check for an empty list.
    return editCurrentRow(QStringLiteral("Nominas - Edicion"),
                          [this] { return new TfrmMan_NMN2(main_); });
}

TfrmMan_NMN3* TfrmMan_NMN::cmdImprimirClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Nominas para IMPRIMIR"), this);
        return nullptr;
    }
    auto* options = new TfrmMan_NMN3(main_);
    options->COD_ORG = 1;
    options->setOpener(this);
    main_.context().showChild(options);
    return options;
}

// Searches the list's own dataset by ID_NMN, taken as a 32-bit integer.
CodeSearchWindow* TfrmMan_NMN::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Nomina"), QStringLiteral("ID. Nomina:"),
                             dataset(), QStringLiteral("ID_NMN"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_NMN"));
    openChild(search);
    return search;
}

TfrmCon_DROG* TfrmMan_NMN::openEntry(Book book, QAction* item) {
    // Each book's entry lives in that book's database: the own one or its mirror.
    const RunBooks books = ReadBooks(main_.context().connection());
    // For example, if the connection's own database is book B's, asking for book A gives Mirror
    // with COD_DRO, and asking for book B gives Current with COD_DRO2. The books are read on each
    // call, so the choice follows the connection in use.
    const EntryDatabase where =
        books.of(book) == books.own ? EntryDatabase::Current : EntryDatabase::Mirror;
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_NMN"), item,
        {QStringLiteral("No hay Registros de Nomina para Ver su Entrada "
                        "de Diario"),
         QStringLiteral("Este Registro de Nomina no tiene Entrada de "
                        "Diario"),
         QStringLiteral("Nomina ID#: ")},
        main_.programFolder(),
        book == Book::A ? QStringLiteral("COD_DRO") : QStringLiteral("COD_DRO2"), where);
}

// The menu action is passed on with the book so that the viewer knows which item opened it.
TfrmCon_DROG* TfrmMan_NMN::EntradadeDiario1Click() {
    return openEntry(Book::A, EntradadeDiario1);
}

TfrmCon_DROG* TfrmMan_NMN::EntradadeDiario2Click() {
    return openEntry(Book::B, EntradadeDiario2);
}

} // namespace tallora::payroll
