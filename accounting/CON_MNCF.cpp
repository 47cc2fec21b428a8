/*
 * Lists the fiscal-number series and opens TfrmMan_NCF2 on a new or the current one. Deleting is
 * the guarded path: a series with a used number is refused before the user is asked, and tested
 * again inside the deletion itself. After a deletion the shared NCF_CTL dataset is read again, so
 * other users of it do not go on showing the removed numbers.
 */
#include "accounting/CON_MNCF.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MNCF2.h"
#include "accounting/DAT_CON.h"
#include "services/fiscal/FiscalNumbers.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_NCF::TfrmMan_NCF(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Numero de Comprobante Fiscal"),
                 *main.data().DAT_NCF,
                 {{"ID_NCF", "ID#", 60},
                  {"INC_NCF", "Inicio", 170},
                  {"TIP_NCF", "Tipo", 170},
                  {"CNT_NCF", "Cantidad", 80},
                  {"MIN_NCF", "Minimo", 80}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_NCF"));
    setClientSize(620, 340);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// Hands over two callbacks, one that sets the new row's starting values and one that makes the
// form. TfrmMan_NCF2::checkRecord tests the count and the minimum for null, so a starting 0 there
// would pass as if the user had given it.
TfrmMan_NCF2* TfrmMan_NCF::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Numero de Comprobante Fiscal - Creacion"),
        [](data::Dataset& ncf) {
            // A new series starts with its boxes empty, so that each must be given.
            for (const char* field : {"CNT_NCF", "MIN_NCF", "COD_TIP"})
                ncf.setValue(QString::fromLatin1(field), QVariant());
            ncf.setValue("IDC_DOC", 0);
        },
        [this] { return new TfrmMan_NCF2(main_); });
}

// The form is made by a callback because its constructor looks at the row's state: the row has to
// be in edit by then, or the start and count of a stored series would stay open to typing.
TfrmMan_NCF2* TfrmMan_NCF::cmdEditarClick() {
    data::Dataset& ncf = dataset();
    if (ncf.isEmpty()) {
        ui::info(QStringLiteral("No hay Comprobantes Fiscales para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Numero de Comprobante Fiscal - Edicion"),
                          [this] { return new TfrmMan_NCF2(main_); });
}

void TfrmMan_NCF::cmdEliminarClick() {
    data::Dataset& ncf = dataset();
    if (ncf.isEmpty()) {
        ui::info(QStringLiteral("No hay Comprobantes Fiscales para ELIMINAR"), this);
        return;
    }
    // The id is copied now, and the deletion captures the copy, so both checks and the removal
    // work on the same series.
    const int id = ncf.field("ID_NCF").asInt();
    data::Connection& db = main_.connection();
    // Only the presence of a result matters: one used number gives a valid value, none gives an
    // invalid one. This early check spares the user a confirmation that could not succeed.
    if (db.scalar(QStringLiteral("SELECT USD_NCF FROM NCF_CTL WHERE COD_NCF = ? AND USD_NCF = 1 "
                                 "LIMIT 1"),
                  {id})
            .isValid()) {
        ui::error(QStringLiteral("Este Comprobante Fiscal no se puede eliminar, porque\r\ntiene "
                                 "Facturas relacionadas"),
                  this);
        return;
    }
    // The series, its numbers and its twin with the twin's numbers go together.
    if (!deleteCurrentRow(QStringLiteral("Esta seguro que quiere eleminar este Numero de "
                                         "Comprobante Fiscal?\r\n") +
                              ncf.field("INC_NCF").asString(),
                          [id](data::Connection& c) {
                              // A number taken since the check above keeps the series.
                              if (c.scalar(QStringLiteral("SELECT ID_NCCL FROM NCF_CTL WHERE "
                                                          "COD_NCF = ? AND USD_NCF = 1 LIMIT 1 "
                                                          "FOR UPDATE"),
                                           {id})
                                      .isValid())
                                  throw data::DataError(
                                      QStringLiteral("Este Comprobante Fiscal no se puede "
                                                     "eliminar, porque\r\ntiene Facturas "
                                                     "relacionadas"));
                              // Reached only when the locking read found no used number; the throw
                              // above leaves before any number is removed.
                              DeleteSeriesNumbers(c, id);
                          }))
        return;
    // Skipped when deleteCurrentRow returns false, as the numbers are then unchanged.
    main_.data().NCF_CTL->requery();
}

void TfrmMan_NCF::BuscarClick() {
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Numero de C.F."),
                                        QStringLiteral("ID. Numero de C.F.:"), dataset(),
                                        QStringLiteral("ID_NCF"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_NCF"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
}

} // namespace tallora::accounting
