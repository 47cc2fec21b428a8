/*
 * Describes special exits to the shared list, editor and mirror code, and adds what is particular
 * to them: a total, a line grid, a stock check and a delete. A save is tested twice, first by
 * checkLines on the lines under the form's key, then by postEntries on those under the saved id.
 * Both tests must read the date in the same way, or they could disagree on the same lines. Copy
 * and removal of the twin are both forced, so neither depends on the switches.
 */
#include "inventory/INV_MSEPT2.h"

#include "common/SIS_SMOD.h"
#include "data/Transaction.h"
#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "inventory/INV_MPSEPT2.h"
#include "services/stock/DocumentStock.h"
#include "ui/Dialogs.h"

namespace tallora::inventory {

using namespace tallora;

const DocumentMirror SpecialExitMirror{
    QStringLiteral("DAT_SEPT"),
    QStringLiteral("ID_SEPT"),
    {},
    {{QStringLiteral("SEPT_DTA"),
      QStringLiteral("COD_SEPT"),
      {{QStringLiteral("COD_ATR"), QStringLiteral("DAT_ATR"), QString(), QStringLiteral("ID_ATR")}},
      MirrorMode::LinesUnderTwin}},
};

// Filled by position: most entries are strings, so two swapped ones would still compile and only
// show up as a wrong table, field or caption.
const SpecialKind SpecialExits{
    QStringLiteral("DAT_SEPT"),
    QStringLiteral("ID_SEPT"),
    QStringLiteral("FCH_SEPT"),
    QStringLiteral("NOT_SEPT"),
    QStringLiteral("SEPT_DTA"),
    QStringLiteral("COD_SEPT"),
    QStringLiteral("RZN_SEPT"),
    QStringLiteral("Salidas Especiales"),
    QStringLiteral("Salida Especial"),
    QStringLiteral("Buscar - Salida"),
    QStringLiteral("ID. Salida:"),
    InventoryAction::GenerarSalidasEspeciales,
    InventoryAction::MantenimientoSalidasEspeciales,
    &DeleteSpecialExit,
};

void DeleteSpecialExit(data::Connection& db, int id) {
    // Key 0 or below is no saved exit: lines being typed are their form's.
    if (id <= 0)
        return;
    // The commit is reached only when the twin, the lines and the exit have all gone without an
    // exception.
    data::Transaction tx(db);
    // The twin goes whatever the switches say, as its copy was forced.
    MirrorRemove(db, SpecialExitMirror, id, true);
    // Lines go before the exit that COD_SEPT points to, so no step leaves lines without their
    // header.
    db.exec(QStringLiteral("DELETE FROM SEPT_DTA WHERE COD_SEPT = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM DAT_SEPT WHERE ID_SEPT = ?"), {id});
    tx.commit();
}

TfrmMan_SEPT2::TfrmMan_SEPT2(InventoryContext main, QWidget* parent)
    : SpecialDocumentEditor(main, SpecialExits, *main.data().DAT_SEPT, *main.data().SEPT_DTA,
                            parent) {
    txtTotal = FieldBox(dataset(), "TOT_SEPT", data::DisplayFormat::Money);
    txtTotal->setReadOnly(true);
    // Rows count from 0, so the total becomes the third row of the form.
    fields()->insertRow(2, QStringLiteral("Total:"), txtTotal);
    using F = data::DisplayFormat;
    openLines({{QStringLiteral("IDN_ATR"), QStringLiteral("Codigo"), 80},
               {QStringLiteral("NOM_ATR"), QStringLiteral("Producto"), 200},
               {QStringLiteral("CNT_ATR"), QStringLiteral("Cantidad"), 70},
               {QStringLiteral("VAL_SEPT"), QStringLiteral("Valor"), 90, F::Money},
               {QStringLiteral("RZN_SEPT"), QStringLiteral("Razon"), 160}});
}

// Sums the lines' values into the exit, for example 120 and 80 into 200. Outside an edit the
// stored total stays as it is.
void TfrmMan_SEPT2::totales() {
    if (dataset().isEditing())
        dataset().setValue(QStringLiteral("TOT_SEPT"), lineSet().sumOf(QStringLiteral("VAL_SEPT")));
}

ui::ChildWindow* TfrmMan_SEPT2::newLineDialog(const QString& caption) {
    auto* dialog = new TfrmMan_PSEPT2(main(), lines());
    dialog->setWindowTitle(caption);
    return dialog;
}

// Tests the lines still held under DTA_COD as of the exit's date, or today when the date is empty.
// A shortage is shown and refuses the save, leaving the form open to correction.
bool TfrmMan_SEPT2::checkLines() {
    QDate date = dataset().field(QStringLiteral("FCH_SEPT")).asDate();
    if (!date.isValid())
        date = QDate::currentDate();
    // Special exits write no moves, so there is nothing of its own to leave out.
    if (const auto shortage = stock::LinesShortage(
            connection(), {QStringLiteral("SEPT_DTA"), QStringLiteral("COD_SEPT")}, {DTA_COD},
            date)) {
        ui::error(*shortage, this);
        return false;
    }
    return true;
}

void TfrmMan_SEPT2::postEntries(int id, data::DatasetState state) {
    // Checked again inside the save, its articles locked until the commit:
    // another document may have taken the stock since the form checked it.
    QDate date = dataset().field(QStringLiteral("FCH_SEPT")).asDate();
    if (!date.isValid())
        date = QDate::currentDate();
    // By now the lines are looked up under the saved id. The shortage is thrown, not shown,
    // because the save is already running and has to be broken off.
    if (const auto shortage = stock::LinesShortage(
            connection(), {QStringLiteral("SEPT_DTA"), QStringLiteral("COD_SEPT")}, {id}, date))
        throw data::DataError(*shortage);
    // Logged after the stock test, so a refused save writes no entry.
    WriteUserLog(connection(), main().userId(),
                 QStringLiteral("%1 de la Salida Especial de Materiales, con el ID: %2.")
                     .arg(state == data::DatasetState::Insert ? QStringLiteral("Creacion")
                                                              : QStringLiteral("Modificacion"))
                     .arg(id));
}

// The last argument forces the copy, matching the forced removal in DeleteSpecialExit.
void TfrmMan_SEPT2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), SpecialExitMirror, id, state, true);
}

} // namespace tallora::inventory
