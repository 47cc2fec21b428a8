#include "payroll/NOM_MPTEM.h"

#include "common/DocumentDelete.h"
#include "data/Command.h"
#include "payroll/DAT_NOM.h"
#include "payroll/NOM_MPTEM2.h"
#include "ui/Dialogs.h"

namespace tallora::payroll {

using namespace tallora;

namespace {

// Whether a saved run took an instalment of the loan, here or, through its
// twin, in the other database.
bool HasInstalments(data::Connection& db, int loan) {
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE COD_PTEM = ? LIMIT 1");
    if (db.scalar(sql.arg(QStringLiteral("PTEM_NMN")), {loan}).isValid())
        return true;
    const int twin =
        db.scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_PTEM WHERE ID_PTEM = ?"), {loan}).toInt();
    return twin > 0 && db.scalar(sql.arg(data::Connection::qualified(db.mirrorDatabaseName(),
                                                                     QStringLiteral("PTEM_NMN"))),
                                 {twin})
                           .isValid();
}

} // namespace

TfrmMan_PTEM::TfrmMan_PTEM(PayrollContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Prestamos"), *main.data().DAT_PTEM,
                 {{"ID_PTEM", "ID#", 60}, {"FCH_PTEM", "Fecha", 90}, {"NOT_PTEM", "Notas", 330}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_PTEM"));
    setClientSize(539, 327);
    setMinimumSize(539, 327);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_PTEM2* TfrmMan_PTEM::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Prestamos para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Prestamos - Edicion"),
                          [this] { return new TfrmMan_PTEM2(main_); });
}

void TfrmMan_PTEM::cmdEliminarClick() {
    const bool empty = dataset().isEmpty();
    const int loan = empty ? 0 : dataset().field("ID_PTEM").asInt();
    // A run's save locks the loans it deducts, as this delete does.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Prestamos para ELIMINAR")}},
         .master = DocumentDelete::Master{"DAT_PTEM", "ID_PTEM", loan,
                                          [loan](data::Connection& db) {
                                              return HasInstalments(db, loan)
                                                         ? QStringLiteral(
                                                               "El Prestamo no se puede "
                                                               "eliminar, porque\r\ntiene "
                                                               "Nominas relacionadas")
                                                         : QString();
                                          }},
         .question = QStringLiteral("Esta seguro que quiere eleminar este Prestamos?"),
         .removals = [loan](data::Connection& db) { MirrorRemove(db, LoanMirror, loan, true); }});
}

CodeSearchWindow* TfrmMan_PTEM::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Prestamos"), QStringLiteral("ID. Salida:"),
                             dataset(), QStringLiteral("ID_PTEM"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_PTEM"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
    return search;
}

} // namespace tallora::payroll
