/*
 * The data that turns the shared list, edit and search windows into four different masters. The
 * windows keep a reference to one of these constants, so a change of caption, field or deletion
 * rule is made here and not in window code. The values are positional: their order must follow the
 * members of MasterTable exactly.
 */
#include "inventory/InventoryMasters.h"

namespace tallora::inventory {

using Kind = MasterField::Kind;

// Both unit columns of an article are listed as references, so a unit used just as COD_UND2 is
// kept too. The log texts end where the key follows: key 7 gives "Creacion de la Unidad, con el
// ID: 7."
const MasterTable Units{
    "DAT_UND",
    "ID_UND",
    "NOM_UND",
    "Mantenimiento - Unidades",
    "Unidades",
    "Unidades",
    "Buscar - Unidad",
    "ID. Unidad:",
    {{"NOM_UND", "Nombre:", 180}, {"SGL_UND", "Sigla:", 70}, {"DSC_UND", "Descripcion:", 250}},
    {{"DAT_ATR", "COD_UND"}, {"DAT_ATR", "COD_UND2"}},
    "Esta Unidad no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar esta Unidad?",
    false,
    "Creacion de la Unidad, con el ID: ",
    "Modificacion de la Unidad, con el ID: ",
    "UND",
};

// A warehouse assigned to a user (ALM_DTA) is kept as well: deleting it would
// leave the user's assignment pointing at nothing.
const MasterTable Warehouses{
    "DAT_ALM",
    "ID_ALM",
    "NOM_ALM",
    "Mantenimiento - Almacenes",
    "Almacenes",
    "Almacenes",
    "Buscar - Almacen",
    "ID. Almacen:",
    {{"NOM_ALM", "Nombre:", 180},
     {"DIR_ALM", "Direccion:", 220},
     {"TL1_ALM", "Telefono1:", 100, Kind::Phone},
     {"TL2_ALM", "Telefono2:", 100, Kind::Phone},
     {"FAX_ALM", "Fax:", 100, Kind::Phone}},
    {{"DAT_MTR", "COD_ALM"}, {"ALM_DTA", "COD_ALM"}},
    "Este Almacen no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar este Almacen?",
    true,
    {},
    {},
    "Alm",
};

// Saves leave no user-log row, as both log texts are empty. The price update reads this table's
// IDC_DOC to find the family's articles in the mirror.
const MasterTable Families{
    "DAT_FAM",
    "ID_FAM",
    "NOM_FAM",
    "Mantenimiento - Familias de Productos",
    "Familias de Productos",
    "Familias de Productos",
    "Buscar - Familia",
    "ID. Familia:",
    {{"NOM_FAM", "Nombre:", 200}, {"DSC_FAM", "Descripcion:", 300, Kind::Memo}},
    {{"DAT_ATR", "COD_FAM"}},
    "Esta Familia de Productos no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar esta Familia de Productos?",
    true,
    {},
    {},
    "Fam",
};

// The one master here with both a forced mirror copy and user-log texts.
const MasterTable Packagings{
    "DAT_EVS",
    "ID_EVS",
    "NOM_EVS",
    "Mantenimiento - Envases",
    "Envases",
    "Envases",
    "Buscar - Envase",
    "ID. Envase:",
    {{"NOM_EVS", "Nombre:", 160},
     {"PSO_EVS", "Peso:", 90, Kind::Weight},
     {"PSO2_EVS", "Peso Contenido:", 115, Kind::Weight},
     {"PTA_EVS", "Peso Tolerancia:", 115, Kind::Weight},
     {"DSC_EVS", "Descripcion:", 250, Kind::Memo}},
    {{"ATR_EVS", "COD_EVS"}},
    "Esta Envase no se puede eliminar, porque\r\ntiene Articulos relacionadas",
    "Esta seguro que quiere eleminar esta Envase?",
    true,
    "Creacion de la Envase, con el ID: ",
    "Modificacion de la Envase, con el ID: ",
    "EVS",
};

} // namespace tallora::inventory
