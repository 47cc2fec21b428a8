/*
 * Edits one line of a special exit, adding the unit, the unit cost and the value to what
 * SpecialLineDialog already shows. SpecialExitArticles() decides which articles are offered, by
 * group and user. Each refresh, from the base dialog or after the quantity is edited, goes through
 * productRefresh(), which reads cost and unit from the article and writes cost and value into the
 * line.
 */
#include "inventory/INV_MPSEPT2.h"

#include "data/Command.h"
#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "inventory/INV_MSEPT2.h"

namespace tallora::inventory {

using namespace tallora;
using data::Money;

SpecialLineDialog::Articles SpecialExitArticles(int group, int user) {
    // The filter has no "?" for this group, so its parameter list must stay empty.
    if (group == 1)
        return {QStringLiteral("COD_CSA <> 2"), {}};
    return {QStringLiteral("COD_CSA <> 2 AND ID_ATR IN (SELECT m.COD_ATR FROM DAT_MTR m JOIN "
                           "ALM_DTA w ON w.COD_ALM = m.COD_ALM WHERE w.COD_USR = ?)"),
            {user}};
}

TfrmMan_PSEPT2::TfrmMan_PSEPT2(InventoryContext main, data::Dataset& lines, QWidget* parent)
    : SpecialLineDialog(SpecialExits, lines, SpecialExitArticles(main.userGroup(), main.userId()),
                        parent) {
    setFixedClientSize(480, 270);
    lblUnidad = new QLabel;
    lblUnidad->setObjectName(QStringLiteral("lblUnidad"));
    txtPrecio = FieldBox(lines, "PRU_ATR", data::DisplayFormat::Money);
    txtPrecio->setReadOnly(true);
    txtValor = FieldBox(lines, "VAL_SEPT", data::DisplayFormat::Money);
    // Quantity times cost, worked out at every refresh: a typed value would be
    // replaced without a word, so it is shown, not typed.
    txtValor->setReadOnly(true);
    // The unit under the article; the cost and value under the quantity.
    fields()->insertRow(2, lblUnidad);
    // Positions count the unit row just inserted: the quantity has moved from row 2 to 3, so the
    // cost goes in at 4 and the value at 5.
    fields()->insertRow(4, QStringLiteral("Precio Unt.:"), txtPrecio);
    fields()->insertRow(5, QStringLiteral("Valor:"), txtValor);
    connect(txtCantidad, &QLineEdit::editingFinished, this, [this] { productRefresh(); });
    finish();
}

void TfrmMan_PSEPT2::productRefresh() {
    // The base runs first, so the article code is up to date when offeredCode() is asked below.
    SpecialLineDialog::productRefresh();
    data::Dataset& line = lines();
    if (!line.isEditing())
        return;
    const QString unknown = QStringLiteral("La unidad de medida es: Desconocida.");
    Money cost;
    // Cost and unit start empty: with no article offered or found, the line gets a zero cost and
    // value, not the former article's.
    QString unit;
    // An article the dialog does not offer counts as none.
    if (offeredCode()) {
        data::Command row(line.connection(),
                          QStringLiteral("SELECT DAT_ATR.PRU2_ATR, (SELECT NOM_UND FROM DAT_UND "
                                         "WHERE ID_UND = DAT_ATR.COD_UND2) FROM DAT_ATR WHERE "
                                         "ID_ATR = ?"));
        row.bind(line.value(QStringLiteral("COD_ATR")).toInt()).exec();
        if (row.next()) {
            cost = Money::parse(row.value(0).toString());
            unit = row.value(1).toString();
        }
    }
    lblUnidad->setText(unit.isEmpty() ? unknown
                                      : QStringLiteral("La unidad de medida es: %1.").arg(unit));
    line.setValue(QStringLiteral("PRU_ATR"), cost);
    // Rounded to four decimals: a cost of 1.2345 times 0.25 is 0.308625 and is stored as 0.3086.
    line.setValue(QStringLiteral("VAL_SEPT"),
                  cost.multipliedBy(line.value(QStringLiteral("CNT_ATR")).toDouble()).rounded(4));
}

} // namespace tallora::inventory
