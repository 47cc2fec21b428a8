#include "payables/CPP_MBIP.h"

#include "data/Transaction.h"
#include "payables/CPP_BBIP.h"
#include "payables/CPP_MBIP2.h"
#include "payables/DAT_CPP.h"
#include "posting/JournalMirror.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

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
    data::Dataset& bip = dataset();
    bip.append();
    for (const char* zero : {"IDC_DOC", "COD_PVD", "COD_DRO", "COD_ORG", "COD_MND", "COD_EDM"})
        bip.setValue(QString::fromLatin1(zero), 0);
    bip.setValue("FCH_BIP", QDate::currentDate());
    bip.setValue("VAL_BIP", data::Money());
    bip.setValue("TDC_BIP", 0.0);
    bip.setValue("NTS_BIP", QStringLiteral(" "));
    auto* editor = new TfrmMan_BIP2(main_);
    openEditor(editor, QStringLiteral("Proveedores - Balance Inicial CXC - Creacion"));
    return editor;
}

TfrmMan_BIP2* TfrmMan_BIP::cmdEditarClick() {
    data::Dataset& bip = dataset();
    if (bip.isEmpty()) {
        ui::info(QStringLiteral("No hay Balances Iniciales para EDITAR"), this);
        return nullptr;
    }
    bip.edit();
    auto* editor = new TfrmMan_BIP2(main_);
    openEditor(editor, QStringLiteral("Proveedores - Balance Inicial CXC - Edicion"));
    return editor;
}

void TfrmMan_BIP::cmdEliminarClick() {
    data::Dataset& bip = dataset();
    if (bip.isEmpty()) {
        ui::info(QStringLiteral("No hay Balances Iniciales para ELIMINAR"), this);
        return;
    }
    data::Connection& db = main_.connection();
    const int id = bip.field("ID_BIP").asInt();
    // Its payments would be left paying nothing.
    if (db.scalar(QStringLiteral("SELECT 1 FROM DAT_RPP WHERE TIP_RPP = 5 AND COD_DOC = ? LIMIT 1"),
                  {id})
            .isValid()) {
        ui::error(QStringLiteral("Este Balance Inicial no se puede eliminar, porque\r\ntiene Pagos "
                                 "registrados."),
                  this);
        return;
    }
    if (!ui::confirm(QStringLiteral("Esta seguro que quiere eleminar este Balance Inicial?"), this))
        return;
    const int entry = bip.field("COD_DRO").asInt();
    try {
        data::Transaction::retrying(db, [&] {
            if (entry > 0) {
                MirrorRemove(db, JournalEntryMirror, entry);
                db.exec(QStringLiteral("DELETE FROM DRO_CTA WHERE COD_DRO = ?"), {entry});
                db.exec(QStringLiteral("DELETE FROM DAT_DRO WHERE ID_DRO = ?"), {entry});
            }
            MirrorRemove(db, OpeningBalanceMirror, id);
            bip.remove();
        });
    } catch (...) {
        bip.requery();
        throw;
    }
}

void TfrmMan_BIP::BuscarClick() {
    openChild(new TfrmBus_BIP(dataset()));
}

} // namespace tallora::payables
