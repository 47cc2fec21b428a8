/*
 * Starts an order note, blank or from a quotation, and opens it in its editor. Both routes begin
 * with TfrmGen_NTP::StartNote(), which appends a row to the data module's DAT_NTP and gives it
 * defaults; the quotation route then overwrites some of them and copies the lines. The row must be
 * filled before the editor is built, and the editor must exist before the lines are copied, since
 * they are stored under its temporary key. Leaving the quotation list without a choice leads back
 * to the options.
 */
#include "invoicing/FCT_GNTP.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MNTP2.h"

#include <QCloseEvent>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

namespace {

// Used both when a button is clicked and as the editor's own rights check, so the two cannot drift
// apart.
bool MayGenerate(InvoicingContext main) {
    return main.mayDo(InvoicingRights().rightsFor(InvoicingMenu::Generar));
}

} // namespace

void TfrmGen_NTP::StartNote(data::Connection& db, data::Dataset& note) {
    // The parameters are looked up before the row is appended, so an error in reading them here
    // leaves no half-started note open.
    const ParameterRow pmt(db);
    const bool found = pmt.found();
    note.append();
    // Every numeric field gets a value, so that none is left null; the tax percentage may be
    // replaced further down.
    for (const char* zero :
         {"IDC_DOC", "COD_CTZ", "COD_CLT", "COD_VND", "COD_CND", "COD_MND", "IMP_NTP", "COD_EDM"})
        note.setValue(QString::fromLatin1(zero), 0);
    note.setValue("FCH_NTP", QDate::currentDate());
    // Day zero of the OLE date count, the date counterpart of the zeros around it.
    note.setValue("EPP_NTP", QDate(1899, 12, 30));
    for (const char* zero : {"STOT_NTP", "DES2_NTP", "IMP2_NTP", "TOT_NTP"})
        note.setValue(QString::fromLatin1(zero), Money());
    note.setValue("DES_NTP", 0.0);
    note.setValue("ENA_NTP", QString());
    note.setValue("NOT_NTP", QString());
    // The tax percentage is taken over only if a parameter row exists and its ANC_PMT is 1;
    // otherwise IMP_NTP keeps the 0 set above. The two rates depend on the row alone and are 0
    // without it.
    if (found && pmt.value("ANC_PMT").toInt() == 1)
        note.setValue("IMP_NTP", pmt.itbisPercent());
    note.setValue("TDC_NTP", found ? pmt.rate() : 0.0);
    note.setValue("TDC2_NTP", found ? pmt.rate2() : 0.0);
    note.setValue("EST_NTP", QStringLiteral("PR"));
}

TfrmGen_NTP::TfrmGen_NTP(InvoicingContext main, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmGen_NTP"),
                     .caption = QStringLiteral("Generacion - Opciones"),
                     .size = {300, 110},
                     .question = QStringLiteral("Como desea generar la Nota  de Pedido?")},
                    parent),
      main_(main) {
    cmdCotizacion = addOption(QStringLiteral("En Base a una &Cotizacion"), "cmdCotizacion",
                              [this] { cmdCotizacionClick(); });
    cmdBlanco = addOption(QStringLiteral("En &Blanco"), "cmdBlanco", [this] { cmdBlancoClick(); });
}

// Without the right to generate, nothing happens and this window stays open.
TfrmGen_NTP2* TfrmGen_NTP::cmdCotizacionClick() {
    if (!MayGenerate(main_))
        return nullptr;
    GEN_NTP = true;
    close();
    auto* choice = new TfrmGen_NTP2(main_);
    main_.showChild(choice);
    return choice;
}

TfrmMan_NTP2* TfrmGen_NTP::cmdBlancoClick() {
    if (!MayGenerate(main_))
        return nullptr;
    // Fills the shared dataset first, because the editor is built over the row it finds there.
    StartNote(main_.connection(), *main_.data().DAT_NTP);
    auto* editor = new TfrmMan_NTP2(main_);
    editor->setWindowTitle(QStringLiteral("Generar - Nota de Pedido"));
    // Captures a copy of `main_` and not `this`, as this window closes while the editor goes on
    // using the check.
    editor->requireRights([main = main_] { return MayGenerate(main); });
    GEN_NTP = true;
    close();
    main_.showChild(editor);
    return editor;
}

