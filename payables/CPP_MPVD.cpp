#include "payables/CPP_MPVD.h"

#include "payables/CPP_BPVD.h"
#include "payables/CPP_MPVD2.h"
#include "payables/DAT_CPP.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

namespace {

// Every table that names a supplier, of every program: none of them may be
// left without it, in this database nor, through the twin, in the other.
const char* const SupplierReferences[] = {"DAT_FDC", "PVD_BIP", "DAT_RPP", "DAT_DPP",
                                          "DAT_DVP", "DAT_RPI", "DAT_EPT", "RBS_DTA"};

bool HasReferences(data::Connection& db, int supplier) {
    const int twin =
        db.scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_PVD WHERE ID_PVD = ?"), {supplier})
            .toInt();
    for (const char* table : SupplierReferences) {
        const QString name = QString::fromLatin1(table);
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE COD_PVD = ? LIMIT 1");
        if (db.scalar(sql.arg(data::Connection::quoted(name)), {supplier}).isValid())
            return true;
        if (twin > 0 &&
            db.scalar(sql.arg(data::Connection::qualified(db.mirrorDatabaseName(), name)), {twin})
                .isValid())
            return true;
    }
    return false;
}

} // namespace

TfrmMan_PVD::TfrmMan_PVD(PayablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Proveedores"), *main.data().DAT_PVD,
                 {{"ID_PVD", "ID#", 50},
                  {"NOM_PVD", "Nombre", 220},
                  {"DCL_PVD", "RNC o Cedula", 95},
                  {"TPV_PVD", "Tipo", 70},
                  {"DIR_PVD", "Direccion", 200},
                  {"TL1_PVD", "Telefono1", 110},
                  {"TL2_PVD", "Telefono2", 110},
                  {"FAX_PVD", "Fax", 110},
                  {"EML_PVD", "E-Mail", 150},
                  {"OBS_PVD", "Observaciones", 200}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_PVD"));
    setClientSize(720, 400);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_PVD2* TfrmMan_PVD::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Proveedores - Creacion"),
        [](data::Dataset& pvd) {
            pvd.setValue("IDC_DOC", 0);
            pvd.setValue("COD_TPV", 1);
            pvd.setValue("CTC_PVD", 0);
            pvd.setValue("COD_CTC", 0);
        },
        [this] { return new TfrmMan_PVD2(main_); });
}

TfrmMan_PVD2* TfrmMan_PVD::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Proveedores para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Proveedores - Edicion"),
                          [this] { return new TfrmMan_PVD2(main_); });
}

void TfrmMan_PVD::cmdEliminarClick() {
    data::Dataset& pvd = dataset();
    if (pvd.isEmpty()) {
        ui::info(QStringLiteral("No hay Proveedores para ELIMINAR"), this);
        return;
    }
    const int id = pvd.field("ID_PVD").asInt();
    if (HasReferences(main_.connection(), id)) {
        ui::error(QStringLiteral("Este Proveedor no se puede eliminar, porque\r\ntiene Referencias "
                                 "relacionadas"),
                  this);
        return;
    }
    // The save always makes the twin, so the delete always takes it along.
    deleteCurrentRow(QStringLiteral("Esta seguro que quiere eleminar este Proveedor?\r\n") +
                         pvd.field("NOM_PVD").asString(),
                     [id](data::Connection& db) { MirrorRemove(db, SupplierMirror, id, true); });
}

void TfrmMan_PVD::BuscarClick() {
    openChild(new TfrmBus_PVD(dataset()));
}

} // namespace tallora::payables
