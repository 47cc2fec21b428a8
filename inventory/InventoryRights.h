#pragma once
// The rights each inventory menu item and action needs: the main window
// enables its items by this table, and a window checks it again when the
// action runs (a right taken away after the menus were set still refuses).
// Every listed DAT_USR column must be 1 (common/ActionRights.h).

#include "common/ActionRights.h"

namespace tallora::inventory {

enum class InventoryAction {
    GenerarEntradas,
    EntradasVerificacion,
    GenerarEntradasEspeciales,
    GenerarSalidas,
    GenerarSalidasPinturas,
    GenerarSalidasEspeciales,
    Retornos,
    Parametros,
    CatalogoProductos,
    Almacenes,
    Familias,
    Envases,
    Unidades,
    Formulas,
    MantenimientoEntradas,
    MantenimientoEntradasEspeciales,
    MantenimientoSalidas,
    MantenimientoSalidasPinturas,
    MantenimientoSalidasEspeciales,
    ActualizacionPrecios,
    ConsultaCatalogo,
    Existencia,
    ConsultaEntradas,
    ConsultaSalidas,
    SalidasPorAjustero,
    ConsultaSalidasEspeciales,
    ConsultaSalidasEspecialesDetalle,
    CostosInventario,
    CostosVenta,
    VentasPorPeriodo,
    ReposicionInventario,
    CatalogoLista,
};

const ActionRights<InventoryAction>& InventoryRights();
// The DAT_USR columns the action needs, its top menu's right first.
QStringList RightsFor(InventoryAction action);
bool MayDo(const UserRights& user, InventoryAction action);

} // namespace tallora::inventory
