/*
 * Builds the one list of user rights that the rights page and the save share, and derives the
 * module tabs from it. The list is filled from top to bottom, module by module, and that order is
 * the order of the tabs and boxes, so moving an append moves a box on the page. Two helpers add
 * the access box and the four common boxes; the first module and the inventory one add boxes of
 * their own around those. Both public functions read the same static list.
 */
#include "administration/UserRightsTable.h"

#include <QStringList>

namespace tallora::administration {

namespace {

// The four boxes most modules have inside "Accesos Permitidos".
void addCommon(QList<RightBox>& boxes, const QString& tab, const QString& code) {
    // The column is the module code plus a fixed ending: "BC" gives BCMT_EST, BCPR_EST, BCCN_EST
    // and BCRT_EST.
    boxes.append({tab, QStringLiteral("Mantenimientos"), code + QStringLiteral("MT_EST"), true});
    boxes.append({tab, QStringLiteral("Procesos"), code + QStringLiteral("PR_EST"), true});
    boxes.append({tab, QStringLiteral("Consultas"), code + QStringLiteral("CN_EST"), true});
    boxes.append({tab, QStringLiteral("Reportes"), code + QStringLiteral("RT_EST"), true});
}

// The access box stands outside the group, hence the false; code "FC" gives the column FCAC_EST.
void addAccess(QList<RightBox>& boxes, const QString& tab, const QString& code) {
    boxes.append({tab, QStringLiteral("Acceso al Modulo"), code + QStringLiteral("AC_EST"), false});
}

QList<RightBox> build() {
    QList<RightBox> b;
    const QString ad = QStringLiteral("&Administracion de Ordenes");
    addAccess(b, ad, QStringLiteral("AD"));
    b.append({ad, QStringLiteral("Generacion"), QStringLiteral("ADGR_EST"), true});
    addCommon(b, ad, QStringLiteral("AD"));
    b.append({ad, QStringLiteral("Parametros"), QStringLiteral("ADPT_EST"), true});

    const QList<QPair<QString, QString>> plain{
        {QStringLiteral("Au&ditoria"), QStringLiteral("AU")},
        {QStringLiteral("&Banco"), QStringLiteral("BC")},
        {QStringLiteral("C&ontrol de Activos"), QStringLiteral("CA")},
        {QStringLiteral("&Contabilidad"), QStringLiteral("CD")},
        {QStringLiteral("C&uentas por Cobar"), QStringLiteral("CC")},
        {QStringLiteral("Cu&entas por Pagar"), QStringLiteral("CP")},
        {QStringLiteral("&Facturacion"), QStringLiteral("FC")},
    };
    for (const auto& [tab, code] : plain) {
        addAccess(b, tab, code);
        addCommon(b, tab, code);
    }

    const QString in = QStringLiteral("&Inventario");
    addAccess(b, in, QStringLiteral("IN"));
    b.append({in, QStringLiteral("Entradas"), QStringLiteral("INEN_EST"), false});
    b.append({in, QStringLiteral("Salidas"), QStringLiteral("INSL_EST"), false});
    // This column and the next do not begin with the module's code, so no helper could derive
    // them.
    b.append({in, QStringLiteral("Manejo Pinturas"), QStringLiteral("MAPT_EST"), false});
    b.append({in, QStringLiteral("Manejo Materiales"), QStringLiteral("MAMT_EST"), false});
    b.append({in, QStringLiteral("Generacion"), QStringLiteral("INGR_EST"), true});
    addCommon(b, in, QStringLiteral("IN"));

    const QList<QPair<QString, QString>> last{
        {QStringLiteral("&Nomina"), QStringLiteral("NM")},
        {QStringLiteral("&Recursos Humanos"), QStringLiteral("RH")},
        {QStringLiteral("&Seguridad"), QStringLiteral("SG")},
    };
    for (const auto& [tab, code] : last) {
        addAccess(b, tab, code);
        addCommon(b, tab, code);
    }
    return b;
}

} // namespace

const QList<RightBox>& UserRightBoxes() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const QList<RightBox> boxes = build();
    return boxes;
}

QStringList UserRightTabs() {
    QStringList tabs;
    // A tab is taken at its first appearance, which keeps the list's order: 67 boxes give 12 tabs.
    for (const RightBox& box : UserRightBoxes())
        if (!tabs.contains(box.tab))
            tabs << box.tab;
    return tabs;
}

} // namespace tallora::administration