// Only quotations in state 'PR' are offered. The LEFT JOINs keep one whose customer, salesperson
// or terms row is missing.
TfrmGen_NTP2::TfrmGen_NTP2(InvoicingContext main, QWidget* parent)
    : ListChoice(main.connection(),
                 {.objectName = QStringLiteral("frmGen_NTP2"),
                  .caption = QStringLiteral("Seleccionar Cotizacion"),
                  .sql = QStringLiteral(
                      "SELECT q.*, c.NOM_CLT AS CLT_CTZ, v.NOM_VND AS VND_CTZ, d.DSC_CND AS "
                      "CND_CTZ FROM DAT_CTZ q LEFT JOIN DAT_CLT c ON c.ID_CLT = q.COD_CLT LEFT "
                      "JOIN DAT_VND v ON v.ID_VND = q.COD_VND LEFT JOIN DAT_CND d ON d.ID_CND = "
                      "q.COD_CND WHERE q.EST_CTZ = 'PR'"),
                  .columns = {{"ID_CTZ", "Codigo", 60},
                              {"CLT_CTZ", "Cliente", 160},
                              {"ENA_CTZ", "Entregado a", 120},
                              {"FCH_CTZ", "Fecha", 80, data::DisplayFormat::Date},
                              {"FCHV_CTZ", "Fecha Venc.", 80, data::DisplayFormat::Date},
                              {"VND_CTZ", "Vendedor", 120},
                              {"CND_CTZ", "Condiciones", 90},
                              {"TPE_CTZ", "Tiempo de Entrega", 90},
                              {"STOT_CTZ", "Sub-Total", 90, data::DisplayFormat::Money},
                              {"DES_CTZ", "Desc. %", 50},
                              {"IMP_CTZ", "ITBIS %", 50},
                              {"IMP2_CTZ", "ITBIS", 80, data::DisplayFormat::Money},
                              {"TOT_CTZ", "Total", 90, data::DisplayFormat::Money},
                              {"EST_CTZ", "Estado", 40}},
                  .gridName = QStringLiteral("grdCotizaciones")},
                 parent),
      grdCotizaciones(grdDatos), main_(main) {}

TfrmMan_NTP2* TfrmGen_NTP2::cmdSeleccionarClick() {
    // Both conditions come before StartNote(), so a refused click appends no row.
    if (!MayGenerate(main_) || quotations().isEmpty())
        return nullptr;
    data::Connection& db = main_.connection();
    data::Dataset& q = quotations();
    data::Dataset& note = *main_.data().DAT_NTP;
    // Must come first, because it appends the row and resets the fields set below. Today's date,
    // the exchange rates, the 'PR' state and the salesperson 0 stay as it left them.
    TfrmGen_NTP::StartNote(db, note);
    const int id = q.field("ID_CTZ").asInt();
    note.setValue("COD_CTZ", id);
    note.setValue("COD_CLT", q.field("COD_CLT").asInt());
    note.setValue("ENA_NTP", q.field("ENA_CTZ").asString());
    note.setValue("COD_CND", q.field("COD_CND").asInt());
    note.setValue("DES_NTP", q.field("DES_CTZ").asDouble());
    // Replaces the default, even with 0: if the parameters gave 18 and the quotation has 0, the
    // note has 0.
    note.setValue("IMP_NTP", q.field("IMP_CTZ").asInt());
    note.setValue("COD_MND", q.field("COD_MND").asInt());
    note.setValue("NOT_NTP", q.field("NOT_CTZ").asString());
    auto* editor = new TfrmMan_NTP2(main_);
    editor->setWindowTitle(QStringLiteral("Generar - Nota de Pedido"));
    editor->requireRights([main = main_] { return MayGenerate(main); });
    // Copies the quotation's lines unchanged under the editor's temporary key, since the note has
    // no saved number yet.
    db.exec(QStringLiteral("INSERT INTO NTP_DTA (COD_NTP, CTD_NTP, COD_ATR, DSC_ATR, PRE_NTP, "
                           "VAL_NTP, COD_EDM) SELECT ?, CTD_CTZ, COD_ATR, DSC_ATR, PRE_CTZ, "
                           "VAL_CTZ, 0 FROM CTZ_DTA WHERE COD_CTZ = ?"),
            {editor->temporaryKey(), id});
    // The lines were written past this dataset, so it is read again before totales() needs them.
    // The quotation's own totals are not copied.
    main_.data().NTP_DTA->requery();
    editor->totales();
    // Must precede close(), or closeEvent() would take this for a cancelled choice and open the
    // options again.
    GEN_NTP = true;
    close();
    main_.showChild(editor);
    return editor;
}

// The base class may refuse the close, so its verdict is checked first. An accepted close without
// a note opens a fresh options window, as the earlier one was closed when this list was opened
// from it.
void TfrmGen_NTP2::closeEvent(QCloseEvent* event) {
    ListChoice::closeEvent(event);
    if (event->isAccepted() && !GEN_NTP)
        main_.showChild(new TfrmGen_NTP(main_));
}

} // namespace tallora::invoicing
