/*
 * Starts a new credit note, blank or from an invoice, and hands it to its editor. Both routes go
 * through OpenNewCreditNote(), which appends the row to the shared DAT_NTC, builds the editor and
 * lets a callback fill the note. The options window opens the invoice choice, which brings the
 * options back if it closes without handing over. The menu item travels along from window to
 * window, so that it stays disabled until the last of them closes.
 */
#include "invoicing/FCT_GNTC.h"

#include "data/Dataset.h"
#include "invoicing/CreditNotes.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MNTC2.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

namespace tallora::invoicing {

using namespace tallora;
using data::Dataset;

TfrmMan_NTC2* OpenNewCreditNote(InvoicingContext main, const QString& caption,
                                const std::function<void(TfrmMan_NTC2&)>& fill) {
    Dataset& note = *main.data().DAT_NTC;
    // All credit note editors share this one dataset, so appending while a note is open in it
    // would disturb that note.
    if (note.isEditing()) {
        ui::error(QStringLiteral("No puede Abrir en modo de EDICION una Nota con otra Nota siendo "
                                 "Trabajada"));
        return nullptr;
    }
    // The order matters: the row must exist before the editor is built over it, and the editor
    // before `fill`, which may need its line key.
    note.append();
    TfrmMan_NTC2* editor = nullptr;
    try {
        editor = new TfrmMan_NTC2(main);
        editor->setWindowTitle(caption);
        // `main` is captured by value because the editor keeps this check after the function has
        // returned.
        editor->requireRights(
            [main] { return main.mayDo(InvoicingRights().rightsFor(InvoicingMenu::Generar)); });
        fill(*editor);
    } catch (...) {
        // `editor` is still null if its constructor threw, and deleting null does nothing. The
        // appended row is cancelled if it is still open, otherwise the next attempt would be
        // refused by the check at the top. The error then goes on to the caller.
        delete editor;
        if (note.isEditing())
            note.cancel();
        throw;
    }
    main.context().showChild(editor);
    // The editor is already on screen when start() runs. If start() refuses, the editor is closed
    // again and the caller gets null.
    if (!editor->start()) {
        editor->close();
        return nullptr;
    }
    return editor;
}

TfrmGen_NTC::TfrmGen_NTC(InvoicingContext main, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmGen_NTC"),
                     .caption = QStringLiteral("Generacion - Opciones"),
                     .size = {330, 110},
                     .question = QStringLiteral("Como desea generar la Notas de Credito?"),
                     .sideBySide = true},
                    parent),
      main_(main) {
    // Errors are caught and reported inside the callback, since an exception must not escape into
    // Qt's event loop.
    cmdFactura = addOption(QStringLiteral("En Base a una &Factura"), "cmdFactura",
                           [this] { ui::runReportingErrors([this] { cmdFacturaClick(); }); });
    cmdBlanco = addOption(QStringLiteral("En &Blanco"), "cmdBlanco",
                          [this] { ui::runReportingErrors([this] { cmdBlancoClick(); }); });
}

TfrmGen_NTC2* TfrmGen_NTC::cmdFacturaClick() {
    auto* choice = new TfrmGen_NTC2(main_);
    choice->menuItem = menuItem;
    main_.context().showChild(choice);
    GEN_NTC = true;
    // Copied before close(), so that the hand-over below does not depend on what closing does to
    // this form's member.
    QAction* item = menuItem;
    close();
    // After this form gave its item back.
    choice->disableWhileOpen(item);
    return choice;
}

TfrmMan_NTC2* TfrmGen_NTC::cmdBlancoClick() {
    const int user = main_.context().userId();
    // Null comes back if a note is already being edited or the editor did not start; this form
    // closes all the same. An exception skips the lines below, so then the form stays open.
    TfrmMan_NTC2* editor =
        OpenNewCreditNote(main_, QStringLiteral("Notas de Credito"), [this, user](TfrmMan_NTC2&) {
            StartBlank(main_.connection(), *main_.data().DAT_NTC, user);
        });
    GEN_NTC = true;
    QAction* item = menuItem;
    close();
    if (editor)
        editor->disableWhileOpen(item);
    return editor;
}

