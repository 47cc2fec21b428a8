/*
 * One table ties each inventory action to the user columns it needs. RightsFor() and MayDo() both
 * read it, so the list of required columns and the yes-or-no answer cannot drift apart. A new
 * action needs its own row here as well as its enum value.
 */
#include "inventory/InventoryRights.h"

namespace tallora::inventory {

namespace {

// These strings are built at program start, so InventoryRights() must not be called from another
// file's static initialiser: they might not exist yet.
const QString Generation = QStringLiteral("INGR_EST");
const QString Maintenance = QStringLiteral("INMT_EST");
const QString Processes = QStringLiteral("INPR_EST");
const QString Queries = QStringLiteral("INCN_EST");
const QString Reports = QStringLiteral("INRT_EST");
const QString Entries = QStringLiteral("INEN_EST");
const QString Exits = QStringLiteral("INSL_EST");
// These two split the ordinary exits: a user with Generation, Exits and Paints may generate paint
// exits but not material ones, which ask for Materials.
const QString Paints = QStringLiteral("MAPT_EST");    // "Manejo Pinturas"
const QString Materials = QStringLiteral("MAMT_EST"); // "Manejo Materiales"

} // namespace

const ActionRights<InventoryAction>& InventoryRights() {
    using A = InventoryAction;
    // Built on the first call and shared from then on. Special exits ask for neither Paints nor
    // Materials.
    static const ActionRights<InventoryAction> table{
        {A::GenerarEntradas, {Generation, Entries}},
        {A::EntradasVerificacion, {Generation, Entries}},
        {A::GenerarEntradasEspeciales, {Generation, Entries}},
        {A::GenerarSalidas, {Generation, Exits, Materials}},
        {A::GenerarSalidasPinturas, {Generation, Exits, Paints}},
        {A::GenerarSalidasEspeciales, {Generation, Exits}},
        {A::Retornos, {Generation, Exits, Materials}},
        {A::Parametros, {Maintenance}},
        {A::CatalogoProductos, {Maintenance}},
        {A::Almacenes, {Maintenance}},
        {A::Familias, {Maintenance}},
        {A::Envases, {Maintenance}},
        {A::Unidades, {Maintenance}},
        {A::Formulas, {Maintenance}},
        {A::MantenimientoEntradas, {Maintenance, Entries}},
        {A::MantenimientoEntradasEspeciales, {Maintenance, Entries}},
        {A::MantenimientoSalidas, {Maintenance, Exits, Materials}},
        {A::MantenimientoSalidasPinturas, {Maintenance, Exits, Paints}},
        {A::MantenimientoSalidasEspeciales, {Maintenance, Exits}},
        {A::ActualizacionPrecios, {Processes}},
        {A::ConsultaCatalogo, {Queries}},
        {A::Existencia, {Queries}},
        {A::ConsultaEntradas, {Queries, Entries}},
        {A::ConsultaSalidas, {Queries, Exits}},
        {A::SalidasPorAjustero, {Queries, Exits}},
        {A::ConsultaSalidasEspeciales, {Queries, Exits}},
        {A::ConsultaSalidasEspecialesDetalle, {Queries, Exits}},
        {A::CostosInventario, {Queries}},
        {A::CostosVenta, {Queries}},
        {A::VentasPorPeriodo, {Queries}},
        {A::ReposicionInventario, {Queries}},
        {A::CatalogoLista, {Reports}},
    };
    return table;
}

// InventoryContext::mayDo() passes this list on to its own check.
QStringList RightsFor(InventoryAction action) {
    return InventoryRights().rightsFor(action);
}

// Judges the rights it is handed; how fresh they are is up to the caller.
bool MayDo(const UserRights& user, InventoryAction action) {
    return InventoryRights().allows(user, action);
}

} // namespace tallora::inventory
