/*
 * Describes three small master tables as data: their columns, captions, messages and the employee
 * column that refers to them. The two kinds of administrators have the same columns apart from a
 * suffix, so one function builds both; departments are written out in full. The values are filled
 * by position, so an entry put in or left out shifts the meaning of those after it. They are built
 * at program start, and another file's static initialisers cannot count on finding them ready.
 */
#include "hr/HrMasters.h"

namespace tallora::hr {

using Kind = MasterField::Kind;

namespace {

// Builds a description from the suffix that ends its table and column names. `refused` must stop
// at "porque", because the rest of the sentence is appended here on a new line.
MasterTable Administrators(const QString& suffix, const QString& name, const QString& plural,
                           const QString& refused, const QString& question) {
    // With the suffix "AFP", "NOM_" becomes NOM_AFP and "DAT_" becomes DAT_AFP; the same rule
    // gives COD_AFP, the column of DAT_EMP that is checked for references.
    auto column = [&](const char* prefix) { return QString::fromLatin1(prefix) + suffix; };
    return MasterTable{
        column("DAT_"),
        column("ID_"),
        column("NOM_"),
        QStringLiteral("Mantenimiento - ") + name,
        name,
        plural,
        QStringLiteral("Buscar - ") + name,
        QStringLiteral("ID. %1:").arg(suffix),
        {{column("NOM_"), QStringLiteral("Nombre:"), 200},
         {column("SGL_"), QStringLiteral("Siglas:"), 60},
         {column("TL1_"), QStringLiteral("Telefono1:"), 100, Kind::Phone},
         {column("TL2_"), QStringLiteral("Telefono2:"), 100, Kind::Phone},
         {column("FAX_"), QStringLiteral("Fax:"), 90, Kind::PhoneDigits},
         {column("URL_"), QStringLiteral("Url:"), 150},
         {column("EML_"), QStringLiteral("E-mail:"), 150},
         {column("NTS_"), QStringLiteral("Notas:"), 200, Kind::Memo}},
        {{QStringLiteral("DAT_EMP"), column("COD_"), {}, true}},
        refused + QStringLiteral("\r\ntiene Referencias relacionadas"),
        question,
        true,
        {},
        {},
        suffix,
    };
}

} // namespace

const MasterTable PensionFunds = Administrators(
    QStringLiteral("AFP"), QStringLiteral("Administradoras de Fondos de Pensiones (AFP)"),
    QStringLiteral("Administradoras de Fondos de Pensiones (AFP)"),
    QStringLiteral("Esta Administradora de Fondos de Pensiones (AFP) no se puede eliminar, porque"),
    QStringLiteral(
        "Esta seguro que quiere eleminar esta Administradoras de Fondos de Pensiones (AFP)?"));

const MasterTable HealthInsurers = Administrators(
    QStringLiteral("ARS"), QStringLiteral("Administradoras de Riegos de Salud (ARS)"),
    QStringLiteral("Administradoras de Riegos de Salud (ARS)"),
    QStringLiteral("Esta Administradoras de Riegos de Salud (ARS) no se puede eliminar, porque"),
    QStringLiteral(
        "Esta seguro que quiere eleminar esta Administradoras de Riegos de Salud (ARS)?"));

// Departments have an extension, a type and a description that the administrators lack, so the
// shared builder does not fit. The type is stored as COD_TIP and shown through TIP_DEP, the lookup
// field that TRHM_Dat::openTables adds to DAT_DEP; the two definitions must keep the same name.
const MasterTable Departments{
    "DAT_DEP",
    "ID_DEP",
    "NOM_DEP",
    "Mantenimiento - Departamentos",
    "Departamentos",
    "Departamentos",
    "Buscar - Departamento",
    "ID. Departamento:",
    {{"NOM_DEP", "Nombre:", 180},
     {"COD_TIP", "Tipo:", 100, Kind::Lookup, false, "DEP_TIP", "ID_TIP", "DSC_TIP", "TIP_DEP"},
     {"TEL_DEP", "Telefono:", 90, Kind::PhoneDigits},
     {"FAX_DEP", "Fax:", 90, Kind::PhoneDigits},
     {"EXT_DEP", "Extencion:", 60, Kind::Extension},
     {"DSC_DEP", "Descripcion", 250, Kind::Memo}},
    {{"DAT_EMP", "COD_DEP", {}, true}},
    "Este Departamento no se puede eliminar, porque\r\ntiene Referencias relacionadas",
    "Esta seguro que quiere eleminar este Departamento?",
    true,
    {},
    {},
    "DEP",
};

} // namespace tallora::hr