TfrmGen_NTC2::TfrmGen_NTC2(InvoicingContext main, QWidget* parent)
    : ListChoice(
          main.connection(),
          {.objectName = QStringLiteral("frmGen_NTC2"),
           .caption = QStringLiteral("Seleccionar Factura"),
           .size = {760, 380},
           // An annulled invoice has nothing left to credit.
           .sql = QStringLiteral(
               "SELECT DAT_FAC.*, DAT_CLT.NOM_CLT AS CLT_FAC, DAT_MND.SBL_MND FROM DAT_FAC LEFT "
               "JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_FAC.COD_CLT LEFT JOIN DAT_MND ON "
               "DAT_MND.ID_MND = DAT_FAC.COD_MND WHERE DAT_FAC.EST_FAC <> 'AN' ORDER BY "
               "DAT_FAC.ID_FAC"),
           // Paged and located by the key: the newest invoices, at the end, are
           // as near as the oldest.
           .query = {.orderedBy = QStringLiteral("ID_FAC")},
           .columns = {{"ID_FAC", "Codigo", 60},
                       {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                       {"CLT_FAC", "Cliente", 180},
                       {"STOT1_FAC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                       {"STOT2_FAC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                       {"DES_FAC", "Desc. %", 50},
                       {"DES2_FAC", "Descuento", 80, data::DisplayFormat::Money},
                       {"DES21_FAC", "Desc. %", 50},
                       {"DES22_FAC", "Descuento", 80, data::DisplayFormat::Money},
                       {"IMP_FAC", "ITBIS %", 50},
                       {"IMP2_FAC", "ITBIS", 80, data::DisplayFormat::Money},
                       {"SBL_MND", "Simbolo", 50},
                       {"TOT_FAC", "Total", 90, data::DisplayFormat::Money},
                       {"NOT_FAC", "Notas", 160},
                       {"EST_FAC", "Estado", 50}},
           .gridName = QStringLiteral("grdFacturas"),
           .chooseOnRow = false},
          parent),
      grdFacturas(grdDatos), main_(main) {}

void TfrmGen_NTC2::choose() {
    ui::runReportingErrors([this] { cmdSeleccionarClick(); });
}

TfrmMan_NTC2* TfrmGen_NTC2::cmdSeleccionarClick() {
    if (invoices().isEmpty()) {
        ui::error(QStringLiteral("No hay Facturas para Seleccionar"), this);
        return nullptr;
    }
    // Read before the editor opens, so the note, its lines and the later correction all refer to
    // the same invoice.
    const int invoice = invoices().field("ID_FAC").asInt();
    const int user = main_.context().userId();
    data::Connection& db = main_.connection();
    // Capturing by reference is enough here, because the callback runs before OpenNewCreditNote()
    // returns.
    TfrmMan_NTC2* editor = OpenNewCreditNote(
        main_, QStringLiteral("Generar - Notas de Credito"), [&](TfrmMan_NTC2& opened) {
            StartFromInvoice(db, *main_.data().DAT_NTC, invoice, opened.DTA_COD(), user);
        });
    // Runs only once the editor has started and the note has its total. A true result means a line
    // was changed in the database, so the editor's detail page and its totals are brought up to
    // date.
    if (editor && CorrectFirstLine(db, invoice, editor->DTA_COD(),
                                   main_.data().DAT_NTC->field("TOT_NTC").asMoney())) {
        editor->pctDetallesChange();
        editor->recompute();
    }
    // Set before close(), or closeEvent() would reopen the options next to the editor. This holds
    // for a null editor too: the options do not come back then.
    GEN_NTC = true;
    QAction* item = menuItem;
    close();
    if (editor)
        editor->disableWhileOpen(item);
    return editor;
}

// The base class runs first because it may refuse the close. The options return only if the close
// was accepted and nothing was handed over; they get the same menu item, which is tied to them
// after they are shown.
void TfrmGen_NTC2::closeEvent(QCloseEvent* event) {
    ListChoice::closeEvent(event);
    if (GEN_NTC || !event->isAccepted())
        return;
    auto* options = new TfrmGen_NTC(main_);
    options->menuItem = menuItem;
    main_.context().showChild(options);
    options->setOpenedBy(menuItem);
}

} // namespace tallora::invoicing
