/*
 * Keeps the list of suppliers' opening balances and starts the adding, editing, deleting and
 * searching of its rows. Adding and editing go through the list's base class, which is given a way
 * to build TfrmMan_BIP2; deleting hands DeleteCurrentDocument the refusals, the question and the
 * removals to carry out. The list works on PVD_BIP of the data module, not on a query of its own.
 */
#include "payables/CPP_MBIP.h"

#include "common/DocumentDelete.h"
#include "payables/CPP_BBIP.h"
#include "payables/CPP_MBIP2.h"
#include "payables/DAT_CPP.h"
#include "posting/JournalMirror.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

// Describes PVD_BIP for the mirror functions: its key is ID_BIP, and COD_PVD and COD_DRO refer to
// DAT_PVD and DAT_DRO by their keys. cmdEliminarClick passes it to MirrorRemove.
const DocumentMirror OpeningBalanceMirror{
    QStringLiteral("PVD_BIP"),
    QStringLiteral("ID_BIP"),
    {{QStringLiteral("COD_PVD"), QStringLiteral("DAT_PVD"), QString(), QStringLiteral("ID_PVD")},
     {QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")}},
    {},
};

TfrmMan_BIP::TfrmMan_BIP(PayablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Proveedores - Balance Inicial CXC"),
                 *main.data().PVD_BIP,
                 {{"ID_BIP", "ID#", 50},
                  {"PVD_BIP", "Proveedor", 220},
                  {"FCH_BIP", "Fecha", 80, data::DisplayFormat::Date},
                  {"VAL_BIP", "Valor", 110, data::DisplayFormat::Money},
                  {"MND_BIP", "Moneda", 70},
                  {"NTS_BIP", "Notas", 220}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_BIP"));
    setClientSize(720, 400);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_BIP2* TfrmMan_BIP::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Proveedores - Balance Inicial CXC - Creacion"),
        [](data::Dataset& bip) {
            // The codes get an explicit 0, so none of them is left unset in a new row.
            for (const char* zero :
                 {"IDC_DOC", "COD_PVD", "COD_DRO", "COD_ORG", "COD_MND", "COD_EDM"})
                bip.setValue(QString::fromLatin1(zero), 0);
            bip.setValue("FCH_BIP", QDate::currentDate());
            bip.setValue("VAL_BIP", data::Money());
            bip.setValue("TDC_BIP", 0.0);
            // One space, so the notes start neither null nor empty.
            bip.setValue("NTS_BIP", QStringLiteral(" "));
        },
        [this] { return new TfrmMan_BIP2(main_); });
}

TfrmMan_BIP2* TfrmMan_BIP::cmdEditarClick() {
    // An empty list has no current row to edit, so it is refused before a window is built.
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Balances Iniciales para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Proveedores - Balance Inicial CXC - Edicion"),
                          [this] { return new TfrmMan_BIP2(main_); });
}

void TfrmMan_BIP::cmdEliminarClick() {
    data::Dataset& bip = dataset();
    data::Connection& db = main_.connection();
    // Both numbers are read before the deletion starts and copied into the removal lambdas, which
    // therefore do not depend on the list's current row.
    const int id = bip.field("ID_BIP").asInt();
    const int entry = bip.field("COD_DRO").asInt();
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return bip.isEmpty(); },
                       QStringLiteral("No hay Balances Iniciales para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation},
                      // Its payments would be left paying nothing.
                      {[&] {
                           // A payment of type 5 holds the ID_BIP in COD_DOC. The type has to be
                           // tested too: for balance 7, an invoice payment of type 3 with COD_DOC
                           // 7 does not count. One payment is enough to refuse, hence LIMIT 1;
                           // with none found the value is invalid and this refusal does not apply.
                           return db
                               .scalar(QStringLiteral("SELECT 1 FROM DAT_RPP WHERE TIP_RPP = 5 "
                                                      "AND COD_DOC = ? LIMIT 1"),
                                       {id})
                               .isValid();
                       },
                       QStringLiteral("Este Balance Inicial no se puede eliminar, porque\r\ntiene "
                                      "Pagos registrados.")}},
         .question = QStringLiteral("Esta seguro que quiere eleminar este Balance Inicial?"),
         .removals = [=](data::Connection& c) { RemoveJournalEntry(c, entry); },
         .mirrorRemovals =
             [=](data::Connection& c) { MirrorRemove(c, OpeningBalanceMirror, id); }});
}

void TfrmMan_BIP::BuscarClick() {
    openChild(new TfrmBus_BIP(dataset()));
}

} // namespace tallora::payables
